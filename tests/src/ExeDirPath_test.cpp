// Paths beside the executable: the module's directory joined with a file name, in the
// extended-length form from MAX_PATH characters on, or empty past the longest path.
#include <gtest/gtest.h>

#include "DMFunctions.h"
#include "ExeDirPath.h"
#include "WinTool.h"
#include "foundation/FoundationTestUtil.h"

using testutil::Str;

namespace {

const wchar_t kExtendedPrefix[] = L"\\\\?\\";

} // namespace

TEST(ExeDirPath, JoinsTheNameToTheExecutablesDirectory)
{
    const std::wstring dir = wintool::ModuleDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir + L"\\x.txt", Str(ExeDirPath(L"x.txt")));
    EXPECT_EQ(dir + L"\\sub\\y.dat", Str(ExeDirPath(L"sub\\y.dat")));
    EXPECT_EQ(dir + L"\\rurerazerorad-4120-2024-04-07-09-05-03.dmp",
              Str(ExeDirPath(L"rurerazerorad-4120-2024-04-07-09-05-03.dmp")));
    EXPECT_TRUE(ExeDirPath(nullptr).IsEmpty());
}

TEST(ExeDirPath, LongPathsTakeTheExtendedFormUpToTheLongestPath)
{
    const std::wstring dir = wintool::ModuleDir();
    const size_t room = MAX_PATH - 1 - (dir.size() + 1);  // name characters that keep it plain
    ASSERT_GT(room, 10u) << "the build directory is too deep for this test";
    const size_t prefixed = wcslen(kExtendedPrefix) + dir.size() + 1;
    const size_t longest = DM::kMaxLongPath - prefixed;  // name characters that still fit

    const std::wstring fits(room, L'n');
    EXPECT_EQ(dir + L"\\" + fits, Str(ExeDirPath(fits.c_str())));
    for (size_t length : {room + 1, room + 40, size_t(MAX_PATH), size_t(4000), longest}) {
        const std::wstring name(length, L'n');
        const std::wstring path = Str(ExeDirPath(name.c_str()));
        // Compared whole, reported short: the names run to thousands of characters.
        EXPECT_TRUE(kExtendedPrefix + dir + L"\\" + name == path)
            << length << ": " << path.size() << " characters from " << Utf8(path.substr(0, 8));
    }
    for (size_t length : {longest + 1, size_t(40000)}) {
        const std::wstring name(length, L'n');
        EXPECT_TRUE(ExeDirPath(name.c_str()).IsEmpty()) << length;
    }
}

TEST(ExtendedLengthPath, PrefixesDrivePathsAndShares)
{
    const struct {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\games\\x.dmp", L"\\\\?\\C:\\games\\x.dmp"},
        {L"\\\\server\\share\\x.dmp", L"\\\\?\\UNC\\server\\share\\x.dmp"},
        {L"\\\\?\\C:\\games\\x.dmp", L"\\\\?\\C:\\games\\x.dmp"},
        {L"\\\\?\\UNC\\server\\share\\x.dmp", L"\\\\?\\UNC\\server\\share\\x.dmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.expected), Str(ExtendedLengthPath(c.path))) << Utf8(c.path);
}
