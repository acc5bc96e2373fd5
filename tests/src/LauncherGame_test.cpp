// The game window as a user meets it: Qorvane.exe started with a command line opens it
// maximised; the test drives it with real keys and clicks and reads its state from outside.
// Argument: the launcher. (Packs without a usable game layout are launcher_flow_test's.)
#include <gtest/gtest.h>

#include "LauncherTestUtil.h"
#include "WinTool.h"
#include "window/ScreenCapture.h"

#include <functional>
#include <string>
#include <vector>

using namespace wintool;

namespace {

const DWORD kWaitMs = 20000;
// How long an input may still take to show its effect once its window has lost the foreground.
const DWORD kLateInputMs = 5000;
// How often an input lost with the foreground is given again.
const int kDeliveries = 3;
const wchar_t kTitle[] = L"Qorvane";
const wchar_t kUrl[] = L"http://game.example/qorvane/play.php?server=7";

// The host window's styles: a frameless popup that can be sized, minimised and maximised (the
// system adds WS_CLIPSIBLINGS to every top-level window).
const DWORD kHostStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
// Full screen drops the caption and the sizing frame; the host then leaves resizing, which
// takes the maximise box too.
const DWORD kFullScreenDropped = WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX;
const DWORD kFullScreenExDropped = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
const int kInitWidth = 1440, kInitHeight = 900;
const int kTitleBarHeight = 30;

// A control's place as the layout gives it: its left edge this far from the right edge of the
// window's frame (which leaves one pixel of the window on each side), its top, its size.
struct Place {
    int fromRight, top, width, height;
};
const Place kBtnRefresh = {372, 4, 80, 21};
const Place kBtnBossKey = {200, 4, 94, 21};
const Place kBtnRestore = {49, 6, 21, 18};
const Place kBtnMax = {49, 7, 21, 16};
const Place kBtnClose = {22, 7, 16, 16};
// In the popup, from its top-left corner.
const RECT kPopupOk = {21, 67, 21 + 90, 67 + 37};
const RECT kPopupCancel = {146, 67, 146 + 90, 67 + 37};

bool Until(const std::function<bool()>& done)
{
    return WaitUntil(done, kWaitMs);
}

RECT WindowRect(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return rc;
}

RECT MonitorRect(HWND hwnd, bool work)
{
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    return work ? mi.rcWork : mi.rcMonitor;
}

// Presses and releases the left button count times at pt, once the pointer stays there (or
// has had its tries).
bool ClickAt(POINT pt, int count = 1)
{
    MouseMoveAndStay(pt);
    return Click(pt, MouseButton::Left, count);
}

POINT Centre(HWND game, const Place& p)
{
    RECT rc = WindowRect(game);
    int frameRight = rc.right - 1;
    return POINT{frameRight - p.fromRight + p.width / 2, rc.top + p.top + p.height / 2};
}

POINT Centre(HWND popup, const RECT& r)
{
    RECT rc = WindowRect(popup);
    return POINT{rc.left + (r.left + r.right) / 2, rc.top + (r.top + r.bottom) / 2};
}

DWORD Style(HWND hwnd) { return (DWORD)GetWindowLongW(hwnd, GWL_STYLE); }
DWORD ExStyle(HWND hwnd) { return (DWORD)GetWindowLongW(hwnd, GWL_EXSTYLE); }

// A tooltip as the toolkit's tooltip paints text: its font, a black frame on the info colour,
// the text five pixels in.
wintest::Capture DrawTip(const std::wstring& text)
{
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfHeight = -12;
    wcscpy(lf.lfFaceName, L"宋体");
    HFONT font = CreateFontIndirectW(&lf);
    RECT rc = {0, 0, 500, 1000};
    {
        wintest::DibDC measure(1, 1);
        HGDIOBJ old = SelectObject(measure.dc, font);
        DrawTextW(measure.dc, text.c_str(), (int)text.size(), &rc, DT_CALCRECT | DT_WORDBREAK);
        SelectObject(measure.dc, old);
    }
    int w = rc.right + 10, h = rc.bottom + 10;
    wintest::DibDC tip(w, h);
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    HGDIOBJ oldBrush = SelectObject(tip.dc, brush);
    Rectangle(tip.dc, 0, 0, w, h);
    SelectObject(tip.dc, oldBrush);
    DeleteObject(brush);
    RECT inner = {5, 5, w - 5, h - 5};
    SetBkMode(tip.dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(tip.dc, font);
    DrawTextW(tip.dc, text.c_str(), (int)text.size(), &inner, DT_WORDBREAK);
    SelectObject(tip.dc, oldFont);
    DeleteObject(font);
    return wintest::Grab(tip.dc, 0, 0, w, h);
}

bool SameColours(const wintest::Capture& a, const wintest::Capture& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return false;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if ((a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF))
            return false;
    return true;
}

class LauncherGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::wstring> exes;
        launchertest::ExeArguments(1, "the launcher", &exes);
        if (HasFatalFailure())
            return;
        launcher_ = exes[0];
    }
    void TearDown() override
    {
        // The mouse away from where the next test's windows open.
        MouseMove(POINT{1, 1});
    }

