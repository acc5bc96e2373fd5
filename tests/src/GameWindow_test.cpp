// The game window in the test's own process, from the launcher's pack, driven from inside its
// run: what it sets up, the boss key held by someone else, what it asks of its web element (a
// recording one of the tests' own), full screen, the clear-cache commands it starts, which F11
// presses its loop filter takes, layouts that give no tree, and the first navigation of the
// real browser.
//
//   launcher_gamewindow_test SKIN.zip
#include "GameWindow.h"
#include "ShellOpen.h"
#include "TestMain.h"
#include "WebElement.h"
#include "WinTool.h"
#include "web/WebTestFakes.h"
#include "window/WindowTestApp.h"

#include "DMToolTipInfo.h"
#include "DUIIE.h"
#include "FakeWebElement.h"

#include <functional>
#include <string.h>

using namespace wintest;
using fakeweb::FakeWeb;

namespace {

// Nothing listens on port 1 of the loopback address: a navigation there fails at once.
const wchar_t kUrl[] = L"http://127.0.0.1:1/qorvane/play.php?server=7";
const DWORD kStepTimeoutMs = 10000;
const int kTestHotKeyId = 7;

// A game window that records the keys its window procedure receives.
class TestGame : public GameWindow
{
public:
    using GameWindow::GameWindow;
    struct Key
    {
        UINT msg;
        WPARAM vk;
    };
    std::vector<Key> keys;
    // Runs before the window's own initialisation.
    std::function<void(TestGame*)> beforeInit;

    BEGIN_MSG_MAP(TestGame)
        MESSAGE_RANGE_HANDLER(WM_KEYFIRST, WM_KEYLAST, OnKeyRecord)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitRecord)
        CHAIN_MSG_MAP(GameWindow)
    END_MSG_MAP()
    // Recorded, then the game window's.
    LRESULT OnKeyRecord(UINT uMsg, WPARAM wParam, LPARAM)
    {
        keys.push_back({uMsg, wParam});
        SetMsgHandled(FALSE);
        return 0;
    }
    LRESULT OnInitRecord(UINT, WPARAM, LPARAM)
    {
        if (beforeInit)
            beforeInit(this);
        SetMsgHandled(FALSE);
        return 0;
    }
    bool Received(UINT msg, WPARAM vk) const
    {
        for (const Key& k : keys)
            if (k.msg == msg && k.vk == vk)
                return true;
        return false;
    }

    // A press and release at the middle of the named control, through the window's queue.
    void Click(const wchar_t* name) { PostClick(m_hWnd, this, name); }
};

// Steps run one after another from a thread timer inside the window's run; a step answers true
// when it is done and false to be asked again on the next tick. After the last step, or once
// the time is up, the window is destroyed, which ends the run.
class Steps
{
public:
    using Step = std::function<bool()>;
    Steps(GameWindow* game, std::vector<Step> steps) : m_game(game), m_steps(std::move(steps))
    {
        s_current = this;
        m_start = ::GetTickCount();
        m_timer = ::SetTimer(nullptr, 0, 20, Tick);
    }
    ~Steps()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool Finished() const { return m_next == m_steps.size(); }
    size_t Reached() const { return m_next; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Steps* s = s_current;
        // A step that runs a nested loop must not be entered again from it.
        if (!s || s->m_busy || !s->m_game->IsWindow())
            return;
        s->m_busy = true;
        while (s->m_next < s->m_steps.size() && s->m_steps[s->m_next]())
            ++s->m_next;
        if (s->Finished() || ::GetTickCount() - s->m_start > kStepTimeoutMs)
            s->m_game->DestroyWindow();
        s->m_busy = false;
    }

    static Steps* s_current;
    GameWindow* m_game;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_busy = false;
    DWORD m_start = 0;
    UINT_PTR m_timer = 0;
};
Steps* Steps::s_current = nullptr;

