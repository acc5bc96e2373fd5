/*
 * Hosts one ActiveX control for its DUIActiveX element, from creation to teardown. CreateControl
 * comes first, then ActivateAx, which gives the control its site, initialises it, connects the
 * advise sinks and activates it in place. ReleaseControl takes this apart again in a fixed order.
 * In multithread mode the control is registered with the global interface table holder, otherwise
 * its interfaces are cached in members. Questions to the element go through the delegate, which is
 * this same object.
 */
#include "DMAxContainerImpl.h"

#include "DUIActiveX.h"

namespace DM {

// ---- the owner link ----

HWND DMAxHostDelegateImpl::GetHostHwnd()
{
    return m_pOwner ? m_pOwner->HostHwnd() : nullptr;
}

int DMAxHostDelegateImpl::OnAxCreated(IUnknown* pControl)
{
    return m_pOwner ? m_pOwner->OnActiveXCreated(pControl) : DM_ECODE_FAIL;
}

int DMAxHostDelegateImpl::InvalidateRect(const RECT* lpRect, BOOL)
{
    // A null rectangle is refused here, unlike in the Win32 call of this name, where it means the
    // whole window.
    if (!m_pOwner || !lpRect)
        return DM_ECODE_FAIL;
    // The owner gets a copy, so the caller's const rectangle cannot be changed.
    RECT rc = *lpRect;
    return m_pOwner->InvalidateRect(&rc);
}

int DMAxHostDelegateImpl::SetCapture(BOOL bCapture)
{
    if (!m_pOwner)
        return DM_ECODE_FAIL;
    return bCapture ? m_pOwner->SetCapture() : m_pOwner->ReleaseCapture();
}

HRESULT DMAxHostDelegateImpl::GetDC(const RECT*, DWORD, HDC*)
{
    return S_FALSE;
}

HRESULT DMAxHostDelegateImpl::ReleaseDC(HDC)
{
    return S_FALSE;
}

// ---- the container ----

DMAxContainerImpl::DMAxContainerImpl(DUIActiveX* pOwner) : DMAxHostDelegateImpl(pOwner), m_nRefCount(1)
{
    // The container is its own delegate: GetHostHwnd and OnAxCreated, called in the steps below,
    // reach the owner element through the base class.
    m_pDelegate = this;
}

DMAxContainerImpl::~DMAxContainerImpl() {}

STDMETHODIMP DMAxContainerImpl::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    // IUnknown and IDispatch share one pointer because COM compares objects by their IUnknown
    // address, which must be the same for each request. The other branches cast to their own base,
    // as each interface has its own vtable.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
        *ppvObject = static_cast<IDispatch*>(this);
    else if (IsEqualIID(riid, IID_IOleContainer) || IsEqualIID(riid, IID_IParseDisplayName))
        *ppvObject = static_cast<IOleContainer*>(this);
    else if (IsEqualIID(riid, IID_IBindHost))
        *ppvObject = static_cast<IBindHost*>(this);
    else if (IsEqualIID(riid, IID_IServiceProvider))
        *ppvObject = static_cast<IServiceProvider*>(this);
    else if (FAILED(QuerySiteInterface(riid, ppvObject)))
        return E_NOINTERFACE;
    // The void pointer can be read as IUnknown because every COM interface starts with those three
    // methods.
    static_cast<IUnknown*>(*ppvObject)->AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) DMAxContainerImpl::AddRef()
{
    return (ULONG)::InterlockedIncrement(&m_nRefCount);
}

// The count never frees the container: its element deletes it.
STDMETHODIMP_(ULONG) DMAxContainerImpl::Release()
{
    return (ULONG)::InterlockedDecrement(&m_nRefCount);
}

bool DMAxContainerImpl::CreateControl(const CLSID* pClsid, DWORD dwClsCtx, bool bMultiThread)
{
    if (!pClsid)
        return false;
    IUnknown* pControl = nullptr;
    HRESULT hr = ::CoCreateInstance(*pClsid, nullptr, dwClsCtx, IID_IUnknown, reinterpret_cast<void**>(&pControl));
    if (FAILED(hr) || !pControl)
        return false;
    // SetControl takes a reference of its own, so the one from CoCreateInstance is dropped only
    // afterwards. The other order could destroy the control in between.
    SetControl(pControl, bMultiThread);
    pControl->Release();
    return true;
}

