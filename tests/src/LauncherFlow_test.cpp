// The launcher as a user meets it, run as the real executable: the login window with its
// browser popup and desktop shortcut, minimise, a drag that moves it, the close popup, every
// way the process ends without a game window, with its exit code and message box, and the game
// entry from the login page to the game window.
// Arguments: the launcher, then the variants of LauncherFlowVariants.cmake in their order.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <shlobj.h>

#include "LauncherResources.h"
#include "LauncherTestUtil.h"
#include "WinTool.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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
// A point of the login window's background, a "bdrag" control where its skin is opaque, left of
// the browser; a drag from there, at a hand's pace, and where the window starts.
const POINT kBackground = {320, 150};
const SIZE kDragBy = {150, 90};
const int kDragSteps = 20;
const DWORD kDragStepMs = 30;
const POINT kDragStart = {100, 80};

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

// Where the browser's popup lies over a login window whose top-left corner is at origin.
RECT BrowserRectAt(POINT origin)
{
    RECT rc = kBrowserArea;
    OffsetRect(&rc, origin.x, origin.y);
    return rc;
}

// Polls until hwnd's window rectangle is expected; the last one seen in *seen.
bool WaitForRect(HWND hwnd, const RECT& expected, RECT* seen)
{
    return WaitUntil([&] { return GetWindowRect(hwnd, seen) && EqualRect(seen, &expected); }, kWaitMs);
}

std::wstring DesktopShortcut()
{
    wchar_t desktop[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(NULL, CSIDL_DESKTOPDIRECTORY, NULL, SHGFP_TYPE_CURRENT, desktop)))
        return std::wstring();
    return std::wstring(desktop) + L"\\Qorvane.lnk";
}

// An HTTP server on a free loopback port that answers every request with 404 and keeps the
// request lines: what a browser of the launcher asked for. A note, when set, is asked for at
// each request and kept after its line.
class LocalHttpServer {
public:
    LocalHttpServer()
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof(addr);
        if (listener_ == INVALID_SOCKET || bind(listener_, (sockaddr*)&addr, sizeof(addr)) != 0
            || listen(listener_, 8) != 0 || getsockname(listener_, (sockaddr*)&addr, &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ != INVALID_SOCKET)
            closesocket(listener_);
        WSACleanup();
    }
    int Port() const { return port_; }
    void SetNote(std::function<std::string()> note)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        note_ = std::move(note);
    }
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // Polls until a request has come; false when timeoutMs pass first.
    bool WaitForRequest(DWORD timeoutMs)
    {
        return WaitUntil([this] { return !Requests().empty(); }, timeoutMs);
    }

private:
    void Serve()
    {
        while (!stop_) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(listener_, &set);
            timeval tv = {0, 50000};
            if (select(0, &set, nullptr, nullptr, &tv) <= 0)
                continue;
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                continue;
            std::string request;
            char buf[1024];
            int n;
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384
                   && (n = recv(client, buf, sizeof(buf), 0)) > 0)
                request.append(buf, n);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request.substr(0, request.find("\r\n")) + (note_ ? note_() : std::string()));
            }
            const char answer[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            send(client, answer, sizeof(answer) - 1, 0);
            closesocket(client);
        }
    }

    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::function<std::string()> note_;
};

// String table resources hold 16 strings each; the launcher's three lie in one of them.
const UINT kStringsPerBlock = 16;
const UINT kLauncherStringBlock = IDS_START_URL / kStringsPerBlock + 1;
static_assert(IDS_ENTRY_PREFIX / kStringsPerBlock + 1 == kLauncherStringBlock
                  && IDS_TRUSTED_HOSTS / kStringsPerBlock + 1 == kLauncherStringBlock,
              "the launcher's strings share one block");