    // Starts the launcher with commandLine and waits for its game window.
    void Open(const std::wstring& commandLine)
    {
        ASSERT_TRUE(game_.Start(QuoteArg(launcher_) + L" " + commandLine)) << game_.LastError();
        WindowQuery q;
        q.pid = game_.Pid();
        q.title = kTitle;
        q.visibleOnly = true;
        hwnd_ = WaitForWindow(q, kWaitMs);
        ASSERT_NE(nullptr, hwnd_) << "no game window";
        // The style changes first; input finds the window by its rectangle.
        ASSERT_TRUE(Until([&] { return IsZoomed(hwnd_) && Str(WindowRect(hwnd_)) == Str(MaximisedRect()); }))
            << "not maximised: " << Str(WindowRect(hwnd_));
        // In front, as a user finds it.
        ASSERT_TRUE(BringToFront(hwnd_, kWaitMs));
    }
    // Gives input with front in front until done holds. Under Wine without a window manager a
    // late focus event of the X server can hand the foreground to the desktop at any moment:
    // a click on its way is cancelled (WM_CANCELMODE) and keys reach no window. Only an input
    // lost so is given again, once its effect has had time to show.
    static bool Deliver(HWND front, const std::function<bool()>& input, const std::function<bool()>& done)
    {
        for (int i = 0; i < kDeliveries; ++i) {
            if (GetForegroundWindow() != front && !BringToFront(front, kWaitMs))
                return false;
            if (!input())
                return false;
            bool lost = false;
            Until([&] {
                lost = GetForegroundWindow() != front;
                return lost || done();
            });
            if (done() || (lost && WaitUntil(done, kLateInputMs)))
                return true;
            if (!lost)
                return false;
        }
        return false;
    }
    bool ClickUntil(const POINT& pt, const std::function<bool()>& done, int count = 1, HWND front = nullptr)
    {
        return Deliver(front ? front : hwnd_, [&] { return ClickAt(pt, count); }, done);
    }
    bool PressUntil(WORD vk, const std::function<bool()>& done, HWND front = nullptr)
    {
        return Deliver(front ? front : hwnd_, [&] { return PressKeys({vk}); }, done);
    }
    RECT MaximisedRect()
    {
        RECT rc = MonitorRect(hwnd_, true);
        InflateRect(&rc, 1, 1);
        return rc;
    }
    // Wine answers GetWindowPlacement of another process's window with its current rectangle.
    RECT RestoredRect()
    {
        RECT work = MonitorRect(hwnd_, true);
        int left = (work.left + work.right) / 2 - kInitWidth / 2;
        int top = (work.top + work.bottom) / 2 - kInitHeight / 2;
        return RECT{left, top, left + kInitWidth, top + kInitHeight};
    }
    // The close popup: the other visible window of the process, owned by the game window.
    HWND FindPopup()
    {
        for (const WindowInfo& w : ListWindows(game_.Pid())) {
            if (w.visible && w.hwnd != hwnd_ && GetWindow(w.hwnd, GW_OWNER) == hwnd_)
                return w.hwnd;
        }
        return nullptr;
    }
    HWND WaitForPopup()
    {
        HWND popup = nullptr;
        Until([&] { return (popup = FindPopup()) != nullptr; });
        return popup;
    }
    // The close button opens the popup, which disables the window at once.
    void OpenPopup()
    {
        ASSERT_TRUE(ClickUntil(Centre(hwnd_, kBtnClose), [&] { return !IsWindowEnabled(hwnd_) || FindPopup(); }))
            << "the close button did nothing";
    }
    // Close, OK in the popup, and the process ends with code 0.
    void ConfirmClose()
    {
        OpenPopup();
        HWND popup = WaitForPopup();
        ASSERT_NE(nullptr, popup) << "no close popup";
        ASSERT_TRUE(ClickUntil(Centre(popup, kPopupOk), [&] { return !IsWindow(hwnd_); }, 1, popup))
            << "OK did not close the window";
        DWORD code = 1234;
        ASSERT_TRUE(game_.Wait(kWaitMs, &code)) << "still running after OK";
        EXPECT_EQ(kExitOk, code);
    }

