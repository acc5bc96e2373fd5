/*
 * Answers the calls an ActiveX control makes on its host, for activation, placement, painting,
 * focus and capture. Requests that need the host window go to m_pDelegate, while the site itself
 * keeps the control's rectangle and its active, focus and capture flags. The control's own
 * interfaces are reached through the Control... helpers, which hide whether they come from kept
 * pointers or, in multi-thread mode, from the holder. OnInPlaceActivateEx settles whether the
 * control runs windowless, and DestroySite releases everything and ends the object.
 */
#include "DMActiveXSite.h"

#include "DMAxContainer.h"
#include "DMFunctions.h"

namespace DM {

// m_pDelegate starts null and is used without a test by the window, drawing and capture methods,
// so it has to be set before the control can call them.
template <class T>
DMActiveXSite<T>::DMActiveXSite()
    : m_bMultiThread(false), m_bVisible(true), m_bInPlaceActive(false), m_bHaveFocus(FALSE), m_bCapture(FALSE),
      m_dwMiscStatus(0), m_nViewLevel(0), m_dwAdviseCookie(0), m_rcPos{0, 0, 0, 0}, m_pGitHolder(nullptr),
      m_bWindowlessActive(false), m_pDelegate(nullptr)
{
}

template <class T>
DMActiveXSite<T>::~DMActiveXSite()
{
}

// Builds the holder on first use inside m_GitHolderRoom, storage that is part of this object. That
// is why DestroySite runs its destructor by hand and never deletes it.
template <class T>
DMAxGitHolder* DMActiveXSite<T>::GetGitHolder()
{
    if (!m_pGitHolder)
        m_pGitHolder = new (m_GitHolderRoom) DMAxGitHolder(nullptr);
    return m_pGitHolder;
}

// ReleaseControl goes first, while the kept interfaces and the holder still exist. The site
// deletes itself at the end, so it must have been allocated with new and must not be touched after
// this call.
template <class T>
void STDMETHODCALLTYPE DMActiveXSite<T>::DestroySite()
{
    ReleaseControl();
    m_pControl.Release();
    m_pViewObject.Release();
    m_pOleObject.Release();
    m_pInPlaceObject.Release();
    m_pWindowless.Release();
    if (m_pGitHolder) {
        m_pGitHolder->~DMAxGitHolder();
        m_pGitHolder = nullptr;
    }
    delete this;
}

// Each branch needs its own cast because the base interfaces sit at different addresses in the
// object. The three in-place site ids share one pointer since those interfaces derive from each
// other. No reference is added here; counting is left to the caller.
template <class T>
HRESULT STDMETHODCALLTYPE DMActiveXSite<T>::QuerySiteInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (IsEqualIID(riid, IID_IOleClientSite))
        *ppvObject = static_cast<IOleClientSite*>(static_cast<IDMAxSite*>(this));
    else if (IsEqualIID(riid, IID_IOleControlSite))
        *ppvObject = static_cast<IOleControlSite*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceSite) || IsEqualIID(riid, IID_IOleInPlaceSiteEx)
             || IsEqualIID(riid, IID_IOleInPlaceSiteWindowless))
        *ppvObject = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (IsEqualIID(riid, IID_IAdviseSink))
        *ppvObject = static_cast<IAdviseSink*>(this);
    return *ppvObject ? S_OK : E_NOINTERFACE;
}

// ---- the control's interfaces ----

namespace {

// A new reference to a kept interface.
template <class I>
I* NewRef(I* p)
{
    if (p)
        p->AddRef();
    return p;
}

} // namespace

// Like the four helpers after it, returns a new reference or null in both modes, so the caller has
// to release it or put it in a smart pointer. In multi-thread mode the kept pointers are bypassed
// and the holder is asked each time.
template <class T>
IUnknown* DMActiveXSite<T>::ControlUnknown()
{
    if (m_bMultiThread)
        return m_pGitHolder ? m_pGitHolder->GetUnknown() : nullptr;
    return NewRef(m_pControl.get());
}

template <class T>
IOleObject* DMActiveXSite<T>::ControlOleObject()
{
    if (m_bMultiThread)
        return m_pGitHolder ? m_pGitHolder->GetOleObject() : nullptr;
    return NewRef(m_pOleObject.get());
}

template <class T>
IOleInPlaceObject* DMActiveXSite<T>::ControlInPlaceObject()
{
    if (m_bMultiThread)
        return m_pGitHolder ? m_pGitHolder->GetInPlaceObject() : nullptr;
    return NewRef(m_pInPlaceObject.get());
}

// In multi-thread mode this gives null until OnInPlaceActivateEx has set m_bWindowlessActive, even
// if the control supports the interface.
template <class T>
IOleInPlaceObjectWindowless* DMActiveXSite<T>::ControlWindowless()
{
    if (m_bMultiThread)
        return m_pGitHolder && m_bWindowlessActive ? m_pGitHolder->GetInPlaceObjectWindowless() : nullptr;
    return NewRef(m_pWindowless.get());
}

