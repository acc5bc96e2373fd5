// The site faces of a hosted control's container: client site, control site, in-place site
// (windowless capable) and advise sink, over the container faces of T. The site keeps what it
// knows of the control (the interfaces it holds, its misc status, its rectangle, whether it is
// visible, in place, focused or capturing) and reaches the owner element through its delegate.
//
// In multi-thread mode the control's interfaces are not kept: each use fetches them from the
// Global Interface Table holder and releases them afterwards.
#pragma once

#include <new>

#include "DMAxGitHolder.h"
#include "DMSmartPtrT.h"
#include "IAxHostDelegate.h"

namespace DM {

// The client-site face, with the container's own two operations after IOleClientSite's.
class IDMAxSite : public IOleClientSite
{
public:
    // Releases the control and everything held, then deletes the container whatever its
    // reference count.
    virtual void STDMETHODCALLTYPE DestroySite() = 0;
    // The site faces by interface, without a reference; E_NOINTERFACE for any other.
    virtual HRESULT STDMETHODCALLTYPE QuerySiteInterface(REFIID riid, void** ppvObject) = 0;

protected:
    ~IDMAxSite() {}
};

template <class T>
class DMActiveXSite : public T,
                      public IDMAxSite,
                      public IOleControlSite,
                      public IOleInPlaceSiteWindowless,
                      public IAdviseSink
{
public:
    DMActiveXSite();
    virtual ~DMActiveXSite();
    DMActiveXSite(const DMActiveXSite&) = delete;
    DMActiveXSite& operator=(const DMActiveXSite&) = delete;

    // ---- IDMAxSite ----
    void STDMETHODCALLTYPE DestroySite() override;
    HRESULT STDMETHODCALLTYPE QuerySiteInterface(REFIID riid, void** ppvObject) override;

    // ---- IOleClientSite ----
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL fShow) override;
    STDMETHODIMP RequestNewObjectLayout() override;

    // ---- IOleControlSite ----
    STDMETHODIMP OnControlInfoChanged() override;
    STDMETHODIMP LockInPlaceActive(BOOL fLock) override;
    STDMETHODIMP GetExtendedControl(IDispatch** ppDisp) override;
    STDMETHODIMP TransformCoords(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) override;
    STDMETHODIMP TranslateAccelerator(MSG* pMsg, DWORD grfModifiers) override;
    STDMETHODIMP OnFocus(BOOL fGotFocus) override;
    STDMETHODIMP ShowPropertyFrame() override;

    // ---- IOleWindow, IOleInPlaceSite ----
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL fEnterMode) override;
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHODIMP Scroll(SIZE scrollExtant) override;
    STDMETHODIMP OnUIDeactivate(BOOL fUndoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    // A changed rectangle goes to the control (position and clip alike), then the extent is
    // synchronised.
    STDMETHODIMP OnPosRectChange(LPCRECT lprcPosRect) override;

    // ---- IOleInPlaceSiteEx ----
    // Takes the running lock; a windowless activation holds the windowless object. Without the
    // control's object: E_UNEXPECTED, nothing changed.
    STDMETHODIMP OnInPlaceActivateEx(BOOL* pfNoRedraw, DWORD dwFlags) override;
    STDMETHODIMP OnInPlaceDeactivateEx(BOOL fNoRedraw) override;
    STDMETHODIMP RequestUIActivate() override;

    // ---- IOleInPlaceSiteWindowless ----
    STDMETHODIMP CanWindowlessActivate() override;
    STDMETHODIMP GetCapture() override;
    STDMETHODIMP SetCapture(BOOL fCapture) override;
    STDMETHODIMP GetFocus() override;
    // Mirrors the control's focus and repaints it; the DUI focus does not move.
    STDMETHODIMP SetFocus(BOOL fFocus) override;
    STDMETHODIMP GetDC(LPCRECT pRect, DWORD grfFlags, HDC* phDC) override;
    STDMETHODIMP ReleaseDC(HDC hDC) override;
    STDMETHODIMP InvalidateRect(LPCRECT pRect, BOOL fErase) override;
    STDMETHODIMP InvalidateRgn(HRGN hRGN, BOOL fErase) override;
    STDMETHODIMP ScrollRect(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip) override;
    STDMETHODIMP AdjustRect(LPRECT prc) override;
    STDMETHODIMP OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override;

    // ---- IAdviseSink: view changes reach the screen through InvalidateRect ----
    void STDMETHODCALLTYPE OnDataChange(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) override {}
    void STDMETHODCALLTYPE OnViewChange(DWORD dwAspect, LONG lindex) override {}
    void STDMETHODCALLTYPE OnRename(IMoniker* pmk) override {}
    void STDMETHODCALLTYPE OnSave() override {}
    void STDMETHODCALLTYPE OnClose() override {}

    // Gives the control the stored rectangle's size in HIMETRIC and takes back the size it
    // accepts: the stored rectangle's right and bottom follow it.
    HRESULT SyncExtent(int cx, int cy);

    // ---- state, for the element and for tests ----
    bool IsMultiThread() const { return m_bMultiThread; }
    bool IsVisibleFlag() const { return m_bVisible; }
    bool IsInPlaceActive() const { return m_bInPlaceActive; }
    DWORD GetMiscStatus() const { return m_dwMiscStatus; }
    int GetViewLevel() const { return m_nViewLevel; }
    const RECT& GetStoredRect() const { return m_rcPos; }
    // Null outside multi-thread mode or before its first use.
    DMAxGitHolder* GetGitHolderIfAny() const { return m_pGitHolder; }

    // New references to the control's interfaces, kept or fetched from the holder; null when
    // there are none.
    IUnknown* ControlUnknown();
    IOleObject* ControlOleObject();
    IOleInPlaceObject* ControlInPlaceObject();
    IOleInPlaceObjectWindowless* ControlWindowless();
    IViewObject* ControlViewObject();

protected:
    // The element's teardown of the control, run first by DestroySite.
    virtual void ReleaseControl() = 0;
    // Built in place on first use; destroyed with the container.
    DMAxGitHolder* GetGitHolder();

    IOleClientSite* ClientSite() { return static_cast<IDMAxSite*>(this); }
    IAdviseSink* AdviseSink() { return static_cast<IAdviseSink*>(this); }

    bool m_bMultiThread;
    bool m_bVisible;
    bool m_bInPlaceActive;
    BOOL m_bHaveFocus;
    BOOL m_bCapture;
    DWORD m_dwMiscStatus;
    int m_nViewLevel;
    DWORD m_dwAdviseCookie;
    RECT m_rcPos;
    DMAxGitHolder* m_pGitHolder;
    alignas(DMAxGitHolder) unsigned char m_GitHolderRoom[sizeof(DMAxGitHolder)];
    DMSmartPtrT<IUnknown> m_pControl;
    DMSmartPtrT<IViewObject> m_pViewObject;
    DMSmartPtrT<IOleObject> m_pOleObject;
    DMSmartPtrT<IOleInPlaceObject> m_pInPlaceObject;
    DMSmartPtrT<IOleInPlaceObjectWindowless> m_pWindowless;
    // Multi-thread mode keeps no windowless object: this records the windowless activation.
    bool m_bWindowlessActive;
    IAxHostDelegate* m_pDelegate;
};

} // namespace DM
