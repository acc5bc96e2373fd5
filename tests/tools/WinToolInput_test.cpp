// SendInput through the tool: the one cursor and the keyboard focus are shared, so this test
// runs alone. Argument 1: the probe's Unix path.
#include <gtest/gtest.h>

#include "WinTool.h"
#include "wintool_probe.h"

using namespace wintool;

namespace {

const DWORD kWaitMs = 20000;

// Starts the probe's window and waits until it is shown.
HWND StartProbeWindow(Process* probe, const std::wstring& title)
{
    std::vector<std::wstring> args = ProgramArgs();
    if (args.empty() || !probe->Start(QuoteArg(WindowsPath(args[0])) + L" window " + QuoteArg(title) + L" activate"))
        return nullptr;
    WindowQuery query;
    query.title = title;
    query.pid = probe->Pid();
    query.visibleOnly = true;
    HWND hwnd = WaitForWindow(query, kWaitMs);
    // Keys go to the foreground window, which the probe becomes only after it is shown.
    return hwnd && WaitForForeground(hwnd, kWaitMs) ? hwnd : nullptr;
}

} // namespace

TEST(WinToolInput, MouseMovesLandOnThePixel)
{
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const POINT points[] = {{0, 0}, {1, 1}, {w / 2 - 1, h / 2 + 1}, {w - 1, h - 1}, {w - 1, 0}, {7, h - 2}};
    for (const POINT& p : points) {
        ASSERT_TRUE(MouseMove(p));
        POINT now = {};
        ASSERT_TRUE(GetCursorPos(&now));
        EXPECT_EQ(p.x, now.x);
        EXPECT_EQ(p.y, now.y);
    }
}

TEST(WinToolInput, ClickReachesTheWindowUnderThePoint)
{
    Process probe;
    HWND hwnd = StartProbeWindow(&probe, L"probe click " + std::to_wstring(GetCurrentProcessId()));
    ASSERT_NE(nullptr, hwnd);
    POINT point = {37, 58};
    ASSERT_TRUE(ClientToScreen(hwnd, &point));
    ASSERT_TRUE(Click(point));
    DWORD code = 0;
    ASSERT_TRUE(probe.Wait(kWaitMs, &code));
    EXPECT_EQ(kClickBase + 37 * 1000 + 58, code);
}

TEST(WinToolInput, KeysReachTheFocusedWindow)
{
    Process probe;
    HWND hwnd = StartProbeWindow(&probe, L"probe key " + std::to_wstring(GetCurrentProcessId()));
    ASSERT_NE(nullptr, hwnd);
    ASSERT_TRUE(PressKeys({'Q'}));
    DWORD code = 0;
    ASSERT_TRUE(probe.Wait(kWaitMs, &code));
    EXPECT_EQ(kKeyBase + 'Q', code);
}
