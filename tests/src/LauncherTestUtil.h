// What the launcher's tests share: the executables they are given, the error boxes of the
// entry function, and replacing a resource of a copy of the launcher.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LauncherExitCodes.h"
#include "WinTool.h"

namespace launchertest {

using namespace wintool;

// The program's arguments, which must be count executables that exist (what says which), as
// Windows paths in exes.
inline void ExeArguments(size_t count, const char* what, std::vector<std::wstring>* exes)
{
    std::vector<std::wstring> args = ProgramArgs();
    ASSERT_EQ(count, args.size()) << "expected " << what;
    for (const std::wstring& arg : args) {
        exes->push_back(WindowsPath(arg));
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(exes->back().c_str())) << Utf8(arg);
    }
}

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
            EXPECT_FALSE(w.visible) << Utf8(w.className) << " \"" << Utf8(w.title) << "\"";
        }
    }
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(launcher.Handle(), 200));

    ASSERT_TRUE(PressButton(box, IDOK));
    DWORD code = 0;
    ASSERT_TRUE(launcher.Wait(waitMs, &code)) << "still running after OK";
    EXPECT_EQ(exitCode, code);
}

inline BOOL CALLBACK CollectResourceLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

// Replaces (or, for null data, removes) the resource type/name of an executable in every
// language it has; false when it has none or the update fails.
inline bool ReplaceResource(const std::wstring& exe, const wchar_t* type, const wchar_t* name, const std::string* data)
{
    std::vector<WORD> languages;
    HMODULE image = LoadLibraryExW(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!image)
        return false;
    EnumResourceLanguagesW(image, type, name, CollectResourceLanguage, reinterpret_cast<LONG_PTR>(&languages));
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
        ok = UpdateResourceW(update, type, name, language, bytes, size) && ok;
    }
    return EndUpdateResourceW(update, !ok) && ok;
}

// The resource error box "资源加载失败" and exit code 2.
inline void ExpectResourceErrorAndExit2(const std::wstring& exe, DWORD waitMs)
{
    ExpectErrorBoxAndExit(exe, L"资源加载失败", kExitResources, waitMs);
}

} // namespace launchertest
