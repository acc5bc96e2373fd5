// The web element in real host windows, hosting the tests' fake browser where Wine's control
// cannot answer (documents, scripts, its own keys) or where every call it gets is counted:
// the wiring of a new browser, every IDUIWeb operation, the keys and the teardown.
#include "DUIIE.h"

#include <exdispid.h>

#include <memory>

#include "AxTestHost.h"
#include "DMAppData.h"
#include "DMMsgLoopTool.h"
#include "DUIFocusMgr.h"
#include "IDMRender.h"
#include "WebTestFakes.h"

using namespace axtest;
using namespace webtest;

namespace {

const wchar_t kUrl[] = L"http://fake.example/now";   // what the fake reports as its location

// The fixture registers the fake browser and hands out elements that host it. What the browser was
// asked is recorded in the state behind S(), and the same state holds the answers it will give, so
// a test first sets answers there, then calls the element, then compares the recorded calls. The
// tests clear the record themselves wherever only later calls matter.
class IETest : public AxHostTest
{
protected:
    void SetUp() override
    {
        AxHostTest::SetUp();
        // The registration has to exist before the first NewIE, because the layout names the fake
        // browser by its class id.
        reg.reset(new FakeBrowserRegistration);
        ASSERT_TRUE(reg->Ok());
    }
    void TearDown() override
    {
        // The order matters: the elements still call the fake browser while their hosts go down,
        // and those calls are recorded in the state that reg owns. Only after that may reg be
        // dropped.
        DestroyHosts();
        reg.reset();
        // The key state belongs to the thread, which outlives the test. Without this a modifier
        // left held, such as Ctrl and Shift after the last case of the modifier test, would still
        // be down in the next one.
        SetKeys({});
        AxHostTest::TearDown();
    }

    // A host with one "ie" element named "web" on the fake browser.
    DUIIE* NewIE(const std::wstring& attrs = L"", const std::wstring& dmAttrs = L"")
    {
        DMHWnd* host = NewHost(L"<ie name=\"web\" clsid=\"" + std::wstring(kClsidFakeWebBrowserText) +
                                   L"\" pos=\"10,20,-10,-20\" " + attrs + L"/>",
                               400, 300, dmAttrs);
        // The cast also turns a missing element into null, which is how the test with the
        // translucent host sees the refusal. The other callers therefore assert the pointer before
        // using it.
        return dynamic_cast<DUIIE*>(host->FindChildByName(L"web"));
    }
    FakeBrowserState& S() { return reg->state; }
    HWND Host() { return hosts.front()->GetHostHwnd(); }
    // The thread's key state: only these keys held.
    static void SetKeys(std::initializer_list<int> held)
    {
        // The whole table is replaced, so each key not listed counts as released. The high bit,
        // 0x80, marks a key as down: SetKeys({VK_SHIFT}) leaves that one entry set and the other
        // 255 at zero.
        BYTE keys[256] = {};
        for (int vk : held)
            keys[vk] = 0x80;
        SetKeyboardState(keys);
    }
    static MSG Key(HWND hwnd, UINT msg, WPARAM vk) { return MSG{hwnd, msg, vk, 0, 0, {0, 0}}; }
    // Delivers an event by calling the sink directly, as a browser would through its connection
    // point. No result, exception record or argument index is asked for, so the returned HRESULT
    // is all a test gets to see.
    static HRESULT Fire(IDispatch* sink, DISPID id, DISPPARAMS* params)
    {
        return sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
    }

