/*
 * A web browser element built on the ActiveX host. Once the control exists, OnActiveXCreated
 * connects the events, sites and external object and navigates to the stored URL. Before that,
 * methods that need the browser return a failure. They fetch IWebBrowser2 anew through
 * GetIWebBrowser2 and leave its release to a smart pointer. As a message filter the element also
 * catches its refresh key and offers other keys to the browser. Painting goes through a canvas of
 * its own, which is then copied to the target.
 */
#include "DUIIE.h"

#include <mshtml.h>
#include <ocidl.h>
#include <string.h>

#include "DMApp.h"
#include "DUIFocusMgr.h"
#include "IDMRender.h"

namespace DM {

namespace {

const wchar_t kDefaultRefreshKey[] = L"f5";
const wchar_t kAboutBlank[] = L"about:blank";
const wchar_t kScriptLanguage[] = L"JavaScript";

// A BSTR that frees itself.
class ScopedBstr
{
public:
    // Null text stays a null BSTR, which SysFreeString accepts.
    explicit ScopedBstr(const wchar_t* s) : m_b(s ? SysAllocString(s) : nullptr) {}
    ScopedBstr() : m_b(nullptr) {}
    ~ScopedBstr() { SysFreeString(m_b); }
    // Copying is ruled out because two owners would free the same string.
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;
    BSTR get() const { return m_b; }
    // For an empty object only: a string already held would be overwritten and never freed.
    BSTR* out() { return &m_b; }

private:
    BSTR m_b;
};

// A VARIANT that clears itself.
class ScopedVariant
{
public:
    ScopedVariant() { VariantInit(&m_v); }
    ~ScopedVariant() { VariantClear(&m_v); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* get() { return &m_v; }
    // A VT_BSTR copy of text; empty for null or empty text.
    void SetString(const wchar_t* text)
    {
        VariantClear(&m_v);
        // An empty variant is how Navigate2 is told that an optional argument is not given.
        if (text && *text) {
            V_VT(&m_v) = VT_BSTR;
            V_BSTR(&m_v) = SysAllocString(text);
        }
    }
    void SetLong(LONG l)
    {
        VariantClear(&m_v);
        V_VT(&m_v) = VT_I4;
        V_I4(&m_v) = l;
    }

private:
    VARIANT m_v;
};

// The text copied into buffer only when it fits with its NUL: the first size characters are
// cleared first. Longer text leaves the buffer as it was.
void CopyIfFits(const wchar_t* text, wchar_t* buffer, int size)
{
    int n = text ? (int)wcslen(text) : 0;
    // With size 4, "abc" fits (3 < 4) and "abcd" does not (4 >= 4). A size of 0 or less returns
    // here for any text, so nothing is written.
    if (n >= size)
        return;
    memset(buffer, 0, (size_t)size * sizeof(wchar_t));
    if (n)
        memcpy(buffer, text, (size_t)n * sizeof(wchar_t));
}

// The browser's document as T: the first failure, or the last answer (null for no document).
template <class T>
HRESULT GetDocumentAs(IWebBrowser2* browser, T** ppDoc)
{
    *ppDoc = nullptr;
    DMSmartPtrT<IDispatch> doc;
    HRESULT hr = browser->get_Document(&doc);
    // A browser without a document can give a success code and a null pointer, so callers have to
    // test both.
    if (FAILED(hr) || !doc)
        return hr;
    return doc->QueryInterface(__uuidof(T), reinterpret_cast<void**>(ppDoc));
}

// The high bit of the state means that the key is down, and it is also the sign bit. The state is
// the one that belongs to the message being handled.
bool IsKeyHeld(int vk) { return ::GetKeyState(vk) < 0; }

} // namespace

DUIIE::DUIIE()
    : m_dwEventsCookie(0), m_bShowScroll(false), m_bShowContext(true), m_bDisableScriptWarn(false),
      m_dwRefreshKey(DUIAccel::ParseAccel(kDefaultRefreshKey))
{
    m_clsid = CLSID_WebBrowser;
}

DUIIE::~DUIIE()
{
    // The base's teardown closes the control too, but only after the sink, the sites and the
    // external have ended; the browser may call them while it closes.
    DMSmartPtrT<IOleObject> oleObject(m_pAxContainer ? m_pAxContainer->ControlOleObject() : nullptr);
    if (oleObject) {
        oleObject->SetClientSite(nullptr);
        oleObject->Close(OLECLOSE_NOSAVE);
    }
}

int DUIIE::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    if (IsAttrName(name, DUIIEAttr::STRING_url)) {
        m_strUrl = value ? value : L"";
        // While loading, the URL is only stored, and OnActiveXCreated navigates to it once the
        // browser exists.
        if (!bLoading)
            OpenUrl(m_strUrl, 0, nullptr, nullptr, nullptr, 0);
        return DM_ECODE_OK;
    }
    const bool bScroll = IsAttrName(name, DUIIEAttr::bool_bshowscroll);
    if (bScroll || IsAttrName(name, DUIIEAttr::bool_bshowcontext)) {
        // Both attributes take the same steps, and the reference picks the flag they work on.
        bool& flag = bScroll ? m_bShowScroll : m_bShowContext;
        AttrParseBool(value, &flag);
        if (bScroll)
            SetShowScrollBar(flag);
        else
            SetShowContextMenu(flag);
        // The browser asks for the choice again with its next document.
        if (!bLoading)
            Refresh();
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIIEAttr::bool_bdisablescriptwarn)) {
        // The choice is kept in a member because the browser may not exist yet. OnActiveXCreated
        // applies it again.
        AttrParseBool(value, &m_bDisableScriptWarn);
        DisableScriptWarn(m_bDisableScriptWarn);
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIIEAttr::ACCEL_refreshkey)) {
        m_dwRefreshKey = DUIAccel::ParseAccel(value);
        return DM_ECODE_OK;
    }
    return DUIActiveX::SetAttribute(name, value, bLoading);
}

