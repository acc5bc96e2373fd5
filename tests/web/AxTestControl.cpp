/*
 * Acts as an embedded ActiveX control that a test can script and observe. Calls from the host
 * append text entries to one process-wide log, and a process-wide configuration decides which
 * interfaces, results and activation style the control offers. A host creates it through
 * MakeControl, gives it a site, and activates it with DoVerb, which either creates real child
 * windows or keeps a windowless site. InPlaceDeactivate undoes that activation, and Close can
 * deliberately ask the site for activation once more. Site answers go into the same log, so a test
 * can check both directions of the conversation in order.
 */
#include "AxTestControl.h"
#include "TestText.h"

#include <stdio.h>

namespace axtest {

// {6A1F0C52-8E2B-4F3D-9C41-2B7D5E9A0F13}
const CLSID CLSID_AxTestControl = {0x6A1F0C52, 0x8E2B, 0x4F3D, {0x9C, 0x41, 0x2B, 0x7D, 0x5E, 0x9A, 0x0F, 0x13}};

namespace {

int g_live = 0;
// Not a counted reference: the destructor clears it, so it never keeps a control alive.
AxTestControl* g_last = nullptr;
const wchar_t kWndClass[] = L"AxTestControlWnd";

void Record(const std::string& s)
{
    AxTestControl::Log().push_back(s);
}

void RegisterWndClass()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWndClass;
    RegisterClassW(&wc);   // a second registration fails harmlessly
}

// Stores p in a slot that owns one reference; a null p just empties the slot. AddRef comes before
// Release because p may already be in the slot: with a count of 1, releasing first would destroy
// the object about to be kept.
template <class I>
void Keep(I*& slot, I* p)
{
    if (p)
        p->AddRef();
    if (slot)
        slot->Release();
    slot = p;
}

// Asks the site for in-place activation the way the flags say; the answer as the log shows it.
std::string ActivateEx(IOleInPlaceSiteEx* site, DWORD flags)
{
    // Starts as TRUE so that ",redraw" appears only when the site itself wrote FALSE. A windowless
    // request that succeeds that way reads "site.OnInPlaceActivateEx(1)=0x0,redraw".
    BOOL noRedraw = TRUE;
    HRESULT hr = site->OnInPlaceActivateEx(&noRedraw, flags);
    return "site.OnInPlaceActivateEx(" + std::to_string(flags) + ")=" + Hex(hr) + (noRedraw ? "" : ",redraw");
}

// The control's class object: it may refuse a few creations first.
HRESULT MakeControl(REFIID riid, void** ppv)
{
    AxTestConfig& cfg = AxTestControl::Config();
    // Counts down in the shared configuration: with failCreations at 2, two calls return
    // E_OUTOFMEMORY and the third creates a control.
    if (cfg.failCreations > 0) {
        --cfg.failCreations;
        Record("CreateInstance=" + Hex(E_OUTOFMEMORY));
        return E_OUTOFMEMORY;
    }
    Record("CreateInstance");
    AxTestControl* p = new AxTestControl;
    HRESULT hr = p->QueryInterface(riid, ppv);
    // Drops the reference the constructor started with, leaving the caller's from QueryInterface
    // as the only one. If QueryInterface refused riid, this destroys the control and logs
    // "destroyed".
    p->Release();
    return hr;
}

} // namespace

// The cast gives %lx the unsigned type it expects, so E_FAIL reads "0x80004005".
std::string Hex(HRESULT hr)
{
    char buf[16];
    snprintf(buf, sizeof(buf), "0x%lx", (unsigned long)hr);
    return buf;
}

// One instance for all controls, read at the time of each call. A change therefore affects
// controls that already exist, and settings last until someone resets them.
AxTestConfig& AxTestControl::Config()
{
    static AxTestConfig config;
    return config;
}

std::vector<std::string>& AxTestControl::Log()
{
    static std::vector<std::string> log;
    return log;
}

// Joins the entries with spaces, beginning at the first one that starts with from; null means the
// whole log, no match an empty string. With "CreateInstance", "Load", "Close(1)" logged, "Lo"
// gives "Load Close(1)".
std::string AxTestControl::LogFrom(const char* from)
{
    std::string s;
    bool on = from == nullptr;
    for (const std::string& e : Log()) {
        if (!on && e.compare(0, strlen(from), from) == 0)
            on = true;
        if (on)
            s += (s.empty() ? "" : " ") + e;
    }
    return s;
}