// The width of an icon's image.
int IconWidth(HICON icon)
{
    ICONINFO ii = {};
    if (!icon || !::GetIconInfo(icon, &ii))
        return 0;
    BITMAP bm = {};
    ::GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm);
    if (ii.hbmColor)
        ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask)
        ::DeleteObject(ii.hbmMask);
    return bm.bmWidth;
}

std::wstring TipOf(DUIWindow* w)
{
    DMToolTipInfo info;
    const RECT& rc = w->GetWindowRectRef();
    if (w->GetTipInfo(rc.left + 1, rc.top + 1, &info) != DM_ECODE_OK)
        return L"(none)";
    return (const wchar_t*)info.strTip;
}

// What ShellOpen handed to the shell.
struct ShellRecord
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    std::wstring verb, file, parameters;
    int nShow;
    HANDLE hMonitor;
};
std::vector<ShellRecord> g_shell;

BOOL WINAPI RecordShellExecuteEx(SHELLEXECUTEINFOW* info)
{
    g_shell.push_back({info->cbSize, info->fMask, info->hwnd, info->lpVerb ? info->lpVerb : L"(null)",
                       info->lpFile ? info->lpFile : L"(null)", info->lpParameters ? info->lpParameters : L"(null)",
                       info->nShow, info->hMonitor});
    return TRUE;
}

// The launcher's pack with the real classes, the browser's included.
class GameWindowBrowser : public PackApp
{
protected:
    // The window's whole life, with steps inside its run: Run's answer.
    int RunWith(TestGame* game, std::vector<Steps::Step> steps)
    {
        Steps script(game, std::move(steps));
        int result = game->Run(app);
        EXPECT_TRUE(script.Finished()) << "stuck at step " << script.Reached();
        EXPECT_FALSE(game->IsWindow());
        return result;
    }
};

// The same with a recording web element in the browser's place.
class GameWindowApp : public GameWindowBrowser
{
protected:
    void SetUp() override
    {
        GameWindowBrowser::SetUp();
        if (HasFatalFailure())
            return;
        DMRegHelperT<FakeWeb> web;
        ASSERT_EQ(DM_ECODE_OK, app->Register(web, true));
        FakeWeb::Calls().clear();
        FakeWeb::Handler() = nullptr;
    }
};

bool HotKeyFree()
{
    if (!::RegisterHotKey(nullptr, kTestHotKeyId, GameWindow::kBossKeyModifiers, GameWindow::kBossKeyVk))
        return false;
    ::UnregisterHotKey(nullptr, kTestHotKeyId);
    return true;
}

} // namespace