int DUIIE::OnCreate()
{
    // The element can only be created in an opaque container. The message filter is added after
    // this test, so a refused element leaves none behind.
    if (!m_pContainer || !m_pContainer->IsOpaque())
        return DM_ECODE_FAIL;
    DMApp::getSingletonPtr()->AddMessageFilter(this);
    return DM_ECODE_OK;
}

void DUIIE::OnIEDestroy()
{
    // The filter goes first, so no key reaches an element that is being taken down. The handler is
    // cleared next, before the event connection is cut, so late events find nobody to call.
    DMApp::getSingletonPtr()->RemoveMessageFilter(this);
    SetEvtHandler(nullptr);
    AdviseBrowserEvents(false);
    // Lets the message go on to further handlers after this one.
    SetMsgHandled(FALSE);
}

void DUIIE::OnShowWindow(BOOL bShow, int nStatus)
{
    // The call goes to DUIWindow and passes over DUIActiveX, whose version would show the control
    // at once.
    DUIWindow::OnShowWindow(bShow, nStatus);
    InitActiveXIfDue();
    // Shown again by the next paint of a visible element, in its new place.
    SetActiveXVisible(false, false);
}

void DUIIE::OnPaint(IDMCanvas* pCanvas)
{
    if (!m_bCreated || !m_pAxContainer || !pCanvas)
        return;
    // Undoes the hiding done in OnShowWindow, once the element has its new place.
    if (IsVisible(true))
        SetActiveXVisible(true, false);
    DMSmartPtrT<IDMRender> render = GetDefaultRender();
    int cx = m_rcWindow.right - m_rcWindow.left;
    int cy = m_rcWindow.bottom - m_rcWindow.top;
    // A rectangle turned inside out gives a size of 0 instead of a negative one.
    IDMCanvas* temp = m_DrawCanvas.Get(render, cx > 0 ? cx : 0, cy > 0 ? cy : 0);
    if (!temp)
        return;
    // The control may leave objects or a clip in the DC: the kept canvas gets its state back.
    int nState = 0;
    temp->SaveCanvas(&nState);
    HDC hdc = temp->GetDC();
    // The canvas holds this element alone, so the control draws at its origin, and BitBlt below
    // moves the picture to the element's place.
    m_pAxContainer->DrawControl(hdc, &m_rcWindow, true);
    temp->ReleaseDC(hdc);
    temp->RestoreCanvas(nState);
    pCanvas->BitBlt(temp, 0, 0, &m_rcWindow, SRCCOPY);
}

// Returns a counted pointer, or null without a control. Callers put it into a smart pointer, which
// releases it.
IWebBrowser2* DUIIE::GetIWebBrowser2()
{
    if (!m_pAxContainer)
        return nullptr;
    DMSmartPtrT<IUnknown> control(m_pAxContainer->GetControlUnknown());
    IWebBrowser2* browser = nullptr;
    if (!control || FAILED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))))
        return nullptr;
    return browser;
}