int AxTestControl::Live()
{
    return g_live;
}

// The control constructed last, or null once that one is destroyed, even if older ones still live.
AxTestControl* AxTestControl::Last()
{
    return g_last;
}

AxTestControl::AxTestControl() : m_cRef(1)
{
    ++g_live;
    g_last = this;
}

AxTestControl::~AxTestControl()
{
    // Still held when a closing site was obtained but Close was never called.
    Keep(m_pClosingSite, static_cast<IOleInPlaceSiteEx*>(nullptr));
    --g_live;
    if (g_last == this)
        g_last = nullptr;
}

STDMETHODIMP AxTestControl::QueryInterface(REFIID riid, void** ppv)
{
    const AxTestConfig& cfg = Config();
    *ppv = nullptr;
    // Each cast selects the base whose method table the caller will use. IUnknown is answered
    // through IOleObject every time, since COM compares IUnknown pointers to tell whether two
    // objects are the same.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject))
        *ppv = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject)
             || IsEqualIID(riid, IID_IOleInPlaceObjectWindowless))
        *ppv = static_cast<IOleInPlaceObjectWindowless*>(this);
    else if (cfg.viewObject && (IsEqualIID(riid, IID_IViewObject) || IsEqualIID(riid, IID_IViewObject2)))
        *ppv = static_cast<IViewObject2*>(this);
    else if (cfg.persistStreamInit && (IsEqualIID(riid, IID_IPersist) || IsEqualIID(riid, IID_IPersistStreamInit)))
        *ppv = static_cast<IPersistStreamInit*>(this);
    else if (IsEqualIID(riid, IID_IRunnableObject))
        *ppv = static_cast<IRunnableObject*>(this);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) AxTestControl::AddRef()
{
    return ++m_cRef;
}

STDMETHODIMP_(ULONG) AxTestControl::Release()
{
    // The count is copied because the member is gone after delete this. "destroyed" is logged
    // before the destructor runs.
    ULONG n = --m_cRef;
    if (n == 0) {
        Record("destroyed");
        delete this;
    }
    return n;
}

STDMETHODIMP AxTestControl::SetClientSite(IOleClientSite* pClientSite)
{
    Record(pClientSite ? "SetClientSite(site)" : "SetClientSite(null)");
    Keep(m_pClientSite, pClientSite);
    // QueryInterface already hands over a reference, so Keep is not used here. This separate
    // pointer survives a later SetClientSite(null), which lets Close still reach the site after
    // the host has withdrawn it.
    if (pClientSite && !m_pClosingSite && Config().activateInClose)
        pClientSite->QueryInterface(IID_IOleInPlaceSiteEx, reinterpret_cast<void**>(&m_pClosingSite));
    return S_OK;
}

STDMETHODIMP AxTestControl::GetClientSite(IOleClientSite** ppClientSite)
{
    *ppClientSite = m_pClientSite;
    if (m_pClientSite)
        m_pClientSite->AddRef();
    return m_pClientSite ? S_OK : E_FAIL;
}

STDMETHODIMP AxTestControl::Close(DWORD dwSaveOption)
{
    Record("Close(" + std::to_string(dwSaveOption) + ")");
    // Asks for activation in the middle of closing, as activateInClose requests. Emptying the slot
    // afterwards makes a repeated Close only log, unless a new site is set in between.
    if (m_pClosingSite) {
        Record(ActivateEx(m_pClosingSite, Config().windowless ? ACTIVATE_WINDOWLESS : 0));
        Keep(m_pClosingSite, static_cast<IOleInPlaceSiteEx*>(nullptr));
    }
    return S_OK;
}

