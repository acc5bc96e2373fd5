// The launcher as a user meets it, run as the real executable: the login window with its
// browser popup and desktop shortcut, minimise, the close popup, and every way the process ends without a
// game window, with its exit code and message box.
// Arguments: the launcher, then the variants of LauncherFlowVariants.cmake in their order.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "LauncherTestUtil.h"
#include "WinTool.h"

#include <string>
#include <vector>

using namespace wintool;

namespace {

const DWORD kWaitMs = 30000;
const wchar_t kTitle[] = L"Qorvane";
// The login layout's size and the middles of its buttons, and of the close popup's OK.
const SIZE kLoginSize = {1092, 762};
const POINT kCloseButton = {916 + 18, 128 + 17};
const POINT kMinimiseButton = {928 + 17, 98 + 5};
const POINT kOkButton = {21 + 45, 67 + 18};
const SIZE kPopupSize = {254, 108};
// The browser area of the login layout, in its client coordinates.
const RECT kBrowserArea = {345, 182, 345 + 631, 182 + 445};

enum Variant { kRegFail, kNoStart, kNoPrefix, kNoLogin, kBadLogin, kNoGlobal, kNoGame, kBadGame, kVariantCount };

// A press and release at a client point of a window of another process.
void PostClick(HWND hwnd, POINT pt)
{
    LPARAM lp = MAKELPARAM(pt.x, pt.y);
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, lp);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, lp);
}

SIZE WindowSize(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

bool WaitFor(DWORD timeoutMs, bool (*done)(HWND), HWND hwnd)
{
    DWORD start = GetTickCount();
    while (!done(hwnd)) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

std::wstring DesktopShortcut()
{
    wchar_t desktop[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(NULL, CSIDL_DESKTOPDIRECTORY, NULL, SHGFP_TYPE_CURRENT, desktop)))
        return std::wstring();
    return std::wstring(desktop) + L"\\Qorvane.lnk";
}

class LauncherFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }

    void SetUp() override
    {
        launchertest::ExeArguments(1 + kVariantCount, "the launcher and its variants", &exes_);
    }
    const std::wstring& Launcher() const { return exes_[0]; }
    const std::wstring& VariantExe(Variant v) const { return exes_[1 + v]; }

    // Starts the launcher and waits for its login window.
    HWND StartLogin(Process& launcher)
    {
        EXPECT_TRUE(launcher.Start(QuoteArg(Launcher()))) << launcher.LastError();
        WindowQuery q;
        q.title = kTitle;
        q.pid = launcher.Pid();
        q.visibleOnly = true;
        return WaitForWindow(q, kWaitMs);
    }
    // The close popup: a visible window of the process titled like the login window.
    static HWND WaitForPopup(const Process& launcher, HWND login)
    {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < kWaitMs && launcher.Running()) {
            for (const WindowInfo& w : ListWindows(launcher.Pid())) {
                if (w.visible && w.hwnd != login && w.title == kTitle)
                    return w.hwnd;
            }
            Sleep(20);
        }
        return nullptr;
    }
    static DWORD ExitCode(Process& launcher)
    {
        DWORD code = 0xFFFF;
        EXPECT_TRUE(launcher.Wait(kWaitMs, &code)) << "still running";
        return code;
    }

    std::vector<std::wstring> exes_;
};

} // namespace

TEST_F(LauncherFlow, RegistrationFailureIsReportedAndExitsWith1)
{
    launchertest::ExpectErrorBoxAndExit(VariantExe(kRegFail), L"插件初始化失败", 1, kWaitMs);
}