    std::unique_ptr<FakeBrowserRegistration> reg;
};

TEST_F(IETest, RegisteredByTheBuiltInPlugInAndWithoutABrowserEveryOperationFails)
{
    EXPECT_STREQ(L"ActiveX", DUIIE::GetBaseClassNameStatic());
    EXPECT_EQ(REGTYPE_WINDOW, DUIIE::GetRegTypeStatic());
    DMBase* obj = nullptr;
    // The object is created straight from the registered class and never put into a host, so no
    // browser is made for it. The failures expected below rest on that.
    ASSERT_EQ(DM_ECODE_OK, app->CreateRegisteredObject(&obj, L"ie", REGTYPE_WINDOW));
    DMSmartPtrT<DUIWindow> holder(dynamic_cast<DUIWindow*>(obj));
    DUIIE* ie = dynamic_cast<DUIIE*>(obj);
    ASSERT_TRUE(ie);
    EXPECT_STREQ(L"IE", ie->GetClassName());
    // The name is matched without regard to case, and the names of the base classes match too.
    for (const wchar_t* name : {L"ie", L"IE", L"activex", L"Window"})
        EXPECT_TRUE(ie->IsClass(name)) << Utf8(name);
    EXPECT_FALSE(ie->IsClass(L"button"));
    EXPECT_TRUE(IsEqualCLSID(CLSID_WebBrowser, ie->GetClsid()));
    EXPECT_TRUE(ie->IsDelayInit());
    EXPECT_EQ((DWORD)CLSCTX_ALL, ie->GetClsCtx());
    EXPECT_FALSE(ie->IsSupportMultThread());
    EXPECT_EQ(DUIAccel::ParseAccel(L"f5"), ie->GetRefreshKey());

    IDUIWeb* web = ie;
    // The known content shows that a failing GetUrl leaves the caller's buffer alone.
    wchar_t buf[8] = L"kept";
    RECT rc = {0, 0, 5, 5};
    DMStringArray args;
    EXPECT_EQ(DM_ECODE_OK, web->Reserved());
    EXPECT_EQ(E_FAIL, web->OpenUrl(L"http://a/", 0, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(L"http://a/", ie->GetRememberedUrl());   // remembered all the same
    EXPECT_EQ(E_FAIL, web->GetUrl(buf, 8));
    EXPECT_STREQ(L"kept", buf);
    EXPECT_EQ(E_FAIL, web->FocusPage());
    EXPECT_EQ(nullptr, web->GetIEHwnd());
    EXPECT_EQ(E_FAIL, web->SetWebRect(&rc));
    // The yes-or-no questions have no error to return, so without a browser they answer false,
    // while the commands around them answer E_FAIL.
    EXPECT_FALSE(web->IsBusy());
    EXPECT_EQ(E_FAIL, web->StopIfBusy());
    EXPECT_EQ(E_FAIL, web->Quit());
    EXPECT_EQ(E_FAIL, web->Refresh());
    EXPECT_EQ(E_FAIL, web->RefreshLevel(3));
    EXPECT_EQ(E_FAIL, web->GoBack());
    EXPECT_EQ(E_FAIL, web->GoForward());
    EXPECT_EQ(E_FAIL, web->ExecuteScript(L"x()"));
    EXPECT_EQ(E_FAIL, web->CallScriptFunction(L"f", &args, buf, 8));
    EXPECT_EQ(E_FAIL, web->DisableScriptWarn(true));
    EXPECT_FALSE(web->CanGoBack());
    EXPECT_FALSE(web->CanGoForward());
    // F5 is the default refresh key, as checked above, but it is not consumed when there is no
    // browser to reload. A null message is tolerated as well.
    MSG m = Key(nullptr, WM_KEYDOWN, VK_F5);
    EXPECT_FALSE(ie->PreTranslateMessage(&m));
    EXPECT_FALSE(ie->PreTranslateMessage(nullptr));
    // Without a browser the doc-host handler has no owner: no external yet.
    IDispatch* external = nullptr;
    EXPECT_EQ(S_FALSE, ie->GetDocHostUIHandler()->GetExternal(&external));
}

TEST_F(IETest, ANewBrowserIsWiredUpAndSentToTheUrl)
{
    DUIIE* ie = NewIE(L"url=\"http://start.example/\" bdisablescriptwarn=\"1\"");
    ASSERT_TRUE(ie);
    ASSERT_TRUE(ie->IsActiveXCreated());
    // The container's site at activation, then the element's hook, then in-place activation.
    EXPECT_EQ((std::vector<std::string>{"SetClientSite(site)", "Advise(dispatch)", "SetClientSite(site)",
                                        "put_Silent(-1)", "Navigate(\"http://start.example/\", null, null, null, null)",
                                        "DoVerb(-5)"}),
              S().calls);
    EXPECT_EQ(ie->GetClientSite(), S().site);
    EXPECT_EQ(static_cast<IDispatch*>(ie->GetEvtDispatch()), S().sink);

    // The browser finds the handler through the site, and the external through the handler.
    IDocHostUIHandler* handler = nullptr;
    // QueryInterface and GetExternal each hand out a counted reference, which is why both pointers
    // are released below once they have been compared.
    ASSERT_EQ(S_OK, S().site->QueryInterface(IID_IDocHostUIHandler, (void**)&handler));
    EXPECT_EQ(ie->GetDocHostUIHandler(), handler);
    IDispatch* external = nullptr;
    EXPECT_EQ(S_OK, handler->GetExternal(&external));
    EXPECT_EQ(ie->GetExternal(), external);
    external->Release();
    handler->Release();

    // Events and the page's calls reach the handler with the element's handle.
    RecordingWebEvent rec;
    rec.names[L"WEEnterGame"] = kEnterGame;
    EXPECT_EQ(E_INVALIDARG, Fire(S().sink, DISPID_DOWNLOADBEGIN, nullptr));   // no handler yet
    ie->SetEvtHandler(&rec);
    // Automation passes arguments in reverse order: args[1] is the event's first parameter, the
    // command, and args[0] its second, the new state. Swapping them would no longer say "going
    // back is now possible".
    VARIANT args[2];
    V_VT(&args[1]) = VT_I4;
    V_I4(&args[1]) = CSC_NAVIGATEBACK;
    V_VT(&args[0]) = VT_BOOL;
    V_BOOL(&args[0]) = VARIANT_TRUE;
    DISPPARAMS params = {args, nullptr, 2, 0};
    EXPECT_EQ(S_OK, Fire(S().sink, DISPID_COMMANDSTATECHANGE, &params));
    // CanGoBack is answered from the last CommandStateChange event. Only the back command was
    // reported here, so CanGoForward stays false.
    EXPECT_TRUE(ie->CanGoBack());
    EXPECT_FALSE(ie->CanGoForward());
    std::string error;
    // The script engine first asks the external object for the id of the name and then invokes
    // that id. This is why one call in the page gives two lines in the record, GetIDsOfNames and
    // Invoke, with kEnterGame carried from the first to the second.
    EXPECT_EQ(S_OK, RunPageScript(ie->GetExternal(), L"external.WEEnterGame('http://game/');", &error)) << error;
    const DUIWND h = ie->GetDUIWnd();
    EXPECT_EQ((std::vector<std::string>{Line("CommandStateChange", h, (long)CSC_NAVIGATEBACK, (short)VARIANT_TRUE),
                                        Line("GetIDsOfNames", h, "\"WEEnterGame\""),
                                        Line("Invoke", h, (long)kEnterGame, (unsigned)DISPATCH_METHOD,
                                             "\"http://game/\"")}),
              rec.calls);

    // Taking the handler away puts the sink back to answering E_INVALIDARG, and the count stays at
    // the three lines compared above. It also matters for lifetime: rec is a local that ends with
    // this test, while the element lives on until TearDown.
    ie->SetEvtHandler(nullptr);
    EXPECT_EQ(E_INVALIDARG, Fire(S().sink, DISPID_DOWNLOADBEGIN, nullptr));
    EXPECT_EQ(3u, rec.calls.size());
}

TEST_F(IETest, AnEmptyUrlIsNavigatedTooAndSilentModeFollowsItsAttribute)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    // Without the attribute silent mode is still set, explicitly to off, and the missing url still
    // leads to one navigation with an empty string.
    EXPECT_EQ(1, S().Count("put_Silent(0)"));
    EXPECT_EQ(1, S().Count("Navigate(\"\", null, null, null, null)"));
}

TEST_F(IETest, ATranslucentHostRefusesTheElement)
{
    DUIIE* ie = NewIE(L"url=\"http://start.example/\"", L"btranslucent=\"1\"");
    EXPECT_EQ(nullptr, ie);
    EXPECT_TRUE(S().calls.empty());   // no browser was made
}

TEST_F(IETest, OpenUrlBuildsTheNavigationsArguments)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    const BYTE post[] = "a=1&b";
    // The escape \0 ends before the x, so the bytes are 0, 'x' and the closing 0. Post data that
    // begins with a zero byte is treated as none, even though the case using it passes a length of
    // 2.
    const BYTE zeroFirst[] = "\0x";
    // Each row is one call and the arguments the browser must receive. Flags of -1 are replaced by
    // 4, while other values pass unchanged. Null and empty strings both become empty variants.
    // Post data is cut to the given length: "a=1&b" with length 3 arrives as "a=1", and with
    // length 0 it is not sent.
    struct Case
    {
        int flags;
        const wchar_t* target;
        const wchar_t* headers;
        const BYTE* post;
        int postLength;
        const char* expected;   // the arguments after the URL
    } cases[] = {
        {0, nullptr, nullptr, nullptr, 0, "i4:0, empty, empty, empty"},
        {-1, nullptr, nullptr, nullptr, 0, "i4:4, empty, empty, empty"},
        {2, L"_blank", L"Referer: x", post, 5, "i4:2, \"_blank\", bytes[0]:a=1&b, \"Referer: x\""},
        {0, L"", L"", zeroFirst, 2, "i4:0, empty, empty, empty"},
        {0, nullptr, nullptr, post, 0, "i4:0, empty, empty, empty"},
        {0, nullptr, nullptr, post, 3, "i4:0, empty, bytes[0]:a=1, empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // With the record emptied for each row, comparing the whole list also proves that the
        // browser got exactly one call.
        S().calls.clear();
        EXPECT_EQ(S_OK, ie->OpenUrl(L"http://a/", c.flags, c.target, c.headers, c.post, c.postLength));
        EXPECT_EQ(std::vector<std::string>{"Navigate2(\"http://a/\", " + std::string(c.expected) + ")"}, S().calls);
    }

    S().calls.clear();
    // An empty or null address is turned down before anything happens: the browser is not called,
    // and the remembered url remains the one from the loop.
    EXPECT_EQ(E_FAIL, ie->OpenUrl(L"", 0, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(E_FAIL, ie->OpenUrl(nullptr, 0, nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(S().calls.empty());
    EXPECT_STREQ(L"http://a/", ie->GetRememberedUrl());

    // The browser's own failure is passed back, yet the new address is remembered, as it was
    // without a browser.
    S().navigate2Answer = E_ABORT;
    EXPECT_EQ(E_ABORT, ie->OpenUrl(L"http://b/", 0, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(L"http://b/", ie->GetRememberedUrl());

    // "url" after loading opens the page at once.
    S().calls.clear();
    EXPECT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"url", L"http://c/", false));
    EXPECT_EQ(std::vector<std::string>{"Navigate2(\"http://c/\", i4:0, empty, empty, empty)"}, S().calls);
    EXPECT_EQ(DM_ECODE_FAIL, ie->SetWebAttribute(L"nosuchattribute", L"1", false));
}

TEST_F(IETest, GetUrlCopiesTheAddressOnlyWhenItFits)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    // The length is 23 without the terminator, so a buffer of 23 is one too small and one of 24
    // just fits. A buffer that is too small is not reported: the answer is S_OK and nothing is
    // written, so a caller has to look at the buffer itself.
    const int n = (int)wcslen(kUrl);
    wchar_t buf[64];
    auto fill = [&] { wmemset(buf, L'x', 64); };

    fill();
    EXPECT_EQ(S_OK, ie->GetUrl(buf, n));
    EXPECT_EQ(L'x', buf[0]);
    EXPECT_EQ(S_OK, ie->GetUrl(buf, n + 1));
    EXPECT_STREQ(kUrl, buf);
    EXPECT_EQ(L'x', buf[n + 1]);
    fill();
    EXPECT_EQ(S_OK, ie->GetUrl(buf, n + 5));
    EXPECT_STREQ(kUrl, buf);
    // The rest of the stated size is filled with zeros. With a size of 28, positions 23 to 27
    // become zero and position 28, beyond the size, keeps its x.
    EXPECT_EQ(std::wstring(5, L'\0'), std::wstring(buf + n, 5));
    EXPECT_EQ(L'x', buf[n + 5]);

    fill();
    // A browser that succeeds without giving an address also yields S_OK with an untouched buffer.
    S().locationUrl = nullptr;
    EXPECT_EQ(S_OK, ie->GetUrl(buf, 64));
    EXPECT_EQ(L'x', buf[0]);
    S().locationAnswer = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, ie->GetUrl(buf, 64));
    // The browser is still set to answer E_ACCESSDENIED here, so E_POINTER shows that a null
    // buffer takes precedence over the browser's answer.
    EXPECT_EQ(E_POINTER, ie->GetUrl(nullptr, 64));
    EXPECT_EQ(L'x', buf[0]);
}

TEST_F(IETest, OnlyARememberedPageIsReloaded)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    struct Case
    {
        const wchar_t* url;
        bool reloads;
    } cases[] = {{L"", false}, {L"about:blank", false}, {L"ABOUT:Blank", false}, {L"http://x/", true}};
    // The guard reads the remembered url, not the page the browser shows.
    S().locationUrl = L"about:blank";
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.url));
        // Passing true for the last argument stores the address without navigating. That lets each
        // row choose the remembered url independently of the page shown.
        ASSERT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"url", c.url, true)); // while loading: only remembered
        S().calls.clear();
        HRESULT expected = c.reloads ? S_OK : E_FAIL;   // S_OK whatever the browser answers
        EXPECT_EQ(expected, ie->Refresh());
        EXPECT_EQ(expected, ie->RefreshLevel(3));
        EXPECT_EQ(c.reloads ? (std::vector<std::string>{"Refresh", "Refresh2(i4:3)"}) : std::vector<std::string>{},
                  S().calls);
    }

    // A new scroll-bar or context-menu choice after loading reloads the page, and the next
    // document's host information carries it.
    S().calls.clear();
    EXPECT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"bshowscroll", L"1", false));
    EXPECT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"bshowcontext", L"0", false));
    EXPECT_EQ((std::vector<std::string>{"Refresh", "Refresh"}), S().calls);
    DOCHOSTUIINFO info = {};
    ie->GetDocHostUIHandler()->GetHostInfo(&info);
    EXPECT_EQ(DMIE_HOSTFLAGS_SCROLL, info.dwFlags);
    // S_OK tells the browser that the host has dealt with the menu, so it shows none of its own.
    // E_NOTIMPL, expected further down once the menu is allowed again, leaves the browser to show
    // its usual one.
    EXPECT_EQ(S_OK, ie->GetDocHostUIHandler()->ShowContextMenu(0, nullptr, nullptr, nullptr));
    ie->SetShowScrollBar(false);
    ie->SetShowContextMenu(true);
    ie->GetDocHostUIHandler()->GetHostInfo(&info);
    EXPECT_EQ(DMIE_HOSTFLAGS_NOSCROLL, info.dwFlags);
    EXPECT_EQ(E_NOTIMPL, ie->GetDocHostUIHandler()->ShowContextMenu(0, nullptr, nullptr, nullptr));

    // The reload after a changed choice goes through the same guard as Refresh, so with a blank
    // page remembered the attribute is accepted but nothing is reloaded.
    ASSERT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"url", L"about:blank", true));
    S().calls.clear();
    EXPECT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"bshowscroll", L"1", false));
    EXPECT_TRUE(S().calls.empty());
}

