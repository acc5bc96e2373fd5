// What the launcher's tests share: the error boxes of the entry function.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinTool.h"

namespace launchertest {

using namespace wintool;

// Runs exe with an empty command line and expects text under "错误", with no owner and only
// an OK button, the only thing on screen; presses OK and expects exitCode.
inline void ExpectErrorBoxAndExit(const std::wstring& exe, const wchar_t* text, DWORD exitCode, DWORD waitMs)
{
    Process launcher;
    ASSERT_TRUE(launcher.Start(QuoteArg(exe))) << launcher.LastError();
    HWND box = WaitForMessageBox(launcher.Pid(), waitMs);
    ASSERT_NE(nullptr, box) << "no message box; running: " << launcher.Running();

    MessageBoxInfo info;
    ASSERT_TRUE(ReadMessageBox(box, &info));
    EXPECT_EQ(text, info.text);
    EXPECT_EQ(L"错误", info.caption);
    EXPECT_EQ(std::vector<int>{IDOK}, info.buttons);
    EXPECT_EQ(nullptr, info.owner);
    // The box is all there is on screen, and the launcher waits for it.
    for (const WindowInfo& w : ListWindows(launcher.Pid())) {
        if (w.hwnd != box) {
            EXPECT_FALSE(w.visible) << Narrow(w.className) << " \"" << Narrow(w.title) << "\"";
        }
    }
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(launcher.Handle(), 200));

    ASSERT_TRUE(PressButton(box, IDOK));
    DWORD code = 0;
    ASSERT_TRUE(launcher.Wait(waitMs, &code)) << "still running after OK";
    EXPECT_EQ(exitCode, code);
}

// The resource error box "资源加载失败" and exit code 2.
inline void ExpectResourceErrorAndExit2(const std::wstring& exe, DWORD waitMs)
{
    ExpectErrorBoxAndExit(exe, L"资源加载失败", 2, waitMs);
}

} // namespace launchertest
