/*
 * Exercises free helper functions for fitting rectangles, building paths, reading files,
 * converting units, making cursors and formatting text. Where a result depends on the machine, the
 * expected value is taken from it: the module's folder, the screen's resolution or a temporary
 * file written for the test. Many checks sit right at a limit, such as one character too few for
 * the terminator, or pass null and empty input.
 */
#include <gtest/gtest.h>

#include "DMDC.h"
#include "DMFunctions.h"

#include <stdio.h>
#include <string>

using namespace DM;

namespace {

// Cuts after the last backslash and keeps it, so a file name can be appended directly.
std::wstring ModuleDir()
{
    wchar_t name[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, name, MAX_PATH);
    std::wstring s(name);
    return s.substr(0, s.rfind(L'\\') + 1);
}

// A file in the temporary folder holding the given bytes, removed at the end of the test.
class TempFile
{
public:
    explicit TempFile(const std::string& bytes)
    {
        wchar_t dir[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, dir);
        wchar_t name[MAX_PATH] = {};
        // With 0 as the unique number, the call itself creates the file, which is why an empty
        // TempFile exists as well.
        GetTempFileNameW(dir, L"dmf", 0, name);
        path = name;
        // Binary mode keeps the bytes as given; text mode would turn each "\n" into two bytes and
        // change the length.
        FILE* f = _wfopen(name, L"wb");
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
    }
    ~TempFile() { DeleteFileW(path.c_str()); }
    std::wstring path;
};

} // namespace

TEST(CenterFitRect, FitsKeepingTheAspect)
{
    struct Case {
        int cx, cy;
        RECT expected;   // relative to a 100 x 50 rect at (10, 20)
    } cases[] = {
        {40, 20, {30, 15, 70, 35}},     // fits: centred, size kept
        {100, 50, {0, 0, 100, 50}},     // exactly the rect
        {200, 100, {0, 0, 100, 50}},    // same aspect, scaled down
        {50, 200, {44, 0, 56, 50}},     // r = 4: height 50, width 12 (12.5 cut), centred across
        {400, 100, {0, 12, 100, 37}},   // r = 0.25: width 100, height 25, centred down
        {101, 10, {0, 20, 100, 29}},    // only the width is too large: r = 0.099, height 9.9 cut
    };
    for (const Case& c : cases) {
        // Set anew for each case because CenterFitRect overwrites it. The expected values assume
        // an origin of (0, 0), so 10 and 20 are added: the 40 x 20 item starts at 10 + (100 - 40)
        // / 2 = 40.
        RECT rc = {10, 20, 110, 70};
        EXPECT_TRUE(CenterFitRect(&rc, c.cx, c.cy));
        EXPECT_EQ(10 + c.expected.left, rc.left) << c.cx << "x" << c.cy;
        EXPECT_EQ(20 + c.expected.top, rc.top) << c.cx << "x" << c.cy;
        EXPECT_EQ(10 + c.expected.right, rc.right) << c.cx << "x" << c.cy;
        EXPECT_EQ(20 + c.expected.bottom, rc.bottom) << c.cx << "x" << c.cy;
    }
}

TEST(CenterFitRect, EmptyRectOrItemLeavesTheRectAlone)
{
    struct Case {
        RECT rc;
        int cx, cy;
    } cases[] = {
        {{0, 0, 0, 50}, 10, 10},     // no width
        {{0, 0, 100, 50}, 0, 10},    // item without width
        {{0, 0, 100, 0}, 10, 10},    // no height: would divide by zero
        {{0, 0, 100, -5}, 200, 10},  // negative height
        {{0, 0, 100, 50}, 10, 0},    // item without height
        {{0, 0, 100, 50}, 200, -3},  // negative item height
    };
    for (const Case& c : cases) {
        RECT rc = c.rc;
        // Nothing to fit still counts as success; only a null rect yields false.
        EXPECT_TRUE(CenterFitRect(&rc, c.cx, c.cy));
        EXPECT_TRUE(EqualRect(&rc, &c.rc)) << c.cx << "x" << c.cy;
    }
    EXPECT_FALSE(CenterFitRect(nullptr, 10, 10));
}

