// Paths beside the executable: the module's directory joined with a file name, or empty
// when the result would not fit MAX_PATH.
#include <gtest/gtest.h>

#include "ExeDirPath.h"
#include "WinTool.h"
#include "foundation/FoundationTestUtil.h"

using testutil::Str;

TEST(ExeDirPath, JoinsTheNameToTheExecutablesDirectory)
{
    const std::wstring dir = wintool::ModuleDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir + L"\\x.txt", Str(ExeDirPath(L"x.txt")));
    EXPECT_EQ(dir + L"\\sub\\y.dat", Str(ExeDirPath(L"sub\\y.dat")));
    EXPECT_EQ(dir + L"\\rurerazerorad-4120-2024-04-07-09-05-03.dmp",
              Str(ExeDirPath(L"rurerazerorad-4120-2024-04-07-09-05-03.dmp")));
}

TEST(ExeDirPath, EmptyWhenTheJoinedPathDoesNotFitMaxPath)
{
    const std::wstring dir = wintool::ModuleDir();
    const size_t room = MAX_PATH - 1 - (dir.size() + 1);  // characters left for the name
    ASSERT_GT(room, 10u) << "the build directory is too deep for this test";

    const std::wstring fits(room, L'n');
    EXPECT_EQ(dir + L"\\" + fits, Str(ExeDirPath(fits.c_str())));

    for (size_t length : {room + 1, room + 40, size_t(MAX_PATH), size_t(4000)}) {
        const std::wstring name(length, L'n');
        DM::DMString path = ExeDirPath(name.c_str());
        EXPECT_TRUE(path.IsEmpty()) << length << ": " << Utf8(Str(path));
    }
}