TEST_F(IETest, BrowserCommandsAnswerSOkWhateverTheBrowserAnswers)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    S().calls.clear();
    EXPECT_FALSE(ie->IsBusy());
    // StopIfBusy is called twice, but the record below holds a single Stop: while the browser is
    // idle the call succeeds without reaching it.
    EXPECT_EQ(S_OK, ie->StopIfBusy());
    S().busy = VARIANT_TRUE;
    EXPECT_TRUE(ie->IsBusy());
    EXPECT_EQ(S_OK, ie->StopIfBusy());
    EXPECT_EQ(S_OK, ie->Quit());
    EXPECT_EQ(S_OK, ie->GoBack());
    EXPECT_EQ(S_OK, ie->GoForward());
    EXPECT_EQ((std::vector<std::string>{"Stop", "Quit", "GoBack", "GoForward"}), S().calls);

    // put_Silent's own answer.
    S().silentAnswer = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, ie->DisableScriptWarn(false));
    // The fake still refuses put_Silent here. The direct call passes that error on, whereas
    // setting the attribute reports success regardless; the record shows that the browser was
    // asked all the same, with -1 for VARIANT_TRUE.
    EXPECT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"bdisablescriptwarn", L"1", false));
    EXPECT_EQ("put_Silent(-1)", S().calls.back());

    EXPECT_EQ(S().hWnd, ie->GetIEHwnd());
    EXPECT_TRUE(::IsChild(Host(), ie->GetIEHwnd()));
    RECT rc = {1, 2, 51, 62};
    EXPECT_EQ(S_OK, ie->SetWebRect(&rc));
    EXPECT_EQ(Str(rc), RectOf(ie));
    EXPECT_EQ(E_FAIL, ie->SetWebRect(nullptr));
}