int DUIIE::OnActiveXCreated(IUnknown*)
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return DM_ECODE_FAIL;
    // Connected before Navigate below, so that the first page's events are not missed.
    AdviseBrowserEvents(true);
    m_EvtDispatch.SetOwner(this, m_hDUIWnd);
    m_External.SetOwner(this, m_hDUIWnd);
    // The owners are set before the site is handed over, because the browser may ask the site for
    // IDocHostUIHandler at once, and the site finds that through its owner.
    m_ClientSite.SetOwner(this);
    m_DocHostUIHandler.SetOwner(this);
    DMSmartPtrT<IOleObject> oleObject(m_pAxContainer->ControlOleObject());
    if (oleObject)
        oleObject->SetClientSite(&m_ClientSite);
    // Comes before the first navigation, so that the first page already follows the setting.
    DisableScriptWarn(m_bDisableScriptWarn);
    ScopedBstr url(m_strUrl);
    browser->Navigate(url.get(), nullptr, nullptr, nullptr, nullptr);
    return DM_ECODE_OK;
}

HRESULT DUIIE::AdviseBrowserEvents(bool bAdvise)
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return E_FAIL;
    DMSmartPtrT<IConnectionPointContainer> points;
    if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) || !points)
        return E_FAIL;
    DMSmartPtrT<IConnectionPoint> point;
    if (FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point)) || !point)
        return E_FAIL;
    // Advise stores the cookie that names this connection, and the later Unadvise has to pass the
    // same one.
    if (bAdvise)
        return point->Advise(static_cast<IDispatch*>(&m_EvtDispatch), &m_dwEventsCookie);
    return point->Unadvise(m_dwEventsCookie);
}

// ---- keys ----

bool DUIIE::RefreshModifiersHeld()
{
    switch (DUIAccel(m_dwRefreshKey).GetModifier()) {
    case 0:
        // A key without modifiers needs all three to be up: with "f5" set, Ctrl+F5 is not taken
        // and goes on to the browser.
        return !IsKeyHeld(VK_MENU) && !IsKeyHeld(VK_CONTROL) && !IsKeyHeld(VK_SHIFT);
    case DUIAccel::MOD_SHIFT_BIT:
        return IsKeyHeld(VK_SHIFT);
    case DUIAccel::MOD_CTRL_BIT:
        return IsKeyHeld(VK_CONTROL);
    case DUIAccel::MOD_ALT_BIT:
        return IsKeyHeld(VK_MENU);
    default:
        return false;
    }
}

bool DUIIE::IsRefreshKey(const MSG* pMsg)
{
    // Only the key going down counts, so its release does not refresh a second time.
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != DUIAccel(m_dwRefreshKey).GetKey())
        return false;
    // Only a key meant for this element's host: not one for a modal popup over it (the host
    // is disabled then) or for another window of the thread.
    HWND hHost = HostHwnd();
    if (!pMsg->hwnd || (pMsg->hwnd != hHost && !::IsChild(hHost, pMsg->hwnd)) || !::IsWindowEnabled(hHost))
        return false;
    return RefreshModifiersHeld();
}

BOOL DUIIE::PreTranslateMessage(MSG* pMsg)
{
    try {
        // Runs for the messages of the whole application, so everything but these two key messages
        // is let through at once.
        if (!pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP))
            return FALSE;
        DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
        HWND hHost = HostHwnd();
        if (!browser || !IsVisible(true) || !hHost || !::IsWindowVisible(hHost))
            return FALSE;
        // The key is used up, so the browser does not reload a second time by itself.
        if (IsRefreshKey(pMsg)) {
            Refresh();
            return TRUE;
        }
        // When the host window itself has the focus, the key belongs to another element. The
        // browser is offered keys only while the focus lies in a window below the host.
        if (::GetFocus() == hHost || !IsFocusWithin(hHost))
            return FALSE;
        DMSmartPtrT<IOleInPlaceActiveObject> active;
        if (FAILED(browser->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))) || !active)
            return FALSE;
        // A hosted browser gets its own shortcuts, such as Tab between links or Ctrl+C, only
        // through this call. S_OK means that the key is used up; with any other answer the message
        // is dispatched as usual.
        return active->TranslateAccelerator(pMsg) == S_OK;
    } catch (...) {
        return FALSE;
    }
}

// ---- IDUIWeb ----

int DUIIE::SetEvtHandler(IDMWebEvent* pEventHandler)
{
    // Events and external calls share one handler, and null disconnects both.
    m_EvtDispatch.SetEvtHandler(pEventHandler);
    m_External.SetEvtHandler(pEventHandler);
    return DM_ECODE_OK;
}