// That block with the three strings set (the others empty).
std::string StringBlock(const std::wstring& start, const std::wstring& prefix, const std::wstring& trusted)
{
    std::wstring block;
    for (UINT id = (kLauncherStringBlock - 1) * kStringsPerBlock; id < kLauncherStringBlock * kStringsPerBlock; ++id) {
        std::wstring text = id == IDS_START_URL      ? start
                            : id == IDS_ENTRY_PREFIX ? prefix
                            : id == IDS_TRUSTED_HOSTS ? trusted
                                                      : std::wstring();
        block += (wchar_t)text.size();
        block += text;
    }
    return std::string(reinterpret_cast<const char*>(block.data()), block.size() * sizeof(wchar_t));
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
    // The first window of the launcher that match takes, polled while the launcher runs; null
    // when it ends or kWaitMs pass first.
    static HWND WaitForLauncherWindow(const Process& launcher, const std::function<bool(const WindowInfo&)>& match)
    {
        HWND found = nullptr;
        WaitUntil([&] {
            for (const WindowInfo& w : ListWindows(launcher.Pid())) {
                if (match(w)) {
                    found = w.hwnd;
                    return true;
                }
            }
            return !launcher.Running();
        }, kWaitMs);
        return found;
    }
    // The login window's browser popup, once shown.
    static HWND WaitForBrowser(const Process& launcher)
    {
        WindowQuery q;
        q.title = L"ie";
        q.pid = launcher.Pid();
        q.visibleOnly = true;
        return WaitForWindow(q, kWaitMs);
    }
    // The close popup: a visible window of the process titled like the login window.
    static HWND WaitForPopup(const Process& launcher, HWND login)
    {
        return WaitForLauncherWindow(launcher, [login](const WindowInfo& w) {
            return w.visible && w.hwnd != login && w.title == kTitle;
        });
    }
    // The game window: a visible window of the process titled like the login window, neither
    // its size nor translucent.
    static HWND WaitForGameWindow(const Process& launcher)
    {
        return WaitForLauncherWindow(launcher, [](const WindowInfo& w) {
            SIZE size = WindowSize(w.hwnd);
            return w.visible && w.title == kTitle && (size.cx != kLoginSize.cx || size.cy != kLoginSize.cy)
                   && !(GetWindowLongW(w.hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
        });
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
    launchertest::ExpectErrorBoxAndExit(VariantExe(kRegFail), L"插件初始化失败", kExitRegister, kWaitMs);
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
                    ADD_FAILURE() << "visible: " << Utf8(w.className) << " \"" << Utf8(w.title) << "\"";
                }
            }
            if (seen)
                break;
            Sleep(5);
        }
        EXPECT_EQ(kExitNoResult, ExitCode(launcher));
    }
}

TEST_F(LauncherFlow, LoginWindowShowsWithItsBrowserWritesTheShortcutAndEndsWith3OnASystemClose)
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
    HWND browser = WaitForBrowser(launcher);
    ASSERT_TRUE(browser);
    EXPECT_EQ(login, GetWindow(browser, GW_OWNER));
    EXPECT_TRUE(GetWindow(browser, GW_CHILD)) << "no browser control in the popup";
    for (POINT to : {POINT{0, 0}, POINT{150, 90}}) {
        SetWindowPos(login, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT rc = {};
        EXPECT_TRUE(WaitForRect(browser, BrowserRectAt(to), &rc)) << Str(rc);
    }

    // The shortcut on the desktop points at the executable.
    WaitUntil([&] { return GetFileAttributesW(shortcut.c_str()) != INVALID_FILE_ATTRIBUTES; }, kWaitMs);
    IShellLinkW* link = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&link));
    IPersistFile* file = nullptr;
    ASSERT_EQ(S_OK, link->QueryInterface(IID_IPersistFile, (void**)&file));
    EXPECT_EQ(S_OK, file->Load(shortcut.c_str(), STGM_READ));
    wchar_t target[MAX_PATH] = {};
    EXPECT_EQ(S_OK, link->GetPath(target, MAX_PATH, nullptr, 0));
    EXPECT_EQ(0, _wcsicmp(Launcher().c_str(), target)) << Utf8(target);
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
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(login) != FALSE; }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(browser) == FALSE; }, kWaitMs));
    PostMessageW(login, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(login) && IsWindowVisible(login); }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(browser) != FALSE; }, kWaitMs));

    // Closed through the system's command: neither a game entry nor a confirmed close.
    PostMessageW(login, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(kExitNoResult, ExitCode(launcher));
}