    std::wstring launcher_;
    Process game_;
    HWND hwnd_ = nullptr;
};

} // namespace

TEST_F(LauncherGame, OpensMaximisedWithItsTitleStylesAndPlace)
{
    Open(kUrl);
    EXPECT_EQ(kHostStyle | WS_VISIBLE | WS_MAXIMIZE, Style(hwnd_) & ~WS_CLIPSIBLINGS);
    WindowInfo info = DescribeWindow(hwnd_);
    EXPECT_EQ(0u, info.className.find(L"DMShadowClass_")) << Utf8(info.className);
    EXPECT_EQ(nullptr, GetWindow(hwnd_, GW_OWNER));

    // Maximised one pixel beyond each side of the work area; restored, centred on it at the
    // layout's size.
    EXPECT_EQ(Str(MaximisedRect()), Str(WindowRect(hwnd_)));
    ASSERT_TRUE(ClickUntil(Centre(hwnd_, kBtnRestore),
                           [&] { return !IsZoomed(hwnd_) && Str(WindowRect(hwnd_)) == Str(RestoredRect()); }))
        << "the restore button did not restore: " << Str(WindowRect(hwnd_));
    EXPECT_EQ(kHostStyle | WS_VISIBLE, Style(hwnd_) & ~WS_CLIPSIBLINGS);
    ConfirmClose();
}

// F10 is global: it works whichever window is in front, and the run goes on while hidden.
TEST_F(LauncherGame, BossKeyHidesAndShowsWhileTheRunGoesOn)
{
    Open(kUrl);
    ASSERT_TRUE(PressKeys({VK_F10}));
    ASSERT_TRUE(Until([&] { return !IsWindowVisible(hwnd_); })) << "F10 did not hide the window";
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(game_.Handle(), 300));
    EXPECT_TRUE(IsWindow(hwnd_));
    ASSERT_TRUE(PressKeys({VK_F10}));
    ASSERT_TRUE(Until([&] { return IsWindowVisible(hwnd_) != FALSE; })) << "F10 did not show the window";
    EXPECT_TRUE(IsZoomed(hwnd_));

    // The title bar's button does the same.
    ASSERT_TRUE(ClickUntil(Centre(hwnd_, kBtnBossKey), [&] { return !IsWindowVisible(hwnd_); }))
        << "the boss-key button did not hide the window";
    ASSERT_TRUE(PressKeys({VK_F10}));
    ASSERT_TRUE(Until([&] { return IsWindowVisible(hwnd_) != FALSE; }));

    ConfirmClose();
}