TEST_F(IETest, ScriptsRunInThePagesDocument)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    FakeHTMLDocument& doc = S().document;
    S().calls.clear();
    // The answers are deliberately unusual ones, so that seeing them come back proves they were
    // passed through and not replaced by a plain S_OK.
    doc.window.execAnswer = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, ie->ExecuteScript(L"go(1)"));
    doc.window.focusAnswer = S_FALSE;
    EXPECT_EQ(S_FALSE, ie->FocusPage());
    EXPECT_EQ((std::vector<std::string>{"window.execScript(\"go(1)\", \"JavaScript\")", "window.focus"}), S().calls);

    // The id 77 is planted here for the name. It has to come back from GetIDsOfNames and reappear
    // in Invoke, which shows that the element looks the name up instead of assuming an id.
    doc.script.names[L"nativeDataReport"] = 77;
    doc.script.result = L"ok";
    DMStringArray args;
    args.Add(DMString(L"ZXH"));
    args.Add(DMString(L"最小化"));
    wchar_t buf[8];
    wmemset(buf, L'x', 8);
    S().calls.clear();
    EXPECT_EQ(S_OK, ie->CallScriptFunction(L"nativeDataReport", &args, buf, 8));
    EXPECT_EQ((std::vector<std::string>{"script.GetIDsOfNames(\"nativeDataReport\", 1, 2048)",
                                        "script.Invoke(77, 0, 1, \"ZXH\", \"最小化\", named=0, excep=0, argErr=-1)"}),
              S().calls);
    EXPECT_STREQ(L"ok", buf);

    // A result that does not fit is not copied; the call's answer stands.
    wmemset(buf, L'x', 8);
    // The text has 8 characters and needs a ninth place for its terminator, so it does not fit
    // into the buffer of 8. Null instead of an argument list is allowed and calls the function
    // without arguments.
    doc.script.result = L"too long";
    doc.script.invokeAnswer = DISP_E_EXCEPTION;
    EXPECT_EQ(DISP_E_EXCEPTION, ie->CallScriptFunction(L"nativeDataReport", nullptr, buf, 8));
    EXPECT_EQ(L'x', buf[0]);
    EXPECT_EQ("script.Invoke(77, 0, 1, named=0, excep=0, argErr=-1)", S().calls.back());

    S().calls.clear();
    // A name the page does not know ends the call at the lookup, so no Invoke follows. A null
    // result buffer of size 0 is accepted when the caller wants no result.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, ie->CallScriptFunction(L"missing", &args, nullptr, 0));
    EXPECT_EQ(std::vector<std::string>{"script.GetIDsOfNames(\"missing\", 1, 2048)"}, S().calls);

    // Missing objects end the call with the answer reached so far.
    S().calls.clear();
    // The document is still there but has neither script object nor window. The last answer
    // reached was a success, so the calls return S_OK although nothing ran. With no document at
    // all, further down, they return S_FALSE.
    doc.hasScript = false;
    doc.hasWindow = false;
    EXPECT_EQ(S_OK, ie->CallScriptFunction(L"nativeDataReport", &args, nullptr, 0));
    EXPECT_EQ(S_OK, ie->ExecuteScript(L"go()"));
    EXPECT_EQ(S_OK, ie->FocusPage());
    doc.windowAnswer = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, ie->FocusPage());
    S().hasDocument = false;
    EXPECT_EQ(S_FALSE, ie->ExecuteScript(L"go()"));
    EXPECT_EQ(S_FALSE, ie->CallScriptFunction(L"nativeDataReport", &args, nullptr, 0));
    EXPECT_TRUE(S().calls.empty());
}

