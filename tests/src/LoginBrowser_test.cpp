// The login window in-process with Wine's own WebBrowser in its real-window browser element:
// the popup holds the browser, a page's window.external calls reach the window through the
// element's external object, called directly and from Wine's JScript engine as a page's script
// calls it, and the trust check reads the browser's own address.
//
//   launcher_login_browser_test SKIN.zip
#include "LoginWindow.h"

#include <functional>

#include "DUIIE.h"
#include "DUIRealIE.h"
#include "WinTool.h"
#include "web/WebTestFakes.h"
#include "window/SkinPackMain.h"
#include "window/WindowTestApp.h"

using namespace wintest;

namespace {

std::wstring g_pack;

// Nothing listens on port 1 of the loopback address: the start page fails at once, and the
// browser's address is then the start page.
const wchar_t kStart[] = L"http://127.0.0.1:1/wd/wd-qorv/index.htm";
const wchar_t kPrefix[] = L"http://127.0.0.1:1/slogin.php";
const DWORD kWaitMs = 15000;

bool g_timedOut = false;

void CALLBACK SafetyNet(HWND, UINT, UINT_PTR, DWORD)
{
    g_timedOut = true;
    ::PostQuitMessage(99);
}

// What a step of the run sees: the window, its browser element and the inner web element.
struct Scene
{
    LoginWindow* login;
    DUIRealIE* browser;
    DUIIE* inner;
};

std::function<void(const Scene&)> g_onLoaded;
LoginWindow* g_login = nullptr;

// Polls until the browser's address is the start page (its navigation has failed), then runs
// the test's step once.
void CALLBACK WaitForStartPage(HWND, UINT, UINT_PTR id, DWORD)
{
    DUIRealIE* browser = dynamic_cast<DUIRealIE*>(g_login->FindChildByName(L"wnd_browser"));
    wchar_t url[256] = {};
    if (!browser || FAILED(browser->GetUrl(url, 256)) || wcscmp(url, kStart) != 0)
        return;
    ::KillTimer(nullptr, id);
    DUIIE* inner = dynamic_cast<DUIIE*>(browser->GetPopup()->FindChildByName(L"ieObj", false));
    std::function<void(const Scene&)> step = std::move(g_onLoaded);
    step(Scene{g_login, browser, inner});
}

class LoginBrowserTest : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        LoadPackAndGlobals(g_pack);
        if (HasFatalFailure())
            return;
        DMRegHelperT<DUIRealIE> realie;
        ASSERT_EQ(0, app->Register(realie, true));
        g_timedOut = false;
    }
    // Runs a login window until it ends; step runs once the start page has failed.
    int Run(LoginWindow* login, std::function<void(const Scene&)> step)
    {
        g_login = login;
        g_onLoaded = std::move(step);
        UINT_PTR poll = ::SetTimer(nullptr, 0, 50, WaitForStartPage);
        UINT_PTR safety = ::SetTimer(nullptr, 0, kWaitMs, SafetyNet);
        int answer = login->Run(app);
        ::KillTimer(nullptr, poll);
        ::KillTimer(nullptr, safety);
        EXPECT_FALSE(g_timedOut);
        EXPECT_FALSE(g_onLoaded) << "the start page never failed";
        g_login = nullptr;
        return answer;
    }
};

} // namespace

