// The launcher's entry function as a user meets it: when the skin pack cannot be loaded,
// a message box with no owner and only an OK button reports "资源加载失败" under "错误",
// and the process exits with code 2 once it is pressed. Argument 1: the built launcher.
#include <gtest/gtest.h>

#include "LauncherResources.h"
#include "LauncherTestUtil.h"
#include "WinTool.h"

#include <memory>
#include <string>
#include <vector>

using namespace wintool;

namespace {

const DWORD kWaitMs = 30000;

class LauncherEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::wstring> exes;
        launchertest::ExeArguments(1, "the launcher's path", &exes);
        if (HasFatalFailure())
            return;
        launcher_ = exes[0];
    }

    std::wstring launcher_;
};

} // namespace

// The same launcher binary with its skin pack spoilt.
TEST_F(LauncherEntry, PackThatCannotBeLoadedIsReportedAndExitsWith2)
{
    ScratchDir scratch(ModuleDir() + L"\\scratch-launcher-entry");
    ASSERT_TRUE(scratch.Ok());
    // An archive with no entries: just the end-of-central-directory record.
    const std::string emptyZip("PK\x05\x06" + std::string(18, '\0'));
    const std::string notZip("this is no archive at all");
    // Wine's UpdateResourceW keeps a resource it is asked to remove: the launcher built
    // without its skin pack is launcher_pack_test's.
    const struct {
        const wchar_t* name;
        const std::string* pack;
    } cases[] = {{L"not-zip", &notZip}, {L"empty-zip", &emptyZip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        std::wstring exe = scratch.File(std::wstring(c.name) + L".exe");
        ASSERT_TRUE(CopyFileW(launcher_.c_str(), exe.c_str(), FALSE));
        ASSERT_TRUE(launchertest::ReplaceResource(exe, L"ZIP", MAKEINTRESOURCEW(IDR_SKIN_PACK), c.pack)) << GetLastError();
        launchertest::ExpectResourceErrorAndExit2(exe, kWaitMs);
    }
}