TEST_F(LauncherGame, F11EntersAndLeavesFullScreenRestoringExactly)
{
    Open(kUrl);
    const DWORD style = Style(hwnd_), exStyle = ExStyle(hwnd_);
    const RECT rect = WindowRect(hwnd_);

    // With a modifier F11 is not taken: nothing changes.
    for (WORD modifier : {VK_CONTROL, VK_SHIFT, VK_MENU}) {
        ASSERT_TRUE(PressChord({modifier}, VK_F11));
        Sleep(300);
        EXPECT_EQ(style, Style(hwnd_)) << "modifier " << modifier;
        EXPECT_EQ(Str(rect), Str(WindowRect(hwnd_))) << "modifier " << modifier;
    }

    RECT monitor = MonitorRect(hwnd_, false);
    // The styles change in two steps around the move: the last one is the host's resizing.
    ASSERT_TRUE(PressUntil(VK_F11, [&] {
        return Str(WindowRect(hwnd_)) == Str(monitor) && Style(hwnd_) == (style & ~kFullScreenDropped);
    })) << "not over the monitor: " << Str(WindowRect(hwnd_)) << std::hex << ", style " << Style(hwnd_);
    EXPECT_EQ(exStyle & ~kFullScreenExDropped, ExStyle(hwnd_));
    EXPECT_TRUE(IsZoomed(hwnd_));

    ASSERT_TRUE(PressUntil(VK_F11, [&] { return Str(WindowRect(hwnd_)) == Str(rect); })) << Str(WindowRect(hwnd_));
    EXPECT_EQ(style, Style(hwnd_));
    EXPECT_EQ(exStyle, ExStyle(hwnd_));
    EXPECT_TRUE(IsZoomed(hwnd_));

    ConfirmClose();
}

// A double click anywhere on the title bar, on its buttons too, maximises or restores; the
// maximise and restore buttons swap and do the same with one click.
TEST_F(LauncherGame, TitleBarDoubleClickAndButtonsMaximiseAndRestore)
{
    Open(kUrl);
    const RECT maxed = MaximisedRect(), normal = RestoredRect();
    auto isNormal = [&] { return !IsZoomed(hwnd_) && Str(WindowRect(hwnd_)) == Str(normal); };
    auto isMaxed = [&] { return IsZoomed(hwnd_) && Str(WindowRect(hwnd_)) == Str(maxed); };
    RECT rc = WindowRect(hwnd_);
    ASSERT_TRUE(ClickUntil(POINT{(rc.left + rc.right) / 2, rc.top + kTitleBarHeight / 2}, isNormal, 2))
        << "a double click did not restore: " << Str(WindowRect(hwnd_));

    ASSERT_TRUE(ClickUntil(Centre(hwnd_, kBtnRefresh), isMaxed, 2))
        << "a double click on a button did not maximise: " << Str(WindowRect(hwnd_));

    // Maximised, the restore button shows in the shared place; restored, the maximise button.
    Sleep(GetDoubleClickTime() + 50);   // else the next click would make a double click
    ASSERT_TRUE(ClickUntil(Centre(hwnd_, kBtnRestore), isNormal)) << "the restore button did not restore";
    Sleep(GetDoubleClickTime() + 50);
    ASSERT_TRUE(ClickUntil(Centre(hwnd_, kBtnMax), isMaxed)) << "the maximise button did not maximise";

    ConfirmClose();
}

TEST_F(LauncherGame, ClosePopupCancelKeepsTheWindowAndF11StillWorks)
{
    Open(kUrl);
    const RECT rect = WindowRect(hwnd_);
    OpenPopup();
    HWND popup = WaitForPopup();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(std::wstring(kTitle), DescribeWindow(popup).title);
    EXPECT_FALSE(IsWindowEnabled(hwnd_)) << "the popup leaves its owner enabled";

    // The thread's loop takes F11 for the game window while the popup is in front.
    ASSERT_TRUE(WaitForForeground(popup, kWaitMs));
    RECT monitor = MonitorRect(hwnd_, false);
    EXPECT_TRUE(PressUntil(VK_F11, [&] { return Str(WindowRect(hwnd_)) == Str(monitor); }, popup))
        << Str(WindowRect(hwnd_));
    EXPECT_TRUE(PressUntil(VK_F11, [&] { return Str(WindowRect(hwnd_)) == Str(rect); }, popup)) << Str(WindowRect(hwnd_));

    ASSERT_TRUE(ClickUntil(Centre(popup, kPopupCancel), [&] { return !IsWindow(popup) || !IsWindowVisible(popup); }, 1,
                           popup));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(game_.Handle(), 300));
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_TRUE(IsWindowEnabled(hwnd_));

    ConfirmClose();
}