HRESULT DUIIE::OpenUrl(const wchar_t* url, int flags, const wchar_t* target, const wchar_t* headers,
                       const BYTE* postData, int postLength)
{
    if (!url || !*url)
        return E_FAIL;
    // Stored before the browser is looked for. A call that comes too early fails, but
    // OnActiveXCreated then opens this URL.
    m_strUrl = url;
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return E_FAIL;

    ScopedVariant vUrl, vFlags, vTarget, vPost, vHeaders;
    vUrl.SetString(url);
    // -1 stands for the default, which is DUIIE_FLAGS_NOCACHE; other values are passed on as they
    // are.
    vFlags.SetLong(flags == -1 ? DUIIE_FLAGS_NOCACHE : flags);
    vTarget.SetString(target);
    vHeaders.SetString(headers);
    if (postData && postData[0] && postLength > 0) {
        // Navigate2 takes the request body as a SAFEARRAY of bytes, so the caller's buffer is
        // copied and need not outlive this call.
        if (SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, (ULONG)postLength)) {
            void* bytes = nullptr;
            if (SUCCEEDED(SafeArrayAccessData(array, &bytes))) {
                memcpy(bytes, postData, (size_t)postLength);
                // The array must be unlocked before the variant takes it over, because a locked
                // array cannot be destroyed when the variant is cleared.
                SafeArrayUnaccessData(array);
                V_VT(vPost.get()) = VT_ARRAY | VT_UI1;
                V_ARRAY(vPost.get()) = array;
            } else {
                // The variant does not own the array yet, so it is freed here.
                SafeArrayDestroy(array);
            }
        }
    }
    return browser->Navigate2(vUrl.get(), vFlags.get(), vTarget.get(), vPost.get(), vHeaders.get());
}

HRESULT DUIIE::GetUrl(wchar_t* buffer, int size)
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return E_FAIL;
    if (!buffer)
        return E_POINTER;
    ScopedBstr url;
    HRESULT hr = browser->get_LocationURL(url.out());
    if (FAILED(hr))
        return hr;
    // A URL that does not fit leaves the buffer as it was, and the result is still S_OK.
    if (url.get())
        CopyIfFits(url.get(), buffer, size);
    return S_OK;
}

HRESULT DUIIE::GetPageWindow(IHTMLWindow2** ppWindow)
{
    *ppWindow = nullptr;
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return E_FAIL;
    DMSmartPtrT<IHTMLDocument2> doc;
    HRESULT hr = GetDocumentAs(browser.get(), &doc);
    // A success code with a null window is possible here, so FocusPage and ExecuteScript test the
    // pointer too.
    if (FAILED(hr) || !doc)
        return hr;
    return doc->get_parentWindow(ppWindow);
}

HRESULT DUIIE::FocusPage()
{
    DMSmartPtrT<IHTMLWindow2> window;
    HRESULT hr = GetPageWindow(&window);
    if (FAILED(hr) || !window)
        return hr;
    return window->focus();
}

HWND DUIIE::GetIEHwnd()
{
    return GetControlHwnd();
}

HRESULT DUIIE::SetWebRect(const RECT* lpRect)
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!lpRect || !browser)
        return E_FAIL;
    // The element's own rectangle moves along with the control, since OnPaint copies the page to
    // m_rcWindow.
    m_rcWindow = *lpRect;
    SetActiveXRect(*lpRect);
    return S_OK;
}

bool DUIIE::IsBusy()
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    VARIANT_BOOL busy = VARIANT_FALSE;
    // Without a browser, or when the question fails, the answer is false.
    return browser && SUCCEEDED(browser->get_Busy(&busy)) && busy == VARIANT_TRUE;
}

HRESULT DUIIE::StopIfBusy()
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return E_FAIL;
    VARIANT_BOOL busy = VARIANT_FALSE;
    // S_OK is returned whether or not there was something to stop.
    if (SUCCEEDED(browser->get_Busy(&busy)) && busy == VARIANT_TRUE)
        browser->Stop();
    return S_OK;
}

// Runs one IWebBrowser2 method without arguments, given as a member pointer. The method's own
// result is dropped, so S_OK only says that there was a browser: GoBack gives it even with no
// earlier page.
HRESULT DUIIE::RunCommand(BrowserCommand command)
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return E_FAIL;
    (browser.get()->*command)();
    return S_OK;
}

HRESULT DUIIE::Quit()
{
    return RunCommand(&IWebBrowser2::Quit);
}

bool DUIIE::CanReload() const
{
    // Looks at the URL last set through this element, not at the page the browser has moved to
    // since. The comparison ignores case.
    return !m_strUrl.IsEmpty() && 0 != _wcsicmp(m_strUrl, kAboutBlank);
}

HRESULT DUIIE::Refresh()
{
    return CanReload() ? RunCommand(&IWebBrowser2::Refresh) : E_FAIL;
}