// In multi-thread mode m_nViewLevel must be nonzero before the holder is asked at all.
template <class T>
IViewObject* DMActiveXSite<T>::ControlViewObject()
{
    if (m_bMultiThread)
        return m_pGitHolder && m_nViewLevel ? m_pGitHolder->GetViewObject() : nullptr;
    return NewRef(m_pViewObject.get());
}

// ---- IOleClientSite ----

template <class T>
STDMETHODIMP DMActiveXSite<T>::SaveObject()
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::GetMoniker(DWORD, DWORD, IMoniker**)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::GetContainer(IOleContainer** ppContainer)
{
    if (!ppContainer)
        return E_POINTER;
    return ClientSite()->QueryInterface(IID_IOleContainer, reinterpret_cast<void**>(ppContainer));
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::ShowObject()
{
    if (!::IsWindow(m_pDelegate->GetHostHwnd()) || ::IsRectEmpty(&m_rcPos))
        return E_FAIL;
    // Recorded before the activity test, so a call that comes before activation still marks the
    // control visible although it returns E_FAIL.
    m_bVisible = true;
    if (!m_bInPlaceActive)
        return E_FAIL;
    m_pDelegate->InvalidateRect(&m_rcPos, TRUE);
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnShowWindow(BOOL fShow)
{
    m_bVisible = fShow != FALSE;
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

// ---- IOleControlSite ----

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnControlInfoChanged()
{
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::LockInPlaceActive(BOOL)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::GetExtendedControl(IDispatch**)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::TransformCoords(POINTL*, POINTF*, DWORD)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::TranslateAccelerator(MSG*, DWORD)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnFocus(BOOL)
{
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::ShowPropertyFrame()
{
    return E_NOTIMPL;
}

// ---- IOleWindow, IOleInPlaceSite ----

template <class T>
STDMETHODIMP DMActiveXSite<T>::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_pDelegate->GetHostHwnd();
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::CanInPlaceActivate()
{
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnInPlaceActivate()
{
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnUIActivate()
{
    return S_OK;
}

// The host offers no frame or document window of its own, so both come back null. Position and
// clip are the same rectangle, which means the control is not clipped any further than its own
// bounds.
template <class T>
STDMETHODIMP DMActiveXSite<T>::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                                LPRECT lprcPosRect, LPRECT lprcClipRect,
                                                LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (ppFrame)
        *ppFrame = nullptr;
    if (ppDoc)
        *ppDoc = nullptr;
    if (lprcPosRect)
        *lprcPosRect = m_rcPos;
    if (lprcClipRect)
        *lprcClipRect = m_rcPos;
    if (lpFrameInfo) {
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = m_pDelegate->GetHostHwnd();
        lpFrameInfo->haccel = nullptr;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::Scroll(SIZE)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnUIDeactivate(BOOL)
{
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnInPlaceDeactivate()
{
    return OnInPlaceDeactivateEx(TRUE);
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::DiscardUndoState()
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::DeactivateAndUndo()
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnPosRectChange(LPCRECT lprcPosRect)
{
    if (!lprcPosRect || ::EqualRect(lprcPosRect, &m_rcPos))
        return S_OK;
    DMSmartPtrT<IOleInPlaceObject> inPlace(ControlInPlaceObject());
    if (inPlace) {
        // Stored before the control is told, so if it reports the same rectangle back from inside
        // SetObjectRects, the equality test above ends that nested call.
        m_rcPos = *lprcPosRect;
        HRESULT hr = inPlace->SetObjectRects(&m_rcPos, &m_rcPos);
        if (FAILED(hr))
            return hr;
    }
    return SyncExtent(m_rcPos.right - m_rcPos.left, m_rcPos.bottom - m_rcPos.top);
}

// Offers the control a size and then takes the one it reports, since a control may round or refuse
// what it is given. The top left corner stays; only right and bottom move. The conversion is
// needed because OLE extents are in units of 0.01 mm: at 96 dpi, 96 pixels are 2540 units. The
// return value is that of GetExtent, not of SetExtent.
template <class T>
HRESULT DMActiveXSite<T>::SyncExtent(int cx, int cy)
{
    DMSmartPtrT<IOleObject> ole(ControlOleObject());
    if (!ole)
        return E_UNEXPECTED;
    SIZE pixels = {cx, cy};
    SIZEL himetric = {0, 0};
    PixelToHiMetric(&pixels, &himetric, nullptr);
    ole->SetExtent(DVASPECT_CONTENT, &himetric);
    HRESULT hr = ole->GetExtent(DVASPECT_CONTENT, &himetric);
    HiMetricToPixel(&himetric, &pixels, nullptr);
    m_rcPos.right = m_rcPos.left + pixels.cx;
    m_rcPos.bottom = m_rcPos.top + pixels.cy;
    return hr;
}

// ---- IOleInPlaceSiteEx ----

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnInPlaceActivateEx(BOOL* pfNoRedraw, DWORD dwFlags)
{
    // No object to lock: no control was made, the multi-thread table could not give it, or
    // the teardown has already let go of it and the control asks again while it is closed.
    DMSmartPtrT<IOleObject> ole(ControlOleObject());
    if (!ole)
        return E_UNEXPECTED;
    ::OleLockRunning(ole, TRUE, FALSE);
    // FALSE tells the control that it has to redraw itself after activation.
    if (pfNoRedraw)
        *pfNoRedraw = FALSE;
    // The kept pointer is refreshed on every activation. It is released first because
    // QueryInterface writes a new pointer over it.
    if (!m_bMultiThread) {
        m_pInPlaceObject.Release();
        if (m_pControl)
            m_pControl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
    }
    if (dwFlags & ACTIVATE_WINDOWLESS) {
        bool bWindowless;
        if (m_bMultiThread) {
            // The holder is asked directly because ControlWindowless gives null in this mode until
            // m_bWindowlessActive is set, which happens only further down.
            DMSmartPtrT<IOleInPlaceObjectWindowless> windowless(m_pGitHolder ? m_pGitHolder->GetInPlaceObjectWindowless()
                                                                               : nullptr);
            bWindowless = windowless != nullptr;
        } else {
            m_pWindowless.Release();
            if (m_pControl)
                m_pControl->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&m_pWindowless));
            bWindowless = m_pWindowless != nullptr;
        }
        m_bWindowlessActive = bWindowless;
        if (bWindowless) {
            m_bInPlaceActive = true;
            return S_OK;
        }
        // The control asked for windowless activation but does not offer the interface for it.
        return S_FALSE;
    }
    // A control activated with its own window is not counted as in-place active here, so a later
    // ShowObject returns E_FAIL.
    m_bWindowlessActive = false;
    m_bInPlaceActive = false;
    return S_FALSE;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnInPlaceDeactivateEx(BOOL)
{
    m_bInPlaceActive = false;
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::RequestUIActivate()
{
    return S_OK;
}

// ---- IOleInPlaceSiteWindowless ----

template <class T>
STDMETHODIMP DMActiveXSite<T>::CanWindowlessActivate()
{
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::GetCapture()
{
    return m_bCapture ? S_OK : S_FALSE;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::SetCapture(BOOL fCapture)
{
    // Only a change reaches the delegate; repeating the current state does nothing.
    if (fCapture != m_bCapture) {
        m_bCapture = fCapture;
        m_pDelegate->SetCapture(fCapture);
    }
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::GetFocus()
{
    return m_bHaveFocus ? S_OK : S_FALSE;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::SetFocus(BOOL fFocus)
{
    if (fFocus != m_bHaveFocus) {
        m_bHaveFocus = fFocus;
        // The whole control is redrawn, since a control may look different with and without the
        // focus.
        static_cast<IOleInPlaceSiteWindowless*>(this)->InvalidateRect(nullptr, TRUE);
    }
    return S_OK;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::GetDC(LPCRECT pRect, DWORD grfFlags, HDC* phDC)
{
    return m_pDelegate->GetDC(pRect, grfFlags, phDC);
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::ReleaseDC(HDC hDC)
{
    return m_pDelegate->ReleaseDC(hDC);
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::InvalidateRect(LPCRECT pRect, BOOL fErase)
{
    // A null rectangle means the whole control, not the whole host window, so it is replaced by
    // the control's own bounds.
    m_pDelegate->InvalidateRect(pRect ? pRect : &m_rcPos, fErase);
    return S_OK;
}

// The region is ignored and the control's full rectangle is invalidated instead.
template <class T>
STDMETHODIMP DMActiveXSite<T>::InvalidateRgn(HRGN, BOOL fErase)
{
    return static_cast<IOleInPlaceSiteWindowless*>(this)->InvalidateRect(nullptr, fErase);
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::ScrollRect(INT, INT, LPCRECT, LPCRECT)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::AdjustRect(LPRECT)
{
    return E_NOTIMPL;
}

template <class T>
STDMETHODIMP DMActiveXSite<T>::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult)
{
    // A windowless control has no window of its own, so default handling runs on the host's
    // window.
    LRESULT lResult = ::DefWindowProcW(m_pDelegate->GetHostHwnd(), msg, wParam, lParam);
    if (plResult)
        *plResult = lResult;
    return S_OK;
}

// The member bodies are in this source file, so code exists only for the type named here; using
// the template with another type needs another line like this one.
template class DMActiveXSite<DMAxContainer>;

} // namespace DM
