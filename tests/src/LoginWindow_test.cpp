// The login window in-process, from the launcher's own skin pack. With a web element of the
// test's own in its real-window browser element: its window, the start page, the game-entry
// capture by navigation, the window.external table with its trust check, the page reports of
// minimise and a confirmed close, and a missing layout. With Wine's own WebBrowser: the popup
// holds the browser, and a page's window.external calls reach the window through the
// element's external object, called directly and from Wine's JScript engine, while the trust
// check reads the browser's own address.
//
//   launcher_login_test SKIN.zip
#include "LoginWindow.h"

#include <functional>

#include "DUIIE.h"
#include "DUIRealIE.h"
#include "FakeWebElement.h"
#include "TestMain.h"
#include "WinTool.h"
#include "web/WebTestFakes.h"
#include "window/WindowTestApp.h"

using namespace wintest;
using fakeweb::FakeWeb;

namespace {

// The start page and the game prefix sit on different hosts, so a test can tell trust that comes
// from one from trust that comes from the other.
const wchar_t kStart[] = L"http://login.example.invalid/wd/wd-qorv/index.htm";
const wchar_t kPrefix[] = L"http://game.example.invalid/slogin.php";
// Same scheme and host as kStart but another query, so a check that compared whole addresses would
// fail the tests that expect trust. LoginTest::SetUp makes it the browser's address.
const wchar_t kTrustedPage[] = L"http://login.example.invalid/wd/wd-qorv/index.htm?step=2";
// Must stay well above the time the steps take: three steps at 50 ms need about 150 ms, and a step
// that polls with StepAgain gets about 200 ticks before the net ends the run.
const UINT kSafetyMs = 10000;
const UINT kStepMs = 50;

// The steps a test runs inside the window's loop, one per timer tick; a run that never ends
// is ended by the safety net, so a fault fails instead of hanging.
std::vector<std::function<void()>> g_steps;
// A copy of the step being run. It keeps the callable alive once its entry is gone from g_steps,
// and it is what StepAgain puts back.
std::function<void()> g_currentStep;

// The timer belongs to the thread, not to a window, so its ticks arrive in whichever message loop
// is running. That is how a step can act while the close popup runs its own loop.
void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD)
{
    // The tick after the last step stops the timer. RunWithSteps kills it as well, for a run that
    // ends before that tick.
    if (g_steps.empty()) {
        ::KillTimer(nullptr, id);
        return;
    }
    // The step leaves the queue before it is called. StepAgain inserts at the front, so erasing
    // after the call would remove the step that had just been put back.
    g_currentStep = g_steps.front();
    g_steps.erase(g_steps.begin());
    g_currentStep();
}

// Called by a step that waits for something: it runs again at the next tick.
void StepAgain()
{
    // Going to the front keeps the order: from A, B the tick takes A and leaves B; if A calls this
    // the queue is A, B again and B waits. Call it at most once per tick, or the step is queued
    // twice.
    g_steps.insert(g_steps.begin(), g_currentStep);
}

BSTR Bstr(const std::wstring& s)
{
    // The length is passed on, so an empty string gives a zero-length BSTR and not a null one;
    // NullBstr covers the null case. The caller owns the result.
    return ::SysAllocStringLen(s.data(), (UINT)s.size());
}

// A visible top-level window of this thread titled "Qorvane" other than the ones given: the
// close popup.
struct WindowSearch
{
    // The login window has the same title as the popup, so its handle belongs in here whenever it
    // is still open.
    std::vector<HWND> known;
    HWND found;
};

// Answering TRUE goes on to the next window and FALSE ends the enumeration, so found is the first
// match.
BOOL CALLBACK MatchOtherWindow(HWND h, LPARAM lp)
{
    WindowSearch* s = reinterpret_cast<WindowSearch*>(lp);
    wchar_t title[32] = {};
    ::GetWindowTextW(h, title, 32);
    // Hidden windows do not count, even with the right title. A title longer than 31 characters is
    // cut to fit the buffer and still differs from the one sought.
    if (!::IsWindowVisible(h) || wcscmp(title, L"Qorvane") != 0)
        return TRUE;
    for (HWND k : s->known) {
        if (k == h)
            return TRUE;
    }
    s->found = h;
    return FALSE;
}