void DMAxContainerImpl::SetControl(IUnknown* pControl, bool bMultiThread)
{
    m_bMultiThread = bMultiThread;
    if (bMultiThread) {
        // In this mode only the holder gets the control, and the cached member pointers are not
        // filled.
        DMSmartPtrT<IGlobalInterfaceTable> git(DMAxGitHolder::CreateGit());
        GetGitHolder()->Register(git, pControl);
        return;
    }
    // m_pControl takes over a counted pointer, so the reference is added first. The caller keeps
    // its own.
    if (pControl)
        pControl->AddRef();
    m_pControl = pControl;
    // Emptied first because QueryInterface writes straight into these slots and would overwrite a
    // pointer still held. A control without one of the interfaces leaves that member null.
    m_pOleObject.Release();
    m_pInPlaceObject.Release();
    if (pControl) {
        pControl->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_pOleObject));
        pControl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
    }
}

HRESULT DMAxContainerImpl::ActivateAx(IStream* pStream)
{
    DMSmartPtrT<IOleObject> ole(ControlOleObject());
    if (!ole)
        return E_UNEXPECTED;
    // Zero stands if the control does not report its status, and the site is then set after
    // initialisation.
    DWORD dwMiscStatus = 0;
    ole->GetMiscStatus(DVASPECT_CONTENT, &dwMiscStatus);
    m_dwMiscStatus = dwMiscStatus;
    // A control with this bit needs its site while it initialises, for example to read ambient
    // properties. It gets site, then state; the others get state, then site. Both orders end in
    // ConnectControl.
    bool bSiteFirst = (m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST) != 0;
    HRESULT hr;
    if (bSiteFirst) {
        hr = ole->SetClientSite(ClientSite());
        if (FAILED(hr))
            return hr;
    }
    hr = InitPersistence(pStream);
    if (FAILED(hr)) {
        // The site was already handed over, so it is taken back before the failure is reported.
        if (bSiteFirst)
            ole->SetClientSite(nullptr);
        return hr;
    }
    if (!bSiteFirst) {
        hr = ole->SetClientSite(ClientSite());
        if (FAILED(hr))
            return hr;
    }
    return ConnectControl();
}

HRESULT DMAxContainerImpl::InitPersistence(IStream* pStream)
{
    DMSmartPtrT<IUnknown> control(ControlUnknown());
    if (!control)
        return E_NOINTERFACE;
    DMSmartPtrT<IPersistStreamInit> persistInit;
    // With a stream the saved state is loaded, and with null the control starts from its defaults
    // through InitNew. One of the two must run before the control is used.
    if (SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persistInit)))
        && persistInit)
        return pStream ? persistInit->Load(pStream) : persistInit->InitNew();
    // Without IPersistStreamInit only a stream can initialise the control.
    if (!pStream)
        return E_POINTER;
    DMSmartPtrT<IOleObject> ole(ControlOleObject());
    DMSmartPtrT<IPersistStream> persist;
    if (!ole || FAILED(ole->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) || !persist)
        return E_POINTER;
    return persist->Load(pStream);
}

HRESULT DMAxContainerImpl::ConnectControl()
{
    DMSmartPtrT<IUnknown> control(ControlUnknown());
    // The owner hears of the control before it is activated, so it can still change the client
    // site or start work on it. Its result does not stop the connection.
    m_pDelegate->OnAxCreated(control);

    m_nViewLevel = 0;
    DMSmartPtrT<IOleObject> ole(ControlOleObject());
    DMSmartPtrT<IViewObject> view;
    if (m_bMultiThread) {
        view = m_pGitHolder ? m_pGitHolder->GetViewObject() : nullptr;
        if (view)
            m_nViewLevel = m_pGitHolder->GetViewLevel();
    } else if (ole) {
        // The lambda hands back a counted pointer or null for each interface asked for.
        // m_pViewObject keeps the chosen one, and m_nViewLevel records which kind it was.
        IOleObject* pOle = ole;
        m_pViewObject = FindBestViewObject(
            [pOle](REFIID riid) {
                void* pv = nullptr;
                return SUCCEEDED(pOle->QueryInterface(riid, &pv)) ? pv : nullptr;
            },
            &m_nViewLevel);
        view = m_pViewObject;
    }

    // The cookie is needed again by Unadvise in ReleaseControl. The view's sink has no cookie and
    // is removed by setting a null one.
    if (ole)
        ole->Advise(AdviseSink(), &m_dwAdviseCookie);
    if (view)
        view->SetAdvise(DVASPECT_CONTENT, 0, AdviseSink());
    return DoVerb(OLEIVERB_INPLACEACTIVATE);
}