TEST_F(GameWindowApp, SetsUpHotKeyButtonsIconsAndFilterAndTearsThemDown)
{
    DMSmartPtrT<TestGame> game(new TestGame(kUrl));
    EXPECT_STREQ(kUrl, game->GetUrl());
    int result = RunWith(game, {
        [&] {
            EXPECT_TRUE(::IsZoomed(game->m_hWnd));
            wchar_t title[32] = {};
            ::GetWindowTextW(game->m_hWnd, title, 32);
            EXPECT_STREQ(L"Qorvane", title);
            // F10 is the window's now.
            EXPECT_TRUE(game->IsHotKeyRegistered());
            EXPECT_FALSE(::RegisterHotKey(nullptr, kTestHotKeyId, MOD_NOREPEAT, VK_F10));
            EXPECT_EQ((DWORD)ERROR_HOTKEY_ALREADY_REGISTERED, ::GetLastError());
            // The map takes the boss key's hot key, each one toggling the window, and leaves
            // any other.
            LRESULT r = 0;
            EXPECT_FALSE(game->HandleWindowMessage(game->m_hWnd, WM_HOTKEY, kTestHotKeyId, 0, r));
            EXPECT_TRUE(game->IsWindowVisible());
            EXPECT_TRUE(game->HandleWindowMessage(game->m_hWnd, WM_HOTKEY, GameWindow::kBossKeyId, 0, r));
            EXPECT_FALSE(game->IsWindowVisible());
            EXPECT_TRUE(game->HandleWindowMessage(game->m_hWnd, WM_HOTKEY, GameWindow::kBossKeyId, 0, r));
            EXPECT_TRUE(game->IsWindowVisible());
            // Every title-bar button, as the layout says; maximised, the restore button shows.
            for (const wchar_t* name : {L"btn_refresh", L"btn_clear_cache", L"btn_bosskey", L"btn_min",
                                        L"btn_restore", L"btn_max", L"btn_close"}) {
                DUIWindow* w = game->FindChildByName(name, false);
                if (!w) {
                    ADD_FAILURE() << "no " << Utf8(name);
                    continue;
                }
                EXPECT_TRUE(w->IsClass(L"button")) << Utf8(name);
                EXPECT_FALSE(w->IsDisabled(true)) << Utf8(name);
            }
            EXPECT_EQ(L"一键隐藏窗口", TipOf(game->FindChildByName(L"btn_bosskey")));
            EXPECT_TRUE(game->FindChildByName(L"btn_restore")->IsVisible(false));
            EXPECT_FALSE(game->FindChildByName(L"btn_max")->IsVisible(false));
            EXPECT_EQ(128, IconWidth((HICON)game->SendMessage(WM_GETICON, ICON_BIG, 0)));
            EXPECT_EQ(32, IconWidth((HICON)game->SendMessage(WM_GETICON, ICON_SMALL, 0)));
            return true;
        },
        [&] {
            // Restored, the buttons swap back.
            ::ShowWindow(game->m_hWnd, SW_RESTORE);
            EXPECT_FALSE(game->FindChildByName(L"btn_restore")->IsVisible(false));
            EXPECT_TRUE(game->FindChildByName(L"btn_max")->IsVisible(false));
            // Minimised, they stay as they were.
            ::ShowWindow(game->m_hWnd, SW_MINIMIZE);
            EXPECT_TRUE(game->FindChildByName(L"btn_max")->IsVisible(false));
            ::ShowWindow(game->m_hWnd, SW_RESTORE);
            return true;
        },
        [&] {
            game->DestroyWindow();
            // The destruction took the filter out of the loop, which still runs.
            EXPECT_NE(DM_ECODE_OK, app->RemoveMessageFilter(game));
            return true;
        },
    });
    EXPECT_EQ(1, result);
    EXPECT_FALSE(game->IsHotKeyRegistered());
    EXPECT_TRUE(HotKeyFree()) << "F10 is still held";
}

TEST_F(GameWindowApp, BossKeyHeldElsewhereDisablesItsButtonWithTheReason)
{
    ASSERT_TRUE(::RegisterHotKey(nullptr, kTestHotKeyId, MOD_NOREPEAT, VK_F10)) << ::GetLastError();
    DMSmartPtrT<TestGame> game(new TestGame(kUrl));
    RunWith(game, {
        [&] {
            EXPECT_FALSE(game->IsHotKeyRegistered());
            DUIWindow* boss = game->FindChildByName(L"btn_bosskey");
            EXPECT_TRUE(boss->IsDisabled(true));
            EXPECT_EQ(L"热键注册失败", TipOf(boss));
            EXPECT_FALSE(game->FindChildByName(L"btn_refresh")->IsDisabled(true));
            game->Click(L"btn_bosskey");
            return true;
        },
        [&] {
            // The click was taken by nobody: the window stays.
            EXPECT_TRUE(game->IsWindowVisible());
            return true;
        },
    });
    ::UnregisterHotKey(nullptr, kTestHotKeyId);
}