// Looks among the non-child windows of the calling thread and answers null when none matches. With
// an empty list it would find the login window too, which is how tests check that nothing was left
// on screen.
HWND FindOtherWindow(std::vector<HWND> known)
{
    WindowSearch search = {known, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchOtherWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Login windows from the launcher's pack with the real-window browser element around the
// toolkit's own web element (Wine's WebBrowser).
class LoginFixture : public PackApp
{
protected:
    void SetUp() override
    {
        PackApp::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the setup would go on with an app that is not ready.
        if (HasFatalFailure())
            return;
        // The layout names this element, so it has to be registered before a test creates a
        // window.
        DMRegHelperT<DUIRealIE> realie;
        ASSERT_EQ(DM_ECODE_OK, app->Register(realie, true));
        // The queue is global: a test that failed midway may have left steps in it, and they would
        // run inside the next test's window.
        g_steps.clear();
    }
    void TearDown() override
    {
        // Windows that were opened without a run, or whose test stopped early, are still alive
        // here. They are destroyed and released before the base class takes its own state down.
        for (DMSmartPtrT<LoginWindow>& w : windows) {
            if (w->IsWindow())
                w->DestroyWindow();
        }
        windows.clear();
        WindowApp::TearDown();
    }
    // The fixture keeps a reference until TearDown, so the pointer stays good after a run has
    // destroyed the window and tests can still read its game URL. Opening more windows may move
    // the smart pointers but not the objects. Mind the order: trusted comes first here and last in
    // the constructor.
    LoginWindow* New(const wchar_t* trusted = nullptr, const wchar_t* start = kStart, const wchar_t* prefix = kPrefix)
    {
        windows.emplace_back(new LoginWindow(start, prefix, trusted));
        return windows.back();
    }
    // Created and initialised as its run does, without the run.
    LoginWindow* Opened(const wchar_t* trusted = nullptr, const wchar_t* start = kStart)
    {
        // No message loop runs in a test that uses this, so a close the window posts to itself
        // stays in the queue, where ClosePosted can find it.
        LoginWindow* w = New(trusted, start);
        EXPECT_TRUE(w->Create(LoginWindow::kLayoutName));
        // Without a run the test has to send this message itself; the window is expected to answer
        // 1.
        EXPECT_EQ(1, ::SendMessageW(w->m_hWnd, WM_INITDIALOG, 0, 0));
        // Creating the window already makes calls on the fake element, such as setting the handler
        // and opening the start page. Dropping them leaves just what the test causes.
        FakeWeb::Calls().clear();
        return w;
    }
    // Runs the window with the steps; answers the run's answer.
    int RunWithSteps(LoginWindow* w, std::vector<std::function<void()>> steps)
    {
        g_steps = std::move(steps);
        // Set before the run because Run blocks until the window ends. The first tick is handled
        // once a message loop is going.
        UINT_PTR step = ::SetTimer(nullptr, 0, kStepMs, RunStep);
        int answer;
        {
            // The inner scope ends the safety net as soon as the run is over, so it covers the run
            // and not the checks after it.
            RunSafetyNet safety(kSafetyMs);
            answer = w->Run(app);
            ::KillTimer(nullptr, step);
        }
        // Steps that remain mean the window ended too early, in which case their expectations were
        // not checked at all.
        EXPECT_TRUE(g_steps.empty()) << g_steps.size() << " steps left";
        return answer;
    }
    // Takes the message out of the queue without dispatching it, so the window stays open and each
    // call reports one close. After a single post the first call answers true and the next one
    // false, which is how a test shows that the window closes once.
    static bool ClosePosted(LoginWindow* w)
    {
        MSG msg;
        return ::PeekMessageW(&msg, w->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
    }
    // A press and release at the middle of the named control.
    static void Click(LoginWindow* w, const wchar_t* name) { PostClick(w->m_hWnd, w, name); }
    // Calls the window's event method directly, as if the browser were about to navigate. A null
    // url is passed on as a null BSTR, which SysFreeString accepts, and a null cancel means the
    // browser offered no flag.
    static HRESULT Navigate(LoginWindow* w, const wchar_t* url, VARIANT_BOOL* cancel)
    {
        BSTR b = url ? ::SysAllocString(url) : nullptr;
        HRESULT hr = w->BeforeNavigate2(1, nullptr, b, 0, nullptr, nullptr, nullptr, cancel);
        ::SysFreeString(b);
        return hr;
    }
    // Keeps the calls that start with the given name and joins them with a bar. An empty answer
    // therefore means no report, and a match with a single report also shows that there was no
    // second one.
    static std::string Reports()
    {
        std::string s;
        for (const std::string& c : FakeWeb::Calls()) {
            if (c.rfind("CallScriptFunction", 0) == 0)
                s += (s.empty() ? "" : " | ") + c;
        }
        return s;
    }

    // Holds a reference to each window made through New, for as long as the test lasts.
    std::vector<DMSmartPtrT<LoginWindow>> windows;
};

// The same with a web element of the test's own in the browser popup.
class LoginTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // A fatal failure in the parent's SetUp has to be looked for again here, because each
        // level returns from itself alone.
        if (HasFatalFailure())
            return;
        // Registered after the base setup and before a window exists, so that the browser popup
        // creates the fake in place of the real browser.
        DMRegHelperT<FakeWeb> web;
        ASSERT_EQ(DM_ECODE_OK, app->Register(web, true));
        // The fake's calls, page address and handler are static and outlive a test, so each test
        // starts by resetting them. The page is a trusted one unless the test says otherwise.
        FakeWeb::Calls().clear();
        FakeWeb::PageUrl() = kTrustedPage;
        FakeWeb::Handler() = nullptr;
    }
};

// A window.external call as a page's script makes it.
struct ExternalCall
{
    WORD flags = DISPATCH_METHOD;
    std::vector<VARIANT> args;   // in call order; cleared by the destructor
    VARIANT result;
    // When false, Invoke passes a null result pointer, as a caller does that does not want the
    // answer.
    bool withResult = true;

    // Starts as VT_EMPTY, so a test can tell a result the window wrote from one it left alone.
    ExternalCall() { ::VariantInit(&result); }
    // The object owns the strings in args and whatever Invoke stored in result, so hand it on by
    // reference, as the makers in Bad do.
    ~ExternalCall()
    {
        for (VARIANT& v : args)
            ::VariantClear(&v);
        ::VariantClear(&result);
    }
    ExternalCall& Str(const std::wstring& s)
    {
        VARIANT v;
        V_VT(&v) = VT_BSTR;
        V_BSTR(&v) = Bstr(s);
        // The vector takes over the string, so v itself is not cleared. Returning the object lets
        // calls be chained in the order a script would write the arguments.
        args.push_back(v);
        return *this;
    }
    ExternalCall& Int(int i)
    {
        VARIANT v;
        V_VT(&v) = VT_I4;
        V_I4(&v) = i;
        args.push_back(v);
        return *this;
    }
    ExternalCall& NullBstr()
    {
        VARIANT v;
        // A string variant with a null pointer: the type is right but there is no text, which
        // differs from an empty string.
        V_VT(&v) = VT_BSTR;
        V_BSTR(&v) = nullptr;
        args.push_back(v);
        return *this;
    }
    HRESULT Invoke(LoginWindow* w, DISPID id = LoginWindow::kDispIdEnterGame)
    {
        // DISPPARAMS holds arguments from last to first. For Str(url).Str(L"ignored"), rgvarg[0]
        // is "ignored" and rgvarg[1] is the URL. The copies are shallow: args still owns the
        // strings, so reversed must not be cleared.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, (UINT)reversed.size(), 0};
        return w->Invoke(1, id, IID_NULL, 0, flags, &params, withResult ? &result : nullptr, nullptr, nullptr);
    }
};

} // namespace

