/*
 * Checks wide formatting and scanning in which %s means a wide string, as in the Microsoft
 * runtime. Output either fits with its terminator or is cut, terminated and reported as -1; a
 * separate count pass gives the length needed.
 */
#include <gtest/gtest.h>

#include "DMWideFormat.h"

using namespace DM;

namespace {

int CountOnly(const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // A null buffer of size 0 asks only for the length, without the terminator.
    int n = DMVsnwprintf(nullptr, 0, fmt, args);
    va_end(args);
    return n;
}

} // namespace

TEST(DMWideFormat, PercentSTakesAWideString)
{
    wchar_t buf[64];
    EXPECT_EQ(10, DMSwprintf(buf, 64, L"%s|%d|%ls", L"wide", -7, L"xy"));
    EXPECT_STREQ(L"wide|-7|xy", buf);
    EXPECT_EQ(4, DMSwprintf(buf, 64, L"%hs", "narr"));
    EXPECT_STREQ(L"narr", buf);
}

TEST(DMWideFormat, CountPassMatchesTheText)
{
    EXPECT_EQ(10, DMScwprintf(L"%s-%d", L"abcdef", 123));
    EXPECT_EQ(10, CountOnly(L"%s-%d", L"abcdef", 123));
    EXPECT_EQ(0, DMScwprintf(L"%s", L""));
}

TEST(DMWideFormat, TruncationIsTerminatedAndReported)
{
    wchar_t buf[4] = {L'x', L'x', L'x', L'x'};
    // Four places hold three characters and the terminator.
    EXPECT_EQ(-1, DMSwprintf(buf, 4, L"%s", L"abcdef"));
    EXPECT_STREQ(L"abc", buf);
    // exactly full: no room for the terminator
    EXPECT_EQ(-1, DMSwprintf(buf, 4, L"abcd"));
    EXPECT_STREQ(L"abc", buf);
    EXPECT_EQ(3, DMSwprintf(buf, 4, L"abc"));
    EXPECT_STREQ(L"abc", buf);
}

TEST(DMWideFormat, ScanIntsAndWideStrings)
{
    int a = 0, b = 0;
    EXPECT_EQ(2, DMSwscanf(L"12,-34", L"%d,%d", &a, &b));
    EXPECT_EQ(12, a);
    EXPECT_EQ(-34, b);

    wchar_t word[16] = {};
    int n = 0;
    // The width 15 leaves one of the 16 places for the terminator.
    EXPECT_EQ(2, DMSwscanf(L"name 5", L"%15s %d", word, &n));
    EXPECT_STREQ(L"name", word);
    EXPECT_EQ(5, n);

    a = 99;
    EXPECT_EQ(0, DMSwscanf(L"x,1", L"%d,%d", &a, &b));
    EXPECT_EQ(99, a);
    // Input that ends before the first conversion gives -1, while a mismatch gives 0.
    EXPECT_EQ(-1, DMSwscanf(L"", L"%d", &a));
}