HRESULT DMAxContainerImpl::DoVerb(LONG iVerb)
{
    // A control that is invisible at run time or refuses UI activation is left alone. S_FALSE is a
    // success code, so ActivateAx does not report this as a failure.
    if (m_dwMiscStatus & (OLEMISC_INVISIBLEATRUNTIME | OLEMISC_NOUIACTIVATE))
        return S_FALSE;
    DMSmartPtrT<IOleObject> ole(ControlOleObject());
    if (!ole)
        return E_FAIL;
    HWND hHost = m_pDelegate->GetHostHwnd();
    if (!::IsWindow(hHost))
        return S_FALSE;
    HRESULT hr = ole->DoVerb(iVerb, nullptr, ClientSite(), 0, hHost, &m_rcPos);
    if (iVerb != OLEIVERB_INPLACEACTIVATE || FAILED(hr))
        return E_UNEXPECTED;
    // From here on ForwardWindowMessage passes messages through, and ReleaseControl knows that it
    // has to deactivate.
    m_bInPlaceActive = true;
    return hr;
}

IUnknown* DMAxContainerImpl::GetControlUnknown()
{
    return ControlUnknown();
}

LRESULT DMAxContainerImpl::ForwardWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!m_bInPlaceActive)
        return 0;
    // A control with a window of its own gets its messages from the system. Only a windowless one
    // depends on its host for them, so the others give 0 here.
    DMSmartPtrT<IOleInPlaceObjectWindowless> windowless(ControlWindowless());
    if (!windowless)
        return 0;
    LRESULT lResult = 0;
    windowless->OnWindowMessage(uMsg, wParam, lParam, &lResult);
    return lResult;
}

HRESULT DMAxContainerImpl::DrawControl(HDC hdc, const RECT* lpClip, bool bAtOrigin)
{
    if (lpClip) {
        POINT posTopLeft = {m_rcPos.left, m_rcPos.top}, posBottomRight = {m_rcPos.right, m_rcPos.bottom};
        POINT clipTopLeft = {lpClip->left, lpClip->top}, clipBottomRight = {lpClip->right, lpClip->bottom};
        if (!::PtInRect(lpClip, posTopLeft) && !::PtInRect(lpClip, posBottomRight)
            && !::PtInRect(&m_rcPos, clipTopLeft) && !::PtInRect(&m_rcPos, clipBottomRight))
            return S_FALSE;
    }
    if (!m_bVisible)
        return S_FALSE;
    DMSmartPtrT<IViewObject> view(ControlViewObject());
    if (!view)
        return S_FALSE;
    RECTL bounds;
    // At the origin only the size counts: m_rcPos {100, 50, 300, 200} becomes {0, 0, 200, 150}.
    // That suits a canvas that holds just this control; otherwise the position in the host window
    // is used.
    if (bAtOrigin)
        bounds = {0, 0, m_rcPos.right - m_rcPos.left, m_rcPos.bottom - m_rcPos.top};
    else
        bounds = {m_rcPos.left, m_rcPos.top, m_rcPos.right, m_rcPos.bottom};
    return view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, hdc, &bounds, nullptr, nullptr, 0);
}

void DMAxContainerImpl::ReleaseControl()
{
    // This local reference keeps the control alive through all the steps below, while the members
    // are emptied one by one.
    DMSmartPtrT<IUnknown> control(ControlUnknown());
    if (!control)
        return;
    DMSmartPtrT<IViewObject> view(ControlViewObject());
    // A null sink ends the view notifications before anything else is taken down.
    if (view)
        view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
    view.Release();
    m_pViewObject.Release();
    m_pWindowless.Release();
    m_bWindowlessActive = false;
    // The interface is taken into a local before its member is emptied. The calls below can still
    // use it, while code re-entered from the control finds the member already null.
    DMSmartPtrT<IOleInPlaceObject> inPlace(ControlInPlaceObject());
    m_pInPlaceObject.Release();
    if (inPlace && m_bInPlaceActive) {
        // Cleared before the call, so that messages arriving during deactivation are no longer
        // forwarded.
        m_bInPlaceActive = false;
        inPlace->InPlaceDeactivate();
    }
    inPlace.Release();
    DMSmartPtrT<IOleObject> ole(ControlOleObject());
    m_pOleObject.Release();
    if (ole) {
        // The sink goes first, then the site, and Close comes last, so the control has no links to
        // this container left when it closes.
        ole->Unadvise(m_dwAdviseCookie);
        ole->SetClientSite(nullptr);
        ole->Close(OLECLOSE_NOSAVE);
    }
    ole.Release();
    // The holder is emptied only now, because the lookups above need its registration in
    // multithread mode.
    if (m_bMultiThread && m_pGitHolder)
        m_pGitHolder->Revoke();
    control.Release();
    m_pControl.Release();
}

} // namespace DM