STDMETHODIMP AxTestControl::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent,
                                   LPCRECT lprcPosRect)
{
    // Logged before any check, so refused verbs show up too. lprcPosRect must not be null, as it
    // is dereferenced here.
    Record("DoVerb(" + std::to_string(iVerb) + "," + (pActiveSite == m_pClientSite ? "site" : "othersite") + ","
           + (hwndParent ? "hwnd" : "null") + "," + Str(*lprcPosRect) + ")");
    const AxTestConfig& cfg = Config();
    // Only a failure code overrides the verb; any success value lets activation proceed.
    if (FAILED(cfg.doVerbResult))
        return cfg.doVerbResult;
    if (iVerb != OLEIVERB_INPLACEACTIVATE || !pActiveSite)
        return E_NOTIMPL;
    IOleInPlaceSiteWindowless* site = nullptr;
    if (FAILED(pActiveSite->QueryInterface(IID_IOleInPlaceSiteWindowless, (void**)&site)) || !site)
        return E_FAIL;
    if (cfg.windowless) {
        // The answer is only logged: activation is requested even if the site says no. The entry
        // is written after both calls return, so whatever the site makes the control log meanwhile
        // comes before it.
        HRESULT can = site->CanWindowlessActivate();
        Record("site.CanWindowlessActivate=" + Hex(can) + " " + ActivateEx(site, ACTIVATE_WINDOWLESS));
        Keep(m_pWindowlessSite, site);
    } else {
        HRESULT can = site->CanInPlaceActivate();
        Record("site.CanInPlaceActivate=" + Hex(can) + " " + ActivateEx(site, 0));
        HWND parent = nullptr;
        site->GetWindow(&parent);
        // Non-null markers that are never dereferenced. They let the log tell a site that stored
        // null in both ("noframe") from one that left them alone.
        IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
        IOleInPlaceUIWindow* doc = reinterpret_cast<IOleInPlaceUIWindow*>(1);
        RECT pos = {}, clip = {};
        OLEINPLACEFRAMEINFO info = {};
        info.cb = sizeof(info);
        site->GetWindowContext(&frame, &doc, &pos, &clip, &info);
        Record(std::string("site.GetWindowContext ") + (frame || doc ? "frame" : "noframe") + Str(pos)
               + (info.hwndFrame == parent ? " hostframe" : " otherframe"));
        RegisterWndClass();
        // Placed by the rectangle from GetWindowContext, not by the one passed to DoVerb.
        m_hWnd = CreateWindowExW(0, kWndClass, L"ax", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, pos.left, pos.top,
                                 pos.right - pos.left, pos.bottom - pos.top, parent, nullptr, nullptr, nullptr);
        m_hInner = CreateWindowExW(0, kWndClass, L"inner", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hWnd, nullptr,
                                   nullptr, nullptr);
    }
    Keep(m_pInPlaceSite, static_cast<IOleInPlaceSite*>(site));
    // Gives back the reference from QueryInterface; the slots filled by Keep hold their own.
    site->Release();
    return S_OK;
}

STDMETHODIMP AxTestControl::GetUserClassID(CLSID* pClsid)
{
    *pClsid = CLSID_AxTestControl;
    return S_OK;
}

STDMETHODIMP AxTestControl::SetExtent(DWORD dwDrawAspect, SIZEL* psizel)
{
    Record("SetExtent(" + std::to_string(dwDrawAspect) + "," + std::to_string(psizel->cx) + ","
           + std::to_string(psizel->cy) + ")");
    // A nonzero fixedExtent.cx stands for a control that refuses resizing: m_extent stays as it
    // was and GetExtent reports the fixed size.
    if (Config().fixedExtent.cx)
        return E_FAIL;
    m_extent = *psizel;
    return S_OK;
}

STDMETHODIMP AxTestControl::GetExtent(DWORD dwDrawAspect, SIZEL* psizel)
{
    Record("GetExtent(" + std::to_string(dwDrawAspect) + ")");
    *psizel = Config().fixedExtent.cx ? Config().fixedExtent : m_extent;
    return S_OK;
}

STDMETHODIMP AxTestControl::Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection)
{
    Record(pAdvSink ? "Advise(sink)" : "Advise(null)");
    // There is a single sink slot, so a second Advise replaces the first sink and returns the same
    // connection number, 1.
    Keep(m_pOleSink, pAdvSink);
    *pdwConnection = 1;
    return S_OK;
}

STDMETHODIMP AxTestControl::Unadvise(DWORD dwConnection)
{
    Record("Unadvise(" + std::to_string(dwConnection) + ")");
    if (dwConnection != 1)
        return OLE_E_NOCONNECTION;
    Keep(m_pOleSink, static_cast<IAdviseSink*>(nullptr));
    return S_OK;
}

STDMETHODIMP AxTestControl::GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus)
{
    Record("GetMiscStatus(" + std::to_string(dwAspect) + ")");
    *pdwStatus = Config().miscStatus;
    return S_OK;
}

