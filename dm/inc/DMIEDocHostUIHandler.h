// The web element's doc-host UI handler: the host flags (scroll bars or none), the context
// menu switch and the page's window.external object.
//
// A member of its element: AddRef and Release only count (from 0) and never free anything.
#pragma once

#include <mshtmhst.h>

#include "DMIEComBaseT.h"

namespace DM {

class IDMIEOwner;

// Host flags of every document: no 3D border, DIV blocks by default, code-page linked fonts,
// themed controls, redirect notifications; flat scroll bars or none at all.
const DWORD DMIE_HOSTFLAGS_BASE = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DIV_BLOCKDEFAULT |
                                  DOCHOSTUIFLAG_CODEPAGELINKEDFONTS | DOCHOSTUIFLAG_THEME |
                                  DOCHOSTUIFLAG_ENABLE_REDIRECT_NOTIFICATION;
const DWORD DMIE_HOSTFLAGS_SCROLL = DMIE_HOSTFLAGS_BASE | DOCHOSTUIFLAG_FLAT_SCROLLBAR;
const DWORD DMIE_HOSTFLAGS_NOSCROLL = DMIE_HOSTFLAGS_BASE | DOCHOSTUIFLAG_SCROLL_NO;

class DMIEDocHostUIHandler : public DMIEComBaseT<IDocHostUIHandler>
{
public:
    DMIEDocHostUIHandler()
        : DMIEComBaseT<IDocHostUIHandler>(0), m_pOwner(nullptr), m_bShowScrollBar(false), m_bShowContextMenu(true)
    {
    }

    void SetOwner(IDMIEOwner* pOwner) { m_pOwner = pOwner; }
    // Read when the browser next asks for the host information (its next document).
    void SetShowScrollBar(bool bShow) { m_bShowScrollBar = bShow; }
    void SetShowContextMenu(bool bShow) { m_bShowContextMenu = bShow; }

    // E_NOTIMPL lets the browser show its own menu; S_OK shows none.
    STDMETHODIMP ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved, IDispatch* pdispReserved) override;
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                        IOleInPlaceUIWindow*) override
    {
        return S_OK;
    }
    STDMETHODIMP HideUI() override { return S_OK; }
    STDMETHODIMP UpdateUI() override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    // The browser handles every key itself.
    STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR*, DWORD) override { return S_FALSE; }
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget**) override { return S_FALSE; }
    // The owner's external object; null and S_FALSE before the element has a browser.
    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
    // URLs stay as they are.
    STDMETHODIMP TranslateUrl(DWORD dwTranslate, LPWSTR pchURLIn, LPWSTR* ppchURLOut) override;
    STDMETHODIMP FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) override;

protected:
    IDMIEOwner* m_pOwner;
    bool m_bShowScrollBar;
    bool m_bShowContextMenu;
};

} // namespace DM