TEST_F(IETest, TheRefreshKeyReloadsOnceAndOnlyForItsOwnEnabledHost)
{
    DUIIE* ie = NewIE(L"url=\"http://start.example/\"");
    ASSERT_TRUE(ie);
    ::ShowWindow(Host(), SW_SHOWNOACTIVATE);
    // The popup is owned by the host but is not its child. A key pressed there must therefore not
    // count as one for the host, unlike a key in the browser's window, which does lie inside it.
    HWND popup = ::CreateWindowExW(0, L"STATIC", L"popup", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, Host(), nullptr,
                                   nullptr, nullptr);
    SetKeys({});
    struct Case
    {
        const char* what;
        HWND hwnd;
        UINT msg;
        WPARAM vk;
        BOOL consumed;
        int reloads;
    } cases[] = {
        {"F5 on the host", Host(), WM_KEYDOWN, VK_F5, TRUE, 1},
        {"F5 in the browser", S().hWnd, WM_KEYDOWN, VK_F5, TRUE, 1},
        {"F5 released", Host(), WM_KEYUP, VK_F5, FALSE, 0},
        {"F6", Host(), WM_KEYDOWN, VK_F6, FALSE, 0},
        {"F5 in a popup over the host", popup, WM_KEYDOWN, VK_F5, FALSE, 0},
        {"F5 without a window", nullptr, WM_KEYDOWN, VK_F5, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S().calls.clear();
        MSG m = Key(c.hwnd, c.msg, c.vk);
        // Both results are checked because they can differ: a consumed key does not have to mean a
        // reload, as the blank page shows further down.
        EXPECT_EQ(c.consumed, ie->PreTranslateMessage(&m));
        EXPECT_EQ(c.reloads, S().Count("Refresh"));
    }

    // Behind a modal popup the host is disabled.
    S().calls.clear();
    ::EnableWindow(Host(), FALSE);
    MSG f5 = Key(Host(), WM_KEYDOWN, VK_F5);
    EXPECT_FALSE(ie->PreTranslateMessage(&f5));
    ::EnableWindow(Host(), TRUE);
    EXPECT_EQ(0, S().Count("Refresh"));

    // Through the thread's loop, where the element's filter sits.
    DMMsgLoop* loop = DMAppData::getSingletonPtr()->GetMsgLoopTool()->FindThreadLoop(::GetCurrentThreadId());
    ASSERT_TRUE(loop);
    // The same message now goes through the filters registered with the loop, not straight to the
    // element, which proves that the element really was registered there.
    EXPECT_TRUE(loop->PreTranslateMessage(&f5));
    EXPECT_EQ(1, S().Count("Refresh"));

    // The key is used up even when nothing is to be reloaded.
    ASSERT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"url", L"about:blank", true));
    S().calls.clear();
    EXPECT_TRUE(ie->PreTranslateMessage(&f5));
    EXPECT_TRUE(S().calls.empty());
    // The real address is put back so that the missing reloads below can only come from the hidden
    // element or host, not from the guard for blank pages.
    ASSERT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"url", L"http://start.example/", true));

    // Nothing while the element or its host is hidden.
    ie->SetVisible(false);
    EXPECT_FALSE(ie->PreTranslateMessage(&f5));
    ie->SetVisible(true);
    ::ShowWindow(Host(), SW_HIDE);
    EXPECT_FALSE(ie->PreTranslateMessage(&f5));
    EXPECT_EQ(0, S().Count("Refresh"));
    ::DestroyWindow(popup);

    // Once its host is gone, the element's filter has left the loop.
    NewHost(L"");
    // The element's host is the first in the list; the one just created stays open. The loop is
    // looked up again afterwards instead of relying on the earlier pointer.
    hosts.front()->DestroyWindow();
    loop = DMAppData::getSingletonPtr()->GetMsgLoopTool()->FindThreadLoop(::GetCurrentThreadId());
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loop->PreTranslateMessage(&f5));
}