STDMETHODIMP AxTestControl::GetWindow(HWND* phwnd)
{
    // m_hWnd is set only by windowed activation, so a windowlessly activated control answers
    // E_FAIL.
    Record("GetWindow");
    *phwnd = m_hWnd;
    return m_hWnd ? S_OK : E_FAIL;
}

STDMETHODIMP AxTestControl::InPlaceDeactivate()
{
    Record("InPlaceDeactivate");
    if (m_hWnd) {
        // Destroys the inner window too, as its child, which is why both handles are cleared.
        DestroyWindow(m_hWnd);
        m_hWnd = m_hInner = nullptr;
    }
    // The site is told only while one is held, so a second call in a row just adds a log entry.
    if (m_pInPlaceSite) {
        m_pInPlaceSite->OnInPlaceDeactivate();
        Keep(m_pInPlaceSite, static_cast<IOleInPlaceSite*>(nullptr));
    }
    Keep(m_pWindowlessSite, static_cast<IOleInPlaceSiteWindowless*>(nullptr));
    return S_OK;
}

STDMETHODIMP AxTestControl::SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect)
{
    // "clip" is appended when the clip rectangle differs from the position. Only the position
    // moves the window.
    Record("SetObjectRects" + Str(*lprcPosRect) + (EqualRect(lprcPosRect, lprcClipRect) ? "" : "clip"));
    if (m_hWnd)
        MoveWindow(m_hWnd, lprcPosRect->left, lprcPosRect->top, lprcPosRect->right - lprcPosRect->left,
                   lprcPosRect->bottom - lprcPosRect->top, TRUE);
    return S_OK;
}

STDMETHODIMP AxTestControl::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult)
{
    char buf[64];
    // The casts to short keep coordinates left of or above the origin negative: a low word of
    // 0xFFFB is logged as -5, not 65531.
    snprintf(buf, sizeof(buf), "OnWindowMessage(0x%x,%u,%d,%d)", msg, (unsigned)wParam, (short)LOWORD(lParam),
             (short)HIWORD(lParam));
    Record(buf);
    // Null unless activated windowless. A press takes capture and focus through the site, which
    // owns the window, and the release gives capture back but keeps focus.
    if (m_pWindowlessSite) {
        if (msg == WM_LBUTTONDOWN) {
            m_pWindowlessSite->SetCapture(TRUE);
            m_pWindowlessSite->SetFocus(TRUE);
        } else if (msg == WM_LBUTTONUP) {
            m_pWindowlessSite->SetCapture(FALSE);
        }
    }
    *plResult = kForwardedResult;
    return S_OK;
}

STDMETHODIMP AxTestControl::Draw(DWORD dwDrawAspect, LONG lindex, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw,
                                 LPCRECTL lprcBounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
{
    // Copied because FillRect takes a RECT while the bounds arrive as a RECTL.
    RECT rc = {lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
    Record("Draw(" + std::to_string(dwDrawAspect) + "," + std::to_string(lindex) + "," + Str(rc) + ")");
    HBRUSH brush = CreateSolidBrush(kDrawColor);
    FillRect(hdcDraw, &rc, brush);
    DeleteObject(brush);
    return S_OK;
}

STDMETHODIMP AxTestControl::SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink)
{
    Record("SetAdvise(" + std::to_string(aspects) + "," + std::to_string(advf) + "," + (pAdvSink ? "sink" : "null")
           + ")");
    // Replaces the previous view sink; null just drops it. It is kept apart from the sink given to
    // Advise.
    Keep(m_pViewSink, pAdvSink);
    return S_OK;
}

STDMETHODIMP AxTestControl::GetClassID(CLSID* pClassID)
{
    *pClassID = CLSID_AxTestControl;
    return S_OK;
}

STDMETHODIMP AxTestControl::Load(LPSTREAM)
{
    Record("Load");
    return S_OK;
}

STDMETHODIMP AxTestControl::InitNew()
{
    Record("InitNew");
    return S_OK;
}

STDMETHODIMP AxTestControl::LockRunning(BOOL fLock, BOOL fLastUnlockCloses)
{
    Record("LockRunning(" + std::to_string(fLock) + "," + std::to_string(fLastUnlockCloses) + ")");
    return S_OK;
}

AxTestRegistration::AxTestRegistration() : m_classObject(CLSID_AxTestControl, MakeControl) {}

} // namespace axtest
