// The web element, tag "ie": an ActiveX host element fixed to the WebBrowser control. Once the
// control exists it connects the browser's events, its own client site, doc-host UI handler and
// window.external object, sets silent mode and navigates to its "url". Users reach it through
// IDUIWeb; the keys the browser needs and the refresh key reach it through a message filter of
// the thread's loop. It works only in an opaque host: in a translucent one its creation fails.
#pragma once

#include <exdisp.h>

#include "DMAttr.h"
#include "DMIEDocHostUIHandler.h"
#include "DMIEEvtDispatch.h"
#include "DMIEExternal.h"
#include "DMIEOleClientSite.h"
#include "DMMsgLoop.h"
#include "DMReusedCanvas.h"
#include "DUIActiveX.h"
#include "IDMIEOwner.h"
#include "IDUIWeb.h"

struct IHTMLWindow2;

namespace DM {

DMATTR_GROUP(DUIIEAttr, STRING_url, bool_bshowscroll, bool_bshowcontext, bool_bdisablescriptwarn, ACCEL_refreshkey)

// The flags OpenUrl turns -1 into.
const int DUIIE_FLAGS_NOCACHE = navNoReadFromCache;

class DUIIE : public DUIActiveX, public IDMMessageFilter, public IDUIWeb, public IDMIEOwner
{
    DMDECLARE_CLASS_NAME(DUIIE, DUIActiveX, L"IE", L"ActiveX", REGTYPE_WINDOW)
public:
    DUIIE();
    // Closes the control while the objects it may call back still live.
    ~DUIIE() override;

    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    // Wires the browser up: events, client site, silent mode, the first navigation.
    int OnActiveXCreated(IUnknown* pUnknown) override;
    BEGIN_DUI_MSG_MAP(DUIIE)
        DUI_MSG_WM_PAINT(OnPaint)
        DUI_MSG_WM_CREATE(OnCreate)
        DUI_MSG_WM_DESTROY(OnIEDestroy)
        DUI_MSG_WM_SHOWWINDOW(OnShowWindow)
        CHAIN_DUI_MSG_MAP(DUIActiveX)
    END_DUI_MSG_MAP()
    // A new reference to the control's IWebBrowser2, or null.
    virtual IWebBrowser2* GetIWebBrowser2();

    // ---- IDMMessageFilter ----
    // The refresh key, then the keys the browser needs while the keyboard focus is inside it.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- IDUIWeb ----
    int Reserved() override { return DM_ECODE_OK; }
    int SetEvtHandler(IDMWebEvent* pEventHandler) override;
    HRESULT OpenUrl(const wchar_t* url, int flags, const wchar_t* target, const wchar_t* headers,
                    const BYTE* postData, int postLength) override;
    HRESULT GetUrl(wchar_t* buffer, int size) override;
    HRESULT FocusPage() override;
    HWND GetIEHwnd() override;
    HRESULT SetWebRect(const RECT* lpRect) override;
    bool IsBusy() override;
    HRESULT StopIfBusy() override;
    HRESULT Quit() override;
    HRESULT Refresh() override;
    HRESULT RefreshLevel(int level) override;
    HRESULT GoBack() override;
    HRESULT GoForward() override;
    HRESULT ExecuteScript(const wchar_t* code) override;
    HRESULT CallScriptFunction(const wchar_t* name, const DMStringArray* args, wchar_t* result, int size) override;
    HRESULT DisableScriptWarn(bool bDisable) override;
    int SetShowScrollBar(bool bShow) override;
    int SetShowContextMenu(bool bShow) override;
    int SetWebAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    bool CanGoBack() override { return m_EvtDispatch.CanGoBack(); }
    bool CanGoForward() override { return m_EvtDispatch.CanGoForward(); }

    // ---- IDMIEOwner ----
    IDocHostUIHandler* GetDocHostUIHandler() override { return &m_DocHostUIHandler; }
    IDispatch* GetExternal() override { return &m_External; }

    const wchar_t* GetRememberedUrl() const { return m_strUrl; }
    DWORD GetRefreshKey() const { return m_dwRefreshKey; }
    DMIEEvtDispatch* GetEvtDispatch() { return &m_EvtDispatch; }
    IOleClientSite* GetClientSite() { return &m_ClientSite; }

protected:
    void OnPaint(IDMCanvas* pCanvas) override;
    // A layered host draws its own surface, which the browser's window could not be part of:
    // 1 there, so the creation fails; else the message filter joins the loop and 0.
    int OnCreate();
    // Filter, handler and browser events go; the message goes on to the base maps.
    void OnIEDestroy();
    void OnShowWindow(BOOL bShow, int nStatus);
    // Connects (true) or disconnects the events sink; E_FAIL without a connection point.
    HRESULT AdviseBrowserEvents(bool bAdvise);
    // The refresh key pressed in this element's own enabled host (or its browser).
    bool IsRefreshKey(const MSG* pMsg);
    // The modifier part of the refresh key matches the keys held now.
    bool RefreshModifiersHeld();
    // The page's window: E_FAIL without a browser, else the first failure or the last answer
    // (null when there is no document or window).
    HRESULT GetPageWindow(IHTMLWindow2** ppWindow);
    // A browser command whose answer does not matter: E_FAIL only without a browser.
    typedef HRESULT (STDMETHODCALLTYPE IWebBrowser2::*BrowserCommand)();
    HRESULT RunCommand(BrowserCommand command);
    // The remembered url allows a reload: neither empty nor "about:blank".
    bool CanReload() const;

    DMString m_strUrl;
    DWORD m_dwEventsCookie;
    DMIEEvtDispatch m_EvtDispatch;
    DMIEOleClientSite m_ClientSite;
    DMIEDocHostUIHandler m_DocHostUIHandler;
    DMIEExternal m_External;
    bool m_bShowScroll;
    bool m_bShowContext;
    bool m_bDisableScriptWarn;
    DWORD m_dwRefreshKey;
    // What the browser is drawn into on its way to the paint canvas.
    DMReusedCanvas m_DrawCanvas;
};

} // namespace DM