// A WM_QUIT from outside ends the popup's run without OK or Cancel: the popup passes it on,
// so the game window's run ends too.
TEST_F(LauncherGame, OutsideQuitDuringThePopupEndsTheGameWindowWith0)
{
    Open(kUrl);
    OpenPopup();
    HWND popup = WaitForPopup();
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(PostThreadMessageW(game_.MainThreadId(), WM_QUIT, 0, 0));
    DWORD code = 1234;
    ASSERT_TRUE(game_.Wait(kWaitMs, &code)) << "still running after WM_QUIT";
    EXPECT_EQ(kExitOk, code);
    EXPECT_FALSE(IsWindow(hwnd_));
}

// Another program holds F10 (here the test itself): the window opens, F10 stays the other
// program's, and the boss-key button is disabled.
TEST_F(LauncherGame, BossKeyTakenElsewhereLeavesTheButtonDisabled)
{
    const int kOurHotKey = 1;
    ASSERT_TRUE(RegisterHotKey(nullptr, kOurHotKey, MOD_NOREPEAT, VK_F10)) << GetLastError();
    Open(kUrl);
    ASSERT_TRUE(PressKeys({VK_F10}));
    MSG msg = {};
    EXPECT_TRUE(Until([&] { return PeekMessageW(&msg, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != FALSE; }))
        << "F10 did not come to its owner";
    EXPECT_EQ(kOurHotKey, (int)msg.wParam);
    Sleep(200);
    EXPECT_TRUE(IsWindowVisible(hwnd_));

    ASSERT_TRUE(ClickAt(Centre(hwnd_, kBtnBossKey)));
    Sleep(300);
    EXPECT_TRUE(IsWindowVisible(hwnd_)) << "the disabled button hid the window";

    // Resting on the button shows why it is disabled.
    POINT over = Centre(hwnd_, kBtnBossKey);
    ASSERT_TRUE(MouseMove(POINT{over.x + 3, over.y}));
    WindowQuery q;
    q.pid = game_.Pid();
    q.title = L"tooltip";
    q.visibleOnly = true;
    HWND tip = WaitForWindow(q, kWaitMs);
    ASSERT_NE(nullptr, tip) << "no tooltip";
    Sleep(200);   // painted
    RECT rc = WindowRect(tip);
    HDC screen = GetDC(nullptr);
    wintest::Capture shown = wintest::Grab(screen, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(SameColours(DrawTip(L"热键注册失败"), shown)) << "the tip does not read 热键注册失败";
    EXPECT_FALSE(SameColours(DrawTip(L"一键隐藏窗口"), shown));

    ConfirmClose();
    UnregisterHotKey(nullptr, kOurHotKey);
}

// Whatever the command line holds, it is the game page's address: the window opens and
// closes normally.
TEST_F(LauncherGame, OddCommandLinesStillOpenTheWindow)
{
    // With the program's quoted path and a blank, just under the 32767 characters a command
    // line can hold.
    const std::wstring longUrl = L"http://game.example/" + std::wstring(32000 - 20, L'x');
    const struct {
        const char* name;
        std::wstring commandLine;
    } cases[] = {
        {"not a URL", L"this is no address"},
        {"32,000 characters", longUrl},
        {"quotes and blanks", L"\"http://game.example/a b\"  \"c\"\" d\" e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.commandLine);
        ConfirmClose();
        game_ = Process();
    }
}