TEST_F(LauncherFlow, NoResultEndsWith3AndLeavesNothingOnScreen)
{
    const struct {
        Variant variant;
        const char* what;
        const wchar_t* commandLine;
    } cases[] = {
        {kNoStart, "string 103 empty", L""},
        {kNoPrefix, "string 104 empty", L""},
        {kNoLogin, "no login layout in the pack", L""},
        {kBadLogin, "a login layout that does not parse", L""},
        {kNoGlobal, "no global definitions", L""},
        {kNoGame, "no game layout in the pack", L" http://game.example/play"},
        {kBadGame, "a game layout that does not parse", L" http://game.example/play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Process launcher;
        ASSERT_TRUE(launcher.Start(QuoteArg(VariantExe(c.variant)) + c.commandLine)) << launcher.LastError();
        // Watched until it ends: no window is ever seen on screen, no box waits.
        bool seen = false;
        DWORD start = GetTickCount();
        while (launcher.Running() && GetTickCount() - start < kWaitMs) {
            for (const WindowInfo& w : ListWindows(launcher.Pid())) {
                if (w.visible) {
                    seen = true;
                    ADD_FAILURE() << "visible: " << Narrow(w.className) << " \"" << Narrow(w.title) << "\"";
                }
            }
            if (seen)
                break;
            Sleep(5);
        }
        EXPECT_EQ(3u, ExitCode(launcher));
    }
}

TEST_F(LauncherFlow, LoginWindowShowsWithItsIconsWritesTheShortcutAndEndsWith3OnASystemClose)
{
    std::wstring shortcut = DesktopShortcut();
    ASSERT_FALSE(shortcut.empty());
    DeleteFileW(shortcut.c_str());

    Process launcher;
    HWND login = StartLogin(launcher);
    ASSERT_TRUE(login);
    EXPECT_EQ(kLoginSize.cx, WindowSize(login).cx);
    EXPECT_EQ(kLoginSize.cy, WindowSize(login).cy);
    EXPECT_TRUE(GetWindowLongW(login, GWL_EXSTYLE) & WS_EX_LAYERED);
    // The icons are launcher_login_test's: Wine answers WM_GETICON from another process with none.

    // The browser's popup, owned by the window, lies over the browser area and follows moves.
    WindowQuery q;
    q.title = L"ie";
    q.pid = launcher.Pid();
    q.visibleOnly = true;
    HWND browser = WaitForWindow(q, kWaitMs);
    ASSERT_TRUE(browser);
    EXPECT_EQ(login, GetWindow(browser, GW_OWNER));
    EXPECT_TRUE(GetWindow(browser, GW_CHILD)) << "no browser control in the popup";
    for (POINT to : {POINT{0, 0}, POINT{150, 90}}) {
        SetWindowPos(login, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT expected = {to.x + kBrowserArea.left, to.y + kBrowserArea.top, to.x + kBrowserArea.right,
                         to.y + kBrowserArea.bottom};
        RECT rc = {};
        DWORD since = GetTickCount();
        while (GetWindowRect(browser, &rc) && !EqualRect(&rc, &expected) && GetTickCount() - since < kWaitMs)
            Sleep(20);
        EXPECT_TRUE(EqualRect(&rc, &expected)) << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    }

    // The shortcut on the desktop points at the executable.
    DWORD start = GetTickCount();
    while (GetFileAttributesW(shortcut.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < kWaitMs)
        Sleep(20);
    IShellLinkW* link = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&link));
    IPersistFile* file = nullptr;
    ASSERT_EQ(S_OK, link->QueryInterface(IID_IPersistFile, (void**)&file));
    EXPECT_EQ(S_OK, file->Load(shortcut.c_str(), STGM_READ));
    wchar_t target[MAX_PATH] = {};
    EXPECT_EQ(S_OK, link->GetPath(target, MAX_PATH, nullptr, 0));
    EXPECT_EQ(0, _wcsicmp(Launcher().c_str(), target)) << Narrow(target);
    wchar_t description[64] = {};
    link->GetDescription(description, 64);
    EXPECT_STREQ(L"Qorvane", description);
    int show = -1;
    link->GetShowCmd(&show);
    EXPECT_EQ(SW_SHOWNORMAL, show);
    file->Release();
    link->Release();

    // Minimise, and back: the owned browser popup goes and comes with the window.
    PostClick(login, kMinimiseButton);
    EXPECT_TRUE(WaitFor(kWaitMs, [](HWND h) { return IsIconic(h) != FALSE; }, login));
    EXPECT_TRUE(WaitFor(kWaitMs, [](HWND h) { return IsWindowVisible(h) == FALSE; }, browser));
    PostMessageW(login, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitFor(kWaitMs, [](HWND h) { return !IsIconic(h) && IsWindowVisible(h); }, login));
    EXPECT_TRUE(WaitFor(kWaitMs, [](HWND h) { return IsWindowVisible(h) != FALSE; }, browser));

    // Closed through the system's command: neither a game entry nor a confirmed close.
    PostMessageW(login, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(3u, ExitCode(launcher));
}

TEST_F(LauncherFlow, TheClosePopupCancelsOrConfirmsAndAConfirmedCloseEndsWith0)
{
    Process launcher;
    HWND login = StartLogin(launcher);
    ASSERT_TRUE(login);

    PostClick(login, kCloseButton);
    HWND popup = WaitForPopup(launcher, login);
    ASSERT_TRUE(popup);
    EXPECT_EQ(kPopupSize.cx, WindowSize(popup).cx);
    EXPECT_EQ(kPopupSize.cy, WindowSize(popup).cy);
    EXPECT_FALSE(IsWindowEnabled(login));
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(WaitFor(kWaitMs, [](HWND h) { return IsWindow(h) == FALSE; }, popup));
    EXPECT_TRUE(WaitFor(kWaitMs, [](HWND h) { return IsWindowEnabled(h) != FALSE; }, login));
    EXPECT_TRUE(IsWindowVisible(login));

    PostClick(login, kCloseButton);
    popup = WaitForPopup(launcher, login);
    ASSERT_TRUE(popup);
    PostClick(popup, kOkButton);
    EXPECT_EQ(0u, ExitCode(launcher));
}