TEST(GetExeDir, NeedsRoomForTheTerminator)
{
    const std::wstring dir = ModuleDir();
    ASSERT_FALSE(dir.empty());
    // Counts the trailing backslash but not the terminator, so length characters are one too few
    // and length + 1 is an exact fit.
    const int length = (int)dir.size();
    wchar_t buffer[MAX_PATH] = {};
    ASSERT_TRUE(GetExeDir(buffer, MAX_PATH));
    EXPECT_EQ(dir, buffer);
    EXPECT_EQ(L'\\', buffer[length - 1]);

    EXPECT_FALSE(GetExeDir(buffer, length));
    EXPECT_TRUE(GetExeDir(buffer, length + 1));
    EXPECT_EQ(dir, buffer);
    EXPECT_FALSE(GetExeDir(nullptr, MAX_PATH));
}

TEST(CombineWithExeDir, ResolvesRelativeNamesUnderTheDirectory)
{
    const std::wstring dir = ModuleDir();
    wchar_t dest[MAX_PATH];

    // An absolute path comes through unchanged.
    ASSERT_TRUE(CombineWithExeDir(L"C:\\Windows\\win.ini", dest, MAX_PATH));
    EXPECT_STREQ(L"C:\\Windows\\win.ini", dest);

    // The "sub\.." pair and the "." cancel out, leaving only the file name under the directory.
    ASSERT_TRUE(CombineWithExeDir(L"sub\\..\\.\\pack.zip", dest, MAX_PATH));
    EXPECT_EQ(dir + L"pack.zip", dest);

    // A result that does not fit is refused rather than written past dest.
    EXPECT_FALSE(CombineWithExeDir(L"pack.zip", dest, (unsigned)(dir.size() + 8)));
    // "pack.zip" has 8 characters; the ninth place is for the terminator.
    EXPECT_TRUE(CombineWithExeDir(L"pack.zip", dest, (unsigned)(dir.size() + 9)));

    EXPECT_FALSE(CombineWithExeDir(nullptr, dest, MAX_PATH));
    EXPECT_FALSE(CombineWithExeDir(L"x", nullptr, MAX_PATH));
    EXPECT_FALSE(CombineWithExeDir(L"x", dest, 0));
}

TEST(FileHelpers, ReadLengthAndExistence)
{
    TempFile file("hello, file");
    const wchar_t* path = file.path.c_str();
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(11u, GetFileLength(path));

    BYTE bytes[32] = {};
    BYTE* buffer = bytes;
    DWORD read = 0;
    // The limit is below the file's 11 bytes, so exactly 5 are read and the sixth stays zero.
    ASSERT_TRUE(ReadFileBytes(path, buffer, 5, &read));
    EXPECT_EQ(5u, read);
    EXPECT_EQ(0, memcmp("hello", bytes, 5));
    EXPECT_EQ(0, bytes[5]);
    // A limit above the file's length is no error: the count reports the 11 bytes there were.
    ASSERT_TRUE(ReadFileBytes(path, buffer, sizeof(bytes), &read));
    EXPECT_EQ(11u, read);

    TempFile empty("");
    EXPECT_TRUE(FileExists(empty.path.c_str()));
    // The same 0 is returned for a missing file, so only FileExists tells the two apart.
    EXPECT_EQ(0u, GetFileLength(empty.path.c_str()));

    const wchar_t* missing = L"C:\\no\\such\\file.bin";
    for (const wchar_t* bad : {missing, L"", (const wchar_t*)nullptr}) {
        EXPECT_FALSE(FileExists(bad));
        EXPECT_EQ(0u, GetFileLength(bad));
        EXPECT_FALSE(ReadFileBytes(bad, buffer, 4, &read));
    }
    BYTE* none = nullptr;
    EXPECT_FALSE(ReadFileBytes(path, none, 4, &read));
}