// The page is asked for once, with nothing but the address; no handler is ever set; the
// refresh button reloads completely; full screen gives the browser the title bar's place too,
// and takes the host's resizing away until it ends.
TEST_F(GameWindowApp, AsksItsWebElementForThePageTheRefreshAndTheFullScreenPlace)
{
    DMSmartPtrT<TestGame> game(new TestGame(kUrl));
    RunWith(game, {
        [&] {
            EXPECT_EQ(std::vector<std::string>{"OpenUrl " + Utf8(kUrl) + " 0 null null null 0"}, FakeWeb::Calls());
            EXPECT_EQ(nullptr, FakeWeb::Handler());
            FakeWeb::Calls().clear();
            game->Click(L"btn_refresh");
            return true;
        },
        [&] { return !FakeWeb::Calls().empty(); },
        [&] {
            EXPECT_EQ(std::vector<std::string>{"RefreshLevel 3"}, FakeWeb::Calls());
            DUIWindow* browser = game->FindChildByName(kBrowserName);
            RECT client;
            ::GetClientRect(game->m_hWnd, &client);
            // Inside the frame, which leaves one pixel of the window at each side.
            EXPECT_EQ(Str(1, 30, client.right - 1, client.bottom - 1), RectOf(browser));
            EXPECT_TRUE(game->GetHWndXmlInfo()->m_bResize);

            EXPECT_EQ(DM_ECODE_OK, game->ToggleFullScreen());
            EXPECT_TRUE(game->IsFullScreen());
            ::GetClientRect(game->m_hWnd, &client);
            EXPECT_EQ(Str(1, 0, client.right - 1, client.bottom - 1), RectOf(browser));
            EXPECT_FALSE(game->GetHWndXmlInfo()->m_bResize);
            // The browser lies over the title bar's buttons now.
            const RECT& close = game->FindChildByName(L"btn_close")->GetWindowRectRef();
            EXPECT_EQ(browser->GetDUIWnd(), game->HitTestPoint(close.left + 2, close.top + 2));

            EXPECT_EQ(DM_ECODE_OK, game->ToggleFullScreen());
            EXPECT_FALSE(game->IsFullScreen());
            ::GetClientRect(game->m_hWnd, &client);
            EXPECT_EQ(Str(1, 30, client.right - 1, client.bottom - 1), RectOf(browser));
            EXPECT_TRUE(game->GetHWndXmlInfo()->m_bResize);
            return true;
        },
    });
}

TEST_F(GameWindowApp, ClearCacheStartsBothCommandsOnEveryClick)
{
    g_shell.clear();
    ShellExecuteExFn shell = SetShellExecuteEx(RecordShellExecuteEx);
    DMSmartPtrT<TestGame> game(new TestGame(kUrl));
    RunWith(game, {
        [&] {
            game->Click(L"btn_clear_cache");
            return true;
        },
        [&] { return g_shell.size() >= 2; },
        [&] {
            game->Click(L"btn_clear_cache");
            return true;
        },
        [&] { return g_shell.size() >= 4; },
    });
    SetShellExecuteEx(shell);

    ASSERT_EQ(4u, g_shell.size());
    const wchar_t* parameters[] = {L"InetCpl.cpl,ClearMyTracksByProcess 2559",
                                   L"InetCpl.cpl,ClearMyTracksByProcess 4351"};
    for (size_t i = 0; i < g_shell.size(); ++i) {
        SCOPED_TRACE(i);
        const ShellRecord& r = g_shell[i];
        EXPECT_EQ(60u, r.cbSize);
        EXPECT_EQ((ULONG)SEE_MASK_FLAG_NO_UI, r.fMask);
        EXPECT_EQ(nullptr, r.hwnd);
        EXPECT_EQ(L"open", r.verb);
        EXPECT_EQ(L"RunDll32.exe", r.file);
        EXPECT_EQ(parameters[i % 2], r.parameters);
        EXPECT_EQ(SW_SHOWDEFAULT, r.nShow);
        EXPECT_EQ(nullptr, r.hMonitor);
    }
}