HRESULT DUIIE::RefreshLevel(int level)
{
    // Nothing to reload and no browser share one exit: both leave the pointer null.
    DMSmartPtrT<IWebBrowser2> browser(CanReload() ? GetIWebBrowser2() : nullptr);
    if (!browser)
        return E_FAIL;
    ScopedVariant vLevel;
    vLevel.SetLong(level);
    browser->Refresh2(vLevel.get());
    return S_OK;
}

HRESULT DUIIE::GoBack()
{
    return RunCommand(&IWebBrowser2::GoBack);
}

HRESULT DUIIE::GoForward()
{
    return RunCommand(&IWebBrowser2::GoForward);
}

HRESULT DUIIE::ExecuteScript(const wchar_t* code)
{
    DMSmartPtrT<IHTMLWindow2> window;
    HRESULT hr = GetPageWindow(&window);
    if (FAILED(hr) || !window)
        return hr;
    ScopedBstr bCode(code), bLanguage(kScriptLanguage);
    ScopedVariant result;
    // The script's value is received only because the call needs a place for it.
    // CallScriptFunction is the way to get an answer back.
    return window->execScript(bCode.get(), bLanguage.get(), result.get());
}

HRESULT DUIIE::CallScriptFunction(const wchar_t* name, const DMStringArray* args, wchar_t* result, int size)
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return E_FAIL;
    DMSmartPtrT<IHTMLDocument> doc;
    HRESULT hr = GetDocumentAs(browser, &doc);
    if (FAILED(hr) || !doc)
        return hr;
    DMSmartPtrT<IDispatch> script;
    // The document's script object lists the page's global functions as dispatch members, so the
    // function is found by name and then invoked by id.
    hr = doc->get_Script(&script);
    if (FAILED(hr) || !script)
        return hr;

    ScopedBstr bName(name);
    LPOLESTR names[1] = {bName.get()};
    DISPID dispid = DISPID_UNKNOWN;
    // A page without a function of this name ends here, before any arguments are allocated.
    hr = script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &dispid);
    if (FAILED(hr))
        return hr;

    // The page function gets args element 0 first: DISPPARAMS lists arguments last first.
    const int n = args ? args->GetCount() : 0;
    VARIANT* argv = n > 0 ? new VARIANT[n] : nullptr;
    for (int i = 0; i < n; ++i) {
        VariantInit(&argv[i]);
        V_VT(&argv[i]) = VT_BSTR;
        // For args {"a", "b"} argv[0] becomes "b" and argv[1] becomes "a", so the function
        // receives "a" first.
        V_BSTR(&argv[i]) = SysAllocString((const wchar_t*)(*args)[n - 1 - i]);
    }
    DISPPARAMS params = {argv, nullptr, (UINT)n, 0};
    ScopedVariant ret;
    EXCEPINFO excep;
    // Zeroed because the script fills it only when it throws. The strings freed below are then
    // either its own or null.
    memset(&excep, 0, sizeof(excep));
    UINT argErr = (UINT)-1;
    hr = script->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, ret.get(), &excep, &argErr);
    // The caller of Invoke owns the arguments and frees them whether or not the call succeeded.
    for (int i = 0; i < n; ++i)
        VariantClear(&argv[i]);
    delete[] argv;
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);

    // Only a string answer is copied out. A function that returns a number or nothing leaves the
    // caller's buffer untouched.
    if (result && V_VT(ret.get()) == VT_BSTR)
        CopyIfFits(V_BSTR(ret.get()), result, size);
    return hr;
}

HRESULT DUIIE::DisableScriptWarn(bool bDisable)
{
    DMSmartPtrT<IWebBrowser2> browser(GetIWebBrowser2());
    if (!browser)
        return E_FAIL;
    // Silent mode holds back the browser's dialog boxes in general, not only those about script
    // errors.
    return browser->put_Silent(bDisable ? VARIANT_TRUE : VARIANT_FALSE);
}

int DUIIE::SetShowScrollBar(bool bShow)
{
    // Changes only the flag. The browser sees it at its next GetHostInfo call, which is why
    // SetAttribute refreshes the page afterwards.
    m_DocHostUIHandler.SetShowScrollBar(bShow);
    return DM_ECODE_OK;
}

int DUIIE::SetShowContextMenu(bool bShow)
{
    m_DocHostUIHandler.SetShowContextMenu(bShow);
    return DM_ECODE_OK;
}

int DUIIE::SetWebAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    // Reduces the result to two values, so a caller never sees any other code that SetAttribute
    // may return.
    return SetAttribute(name, value, bLoading) == DM_ECODE_OK ? DM_ECODE_OK : DM_ECODE_FAIL;
}

} // namespace DM
