// The launcher's entry function as a user meets it: when the skin pack cannot be loaded,
// a message box with no owner and only an OK button reports "资源加载失败" under "错误",
// and the process exits with code 2 once it is pressed. Argument 1: the built launcher.
#include <gtest/gtest.h>

#include "LauncherTestUtil.h"
#include "WinTool.h"

#include <memory>
#include <string>
#include <vector>

using namespace wintool;

namespace {

const DWORD kWaitMs = 30000;

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

// Replaces (or, for null data, removes) the skin pack resource ZIP 101 of an executable.
bool ReplaceSkinPack(const std::wstring& exe, const std::string* data)
{
    std::vector<WORD> languages;
    HMODULE image = LoadLibraryExW(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!image)
        return false;
    EnumResourceLanguagesW(image, L"ZIP", MAKEINTRESOURCEW(101), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    FreeLibrary(image);
    if (languages.empty())
        return false;
    HANDLE update = BeginUpdateResourceW(exe.c_str(), FALSE);
    if (!update)
        return false;
    bool ok = true;
    for (WORD language : languages) {
        void* bytes = data ? const_cast<char*>(data->data()) : nullptr;
        DWORD size = data ? static_cast<DWORD>(data->size()) : 0;
        ok = UpdateResourceW(update, L"ZIP", MAKEINTRESOURCEW(101), language, bytes, size) && ok;
    }
    return EndUpdateResourceW(update, !ok) && ok;
}

class LauncherEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::wstring> args = ProgramArgs();
        ASSERT_EQ(1u, args.size()) << "expected the launcher's path";
        launcher_ = WindowsPath(args[0]);
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(launcher_.c_str()));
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
    // without ZIP 101 is launcher_pack_test's.
    const struct {
        const wchar_t* name;
        const std::string* pack;
    } cases[] = {{L"not-zip", &notZip}, {L"empty-zip", &emptyZip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        std::wstring exe = scratch.File(std::wstring(c.name) + L".exe");
        ASSERT_TRUE(CopyFileW(launcher_.c_str(), exe.c_str(), FALSE));
        ASSERT_TRUE(ReplaceSkinPack(exe, c.pack)) << GetLastError();
        launchertest::ExpectResourceErrorAndExit2(exe, kWaitMs);
    }
}