TEST_F(IETest, TheRefreshKeysModifiersMustBeHeld)
{
    DUIIE* ie = NewIE(L"url=\"http://start.example/\"");
    ASSERT_TRUE(ie);
    ::ShowWindow(Host(), SW_SHOWNOACTIVATE);
    // A key without modifiers matches only while Shift, Ctrl and Alt are all up. A key with a
    // single modifier needs just that one held and ignores the others, so "shift+f5" also matches
    // with Ctrl and Shift down.
    struct Case
    {
        const wchar_t* key;
        std::initializer_list<int> held;
        bool reloads;
    } cases[] = {
        {L"f5", {}, true},
        {L"f5", {VK_SHIFT}, false},
        {L"f5", {VK_CONTROL}, false},
        {L"f5", {VK_MENU}, false},
        {L"shift+f5", {VK_SHIFT}, true},
        {L"shift+f5", {VK_CONTROL, VK_SHIFT}, true},   // other keys are not looked at
        {L"shift+f5", {}, false},
        {L"ctrl+f5", {VK_CONTROL}, true},
        {L"alt+f5", {VK_MENU}, true},
        {L"ctrl+shift+f5", {VK_CONTROL, VK_SHIFT}, false},   // combinations never match
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.key) + " with " + std::to_string(c.held.size()) + " held");
        ASSERT_EQ(DM_ECODE_OK, ie->SetWebAttribute(L"refreshkey", c.key, false));
        // The modifiers are read from the thread's key state and are not part of the message, so
        // they have to be set before the message is handed over.
        SetKeys(c.held);
        S().calls.clear();
        MSG m = Key(Host(), WM_KEYDOWN, VK_F5);
        EXPECT_EQ(c.reloads ? TRUE : FALSE, ie->PreTranslateMessage(&m));
        EXPECT_EQ(c.reloads ? 1 : 0, S().Count("Refresh"));
    }
}