TEST_F(GameWindowApp, ShellOpenPutsTheWindowOnTheGivenOrTheOwnersMonitor)
{
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 10, 10, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    HMONITOR ownersMonitor = ::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
    // The display has one monitor: a given handle told apart from the owner's, which only the
    // recorder sees.
    HMONITOR given = reinterpret_cast<HMONITOR>(0x5A5A);
    ASSERT_NE(ownersMonitor, given);
    const struct
    {
        const char* what;
        HWND owner;
        HMONITOR monitor;
        ULONG mask;
        HANDLE stored;
    } cases[] = {
        {"neither", nullptr, nullptr, SEE_MASK_FLAG_NO_UI, nullptr},
        {"owner", owner, nullptr, SEE_MASK_FLAG_NO_UI | SEE_MASK_HMONITOR, ownersMonitor},
        {"monitor", nullptr, given, SEE_MASK_FLAG_NO_UI | SEE_MASK_HMONITOR, given},
        {"both", owner, given, SEE_MASK_FLAG_NO_UI | SEE_MASK_HMONITOR, given},
    };
    ShellExecuteExFn shell = SetShellExecuteEx(RecordShellExecuteEx);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_shell.clear();
        ShellOpen(L"notepad.exe", L"a b", c.owner, c.monitor);
        ASSERT_EQ(1u, g_shell.size());
        EXPECT_EQ(c.mask, g_shell[0].fMask);
        EXPECT_EQ(c.stored, g_shell[0].hMonitor);
        EXPECT_EQ(c.owner, g_shell[0].hwnd);
        EXPECT_EQ(L"notepad.exe", g_shell[0].file);
        EXPECT_EQ(L"a b", g_shell[0].parameters);
    }
    EXPECT_EQ(RecordShellExecuteEx, SetShellExecuteEx(shell));
    ::DestroyWindow(owner);
}

// The filter sees the thread's every message: only F11 without Ctrl, Alt and Shift is taken,
// down and up; everything else reaches the window with the focus.
TEST_F(GameWindowApp, LoopFilterTakesOnlyPlainF11)
{
    DMSmartPtrT<TestGame> game(new TestGame(kUrl));
    RunWith(game, {
        [&] {
            // Straight to the filter.
            EXPECT_FALSE(game->PreTranslateMessage(nullptr));
            MSG msg = {};
            msg.hwnd = game->m_hWnd;
            msg.message = WM_KEYDOWN;
            msg.wParam = VK_F10;
            EXPECT_FALSE(game->PreTranslateMessage(&msg));
            msg.message = WM_CHAR;
            msg.wParam = VK_F11;
            EXPECT_FALSE(game->PreTranslateMessage(&msg));
            msg.message = WM_KEYUP;
            EXPECT_TRUE(game->PreTranslateMessage(&msg));
            EXPECT_FALSE(game->IsFullScreen());
            // A held key repeats its key-down: each one toggles.
            msg.message = WM_KEYDOWN;
            EXPECT_TRUE(game->PreTranslateMessage(&msg));
            EXPECT_TRUE(game->IsFullScreen());
            EXPECT_TRUE(game->PreTranslateMessage(&msg));
            EXPECT_FALSE(game->IsFullScreen());
            // Through the keyboard: the window needs the focus.
            ::SetForegroundWindow(game->m_hWnd);
            return true;
        },
        [&] { return ::GetForegroundWindow() == game->m_hWnd && ::GetFocus() == game->m_hWnd; },
        [&] {
            EXPECT_TRUE(wintool::PressChord({VK_CONTROL}, VK_F11));
            EXPECT_TRUE(wintool::PressChord({VK_SHIFT}, VK_F11));
            return true;
        },
        [&] { return game->Received(WM_KEYUP, VK_SHIFT); },
        [&] {
            EXPECT_TRUE(game->Received(WM_KEYDOWN, VK_F11)) << "Ctrl+F11 or Shift+F11 did not arrive";
            EXPECT_TRUE(game->Received(WM_KEYUP, VK_F11));
            EXPECT_FALSE(game->IsFullScreen());
            game->keys.clear();
            EXPECT_TRUE(wintool::PressKeys({VK_F11, VK_F12}));
            return true;
        },
        [&] { return game->Received(WM_KEYUP, VK_F12); },
        [&] {
            EXPECT_TRUE(game->IsFullScreen());
            EXPECT_FALSE(game->Received(WM_KEYDOWN, VK_F11)) << "F11 reached the window";
            EXPECT_FALSE(game->Received(WM_KEYUP, VK_F11)) << "F11 reached the window";
            EXPECT_TRUE(game->Received(WM_KEYDOWN, VK_F12));
            return true;
        },
    });
}

