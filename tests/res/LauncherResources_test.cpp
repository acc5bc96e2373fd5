// The launcher executable carries its string table, icon and skin pack.
#include <gtest/gtest.h>

#include "TestMain.h"

#include <string>
#include <windows.h>

namespace {

// Set through main before the tests run; each test's SetUp loads the image from this path.
std::wstring g_exe;

class LauncherResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mapped as data, so none of the launcher's code runs, while the resource functions still
        // accept the handle.
        module = LoadLibraryExW(g_exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, module) << "cannot load the launcher image, error " << GetLastError();
    }
    void TearDown() override
    {
        // TearDown also runs after the assertion in SetUp fails, when module is still null.
        if (module)
            FreeLibrary(module);
    }
    std::wstring String(UINT id)
    {
        const wchar_t* text = nullptr;
        // With a buffer size of 0, LoadStringW stores a pointer into the mapped resource instead
        // of copying. That text need not end in a null, so the returned length bounds the copy.
        int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
        return length > 0 && text ? std::wstring(text, length) : std::wstring();
    }
    HMODULE module = nullptr;
};

} // namespace

TEST_F(LauncherResources, StringsHoldTheTwoUrls)
{
    std::wstring start = String(103), prefix = String(104);
    ASSERT_GT(start.size(), 7u);
    EXPECT_EQ(0u, start.find(L"http://"));
    EXPECT_NE(std::wstring::npos, start.find(L"/wd/wd-qorv/index.htm"));
    EXPECT_EQ(0u, prefix.find(L"http://"));
    EXPECT_NE(std::wstring::npos, prefix.find(L"/slogin.php"));
}

TEST_F(LauncherResources, IconHasLargeAndSmallImages)
{
    for (int size : {128, 32}) {
        HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(101), IMAGE_ICON, size, size, 0));
        ASSERT_NE(nullptr, icon) << size;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        // A monochrome icon has no colour bitmap; its mask has the icon's width but twice its
        // height, so only the width is compared.
        BITMAP bm = {};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
        EXPECT_EQ(size, bm.bmWidth);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        // GetIconInfo creates both bitmaps for the caller, and DestroyIcon does not free them.
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST_F(LauncherResources, SkinPackIsAZipArchive)
{
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(101), L"ZIP");
    ASSERT_NE(nullptr, res);
    DWORD size = SizeofResource(module, res);
    const unsigned char* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, res)));
    ASSERT_NE(nullptr, data);
    // An end record without a comment takes 22 bytes, so this keeps data + size - 22 from pointing
    // before the resource.
    ASSERT_GE(size, 22u);
    EXPECT_EQ(0, memcmp(data, "PK\x03\x04", 4));
    // The end-of-central-directory record closes the archive (no comment).
    EXPECT_EQ(0, memcmp(data + size - 22, "PK\x05\x06", 4));
}

int main(int argc, char** argv)
{
    return RunWithPathArg(argc, argv, g_exe, "LAUNCHER.exe");
}
