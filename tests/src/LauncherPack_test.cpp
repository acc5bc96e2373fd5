// The launcher's pack stage as a user meets it (its own pack is launcher_entry_test's). Built
// from the same objects with no skin pack, with the pack cut in half, or with a pack that
// lacks "themes/dmindex.xml", it shows "资源加载失败" under "错误"
// with only an OK button and exits with code 2 once it is pressed.
// Arguments: the launcher, then the three variants in that order.
#include <gtest/gtest.h>

#include "LauncherTestUtil.h"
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
        launchertest::ExeArguments(4, "the launcher and its three pack variants", &exes_);
    }

    std::vector<std::wstring> exes_;
};

} // namespace

TEST_F(LauncherPack, PackThatCannotBeLoadedIsReportedAndExitsWith2)
{
    const char* names[] = {"no ZIP 101 resource", "truncated archive", "no themes index"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        launchertest::ExpectResourceErrorAndExit2(exes_[i + 1], kWaitMs);
    }
}