// A user moves the login window by dragging its background: the window moves by exactly the
// distance dragged, and the browser popup it owns follows.
TEST_F(LauncherFlow, DraggingTheBackgroundMovesTheLoginWindowAndItsBrowser)
{
    Process launcher;
    HWND login = StartLogin(launcher);
    ASSERT_TRUE(login);
    HWND browser = WaitForBrowser(launcher);
    ASSERT_TRUE(browser);
    SetWindowPos(login, nullptr, kDragStart.x, kDragStart.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rc = {};
    ASSERT_TRUE(WaitForRect(browser, BrowserRectAt(kDragStart), &rc)) << Str(rc);
    ASSERT_TRUE(BringToFront(login, kWaitMs));

    POINT from = {kDragStart.x + kBackground.x, kDragStart.y + kBackground.y};
    POINT to = {from.x + kDragBy.cx, from.y + kDragBy.cy};
    ASSERT_TRUE(Drag(from, to, kDragSteps, kDragStepMs));
    const POINT moved = {kDragStart.x + kDragBy.cx, kDragStart.y + kDragBy.cy};
    const RECT expected = {moved.x, moved.y, moved.x + kLoginSize.cx, moved.y + kLoginSize.cy};
    ASSERT_TRUE(WaitForRect(login, expected, &rc)) << "the login window is at " << Str(rc);
    EXPECT_TRUE(WaitForRect(browser, BrowserRectAt(moved), &rc)) << "the browser is at " << Str(rc);

    MouseMove(POINT{1, 1});   // away from where the next test's windows open
    PostMessageW(login, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(kExitNoResult, ExitCode(launcher));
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
    EXPECT_TRUE(WaitUntil([&] { return IsWindow(popup) == FALSE; }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(login) != FALSE; }, kWaitMs));
    EXPECT_TRUE(IsWindowVisible(login));

    PostClick(login, kCloseButton);
    popup = WaitForPopup(launcher, login);
    ASSERT_TRUE(popup);
    PostClick(popup, kOkButton);
    EXPECT_EQ(kExitOk, ExitCode(launcher));
}

// The real launcher with a start page that begins with the game-entry prefix: its browser's
// first navigation is the game entry, captured and cancelled, and the game window's browser
// asks the server for exactly that URL. A close of the game window then ends with 0.
TEST_F(LauncherFlow, AStartPageUnderThePrefixEntersTheGameAtExactlyThatUrl)
{
    LocalHttpServer server;
    ASSERT_NE(0, server.Port());
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(server.Port());
    const std::wstring prefix = base + L"/slogin.php";
    const std::wstring entry = base + L"/SLogin.php?sid=E2E-Entry&user=%E7%8E%A9";
    ScratchDir scratch(ModuleDir() + L"\\scratch-launcher-flow");
    ASSERT_TRUE(scratch.Ok());
    std::wstring exe = scratch.File(L"Qorvane.exe");
    ASSERT_TRUE(CopyFileW(Launcher().c_str(), exe.c_str(), FALSE));
    std::string strings = StringBlock(entry, prefix, L"");
    ASSERT_TRUE(launchertest::ReplaceResource(exe, RT_STRING, MAKEINTRESOURCEW(kLauncherStringBlock), &strings));

    Process launcher;
    ASSERT_TRUE(launcher.Start(QuoteArg(exe), std::wstring(), CREATE_SUSPENDED)) << launcher.LastError();
    // Each request notes whether the login window was still there: its own browser must not ask.
    DWORD pid = launcher.Pid();
    server.SetNote([pid] {
        for (const WindowInfo& w : ListWindows(pid)) {
            if (w.title == kTitle && WindowSize(w.hwnd).cx == kLoginSize.cx && WindowSize(w.hwnd).cy == kLoginSize.cy)
                return std::string(" while the login window exists");
        }
        return std::string();
    });
    ASSERT_TRUE(launcher.Resume());
    ASSERT_TRUE(server.WaitForRequest(kWaitMs)) << "no request; running: " << launcher.Running();
    // Only the game window asked, and for the captured URL as the page gave it.
    const std::string expected = "GET " + Utf8(entry.substr(base.size())) + " HTTP/1.1";
    for (const std::string& request : server.Requests())
        EXPECT_EQ(expected, request);

    // The login window is gone; the game window shows, and its close ends the run.
    HWND game = WaitForGameWindow(launcher);
    ASSERT_TRUE(game);
    PostMessageW(game, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(kExitOk, ExitCode(launcher));
}

// Only the login window needs the prefix: with string 104 empty a command line still opens the
// game window, at that URL.
TEST_F(LauncherFlow, AnEmptyPrefixDoesNotStopTheGameOfACommandLine)
{
    LocalHttpServer server;
    ASSERT_NE(0, server.Port());
    const std::string path = "/play?from=command-line";
    Process launcher;
    ASSERT_TRUE(launcher.Start(QuoteArg(VariantExe(kNoPrefix)) + L" http://127.0.0.1:" + std::to_wstring(server.Port())
                               + Widen(path)))
        << launcher.LastError();
    HWND game = WaitForGameWindow(launcher);
    ASSERT_TRUE(game);
    ASSERT_TRUE(server.WaitForRequest(kWaitMs));
    EXPECT_EQ("GET " + path + " HTTP/1.1", server.Requests().front());
    PostMessageW(game, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(kExitOk, ExitCode(launcher));
}