TEST_F(IETest, KeysGoToTheBrowserOnlyWhileTheFocusIsInsideIt)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    ::ShowWindow(Host(), SW_SHOW);
    ::SetActiveWindow(Host());
    MSG key = Key(Host(), WM_KEYDOWN, 'A');

    ::SetFocus(Host());
    // The check makes the test stop if the focus did not move, since the expectations after it
    // would then say nothing about the rule.
    ASSERT_EQ(Host(), ::GetFocus());
    S().calls.clear();
    EXPECT_FALSE(ie->PreTranslateMessage(&key));
    EXPECT_TRUE(S().calls.empty());

    ::SetFocus(S().hWnd);
    ASSERT_EQ(S().hWnd, ::GetFocus());
    key.hwnd = S().hWnd;
    // The browser is asked but does not claim the key, so the message goes on to normal handling.
    // Only its S_OK, set next, makes the element consume it.
    EXPECT_FALSE(ie->PreTranslateMessage(&key));
    S().acceleratorAnswer = S_OK;
    MSG up = Key(S().hWnd, WM_KEYUP, 'A');
    EXPECT_TRUE(ie->PreTranslateMessage(&up));
    MSG chr = Key(S().hWnd, WM_CHAR, 'a');
    EXPECT_FALSE(ie->PreTranslateMessage(&chr));
    // The numbers are WM_KEYDOWN and WM_KEYUP, each with 65 for 'A'. The WM_CHAR is missing
    // because it was never offered to the browser, even though the browser would have accepted it.
    EXPECT_EQ((std::vector<std::string>{"TranslateAccelerator(256, 65)", "TranslateAccelerator(257, 65)"}), S().calls);
}