// The real browser: the first navigation it makes once the window is initialised is to the
// command line's address, which it then reports as its own.
TEST_F(GameWindowBrowser, FirstNavigationGoesToTheCommandLinesAddress)
{
    webtest::RecordingWebEvent rec;
    DMSmartPtrT<TestGame> game(new TestGame(kUrl));
    IDUIWeb* web = nullptr;
    game->beforeInit = [&](TestGame* g) {
        web = FindWebElement(g);
        ASSERT_TRUE(web) << "no browser element";
        web->SetEvtHandler(&rec);
    };
    auto navigated = [&](const char* event) {
        for (const std::string& c : rec.calls)
            if (c.compare(0, strlen(event), event) == 0)
                return true;
        return false;
    };
    RunWith(game, {
        [&] { return navigated("NavigateError"); },
        [&] {
            EXPECT_EQ(0u, rec.calls.front().find("BeforeNavigate2(")) << rec.calls.front();
            EXPECT_NE(std::string::npos, rec.calls.front().find("\"" + Utf8(kUrl) + "\"")) << rec.calls.front();
            wchar_t url[128] = {};
            EXPECT_EQ(S_OK, web->GetUrl(url, 128));
            EXPECT_STREQ(kUrl, url);
            // The browser's own window lies under the title bar.
            RECT host, page;
            ::GetWindowRect(game->m_hWnd, &host);
            ::GetWindowRect(web->GetIEHwnd(), &page);
            EXPECT_TRUE(::IsChild(game->m_hWnd, web->GetIEHwnd()));
            EXPECT_EQ(host.top + 30, page.top);
            web->SetEvtHandler(nullptr);
            return true;
        },
    });
}

// A layout that is missing, broken or holds no tree leaves the window without a title bar or
// a close button: no such window is shown, and nothing of it stays.
class GameWindowNoTree : public WindowApp
{
};

BOOL CALLBACK CountWindow(HWND, LPARAM param)
{
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

int ThreadWindows()
{
    int n = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

TEST_F(GameWindowNoTree, LayoutWithoutATreeGivesNoWindow)
{
    const struct
    {
        const char* what;
        const wchar_t* xml;   // null: no such item
    } cases[] = {
        {"missing", nullptr},
        {"does not parse", L"<dm initsize=\"1440,900\" title=\"Qorvane\"><root><window pos=\"0,0"},
        {"no dm node", L"<layout><root><button name=\"btn_close\"/></root></layout>"},
        {"empty root", L"<dm initsize=\"1440,900\" title=\"Qorvane\"><root/></dm>"},
    };
    int before = ThreadWindows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemRes::Items().clear();
        if (c.xml)
            MemRes::Put(L"layout", L"dui_gamewnd", c.xml);
        DMSmartPtrT<TestGame> game(new TestGame(kUrl));
        EXPECT_EQ(0, game->Run(app));
        EXPECT_FALSE(game->IsWindow());
        EXPECT_EQ(before, ThreadWindows());
        EXPECT_TRUE(HotKeyFree());
    }
}

int main(int argc, char** argv)
{
    return RunWithPathArg(argc, argv, PackApp::s_pack, "SKIN.zip");
}
