// The launcher's pack stage as a user meets it. With its own pack the launcher gets past the
// stage and ends at the global definitions, which the pack does not hold yet: exit code 3
// and no message box. Built from the same objects with no skin pack, with the pack cut in
// half, or with a pack that lacks "themes/dmindex.xml", it shows "资源加载失败" under "错误"
// with only an OK button and exits with code 2 once it is pressed.
// Arguments: the launcher, then the three variants in that order.
#include <gtest/gtest.h>

#include "WinTool.h"

#include <string>
#include <vector>

using namespace wintool;

namespace {

const DWORD kWaitMs = 30000;

class LauncherPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::wstring> args = ProgramArgs();
        ASSERT_EQ(4u, args.size()) << "expected the launcher and its three pack variants";
        for (const std::wstring& arg : args) {
            exes_.push_back(WindowsPath(arg));
            ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(exes_.back().c_str())) << Narrow(arg);
        }
    }

    std::vector<std::wstring> exes_;
};

} // namespace

TEST_F(LauncherPack, OwnPackLoadsAndTheLauncherStopsAtTheGlobalDefinitions)
{
    Process launcher;
    ASSERT_TRUE(launcher.Start(QuoteArg(exes_[0]))) << launcher.LastError();
    DWORD code = 0;
    // A message box would keep it running until the wait gives up.
    ASSERT_TRUE(launcher.Wait(kWaitMs, &code)) << "still running";
    EXPECT_EQ(3u, code);
}

TEST_F(LauncherPack, PackThatCannotBeLoadedIsReportedAndExitsWith2)
{
    const char* names[] = {"no ZIP 101 resource", "truncated archive", "no themes index"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        Process launcher;
        ASSERT_TRUE(launcher.Start(QuoteArg(exes_[i + 1]))) << launcher.LastError();
        HWND box = WaitForMessageBox(launcher.Pid(), kWaitMs);
        ASSERT_NE(nullptr, box) << "no message box; running: " << launcher.Running();

        MessageBoxInfo info;
        ASSERT_TRUE(ReadMessageBox(box, &info));
        EXPECT_EQ(L"资源加载失败", info.text);
        EXPECT_EQ(L"错误", info.caption);
        EXPECT_EQ(std::vector<int>{IDOK}, info.buttons);
        EXPECT_EQ(nullptr, info.owner);
        // The launcher waits for the box.
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(launcher.Handle(), 200));

        ASSERT_TRUE(PressButton(box, IDOK));
        DWORD code = 0;
        ASSERT_TRUE(launcher.Wait(kWaitMs, &code)) << "still running after OK";
        EXPECT_EQ(2u, code);
    }
}