TEST(HiMetric, ConvertsAtTheScreensResolution)
{
    // Read from the screen, so the test holds at any display scaling.
    const int dpiX = GetDeviceCaps(DMAutoDC::GetScreenDC(), LOGPIXELSX);
    const int dpiY = GetDeviceCaps(DMAutoDC::GetScreenDC(), LOGPIXELSY);
    ASSERT_GT(dpiX, 0);
    ASSERT_GT(dpiY, 0);

    // One inch by half an inch.
    SIZE himetric = {2540, 1270};
    SIZE pixels = {};
    // An inch is 2540 HIMETRIC units: at 96 dpi the result is 96 x 48 pixels.
    HiMetricToPixel(&himetric, &pixels, nullptr);
    EXPECT_EQ(dpiX, pixels.cx);
    EXPECT_EQ(MulDiv(dpiY, 1, 2), pixels.cy);

    SIZE back = {};
    PixelToHiMetric(&pixels, &back, nullptr);
    EXPECT_EQ(2540, back.cx);
    // Computed from the rounded pixel height, since with an odd dpi the half inch does not come
    // back as exactly 1270.
    EXPECT_EQ(MulDiv(2540, pixels.cy, dpiY), back.cy);

    // Rounded to the nearest, not truncated: 1 HIMETRIC more than half a pixel.
    SIZE small = {MulDiv(2540, 1, 2 * dpiX) + 1, 0};
    // At 96 dpi the width is 13 + 1 = 14 units, or 0.53 pixel: rounding gives 1, truncation would
    // give 0.
    HiMetricToPixel(&small, &pixels, nullptr);
    EXPECT_EQ(1, pixels.cx);

    SIZE untouched = {7, 7};
    // A null source or target makes the call do nothing.
    HiMetricToPixel(nullptr, &untouched, nullptr);
    PixelToHiMetric(&himetric, nullptr, nullptr);
    EXPECT_EQ(7, untouched.cx);
}

TEST(CreateCursorFromBitmap, TransparentColourBecomesTheMask)
{
    EXPECT_EQ(nullptr, CreateCursorFromBitmap(nullptr, true, 0, 0, 0));

    const COLORREF key = RGB(255, 0, 255);
    const COLORREF ink = RGB(10, 120, 200);
    HDC screen = DMAutoDC::GetScreenDC();
    HBITMAP source = CreateCompatibleBitmap(screen, 16, 16);
    {
        // The block ends this DC before the bitmap is used further, as a bitmap can be selected
        // into only one DC at a time.
        DMMemoryDC dc(screen);
        dc.SelectBitmap(source);
        // The left half gets the key colour and the right half the ink, so x = 2 and x = 12 below
        // sample one pixel of each.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                SetPixel(dc, x, y, x < 8 ? key : ink);
    }

    HCURSOR cursor = CreateCursorFromBitmap(source, false, key, 3, 5);
    ASSERT_NE(nullptr, cursor);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(3u, info.xHotspot);
    EXPECT_EQ(5u, info.yHotspot);
    {
        DMMemoryDC mask(screen);
        mask.SelectBitmap(info.hbmMask);
        // White in the mask keeps the screen visible, black lets the cursor's own colour through.
        EXPECT_EQ(RGB(255, 255, 255), GetPixel(mask, 2, 2));
        EXPECT_EQ(RGB(0, 0, 0), GetPixel(mask, 12, 2));
    }
    if (info.hbmColor) {
        DMMemoryDC color(screen);
        color.SelectBitmap(info.hbmColor);
        // Transparent pixels must be black in the colour bitmap, because it is XORed onto the
        // screen and another value would tint the background.
        EXPECT_EQ(RGB(0, 0, 0), GetPixel(color, 2, 2));
        EXPECT_EQ(ink, GetPixel(color, 12, 2));
    }
    // GetIconInfo hands out copies of the bitmaps, which the caller has to delete; a monochrome
    // cursor has no colour bitmap.
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DestroyCursor(cursor);

    HCURSOR masked = CreateCursorFromBitmap(source, true, 0, 8, 8);
    EXPECT_NE(nullptr, masked);
    DestroyCursor(masked);
    DeleteObject(source);
}

TEST(DMSwprintfS, PercentSIsWideAndOverflowIsAnError)
{
    wchar_t buffer[8];
    // The result counts characters without the terminator: three from the string, the dash and the
    // digit.
    EXPECT_EQ(5, DM::swprintf_s(buffer, 8, L"%s-%d", L"宽ab", 7));
    EXPECT_STREQ(L"宽ab-7", buffer);
    // Twelve characters do not fit in 8, and the buffer is emptied instead of keeping a cut-off
    // text.
    EXPECT_EQ(-1, DM::swprintf_s(buffer, 8, L"%s", L"far too long"));
    EXPECT_STREQ(L"", buffer);
    EXPECT_EQ(-1, DM::swprintf_s(buffer, 0, L"x"));
    EXPECT_EQ(-1, DM::swprintf_s(nullptr, 8, L"x"));
}