TEST_F(LoginBrowserTest, ThePopupHoldsTheBrowserAndAPlainIeIsRefusedInTheTranslucentHost)
{
    DMSmartPtrT<LoginWindow> login(new LoginWindow(kStart, kPrefix));
    std::string error;
    int answer = Run(login, [&](const Scene& s) {
        ASSERT_TRUE(s.inner);
        HWND popup = s.browser->GetRealHwnd();
        HWND ie = s.browser->GetIEHwnd();
        EXPECT_EQ(s.inner->GetIEHwnd(), ie);
        EXPECT_NE(popup, ie);
        EXPECT_TRUE(::IsChild(popup, ie));
        EXPECT_TRUE(::IsWindowVisible(ie));
        EXPECT_EQ(s.login->m_hWnd, ::GetWindow(popup, GW_OWNER));
        // The inner element fills the popup over the browser area.
        RECT rcPopup, rcLogin;
        ::GetWindowRect(popup, &rcPopup);
        ::GetWindowRect(s.login->m_hWnd, &rcLogin);
        EXPECT_EQ(Str(rcLogin.left + 345, rcLogin.top + 182, rcLogin.left + 976, rcLogin.top + 627), Str(rcPopup));
        EXPECT_EQ(Str(0, 0, 631, 445), RectOf(s.inner));

        // The same translucent host refuses a plain web element and takes a real-window one.
        DMSmartPtrT<DMHWnd> host(new DMHWnd);
        std::string xml = Utf8(L"<dm initsize=\"300,200\" btranslucent=\"1\"><root>"
                               L"<ie name=\"plain\" pos=\"0,0,@100,@100\"/>"
                               L"<realie name=\"real\" pos=\"100,0,@100,@100\"/></root></dm>");
        ASSERT_TRUE(host->CreateFromBuffer(xml.data(), xml.size(), L"t", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr));
        EXPECT_EQ(nullptr, host->FindChildByName(L"plain"));
        DUIRealIE* real = dynamic_cast<DUIRealIE*>(host->FindChildByName(L"real"));
        ASSERT_TRUE(real);
        EXPECT_TRUE(::IsChild(real->GetRealHwnd(), real->GetIEHwnd()));
        host->DestroyWindow();

        ::PostMessageW(s.login->m_hWnd, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(1, answer);
    EXPECT_STREQ(L"", login->GetGameUrl());
}

TEST_F(LoginBrowserTest, APageEntersTheGameThroughTheExternalObjectAndFromScript)
{
    const std::wstring entry = std::wstring(kPrefix) + L"?sid=Js1";
    DMSmartPtrT<LoginWindow> login(new LoginWindow(kStart, kPrefix));
    HRESULT scriptAnswer = E_FAIL;
    std::string error;
    int answer = Run(login, [&](const Scene& s) {
        ASSERT_TRUE(s.inner);
        IDispatch* external = s.inner->GetExternal();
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
        EXPECT_STREQ(L"", s.login->GetGameUrl());

        // A page's script: the wrong letter case is no method, a number no URL; then the call.
        EXPECT_TRUE(FAILED(webtest::RunPageScript(external, L"external.weentergame('http://127.0.0.1:1/x');")));
        EXPECT_TRUE(FAILED(webtest::RunPageScript(external, L"external.WEEnterGame(42);")));
        EXPECT_STREQ(L"", s.login->GetGameUrl());
        std::wstring code = L"if (external.WEEnterGame !== true) throw new Error('read');"
                            L"var r = external.WEEnterGame('" + entry + L"');"
                            L"if (r !== true) throw new Error('answer ' + r);";
        scriptAnswer = webtest::RunPageScript(external, code.c_str(), &error);
    });
    EXPECT_EQ(S_OK, scriptAnswer) << error;
    EXPECT_EQ(1, answer);
    EXPECT_FALSE(login->IsClosedByUser());
    EXPECT_STREQ(entry.c_str(), login->GetGameUrl());
}

TEST_F(LoginBrowserTest, APageOfAnUntrustedHostCannotEnterTheGame)
{
    // Only pages of another host are trusted: the start page's own host is not.
    DMSmartPtrT<LoginWindow> login(new LoginWindow(kStart, kPrefix, L"login.example.org"));
    HRESULT scriptAnswer = S_OK;
    int answer = Run(login, [&](const Scene& s) {
        ASSERT_TRUE(s.inner);
        std::wstring code = L"external.WEEnterGame('" + std::wstring(kPrefix) + L"?sid=x');";
        scriptAnswer = webtest::RunPageScript(s.inner->GetExternal(), code.c_str());
        EXPECT_STREQ(L"", s.login->GetGameUrl());
        ::PostMessageW(s.login->m_hWnd, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(FAILED(scriptAnswer));
    EXPECT_EQ(1, answer);
    EXPECT_STREQ(L"", login->GetGameUrl());
}

int main(int argc, char** argv)
{
    return RunWithSkinPack(argc, argv, g_pack);
}
