// The bitmap over its DIB section: size validation, pixel access, the HSL adjustment, alpha
// setting and the process-wide alpha save slot, the .bmp file read back, and loading frame 0
// through the default image decoder.
#include <gtest/gtest.h>

#include "DMBitmapImpl.h"
#include "DMDIBHelper.h"
#include "DMImgDecoderImpl.h"
#include "DMRenderImpl.h"
#include "ImageFixtures.h"

#include <algorithm>
#include <memory>
#include <string.h>

using namespace DM;
using namespace imgtest;

namespace {

// Drops a bitmap through Release() instead of delete, as the interface expects. A failed ASSERT
// returns from the test early, and the reference is still given back then because the pointer's
// destructor runs on that path too.
struct BitmapDeleter
{
    void operator()(IDMBitmap* p) const { p->Release(); }
};
typedef std::unique_ptr<IDMBitmap, BitmapDeleter> BitmapPtr;

// Builds the bitmap directly, without a render factory or an application object, and hands the
// reference that comes with new to the pointer. The result has no pixels until Init or a load
// succeeds.
BitmapPtr NewBitmap()
{
    return BitmapPtr(new DMBitmapImpl);
}

// Spells out the empty state shared by new bitmaps, refused Inits and failed loads: no bits, no
// handle and zero for every measure. EXPECT rather than ASSERT lets one run report each getter
// that disagrees.
void ExpectEmpty(IDMBitmap* b)
{
    EXPECT_EQ(nullptr, b->GetBits());
    EXPECT_EQ(nullptr, b->GetBitmap());
    EXPECT_EQ(0, b->GetWidth());
    EXPECT_EQ(0, b->GetHeight());
    EXPECT_EQ(0, b->GetStride());
    EXPECT_EQ(0, b->GetByteCount());
}

// Takes the top byte of the 0xAARRGGBB value. Outside the bitmap GetPixel answers 0xFFFFFFFF, so a
// wrong coordinate reads as alpha 0xFF instead of failing.
BYTE AlphaAt(IDMBitmap* b, int x, int y)
{
    return (BYTE)(b->GetPixel(x, y).ToDWORD() >> 24);
}

TEST(DMDIBHelper, SizeValidation)
{
    struct Case
    {
        int w, h;
        bool ok;
    };
    // The byte count 4 x w x h has to fit a signed 32-bit int. 16384 x 32767 gives 2147418112,
    // just under the limit of 2147483647, while one more row gives exactly 2^31. The wrapping rows
    // would pass a check made on the product after 32-bit arithmetic.
    const Case cases[] = {
        {1, 1, true},
        {0, 1, false},
        {1, 0, false},
        {-1, -1, false},
        {-4, 4, false},
        {536870911, 1, true},     // 4 x w = 0x7FFFFFFC
        {536870912, 1, false},    // 4 x w = 2^31
        {16384, 32767, true},
        {16384, 32768, false},
        {0x40000001, 1, false},   // 4 x w wraps to 4 in 32 bits
        {65536, 65536, false},    // 4 x w x h wraps to 0 in 32 bits
        {0x7FFFFFFF, 0x7FFFFFFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, DMDIBHelper::IsValidSize(c.w, c.h)) << c.w << " x " << c.h;

    // At 4 bytes a pixel, 3 pixels make a 12-byte row and 2 rows make 24 bytes.
    DMDIBHelper dib;
    ASSERT_TRUE(dib.CreateDIB(3, 2));
    EXPECT_EQ(12, dib.GetStride());
    EXPECT_EQ(24, dib.GetByteCount());
    const BITMAPINFOHEADER& h = dib.m_pBMI->bmiHeader;
    EXPECT_EQ(40u, h.biSize);
    EXPECT_EQ(3, h.biWidth);
    // A negative height marks a top-down DIB, so row 0 is first in memory and pixel (x, y) sits at
    // y * width + x.
    EXPECT_EQ(-2, h.biHeight);
    EXPECT_EQ(32, h.biBitCount);
    EXPECT_EQ((DWORD)BI_RGB, h.biCompression);

    // A refused size leaves the helper without pixels, never a half-made DIB.
    EXPECT_EQ(nullptr, dib.CreateDIB(65536, 65536));
    EXPECT_EQ(nullptr, dib.GetBits());
    // The header goes together with the pixels, so h, which refers to the earlier header, must not
    // be read from here on.
    EXPECT_EQ(nullptr, dib.m_pBMI);
    EXPECT_EQ(0, dib.GetWidth());
    EXPECT_EQ(0, dib.GetByteCount());

    // Starts as a non-null value, so the null below proves that a refusal writes the out parameter
    // rather than leaving it alone.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(nullptr, DMDIBHelper::NewDIB32(0x40000001, 1, &bits));
    EXPECT_EQ(nullptr, bits);
    HBITMAP hFree = DMDIBHelper::NewDIB32(2, 2, &bits);
    ASSERT_TRUE(hFree);
    ASSERT_TRUE(bits);
    // Index 3 is the last pixel of the 2 x 2 section, which starts out zeroed.
    EXPECT_EQ(0u, static_cast<DWORD*>(bits)[3]);
    // The handle belongs to the caller here. Deleting it also frees the memory behind bits, so the
    // pixel check has to come first.
    DeleteObject(hFree);
}

TEST(DMBitmapImpl, InitAndPixelAccess)
{
    BitmapPtr b = NewBitmap();
    ExpectEmpty(b.get());
    // The answer for a missing pixel is also the value of opaque white, so GetPixel alone can't
    // tell the two apart; SetPixel's return value can.
    EXPECT_EQ(0xFFFFFFFFu, b->GetPixel(0, 0).ToDWORD());
    EXPECT_FALSE(b->SetPixel(0, 0, 0x12345678));

    ASSERT_EQ(DM_ECODE_OK, b->Init(2, 2, nullptr));
    EXPECT_EQ(16, b->GetByteCount());
    EXPECT_EQ(8, b->GetStride());
    const BYTE zeros[16] = {};
    EXPECT_EQ(0, memcmp(zeros, b->GetBits(), 16));
    EXPECT_EQ(0u, b->GetPixel(1, 1).ToDWORD());
    // Each axis needs its own bounds check. In a 2 x 2 bitmap (2, 0) gives offset 0 * 2 + 2 = 2,
    // which lies inside the buffer but is really pixel (0, 1).
    for (POINT p : {POINT{2, 0}, POINT{0, 2}, POINT{-1, 0}, POINT{0, -1}}) {
        EXPECT_EQ(0xFFFFFFFFu, b->GetPixel(p.x, p.y).ToDWORD()) << p.x << "," << p.y;
        EXPECT_FALSE(b->SetPixel(p.x, p.y, 0));
    }

    // Values are stored as given, not premultiplied; the bytes are B, G, R, A.
    EXPECT_TRUE(b->SetPixel(1, 0, 0x80FF4020));
    EXPECT_EQ(0x80FF4020u, b->GetPixel(1, 0).ToDWORD());
    const BYTE* bytes = static_cast<const BYTE*>(b->GetBits());
    // Pixel (1, 0) starts at byte 1 * 4 = 4, and the little-endian DWORD puts blue first and alpha
    // last.
    EXPECT_EQ(0x20, bytes[4]);
    EXPECT_EQ(0x40, bytes[5]);
    EXPECT_EQ(0xFF, bytes[6]);
    EXPECT_EQ(0x80, bytes[7]);

    // Init with bits copies them; rows run top-down.
    const DWORD px[6] = {1, 2, 3, 4, 5, 6};
    // A second Init replaces the 2 x 2 pixels with a new size. With rows of 3, (2, 0) is px[2] = 3
    // and (0, 1) is px[3] = 4.
    ASSERT_EQ(DM_ECODE_OK, b->Init(3, 2, px));
    EXPECT_EQ(3u, b->GetPixel(2, 0).ToDWORD());
    EXPECT_EQ(4u, b->GetPixel(0, 1).ToDWORD());
    // Nothing in this test has made a backup, so there is nothing to restore and the call must say
    // so.
    EXPECT_EQ(DM_ECODE_FAIL, b->RestoreBackup());
}

TEST(DMBitmapImpl, RefusedInitLeavesTheBitmapEmpty)
{
    struct Case
    {
        int w, h;
    };
    for (Case c : {Case{0, 5}, Case{5, 0}, Case{-2, 3}, Case{65536, 65536}, Case{0x40000001, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        BitmapPtr b = NewBitmap();
        // Real pixels are put in first, so the empty state after the refusal shows that the old 4
        // x 4 image was dropped, not that it never existed.
        ASSERT_EQ(DM_ECODE_OK, b->Init(4, 4, nullptr));
        EXPECT_EQ(DM_ECODE_FAIL, b->Init(c.w, c.h, nullptr));
        ExpectEmpty(b.get());
        EXPECT_EQ(DM_ECODE_FAIL, b->SaveToFile(TempFile(L"refused.bmp").c_str()));
    }
    BitmapPtr b = NewBitmap();
    EXPECT_EQ(DM_ECODE_FAIL, b->InitFromFrame(nullptr));
    ExpectEmpty(b.get());
}

// (R, G, B) before and after AdjustHsl (hue, saturation, lightness) on the whole bitmap.
TEST(DMBitmapImpl, HslTable)
{
    struct Case
    {
        int h, s, l;
        BYTE r, g, b;
        BYTE er, eg, eb;
    };
    // Red has hue 0, so 120 turns it to green and 240 to blue; -120 wraps to 240 and gives blue as
    // well. Lightness is a percentage: grey 100 at 200% becomes 200, while grey 200 would reach
    // 400 and stops at 255. Black and white have no colour to lose, so saturation 0 leaves them as
    // they are.
    const Case cases[] = {
        {0, 100, 200, 100, 100, 100, 200, 200, 200},
        {0, 100, 200, 200, 200, 200, 255, 255, 255},   // lightness capped at 1
        {120, 100, 100, 255, 0, 0, 0, 255, 0},
        {240, 100, 100, 255, 0, 0, 0, 0, 255},
        {-120, 100, 100, 255, 0, 0, 0, 0, 255},        // a negative hue wraps
        {0, 0, 100, 0, 0, 0, 0, 0, 0},
        {0, 0, 100, 255, 255, 255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "H " << c.h << " S " << c.s << " L " << c.l << " on " << (int)c.r
                                        << "," << (int)c.g << "," << (int)c.b);
        BitmapPtr b = NewBitmap();
        ASSERT_EQ(DM_ECODE_OK, b->Init(3, 2, nullptr));
        DMColorValue px;
        // Alpha 0xC8 is neither 0 nor 255, so a result that clears or fills it shows up. Colours
        // of 255 above that alpha also show that the adjustment works on the bytes as stored,
        // without undoing any premultiplication.
        px.SetRGBA(c.r, c.g, c.b, 0xC8);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                b->SetPixel(x, y, px);
        ASSERT_EQ(DM_ECODE_OK, b->AdjustHsl(c.h, c.s, c.l, nullptr));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                DMColorValue got = b->GetPixel(x, y);
                EXPECT_EQ(c.er, got.r);
                EXPECT_EQ(c.eg, got.g);
                EXPECT_EQ(c.eb, got.b);
                EXPECT_EQ(0xC8, got.a) << "alpha untouched";
            }
    }
}

TEST(DMBitmapImpl, HslGreyNoChangeAndRefusals)
{
    BitmapPtr b = NewBitmap();
    EXPECT_EQ(DM_ECODE_FAIL, b->AdjustHsl(10, 100, 100, nullptr)) << "no pixels";
    ASSERT_EQ(DM_ECODE_OK, b->Init(4, 1, nullptr));
    const DWORD colours[4] = {0xFFC86432, 0x8040A0F0, 0x00000000, 0xFF123456};
    for (int x = 0; x < 4; ++x)
        b->SetPixel(x, 0, colours[x]);

    // The three "none" values together count as success with no work, unlike the refusals below,
    // which answer failure.
    EXPECT_EQ(DM_ECODE_OK, b->AdjustHsl(DMHSL_HUE_NONE, DMHSL_PERCENT_NONE, DMHSL_PERCENT_NONE, nullptr))
        << "nothing to do";
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(colours[x], b->GetPixel(x, 0).ToDWORD());
    EXPECT_EQ(DM_ECODE_FAIL, b->AdjustHsl(0, -1, 100, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, b->AdjustHsl(0, 100, -1, nullptr));
    // Starts at x = 10 on a bitmap 4 wide, so clipping leaves nothing. That is a failure, and the
    // loop after it checks that none of the refused calls wrote a pixel.
    RECT outside = {10, 0, 20, 1};
    EXPECT_EQ(DM_ECODE_FAIL, b->AdjustHsl(30, 100, 100, &outside));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(colours[x], b->GetPixel(x, 0).ToDWORD());

    // Saturation 0: grey from each pixel's lightness (max + min) / 2, alpha kept.
    ASSERT_EQ(DM_ECODE_OK, b->AdjustHsl(0, 0, 100, nullptr));
    // For 0xFFC86432 the largest channel is 200 and the smallest 50, so the grey should be 125.
    // The tolerance of 1 leaves room for rounding in the conversion to HSL and back.
    for (int x = 0; x < 4; ++x) {
        DMColorValue before(colours[x]), got = b->GetPixel(x, 0);
        int mx = std::max(before.r, std::max(before.g, before.b));
        int mn = std::min(before.r, std::min(before.g, before.b));
        EXPECT_EQ(got.r, got.g);
        EXPECT_EQ(got.g, got.b);
        EXPECT_NEAR((mx + mn) / 2.0, got.r, 1.0) << x;
        EXPECT_EQ(before.a, got.a);
    }
}

TEST(DMBitmapImpl, HslOnAPartTouchesOnlyThePart)
{
    BitmapPtr b = NewBitmap();
    ASSERT_EQ(DM_ECODE_OK, b->Init(4, 3, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            b->SetPixel(x, y, 0xFFFF0000);
    // Reaches past the right and bottom edges: clipped to (2, 1, 4, 3).
    RECT part = {2, 1, 9, 9};
    ASSERT_EQ(DM_ECODE_OK, b->AdjustHsl(120, 100, 100, &part));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // The right and bottom edges of a RECT are exclusive, so the clipped part covers
            // columns 2 and 3 of rows 1 and 2: four pixels turn green and the other eight stay
            // red.
            bool inside = x >= 2 && y >= 1;
            EXPECT_EQ(inside ? 0xFF00FF00u : 0xFFFF0000u, b->GetPixel(x, y).ToDWORD()) << x << "," << y;
        }
}

TEST(DMBitmapImpl, SetAlphaWholeAndPart)
{
    BitmapPtr b = NewBitmap();
    // An empty bitmap is a success here, whereas AdjustHsl answers failure for the same state.
    EXPECT_EQ(DM_ECODE_OK, b->SetAlpha(7, nullptr)) << "no pixels: nothing happens";
    ASSERT_EQ(DM_ECODE_OK, b->Init(3, 3, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            b->SetPixel(x, y, 0x10203040);
    EXPECT_EQ(DM_ECODE_OK, b->SetAlpha(0xAA, nullptr));
    // Just the top byte changes; the colour bytes are not scaled to the new alpha.
    EXPECT_EQ(0xAA203040u, b->GetPixel(2, 2).ToDWORD());
    RECT part = {-5, 1, 2, 2};   // clipped to (0, 1, 2, 2)
    EXPECT_EQ(DM_ECODE_OK, b->SetAlpha(0x01, &part));
    // The clipped part holds (0, 1) and (1, 1). The other seven pixels must still carry 0xAA from
    // the call on the whole bitmap.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ((y == 1 && x < 2) ? 0x01203040u : 0xAA203040u, b->GetPixel(x, y).ToDWORD());
}

// Fills colour and alpha bytes alike, so a restore that writes to the wrong channel is noticed.
// The alpha of pixel k comes to 29k + 21 modulo 256, that is 21, 50, 79 and so on, which differs
// for all 20 pixels of the 5 x 4 bitmap below, so a shifted row or column shows too.
void FillAlphaPattern(IDMBitmap* b)
{
    BYTE* p = static_cast<BYTE*>(b->GetBits());
    for (int i = 0; i < b->GetByteCount(); ++i)
        p[i] = (BYTE)(i * 7 + i / 4);
}

TEST(DMBitmapImpl, SaveAndRestoreAlpha)
{
    BitmapPtr b = NewBitmap();
    ASSERT_EQ(DM_ECODE_OK, b->Init(5, 4, nullptr));
    FillAlphaPattern(b.get());
    // A copy of every byte taken before the alpha is wiped, used as the reference for both the
    // whole restore and the partial one.
    std::vector<BYTE> before((BYTE*)b->GetBits(), (BYTE*)b->GetBits() + b->GetByteCount());

    EXPECT_EQ(DM_ECODE_OK, b->SaveAlpha(nullptr));
    b->SetAlpha(0, nullptr);
    EXPECT_EQ(DM_ECODE_OK, b->RestoreAlpha());
    EXPECT_EQ(0, memcmp(before.data(), b->GetBits(), before.size())) << "every alpha byte back, colours untouched";

    // A part: only the A bytes of the saved rect come back.
    RECT part = {1, 1, 3, 4};
    EXPECT_EQ(DM_ECODE_OK, b->SaveAlpha(&part));
    b->SetAlpha(0x33, nullptr);
    EXPECT_EQ(DM_ECODE_OK, b->RestoreAlpha());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            bool inside = x >= 1 && x < 3 && y >= 1;
            // Finds the alpha byte in the copy: 5 pixels a row, 4 bytes a pixel, alpha at offset
            // 3. Pixel (1, 1) gives (5 + 1) * 4 + 3 = 27. Outside the saved rect the 0x33 set in
            // between must survive.
            BYTE want = inside ? before[(y * 5 + x) * 4 + 3] : 0x33;
            EXPECT_EQ(want, AlphaAt(b.get(), x, y)) << x << "," << y;
        }
}

TEST(DMBitmapImpl, AlphaSlotStaticBufferAndHeapBlock)
{
    // 300 x 200 fits the static buffer, which stays in the slot: a second restore writes the
    // same bytes again. 400 x 200 takes a heap block, forgotten after its restore.
    struct Case
    {
        int w, h;
        bool restoresTwice;
    };
    for (Case c : {Case{300, 200, true}, Case{400, 200, false}}) {
        SCOPED_TRACE(c.w);
        BitmapPtr b = NewBitmap();
        ASSERT_EQ(DM_ECODE_OK, b->Init(c.w, c.h, nullptr));
        b->SetAlpha(0x77, nullptr);
        ASSERT_EQ(DM_ECODE_OK, b->SaveAlpha(nullptr));
        b->SetAlpha(0x00, nullptr);
        ASSERT_EQ(DM_ECODE_OK, b->RestoreAlpha());
        EXPECT_EQ(0x77, AlphaAt(b.get(), c.w - 1, c.h - 1));
        // A different alpha goes in before the second restore, so the result tells whether that
        // restore wrote anything. It answers OK in both cases, so the return value can't show it.
        b->SetAlpha(0x11, nullptr);
        ASSERT_EQ(DM_ECODE_OK, b->RestoreAlpha());
        // In the 400 x 200 case this corner also shows that the earlier 300 x 200 save does not
        // come back once the heap block is forgotten; it would put 0x77 here.
        EXPECT_EQ(c.restoresTwice ? 0x77 : 0x11, AlphaAt(b.get(), 0, 0));
        EXPECT_EQ(c.restoresTwice ? 0x77 : 0x11, AlphaAt(b.get(), c.w - 1, c.h - 1));
    }
}

TEST(DMBitmapImpl, AlphaRestoredOntoAnotherBitmapIsClipped)
{
    BitmapPtr big = NewBitmap(), small = NewBitmap();
    ASSERT_EQ(DM_ECODE_OK, big->Init(6, 6, nullptr));
    ASSERT_EQ(DM_ECODE_OK, small->Init(3, 3, nullptr));
    // Each alpha encodes its own position, row in the high four bits and column in the low four,
    // so (2, 1) holds 0x12.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            big->SetPixel(x, y, DMColorValue((DWORD)(y * 16 + x) << 24));
    RECT part = {1, 1, 5, 5};
    ASSERT_EQ(DM_ECODE_OK, big->SaveAlpha(&part));
    ASSERT_EQ(DM_ECODE_OK, small->RestoreAlpha());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // The saved rect keeps its position, so it meets the 3 x 3 bitmap at columns and rows
            // 1 and 2. Row 2 must continue with 0x21, the start of the second saved row, although
            // the first was cut short. Elsewhere the zero alpha from Init remains.
            BYTE want = (x >= 1 && y >= 1) ? (BYTE)(y * 16 + x) : 0;
            EXPECT_EQ(want, AlphaAt(small.get(), x, y)) << x << "," << y;
        }
}

TEST(DMBitmapImpl, BmpFileReadBack)
{
    BitmapPtr b = NewBitmap();
    EXPECT_EQ(DM_ECODE_FAIL, b->SaveToFile(TempFile(L"empty.bmp").c_str())) << "no pixels";
    ASSERT_EQ(DM_ECODE_OK, b->Init(2, 3, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, b->SaveToFile(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, b->SaveToFile(L"Z:\\no\\such\\directory\\x.bmp"));

    const DWORD px[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF102030, 0xFF000000};
    for (int i = 0; i < 6; ++i)
        b->SetPixel(i % 2, i / 2, px[i]);
    std::wstring path = TempFile(L"2x3.bmp");
    ASSERT_EQ(DM_ECODE_OK, b->SaveToFile(path.c_str()));

    Bytes file = ReadAll(path);
    // 14 bytes of file header, 40 of info header and 2 * 3 * 4 = 24 of pixels.
    ASSERT_EQ(78u, file.size());
    // The fields are put together byte by byte, lowest first, because the 32-bit ones sit at
    // offsets such as 2 and 10 that are not aligned for a DWORD.
    auto u16 = [&](size_t at) { return (unsigned)(file[at] | file[at + 1] << 8); };
    auto u32 = [&](size_t at) { return (DWORD)(u16(at) | u16(at + 2) << 16); };
    EXPECT_EQ(0x4D42u, u16(0));
    EXPECT_EQ(78u, u32(2));
    EXPECT_EQ(0u, u32(6));
    EXPECT_EQ(54u, u32(10));
    EXPECT_EQ(40u, u32(14));
    EXPECT_EQ(2u, u32(18));
    // The negative height has to reach the file, since the rows are written top-down; a positive
    // one would make readers show the image upside down.
    EXPECT_EQ((DWORD)-3, u32(22));
    EXPECT_EQ(1u, u16(26));
    EXPECT_EQ(32u, u16(28));
    // The remaining six header fields, from the compression on, are zero; for the compression that
    // means BI_RGB.
    for (size_t at = 30; at < 54; at += 4)
        EXPECT_EQ(0u, u32(at)) << at;
    EXPECT_EQ(0, memcmp(file.data() + 54, b->GetBits(), 24)) << "the pixel buffer as held";

    // The imaging component reads the file back as the same 2 x 3 image.
    CoInitialize(nullptr);
    DMImgDecoderImpl decoder;
    ASSERT_EQ(DM_ECODE_OK, decoder.LoadFromFile(path.c_str()));
    IDMImgFrame* frame = nullptr;
    ASSERT_EQ(DM_ECODE_OK, decoder.GetFrame(0, &frame));
    UINT w = 0, h = 0;
    ASSERT_EQ(DM_ECODE_OK, frame->GetSize(&w, &h));
    EXPECT_EQ(2u, w);
    EXPECT_EQ(3u, h);
    DWORD back[6] = {};
    // The stride is 2 pixels * 4 bytes = 8, so the three rows fill the 24 bytes of back exactly.
    EXPECT_EQ(DM_ECODE_OK, frame->CopyPixels((BYTE*)back, sizeof(back), 8, nullptr));
    frame->Release();
    // Alpha is masked out because the fourth byte of a 32-bit BI_RGB pixel has no defined meaning,
    // and a reader may ignore it.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(px[i] & 0xFFFFFF, back[i] & 0xFFFFFF) << i;
    DeleteFileW(path.c_str());
}

// ---- loading through the default image decoder -------------------------------------------

class BitmapLoad : public DecoderApp
{
};

TEST_F(BitmapLoad, PngFromFileIsPremultiplied)
{
    BitmapPtr b = NewBitmap();
    ASSERT_EQ(DM_ECODE_OK, b->LoadFromFile(Image("pixels.png").c_str(), L"PNG"));
    EXPECT_EQ(2, b->GetWidth());
    EXPECT_EQ(2, b->GetHeight());
    EXPECT_EQ(8, b->GetStride());
    EXPECT_EQ(0xFF0000FFu, b->GetPixel(0, 0).ToDWORD());
    // Red becomes 255 * 128 / 255 = 128 = 0x80. Loading premultiplies, whereas SetPixel stores
    // what it is given.
    EXPECT_EQ(0x80800000u, b->GetPixel(1, 0).ToDWORD()) << "red 255 at alpha 128, premultiplied";
    EXPECT_EQ(0x80800000u, b->GetPixel(1, 1).ToDWORD());
}

TEST_F(BitmapLoad, GifFromMemoryKeepsFrameZero)
{
    Bytes gif = ReadAll(Image("delays.gif"));
    // Stops the test if the image file can't be read, so that a missing file is not taken for a
    // decoding failure.
    ASSERT_FALSE(gif.empty());
    BitmapPtr b = NewBitmap();
    ASSERT_EQ(DM_ECODE_OK, b->LoadFromMemory(gif.data(), (int)gif.size(), L"GIF"));
    EXPECT_EQ(3, b->GetWidth());
    EXPECT_EQ(2, b->GetHeight());
    // (2, 1) is the last pixel of the 3 x 2 frame, so the whole frame must have been copied.
    EXPECT_EQ(0xFFFF0000u, b->GetPixel(2, 1).ToDWORD()) << "the first frame is red";
}

TEST_F(BitmapLoad, FailedLoadsLeaveTheBitmapEmpty)
{
    Bytes junk(64, 0x42);
    BitmapPtr b = NewBitmap();
    // Pixels are set up again before each failing load, because each failure must clear the image
    // the bitmap already held.
    ASSERT_EQ(DM_ECODE_OK, b->Init(2, 2, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, b->LoadFromMemory(junk.data(), (int)junk.size(), L"PNG"));
    ExpectEmpty(b.get());
    ASSERT_EQ(DM_ECODE_OK, b->Init(2, 2, nullptr));
    // A null pointer with a plausible length must be refused before anything is read from it.
    EXPECT_EQ(DM_ECODE_FAIL, b->LoadFromMemory(nullptr, 10, L"PNG"));
    ExpectEmpty(b.get());
    ASSERT_EQ(DM_ECODE_OK, b->Init(2, 2, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, b->LoadFromFile(L"no-such-image.png", L"PNG"));
    ExpectEmpty(b.get());
    ASSERT_EQ(DM_ECODE_OK, b->Init(2, 2, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, b->LoadFromFile(nullptr, L"PNG"));
    ExpectEmpty(b.get());
}

TEST(BitmapLoadWithoutDecoder, AnswersFailure)
{
    // No application object: there is no decoder to make.
    BitmapPtr b = NewBitmap();
    // The same file loads in PngFromFileIsPremultiplied, where the fixture is in place. Checking
    // that it was read here leaves the absent decoder as the cause of the failure.
    Bytes png = ReadAll(Image("pixels.png"));
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(DM_ECODE_FAIL, b->LoadFromMemory(png.data(), (int)png.size(), L"PNG"));
    ExpectEmpty(b.get());
}

} // namespace