TEST_F(LoginTest, RunShowsTheFixedTranslucentWindowOpensTheStartPageAndEndsOnCapture)
{
    LoginWindow* w = New();
    const std::wstring entry = std::wstring(kPrefix) + L"?sid=AbC";
    int answer = RunWithSteps(w, {[&] {
        HWND h = w->m_hWnd;
        EXPECT_TRUE(::IsWindowVisible(h));
        RECT rc;
        ::GetWindowRect(h, &rc);
        EXPECT_EQ(1092, rc.right - rc.left);
        EXPECT_EQ(762, rc.bottom - rc.top);
        // Centred on the work area.
        RECT work;
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // Half of what the window leaves free, measured from the edges of the work area. On an
        // area from 0 to 1920 the left edge would be (0 + 1920 - 1092) / 2 = 414.
        EXPECT_EQ((work.left + work.right - 1092) / 2, rc.left);
        EXPECT_EQ((work.top + work.bottom - 762) / 2, rc.top);
        // The translucent window is layered, and without a thick frame the user cannot resize it
        // by its border.
        EXPECT_TRUE(::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_LAYERED);
        EXPECT_FALSE(::GetWindowLongW(h, GWL_STYLE) & WS_THICKFRAME);
        wchar_t title[32] = {};
        ::GetWindowTextW(h, title, 32);
        EXPECT_STREQ(L"Qorvane", title);
        // The executable's icon at both sizes.
        for (auto icon : {std::make_pair(ICON_BIG, 128), std::make_pair(ICON_SMALL, 32)}) {
            HICON hIcon = (HICON)::SendMessageW(h, WM_GETICON, icon.first, 0);
            ICONINFO info = {};
            // GetIconInfo makes two new bitmaps that belong to the caller, hence the two deletions
            // below.
            ASSERT_TRUE(hIcon && ::GetIconInfo(hIcon, &info)) << icon.second;
            BITMAP bm = {};
            ::GetObjectW(info.hbmColor, sizeof(bm), &bm);
            EXPECT_EQ(icon.second, bm.bmWidth);
            ::DeleteObject(info.hbmColor);
            ::DeleteObject(info.hbmMask);
        }
        for (const wchar_t* name : {L"btn_close", L"btn_min", L"wnd_browser"})
            EXPECT_TRUE(w->FindChildByName(name)) << Utf8(name);

        // The browser popup lies over the browser area, which the page and its events reach.
        DUIRealIE* browser = dynamic_cast<DUIRealIE*>(w->FindChildByName(L"wnd_browser"));
        // An ASSERT inside a step returns from that step alone. The window keeps running until
        // another step or the safety net ends it.
        ASSERT_TRUE(browser);
        RECT popup;
        ::GetWindowRect(browser->GetRealHwnd(), &popup);
        // The browser area as offsets from the window's corner: from 345 to 976 is 631 wide, and
        // from 182 to 627 is 445 high.
        EXPECT_EQ(Str(rc.left + 345, rc.top + 182, rc.left + 976, rc.top + 627), Str(popup));
        // The cast goes through the interface because that base may lie at another address than
        // the window object, and the fake holds the interface pointer.
        EXPECT_EQ(static_cast<IDMWebEvent*>(w), FakeWeb::Handler());
        // The order matters as well as the calls: the handler is in place before the start page
        // opens, so the first navigation already reaches the window.
        EXPECT_EQ((std::vector<std::string>{"SetEvtHandler ptr", "OpenUrl " + Utf8(kStart) + " 0 null null null 0"}),
                  FakeWeb::Calls());

        // The window moves (a drag would): the popup follows.
        ::SetWindowPos(h, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::GetWindowRect(browser->GetRealHwnd(), &popup);
        // The new corner plus the same offsets: 40 + 345 = 385, 30 + 182 = 212, 40 + 976 = 1016
        // and 30 + 627 = 657.
        EXPECT_EQ(Str(385, 212, 1016, 657), Str(popup));

        VARIANT_BOOL cancel = VARIANT_FALSE;
        // This capture is what ends the run; without it the window would stay until the safety
        // net.
        EXPECT_EQ(S_OK, Navigate(w, entry.c_str(), &cancel));
        EXPECT_EQ(VARIANT_TRUE, cancel);
    }});
    // A run answers 1 both after a capture and after a close by the user, so the checks below on
    // IsClosedByUser and the URL tell the two apart.
    EXPECT_EQ(1, answer);
    EXPECT_FALSE(w->IsWindow());
    EXPECT_FALSE(w->IsClosedByUser());
    EXPECT_STREQ(entry.c_str(), w->GetGameUrl());
    // The browser popup went with the window.
    EXPECT_EQ(nullptr, FindOtherWindow({}));
}

TEST_F(LoginTest, NavigationToThePrefixIsCapturedOnceAndEverythingAfterIsCancelled)
{
    struct Case
    {
        std::wstring url;
        bool captured;
    };
    // The match ignores letter case and is made at the start of the address: a prefix that appears
    // later, inside a query, does not count.
    const Case cases[] = {
        {L"HTTP://GAME.EXAMPLE.INVALID/SLOGIN.PHP?sid=AbC", true},   // capitals, a query: kept as given
        {kPrefix, true},                                              // the prefix itself
        {L"http://game.example.invalid/slogin.ph", false},           // shorter than the prefix
        {std::wstring(L"http://other.example/?next=") + kPrefix, false},
        {L"http://login.example.invalid/wd/wd-qorv/page2.htm", false},
        {L"about:blank", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.url));
        // A fresh window for each case, because a capture changes how that window treats every
        // later navigation.
        LoginWindow* w = Opened();
        VARIANT_BOOL cancel = VARIANT_FALSE;
        EXPECT_EQ(S_OK, Navigate(w, c.url.c_str(), &cancel));
        EXPECT_EQ(c.captured ? VARIANT_TRUE : VARIANT_FALSE, cancel);
        EXPECT_STREQ(c.captured ? c.url.c_str() : L"", w->GetGameUrl());
        // The window posts its close instead of closing inside the event, so the test still has a
        // live window to look at.
        EXPECT_EQ(c.captured, ClosePosted(w));
    }

    // After a capture every navigation is cancelled, a second entry does not replace the
    // first and the window closes once.
    LoginWindow* w = Opened();
    const std::wstring first = std::wstring(kPrefix) + L"?sid=1";
    VARIANT_BOOL cancel = VARIANT_FALSE;
    ASSERT_EQ(S_OK, Navigate(w, first.c_str(), &cancel));
    // Also removes the close from the queue, so a message found further down would be a second
    // one.
    ASSERT_TRUE(ClosePosted(w));
    // One ordinary page and one more entry: both are cancelled, and the entry with sid=2 must not
    // replace the one with sid=1.
    for (const wchar_t* later : {L"http://login.example.invalid/frame.htm", L"http://game.example.invalid/slogin.php?sid=2"}) {
        cancel = VARIANT_FALSE;
        EXPECT_EQ(S_OK, Navigate(w, later, &cancel));
        EXPECT_EQ(VARIANT_TRUE, cancel);
    }
    EXPECT_FALSE(ClosePosted(w));
    EXPECT_STREQ(first.c_str(), w->GetGameUrl());
    // Without a cancel flag the browser is stopped instead.
    FakeWeb::Calls().clear();
    // This address is no entry. It is stopped because the window already holds a capture.
    EXPECT_EQ(S_OK, Navigate(w, L"http://other.example/", nullptr));
    EXPECT_EQ(std::vector<std::string>{"StopIfBusy"}, FakeWeb::Calls());
    // No address at all.
    EXPECT_EQ(DISP_E_NONAMEDARGS, Navigate(w, nullptr, &cancel));
}