TEST_F(IETest, TheBrowserWindowHidesOnEveryShowAndReturnsWithTheNextPaint)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    HWND w = S().hWnd;
    ASSERT_TRUE(::IsWindow(w));
    auto shown = [w] { return HasVisibleStyle(w); };
    DMSmartPtrT<IDMRender> render = GetDefaultRender();
    ASSERT_TRUE(render);
    IDMCanvas* canvas = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render->CreateCanvas(400, 300, &canvas));
    DMSmartPtrT<IDMCanvas> holder(canvas);

    // The canvas travels in wParam, so the element can be painted directly without waiting for the
    // host to paint.
    ie->SendDuiMessage(WM_PAINT, (WPARAM)canvas);
    EXPECT_TRUE(shown());
    ie->SetVisible(false);
    EXPECT_FALSE(shown());
    ie->SetVisible(true);
    EXPECT_FALSE(shown());   // not yet: the element may still be moving
    ie->SendDuiMessage(WM_PAINT, (WPARAM)canvas);
    EXPECT_TRUE(shown());
    // A hidden element's paint does not bring it back.
    ie->SetVisible(false);
    ie->SendDuiMessage(WM_PAINT, (WPARAM)canvas);
    EXPECT_FALSE(shown());
}

// The browser's image (here: none drawn, transparent black) replaces the element's rectangle
// on every paint, whatever an earlier paint or size left behind, and nothing around it.
TEST_F(IETest, EachPaintReplacesTheElementsRectangleOnly)
{
    DUIIE* ie = NewIE();
    ASSERT_TRUE(ie);
    DMSmartPtrT<IDMRender> render = GetDefaultRender();
    IDMCanvas* canvas = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render->CreateCanvas(400, 300, &canvas));
    DMSmartPtrT<IDMCanvas> holder(canvas);
    // The places are chosen to expose leftovers: a first size, a smaller one elsewhere, the same
    // one again without any change, and finally the whole canvas, larger than all before.
    const RECT places[] = {{10, 20, 390, 280}, {30, 40, 200, 120}, {30, 40, 200, 120}, {0, 0, 400, 300}};
    for (const RECT& place : places) {
        ie->Move(&place);
        DWORD* bits = (DWORD*)canvas->GetPixelBits();
        // Each pixel gets a value of its own. The largest index, 119999 or 0x1D4BF, stays clear of
        // the top byte, so that byte is always 0xC0 and no untouched pixel can be mistaken for the
        // expected 0.
        for (int i = 0; i < 400 * 300; ++i)
            bits[i] = 0xC0000000u | (DWORD)i;
        // GDI may batch its drawing, so the flush after this paint has to come before the pixels
        // are read directly from memory.
        ie->SendDuiMessage(WM_PAINT, (WPARAM)canvas);
        ::GdiFlush();
        int wrong = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                POINT pt = {x, y};
                // PtInRect leaves out the right and bottom edges. For the first place, pixel (10,
                // 20) must be 0, while (9, 20) must still hold 0xC0000000 combined with 8009, that
                // is 20 * 400 + 9.
                DWORD want = ::PtInRect(&place, pt) ? 0u : (0xC0000000u | (DWORD)(y * 400 + x));
                wrong += bits[y * 400 + x] != want;
            }
        }
        EXPECT_EQ(0, wrong) << Str(place);
    }
}

TEST_F(IETest, TheElementClosesItsBrowserBeforeItsObjectsEnd)
{
    DUIIE* ie = NewIE(L"url=\"http://start.example/\"");
    ASSERT_TRUE(ie);
    RecordingWebEvent rec;
    ie->SetEvtHandler(&rec);
    S().calls.clear();
    // The element ends here, so ie must not be used afterwards. TearDown calls DestroyHosts again,
    // which then finds the hosts already gone. The handler rec outlives the element, so an event
    // fired during the teardown would be recorded and seen by the last check.
    DestroyHosts();
    // The events go at WM_DESTROY; the element's destructor lets go of the site and closes
    // the browser; only then does the container's own teardown run.
    EXPECT_EQ((std::vector<std::string>{"Unadvise(" + std::to_string(kFakeBrowserEventsCookie) + ")",
                                        "SetClientSite(null)", "Close", "ole.Unadvise",
                                        "SetClientSite(null)", "Close"}),
              S().calls);
    EXPECT_EQ(nullptr, S().site);
    EXPECT_TRUE(rec.calls.empty());
}

} // namespace