TEST_F(LoginTest, ExternalNameLookupIsExactAndUnknownCallsChangeNothing)
{
    LoginWindow* w = Opened();
    struct Case
    {
        std::wstring name;
        HRESULT hr;
        DISPID id;
    };
    const Case cases[] = {
        {L"WEEnterGame", S_OK, LoginWindow::kDispIdEnterGame},
        {L"weentergame", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {L"WEEnterGame ", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {L"", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {std::wstring(100000, L'W'), DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
    };
    for (const Case& c : cases) {
        // The interface takes a non-const string pointer, so each name is copied into a writable
        // buffer that ends in a null.
        std::vector<wchar_t> name(c.name.begin(), c.name.end());
        name.push_back(0);
        LPOLESTR names[2] = {name.data(), const_cast<LPOLESTR>(L"url")};
        // Both slots start with a marker value, so the test sees which of them the lookup writes:
        // the first is set to the result or to DISPID_UNKNOWN, the second keeps its 7.
        DISPID ids[2] = {7, 7};
        EXPECT_EQ(c.hr, w->GetIDsOfNames(1, IID_NULL, names, 2, 0, ids)) << Utf8(c.name.substr(0, 20));
        EXPECT_EQ(c.id, ids[0]);
        EXPECT_EQ(7, ids[1]);   // named-argument names are not looked up
    }
    DISPID untouched = 7;
    // With no names there is no slot to write to, so the marker has to survive.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, w->GetIDsOfNames(1, IID_NULL, nullptr, 0, 0, &untouched));
    EXPECT_EQ(7, untouched);

    // Calls that are no entry into the game answer an error and capture nothing.
    struct Bad
    {
        const char* what;
        std::function<void(ExternalCall&)> make;
        DISPID id;
        HRESULT hr;
    };
    // The page is the trusted one from SetUp, so each of these calls is refused for its own form
    // and not for where it comes from.
    const Bad bad[] = {
        {"unknown dispid", [](ExternalCall& c) { c.Str(L"http://game.example.invalid/"); }, 0x400103,
         DISP_E_MEMBERNOTFOUND},
        {"property put", [](ExternalCall& c) { c.flags = DISPATCH_PROPERTYPUT; c.Str(L"http://a.example/"); },
         LoginWindow::kDispIdEnterGame, DISP_E_NONAMEDARGS},
        {"no argument", [](ExternalCall&) {}, LoginWindow::kDispIdEnterGame, DISP_E_BADPARAMCOUNT},
        {"a number", [](ExternalCall& c) { c.Int(5); }, LoginWindow::kDispIdEnterGame, DISP_E_BADVARTYPE},
        {"a null string", [](ExternalCall& c) { c.NullBstr(); }, LoginWindow::kDispIdEnterGame, DISP_E_BADVARTYPE},
        {"a leading space", [](ExternalCall& c) { c.Str(L" http://game.example.invalid/"); },
         LoginWindow::kDispIdEnterGame, DISP_E_BADVARTYPE},
        {"a leading tab", [](ExternalCall& c) { c.Str(L"\thttp://game.example.invalid/"); },
         LoginWindow::kDispIdEnterGame, DISP_E_BADVARTYPE},
    };
    for (const Bad& b : bad) {
        // The calls are new each time but the window is shared, so the two checks after the loop
        // cover all the cases together.
        ExternalCall call;
        b.make(call);
        EXPECT_EQ(b.hr, call.Invoke(w, b.id)) << b.what;
        EXPECT_EQ(VT_EMPTY, V_VT(&call.result)) << b.what;
    }
    EXPECT_STREQ(L"", w->GetGameUrl());
    EXPECT_FALSE(ClosePosted(w));
}

TEST_F(LoginTest, EnterGameNeedsAWebUrlAndAPageOfATrustedOrigin)
{
    // Reading the name as a property answers true and captures nothing, on any page; both
    // flags without arguments are such a read.
    FakeWeb::PageUrl() = L"http://evil.example/";
    LoginWindow* w = Opened();
    // The page set above is not trusted, which shows that a read does not go through the trust
    // check. A read with no place for its answer is an error all the same.
    for (WORD flags : {(WORD)DISPATCH_PROPERTYGET, (WORD)(DISPATCH_METHOD | DISPATCH_PROPERTYGET)}) {
        ExternalCall read;
        read.flags = flags;
        EXPECT_EQ(S_OK, read.Invoke(w));
        EXPECT_EQ(VT_BOOL, V_VT(&read.result));
        EXPECT_EQ(VARIANT_TRUE, V_BOOL(&read.result));
    }
    ExternalCall noResult;
    noResult.flags = DISPATCH_PROPERTYGET;
    noResult.withResult = false;
    EXPECT_EQ(DISP_E_PARAMNOTOPTIONAL, noResult.Invoke(w));

    // An address of more than 5000 characters, whose length must not cost the page its trust.
    const std::wstring longTrustedPage = std::wstring(kTrustedPage) + L"&pad=" + std::wstring(5000, L'p');
    struct Case
    {
        const char* what;
        std::wstring page;   // the browser's top-level address
        std::wstring url;
        HRESULT hr;
    };
    const Case cases[] = {
        {"trusted page", kTrustedPage, L"https://game.example.invalid/play?x=1", S_OK},
        {"trusted page, other letter case", L"HTTP://LOGIN.Example.INVALID/", L"http://cdn.example.org/g", S_OK},
        {"trusted page with a long address", longTrustedPage, L"http://game.example.invalid/", S_OK},
        {"page of the entry host", L"http://game.example.invalid/x", L"http://game.example.invalid/", S_OK},
        {"untrusted page", L"http://evil.example/", L"http://game.example.invalid/", E_ACCESSDENIED},
        {"host hidden behind user info", L"http://login.example.invalid@evil.example/",
         L"http://game.example.invalid/", E_ACCESSDENIED},
        {"trusted name inside another host", L"http://login.example.invalid.evil.example/",
         L"http://game.example.invalid/", E_ACCESSDENIED},
        {"no page", L"", L"http://game.example.invalid/", E_ACCESSDENIED},
        {"blank page", L"about:blank", L"http://game.example.invalid/", E_ACCESSDENIED},
        {"local file page", L"file:///C:/users/x/login.htm", L"http://game.example.invalid/", E_ACCESSDENIED},
        {"empty url", kTrustedPage, L"", E_ACCESSDENIED},
        {"script url", kTrustedPage, L"javascript:alert(1)", E_ACCESSDENIED},
        {"file url", kTrustedPage, L"file:///C:/windows/system32/calc.exe", E_ACCESSDENIED},
        {"url without host", kTrustedPage, L"http:///nohost", E_ACCESSDENIED},
        {"very long url", kTrustedPage, L"http://game.example.invalid/?" + std::wstring(3000, L'a'), E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoginWindow* login = Opened();
        // Set after the window was opened: what counts is the address at the time of the call, not
        // the one at creation.
        FakeWeb::PageUrl() = c.page;
        ExternalCall call;
        // The extra argument stands first in the reversed array, so this also fails if the window
        // takes rgvarg[0] for the URL.
        call.Str(c.url).Str(L"ignored");
        EXPECT_EQ(c.hr, call.Invoke(login));
        bool entered = c.hr == S_OK;
        EXPECT_STREQ(entered ? c.url.c_str() : L"", login->GetGameUrl());
        EXPECT_EQ(entered, ClosePosted(login));
        // A refused call leaves the result untouched and answers through its HRESULT alone.
        EXPECT_EQ(entered ? VT_BOOL : VT_EMPTY, V_VT(&call.result));
        if (entered) {
            EXPECT_EQ(VARIANT_TRUE, V_BOOL(&call.result));
        }
    }

    // Both flags with an argument are a call; a later call replaces an earlier entry.
    FakeWeb::PageUrl() = kTrustedPage;
    LoginWindow* login = Opened();
    ExternalCall first, second;
    first.flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    first.Str(L"http://game.example.invalid/a");
    second.Str(L"http://game.example.invalid/b");
    EXPECT_EQ(S_OK, first.Invoke(login));
    // This differs from a capture by navigation, where the first entry is kept.
    EXPECT_EQ(S_OK, second.Invoke(login));
    EXPECT_STREQ(L"http://game.example.invalid/b", login->GetGameUrl());
}

TEST_F(LoginTest, TrustedOriginsComeFromTheSettingWhenGiven)
{
    // Each bare host stands for both schemes on their default ports.
    LoginWindow* w = Opened(L"pages.example.org; Other.Example.NET");
    const DMStringArray& origins = w->GetTrustedOrigins().GetOrigins();
    std::vector<std::wstring> listed;
    for (int i = 0; i < origins.GetCount(); i++)
        listed.push_back(std::wstring(origins[i]));
    // Two entries give four origins in the order of the setting, https before http, with the host
    // in lower case and the port written out.
    EXPECT_EQ((std::vector<std::wstring>{L"https://pages.example.org:443", L"http://pages.example.org:80",
                                         L"https://other.example.net:443", L"http://other.example.net:80"}),
              listed);
    struct Case
    {
        const wchar_t* page;
        HRESULT hr;
    };
    // The last case shows that a setting replaces the default origins: the page that is trusted
    // without one is refused here.
    for (const Case& c : {Case{L"https://pages.example.org/login", S_OK}, Case{L"http://other.example.net/", S_OK},
                          Case{kTrustedPage, E_ACCESSDENIED}}) {
        // One window serves all three pages, so the address has to be read anew on each call.
        FakeWeb::PageUrl() = c.page;
        ExternalCall call;
        call.Str(L"http://game.example.invalid/");
        EXPECT_EQ(c.hr, call.Invoke(w)) << Utf8(c.page);
    }
}

TEST_F(LoginTest, EnterGameTrustsThePageByItsOrigin)
{
    // Scheme, host and port as the platform's parser reads them; no setting trusts the
    // origins of the start page and the prefix.
    const wchar_t kHttpsStart[] = L"https://login.example.invalid/wd/wd-qorv/index.htm";
    // Two entries that give no origin, one with a port above 65535 and one with a scheme that is
    // not a web scheme, then a good one. Both separators, semicolon and comma, occur.
    const wchar_t kWithJunk[] = L"http://login.example.com:99999;ftp://login.example.com, login.example.org";
    struct Case
    {
        const char* what;
        const wchar_t* entries;   // the setting; null: none
        const wchar_t* start;
        const wchar_t* page;      // the browser's top-level address
        bool trusted;
    };
    const Case cases[] = {
        {"same origin", nullptr, kStart, L"http://login.example.invalid/other?x=1", true},
        {"origin of the prefix", nullptr, kStart, L"http://GAME.example.invalid/", true},
        {"default port written out", nullptr, kStart, L"http://login.example.invalid:80/", true},
        {"other port", nullptr, kStart, L"http://login.example.invalid:8080/", false},
        {"the https port over http", nullptr, kStart, L"http://login.example.invalid:443/", false},
        {"other scheme", nullptr, kStart, L"https://login.example.invalid/", false},
        {"host with a trailing dot", nullptr, kStart, L"http://login.example.invalid./", false},
        {"http page of an https start page", nullptr, kHttpsStart, L"http://login.example.invalid/", false},
        {"https default port written out", nullptr, kHttpsStart, L"https://login.example.invalid:443/", true},
        {"user info naming the trusted host", nullptr, kStart, L"http://login.example.invalid@evil.example/", false},
        {"user info naming the trusted origin", nullptr, kStart, L"http://login.example.invalid:80@evil.example/", false},
        {"backslash before the user info", nullptr, kStart, L"http://evil.example\\@login.example.invalid/", false},
        {"user info on the trusted origin", nullptr, kStart, L"http://user:pw@login.example.invalid/", true},
        {"bare host over https", L"login.example.com", kStart, L"https://login.example.com/", true},
        {"bare host over http, port written out", L"login.example.com", kStart, L"http://login.example.com:80/x", true},
        {"bare host, other port", L"login.example.com", kStart, L"http://login.example.com:8080/", false},
        {"bare host, the other scheme's port", L"login.example.com", kStart, L"https://login.example.com:80/", false},
        {"bare host replaces the defaults", L"login.example.com", kStart, kTrustedPage, false},
        {"bare host in capitals with a slash", L"LOGIN.Example.com/", kStart, L"https://login.example.com/", true},
        {"bare host with a port", L"login.example.com:8080", kStart, L"https://login.example.com:8080/", true},
        {"bare host with a port, default port", L"login.example.com:8080", kStart, L"http://login.example.com/", false},
        {"https origin", L"https://login.example.com", kStart, L"https://login.example.com:443/", true},
        {"https origin, http page", L"https://login.example.com", kStart, L"http://login.example.com/", false},
        {"origin with a port", L"http://login.example.com:8080", kStart, L"http://login.example.com:8080/", true},
        {"origin with a port, default port", L"http://login.example.com:8080", kStart, L"http://login.example.com/", false},
        {"full url", L"HTTPS://Login.Example.com/wd/index.htm?x=1#top", kStart, L"https://login.example.com/", true},
        {"bare IPv6 literal", L"[::1]", kStart, L"http://[0:0::1]/", true},
        {"bare IPv6 literal, other port", L"[::1]", kStart, L"http://[::1]:8080/", false},
        {"IPv6 origin with a port", L"http://[::1]:8080", kStart, L"http://[::1]:8080/x", true},
        {"entry beside ones that do not parse", kWithJunk, kStart, L"http://login.example.org/", true},
        {"entries that do not parse trust nothing", kWithJunk, kStart, L"http://login.example.com/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The origins come from the constructor's arguments, so each case needs a window of its
        // own.
        LoginWindow* w = Opened(c.entries, c.start);
        FakeWeb::PageUrl() = c.page;
        ExternalCall call;
        call.Str(L"http://game.example.invalid/");
        EXPECT_EQ(c.trusted ? S_OK : E_ACCESSDENIED, call.Invoke(w));
        EXPECT_STREQ(c.trusted ? L"http://game.example.invalid/" : L"", w->GetGameUrl());
    }
}

TEST_F(LoginTest, MinimiseAndAConfirmedCloseReportToThePage)
{
    LoginWindow* w = New();
    // Clicks are posted, so their effect shows in the next step and not in the one that clicks.
    int answer = RunWithSteps(w, {[&] { Click(w, L"btn_min"); }, [&] {
                                      EXPECT_TRUE(::IsIconic(w->m_hWnd));
                                      EXPECT_EQ("CallScriptFunction nativeDataReport ZXH 最小化 null -1", Reports());
                                      // Drops the minimise report, so that the check after the run
                                      // sees the close report alone.
                                      FakeWeb::Calls().clear();
                                      ::ShowWindow(w->m_hWnd, SW_RESTORE);
                                      Click(w, L"btn_close");
                                  },
                                  [&] {
                                      // Inside the popup's own run: the window is disabled under it.
                                      EXPECT_FALSE(::IsWindowEnabled(w->m_hWnd));
                                      DUIRealIE* browser = dynamic_cast<DUIRealIE*>(w->FindChildByName(L"wnd_browser"));
                                      HWND popup = FindOtherWindow({w->m_hWnd});
                                      ASSERT_TRUE(popup);
                                      // The popup is owned by the browser's window and not by the
                                      // login window: an owned window stays above its owner, so
                                      // the browser cannot cover it.
                                      EXPECT_EQ(browser->GetRealHwnd(), ::GetWindow(popup, GW_OWNER));
                                      // Opening the popup reports nothing yet; the report follows
                                      // the confirmation.
                                      EXPECT_EQ("", Reports());
                                      ::PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 1);
                                  }});
    EXPECT_EQ(1, answer);
    EXPECT_TRUE(w->IsClosedByUser());
    EXPECT_STREQ(L"", w->GetGameUrl());
    EXPECT_EQ("CallScriptFunction nativeDataReport GB 关闭 null -1", Reports());
}

TEST_F(LoginTest, CancellingTheCloseLeavesTheWindowAsItWas)
{
    LoginWindow* w = New();
    // Declared outside the steps because the second one finds the popup and the third checks that
    // it is gone.
    HWND popup = nullptr;
    const std::wstring entry = std::wstring(kPrefix) + L"?after=cancel";
    int answer = RunWithSteps(w, {[&] { Click(w, L"btn_close"); },
                                  [&] {
                                      popup = FindOtherWindow({w->m_hWnd});
                                      ASSERT_TRUE(popup);
                                      ::PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 1);
                                  },
                                  [&] {
                                      EXPECT_FALSE(::IsWindow(popup));
                                      EXPECT_TRUE(::IsWindowEnabled(w->m_hWnd));
                                      EXPECT_TRUE(::IsWindowVisible(w->m_hWnd));
                                      EXPECT_EQ("", Reports());
                                      VARIANT_BOOL cancel = VARIANT_FALSE;
                                      // Ends the run, and shows that a cancelled close leaves the
                                      // capture working.
                                      Navigate(w, entry.c_str(), &cancel);
                                  }});
    EXPECT_EQ(1, answer);
    EXPECT_FALSE(w->IsClosedByUser());
    EXPECT_STREQ(entry.c_str(), w->GetGameUrl());
}

TEST_F(LoginTest, AnEntryWhileTheClosePopupIsOpenEndsBothRuns)
{
    LoginWindow* w = New();
    const std::wstring entry = std::wstring(kPrefix) + L"?during=popup";
    int answer = RunWithSteps(w, {[&] { Click(w, L"btn_close"); },
                                  [&] {
                                      ASSERT_TRUE(FindOtherWindow({w->m_hWnd}));
                                      VARIANT_BOOL cancel = VARIANT_FALSE;
                                      // Arrives while the popup's loop runs inside the window's
                                      // own, so the capture has to end both. If the popup's loop
                                      // went on, Run would not return.
                                      Navigate(w, entry.c_str(), &cancel);
                                  }});
    EXPECT_EQ(1, answer);
    EXPECT_FALSE(w->IsWindow());
    EXPECT_FALSE(w->IsClosedByUser());
    EXPECT_STREQ(entry.c_str(), w->GetGameUrl());
    // The popup was taken down by the entry and not confirmed, so this is no close by the user and
    // nothing is reported.
    EXPECT_EQ("", Reports());
    EXPECT_EQ(nullptr, FindOtherWindow({}));
}

// Nothing listens on port 1 of the loopback address: the start page fails at once, and the
// browser's address is then the start page.
const wchar_t kLoopbackStart[] = L"http://127.0.0.1:1/wd/wd-qorv/index.htm";
const wchar_t kLoopbackPrefix[] = L"http://127.0.0.1:1/slogin.php";

// With Wine's own WebBrowser in the popup.
class LoginBrowserTest : public LoginFixture
{
protected:
    LoginWindow* NewOnLoopback(const wchar_t* trusted = nullptr) { return New(trusted, kLoopbackStart, kLoopbackPrefix); }
    // A step that waits until the start page has failed, then runs then with the browser
    // element and its inner web element.
    static std::function<void()> OnceStartPageFailed(LoginWindow* w, std::function<void(DUIRealIE*, DUIIE*)> then)
    {
        // Both are captured by value, because the step runs long after this function has returned
        // and its parameters are gone.
        return [w, then] {
            DUIRealIE* browser = dynamic_cast<DUIRealIE*>(w->FindChildByName(L"wnd_browser"));
            wchar_t url[256] = {};
            // Until the navigation has failed the address is missing or another one, so the step
            // queues itself again. The safety net limits the wait.
            if (!browser || FAILED(browser->GetUrl(url, 256)) || wcscmp(url, kLoopbackStart) != 0) {
                StepAgain();
                return;
            }
            // The cast gives null if the popup holds no such element, so each test asserts inner
            // before using it.
            then(browser, dynamic_cast<DUIIE*>(browser->GetPopup()->FindChildByName(L"ieObj", false)));
        };
    }
};

TEST_F(LoginBrowserTest, ThePopupHoldsTheBrowserAndAPlainIeIsRefusedInTheTranslucentHost)
{
    LoginWindow* login = NewOnLoopback();
    int answer = RunWithSteps(login, {OnceStartPageFailed(login, [&](DUIRealIE* browser, DUIIE* inner) {
        ASSERT_TRUE(inner);
        HWND popup = browser->GetRealHwnd();
        HWND ie = browser->GetIEHwnd();
        // The outer element hands out the inner element's browser window, which is a child of the
        // popup and not the popup itself.
        EXPECT_EQ(inner->GetIEHwnd(), ie);
        EXPECT_NE(popup, ie);
        EXPECT_TRUE(::IsChild(popup, ie));
        EXPECT_TRUE(::IsWindowVisible(ie));
        EXPECT_EQ(login->m_hWnd, ::GetWindow(popup, GW_OWNER));
        // The inner element fills the popup over the browser area.
        RECT rcPopup, rcLogin;
        ::GetWindowRect(popup, &rcPopup);
        ::GetWindowRect(login->m_hWnd, &rcLogin);
        EXPECT_EQ(Str(rcLogin.left + 345, rcLogin.top + 182, rcLogin.left + 976, rcLogin.top + 627), Str(rcPopup));
        // The same size as the popup, 976 - 345 = 631 by 627 - 182 = 445, now counted from the
        // popup's own corner.
        EXPECT_EQ(Str(0, 0, 631, 445), RectOf(inner));

        // The same translucent host refuses a plain web element and takes a real-window one.
        DMSmartPtrT<DMHWnd> host(new DMHWnd);
        std::string xml = Utf8(L"<dm initsize=\"300,200\" btranslucent=\"1\"><root>"
                               L"<ie name=\"plain\" pos=\"0,0,@100,@100\"/>"
                               L"<realie name=\"real\" pos=\"100,0,@100,@100\"/></root></dm>");
        ASSERT_TRUE(host->CreateFromBuffer(xml.data(), xml.size(), L"t", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr));
        // The refused element is left out while the window itself is still created, so one
        // unsuitable element does not cost the whole layout.
        EXPECT_EQ(nullptr, host->FindChildByName(L"plain"));
        DUIRealIE* real = dynamic_cast<DUIRealIE*>(host->FindChildByName(L"real"));
        ASSERT_TRUE(real);
        EXPECT_TRUE(::IsChild(real->GetRealHwnd(), real->GetIEHwnd()));
        host->DestroyWindow();

        ::PostMessageW(login->m_hWnd, WM_CLOSE, 0, 0);
    })});
    // A WM_CLOSE posted straight to the window ends the run without the question that btn_close
    // asks.
    EXPECT_EQ(1, answer);
    EXPECT_STREQ(L"", login->GetGameUrl());
}

TEST_F(LoginBrowserTest, APageEntersTheGameThroughTheExternalObjectAndFromScript)
{
    const std::wstring entry = std::wstring(kLoopbackPrefix) + L"?sid=Js1";
    LoginWindow* login = NewOnLoopback();
    // Starts as a failure, so the check for S_OK after the run also fails when the step was not
    // reached.
    HRESULT scriptAnswer = E_FAIL;
    std::string error;
    int answer = RunWithSteps(login, {OnceStartPageFailed(login, [&](DUIRealIE*, DUIIE* inner) {
        ASSERT_TRUE(inner);
        IDispatch* external = inner->GetExternal();
        // Straight through the external object: the name, and a read of it.
        LPOLESTR names[] = {const_cast<LPOLESTR>(L"WEEnterGame")};
        DISPID id = 0;
        EXPECT_EQ(S_OK, external->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
        EXPECT_EQ(LoginWindow::kDispIdEnterGame, id);
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        VARIANT result;
        ::VariantInit(&result);
        EXPECT_EQ(S_OK, external->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
        EXPECT_EQ(VT_BOOL, V_VT(&result));
        EXPECT_EQ(VARIANT_TRUE, V_BOOL(&result));
        EXPECT_STREQ(L"", login->GetGameUrl());

        // A page's script: the wrong letter case is no method, a number no URL; then the call.
        EXPECT_TRUE(FAILED(webtest::RunPageScript(external, L"external.weentergame('http://127.0.0.1:1/x');")));
        // A failed call must leave the window open and without a URL, since the same window takes
        // the good call next.
        EXPECT_TRUE(FAILED(webtest::RunPageScript(external, L"external.WEEnterGame(42);")));
        EXPECT_STREQ(L"", login->GetGameUrl());
        // The script throws when an answer is not exactly true, so a wrong value comes back as a
        // failed HRESULT with its text in error.
        std::wstring code = L"if (external.WEEnterGame !== true) throw new Error('read');"
                            L"var r = external.WEEnterGame('" + entry + L"');"
                            L"if (r !== true) throw new Error('answer ' + r);";
        // The successful call enters the game and so ends the run; no close has to be posted.
        scriptAnswer = webtest::RunPageScript(external, code.c_str(), &error);
    })});
    EXPECT_EQ(S_OK, scriptAnswer) << error;
    EXPECT_EQ(1, answer);
    EXPECT_FALSE(login->IsClosedByUser());
    EXPECT_STREQ(entry.c_str(), login->GetGameUrl());
}

TEST_F(LoginBrowserTest, APageOfAnUntrustedOriginCannotEnterTheGame)
{
    // Only pages of another host are trusted, or of the start page's host on its default
    // ports: the start page's own origin is not.
    for (const wchar_t* trusted : {L"login.example.org", L"127.0.0.1"}) {
        SCOPED_TRACE(Utf8(trusted));
        LoginWindow* login = NewOnLoopback(trusted);
        // Starts as a success, so the check for a failure below does not pass if the script was
        // not run.
        HRESULT scriptAnswer = S_OK;
        int answer = RunWithSteps(login, {OnceStartPageFailed(login, [&](DUIRealIE*, DUIIE* inner) {
            ASSERT_TRUE(inner);
            std::wstring code = L"external.WEEnterGame('" + std::wstring(kLoopbackPrefix) + L"?sid=x');";
            scriptAnswer = webtest::RunPageScript(inner->GetExternal(), code.c_str());
            // The refused call leaves the window open, which is why this step posts the close
            // itself.
            EXPECT_STREQ(L"", login->GetGameUrl());
            ::PostMessageW(login->m_hWnd, WM_CLOSE, 0, 0);
        })});
        EXPECT_TRUE(FAILED(scriptAnswer));
        EXPECT_EQ(1, answer);
        EXPECT_STREQ(L"", login->GetGameUrl());
    }
}

// Without the skin pack's layout (MemRes holds none) the window would be blank: none stays.
class LoginWithoutLayout : public WindowApp
{
};

TEST_F(LoginWithoutLayout, RunAnswers0AndLeavesNoWindow)
{
    const struct
    {
        const char* what;
        const wchar_t* xml;   // null: no such item
    } cases[] = {
        {"missing", nullptr},
        {"does not parse", L"<dm><root><window name=\"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The items are static, so an earlier test or case could otherwise supply the layout that
        // this one needs to be missing.
        MemRes::Items().clear();
        if (c.xml)
            MemRes::Put(L"layout", L"dui_loginwnd", c.xml);
        DMSmartPtrT<LoginWindow> w(new LoginWindow(kStart, kPrefix));
        // With 0 the caller can tell a window that could not be shown from a run that ended, which
        // answers 1.
        EXPECT_EQ(0, w->Run(app));
        EXPECT_FALSE(w->IsWindow());
        EXPECT_EQ(nullptr, FindOtherWindow({}));
    }
}

int main(int argc, char** argv)
{
    return RunWithPathArg(argc, argv, PackApp::s_pack, "SKIN.zip");
}
