/*
 * Drives a canvas through its public interface and checks the outcome in three places: return
 * codes, reference counts and the raw 32-bit pixels. The first group covers state: default and
 * selected objects, resizing, viewport, clip stack, saved levels and alpha. The second draws
 * bitmaps whose pixels encode their own source coordinates, so a destination pixel tells where it
 * was copied from. Pixel checks use device coordinates while drawing calls take logical ones, so
 * tests that move the viewport state both. Canvases from Make are not released by the tests;
 * objects obtained through render or a Get call are.
 */
#include "CanvasFixture.h"

#include "DMBrushImpl.h"
#include "DMRegionImpl.h"

using namespace DM;
using canvas_test::CanvasTest;

namespace {

// Adds nothing to the fixture; it gives the state tests a suite name apart from CanvasImages.
class CanvasState : public CanvasTest
{
};

// Holds the reference that GetCurrentObject hands out.
template<class T>
T* Current(IDMCanvas* c, int type)
{
    IDMMetaFile* p = nullptr;
    EXPECT_EQ(DM_ECODE_OK, c->GetCurrentObject(&p, type));
    if (p)
        p->Release();   // the canvas still holds one
    // The cast is unchecked, so the type argument must match T. The result is borrowed: it stays
    // valid only while the object is selected or someone else holds a reference. It is null when
    // nothing came back, which callers assert on before use.
    return static_cast<T*>(p);
}

} // namespace

TEST_F(CanvasState, NewCanvasIsTransparentWithDefaultObjects)
{
    IDMCanvas* c = Make(10, 10);
    EXPECT_EQ(DMF_CANVAS, c->GetObjectType());
    SIZE sz = {};
    ASSERT_EQ(DM_ECODE_OK, c->GetSize(&sz));
    EXPECT_EQ(10, sz.cx);
    EXPECT_EQ(10, sz.cy);
    int bytes = 0;
    const BYTE* bits = (const BYTE*)c->GetPixelBits(&bytes);
    ASSERT_NE(nullptr, bits);
    // 10 x 10 pixels at 4 bytes each.
    ASSERT_EQ(400, bytes);
    for (int i = 0; i < bytes; ++i)
        ASSERT_EQ(0, bits[i]) << "byte " << i;

    IDMPen* pen = Current<IDMPen>(c, DMF_PEN);
    ASSERT_NE(nullptr, pen);
    EXPECT_EQ(PS_SOLID, pen->GetStyle());
    EXPECT_EQ(1, pen->GetWidth());
    EXPECT_EQ(0xFF000000u, pen->GetColor().ToDWORD());

    DMBrushImpl* brush = Current<DMBrushImpl>(c, DMF_BRUSH);
    ASSERT_NE(nullptr, brush);
    EXPECT_FALSE(brush->IsBitmapBrush());
    EXPECT_EQ(0xFF000000u, brush->GetColor().ToDWORD());

    IDMFont* font = Current<IDMFont>(c, DMF_FONT);
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ(L"宋体", font->GetFaceName());
    EXPECT_EQ(20, font->GetLogFont()->lfHeight);
    EXPECT_EQ(CLEARTYPE_QUALITY, font->GetLogFont()->lfQuality);

    EXPECT_EQ(0xFF000000u, c->GetTextColor().ToDWORD());
    // ReleaseDC is expected to answer DM_ECODE_NOTIMPL, and the DC is still used on the next line;
    // no test here pairs GetDC with a release.
    EXPECT_EQ(DM_ECODE_NOTIMPL, c->ReleaseDC(c->GetDC()));
    EXPECT_EQ(TRANSPARENT, GetBkMode(c->GetDC()));

    // Without a clip the call still succeeds and hands out a region object, an empty one. Here
    // empty means "not clipped", not "everything clipped away". The caller owns the reference.
    IDMRegion* clip = nullptr;
    ASSERT_EQ(DM_ECODE_OK, c->GetClipRegion(&clip));
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(clip->IsEmpty());
    clip->Release();
}

TEST_F(CanvasState, FactoryMakesCanvasesEvenWithoutPixels)
{
    IDMCanvas* c = nullptr;
    // Creating with a zero size succeeds and gives a canvas without pixels, whereas Resize refuses
    // the same size.
    ASSERT_EQ(DM_ECODE_OK, render.CreateCanvas(0, 0, &c));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(DMF_CANVAS, c->GetObjectType());
    SIZE sz = {};
    EXPECT_EQ(DM_ECODE_OK, c->MeasureText(L"x", 1, &sz));
    EXPECT_GT(sz.cy, 0);
    c->Release();
    ASSERT_EQ(DM_ECODE_OK, render.CreateCanvas(3, 2, &c));
    int bytes = 0;
    EXPECT_NE(nullptr, c->GetPixelBits(&bytes));
    // 3 x 2 pixels x 4 bytes.
    EXPECT_EQ(24, bytes);
    c->Release();
}

TEST_F(CanvasState, SelectObjectSwapsReferencesByKind)
{
    IDMCanvas* c = Make(4, 4);
    IDMPen* first = nullptr;
    IDMPen* second = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render.CreatePen(DMColorValue(0xFFFF0000), PS_SOLID, 2, &first));
    ASSERT_EQ(DM_ECODE_OK, render.CreatePen(DMColorValue(0xFF00FF00), PS_SOLID, 3, &second));

    EXPECT_EQ(DM_ECODE_OK, c->SelectObject(first));
    // One reference from CreatePen, one taken by the canvas.
    EXPECT_EQ(2, first->GetRefCount());

    IDMMetaFile* old = nullptr;
    EXPECT_EQ(DM_ECODE_OK, c->SelectObject(second, &old));
    EXPECT_EQ(first, old);                    // handed over with the canvas's reference
    // Still two: the test's own and the one that moved from the canvas to old. That is why both
    // old and first are released below.
    EXPECT_EQ(2, first->GetRefCount());
    EXPECT_EQ(2, second->GetRefCount());
    EXPECT_EQ(second, Current<IDMPen>(c, DMF_PEN));
    // The wrapper and the GDI handle have to change together, or drawing would use a pen other
    // than the one the canvas reports.
    EXPECT_EQ(second->GetPen(), (HPEN)GetCurrentObject(c->GetDC(), OBJ_PEN));
    old->Release();
    first->Release();
    second->Release();

    IDMRegion* rgn = nullptr;
    render.CreateRegion(&rgn);
    // A region is not a selectable kind; clips go through the push calls. The refusal must not
    // take a reference, so the count stays at 1.
    EXPECT_EQ(DM_ECODE_FAIL, c->SelectObject(rgn));
    EXPECT_EQ(1, rgn->GetRefCount());
    rgn->Release();
    EXPECT_EQ(DM_ECODE_FAIL, c->SelectObject(nullptr));

    IDMMetaFile* out = nullptr;
    EXPECT_EQ(DM_ECODE_FAIL, c->GetCurrentObject(&out, DMF_REGION));
    EXPECT_EQ(DM_ECODE_FAIL, c->GetCurrentObject(nullptr, DMF_PEN));
}

TEST_F(CanvasState, SelectingAnEmptyBitmapLeavesNoPixelsAndDrawsNothing)
{
    IDMCanvas* c = Make(4, 4);
    // The handle selected before the swap, kept only for comparison.
    HBITMAP own = (HBITMAP)GetCurrentObject(c->GetDC(), OBJ_BITMAP);
    IDMBitmap* empty = nullptr;
    render.CreateBitmap(&empty);
    ASSERT_EQ(DM_ECODE_OK, c->SelectObject(empty));
    empty->Release();
    // The old bitmap is not left selected, so it could be deleted.
    EXPECT_NE(own, (HBITMAP)GetCurrentObject(c->GetDC(), OBJ_BITMAP));
    // Starts non-zero so that the zero below proves GetSize wrote it.
    SIZE sz = {1, 1};
    EXPECT_EQ(DM_ECODE_OK, c->GetSize(&sz));
    EXPECT_EQ(0, sz.cx);
    EXPECT_EQ(nullptr, c->GetPixelBits());
    RECT rc = {0, 0, 4, 4};
    // The return codes are left open here; what counts is that drawing without pixels comes back
    // at all.
    c->FillSolidRect(&rc, DMColorValue(0xFFFF0000));
    c->DrawRectangle(&rc);
    c->ClearRect(&rc, DMColorValue(0xFFFFFFFF));
}

TEST_F(CanvasState, ResizeValidatesThePixelSizeFirst)
{
    struct Case { int w, h; };
    // 4 x 32768 x 16384 is 2^31: one past the signed 32-bit byte count.
    const Case refused[] = {{0, 0}, {0, 5}, {5, 0}, {-1, 5}, {5, -1}, {32768, 16384}, {16384, 32768},
                            {40000, 40000}, {65536, 65536}, {INT_MAX, 2}};
    IDMCanvas* c = Make(6, 4);
    // Marks the last pixel of the 6 x 4 canvas, so a refused resize that still replaced or cleared
    // the bitmap would show.
    SetPx(c, 5, 3, 0x12345678);
    // Some sizes look harmless once their byte count wraps to 32 bits: 40000 x 40000 x 4 is
    // 6400000000, which wraps to the positive 2105032704, and 65536 x 65536 x 4 wraps to 0. The
    // check therefore has to work on the unwrapped product.
    for (const Case& k : refused) {
        EXPECT_EQ(DM_ECODE_FAIL, c->Resize(k.w, k.h)) << k.w << " x " << k.h;
        EXPECT_EQ(DM_ECODE_FAIL, c->SetSize(k.w, k.h)) << k.w << " x " << k.h;
        SIZE sz = {};
        c->GetSize(&sz);
        ASSERT_EQ(6, sz.cx);
        ASSERT_EQ(4, sz.cy);
        ASSERT_EQ(0x12345678u, Px(c, 5, 3)) << "kept across a refused resize";
    }

    ASSERT_EQ(DM_ECODE_OK, c->Resize(3, 7));
    SIZE sz = {};
    c->GetSize(&sz);
    EXPECT_EQ(3, sz.cx);
    EXPECT_EQ(7, sz.cy);
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0; })) << "content is not kept";
    RECT rc = {0, 0, 3, 7};
    EXPECT_EQ(DM_ECODE_OK, c->FillSolidRect(&rc, DMColorValue(0xFF00FF00)));
    // The far corner of the new 3 x 7 size; it can only be painted if the new bitmap is the one
    // selected for drawing.
    EXPECT_EQ(0xFF00FF00u, Px(c, 2, 6));
}

TEST_F(CanvasState, ZeroSizedCanvasMeasuresTextAndGrowsLater)
{
    IDMCanvas* c = Make(0, 0);
    SIZE sz = {1, 1};
    ASSERT_EQ(DM_ECODE_OK, c->GetSize(&sz));
    EXPECT_EQ(0, sz.cx);
    EXPECT_EQ(0, sz.cy);
    EXPECT_EQ(nullptr, c->GetPixelBits());
    SIZE text = {};
    // A length of -1 measures up to the terminating null. Text metrics come from the DC and its
    // font, so they need no pixels.
    ASSERT_EQ(DM_ECODE_OK, c->MeasureText(L"abc", -1, &text));
    EXPECT_GT(text.cx, 0);
    EXPECT_GT(text.cy, 0);

    ASSERT_EQ(DM_ECODE_OK, c->Resize(20, 10));
    c->GetSize(&sz);
    EXPECT_EQ(20, sz.cx);
    RECT rc = {0, 0, 20, 10};
    EXPECT_EQ(DM_ECODE_OK, c->FillSolidRect(&rc, DMColorValue(0xFFFF0000)));
    EXPECT_EQ(0xFFFF0000u, Px(c, 19, 9));
}

TEST_F(CanvasState, ResizeThatCannotAllocateLeavesNoPixels)
{
    IDMCanvas* c = Make(6, 4);
    // A byte count just below 2 GB passes the size check but cannot be had in 32 bits.
    EXPECT_EQ(DM_ECODE_FAIL, c->Resize(32767, 16384));
    // Unlike a refused size, which keeps the old content, a failed allocation leaves the canvas
    // empty: 32767 x 16384 x 4 is 2147418112, 65536 short of 2^31, so it gets past the size check.
    // The test counts on a 32-bit address space.
    SIZE sz = {1, 1};
    c->GetSize(&sz);
    EXPECT_EQ(0, sz.cx);
    EXPECT_EQ(0, sz.cy);
    EXPECT_EQ(nullptr, c->GetPixelBits());
    // The canvas has to stay usable after the failure; a size that fits brings back zeroed pixels.
    ASSERT_EQ(DM_ECODE_OK, c->Resize(2, 2));
    EXPECT_EQ(0u, Px(c, 1, 1));
}

TEST_F(CanvasState, ClipAndViewportMoveTogether)
{
    IDMCanvas* c = Make(30, 30);
    POINT prev = {-1, -1};
    ASSERT_EQ(DM_ECODE_OK, c->OffsetViewportOrg(5, 5, &prev));
    EXPECT_EQ(0, prev.x);
    // prev receives the origin from before the move: 0 after the first call, 5 after this one,
    // while the origin itself is now 10.
    ASSERT_EQ(DM_ECODE_OK, c->OffsetViewportOrg(5, 5, &prev));
    EXPECT_EQ(5, prev.x);
    EXPECT_EQ(5, prev.y);
    POINT org = {};
    ASSERT_EQ(DM_ECODE_OK, c->GetViewportOrg(&org));
    EXPECT_EQ(10, org.x);
    EXPECT_EQ(10, org.y);
    EXPECT_EQ(DM_ECODE_FAIL, c->GetViewportOrg(nullptr));

    RECT clip = {0, 0, 10, 10};
    // Logical 0..10 with the origin at 10 is device 10..20, which is where the white pixels are
    // expected below.
    ASSERT_EQ(DM_ECODE_OK, c->PushClipRect(&clip, RGN_AND));
    RECT box = {};
    c->GetClipBox(&box);
    EXPECT_TRUE(EqualRect(&box, &clip)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    IDMRegion* rgn = nullptr;
    ASSERT_EQ(DM_ECODE_OK, c->GetClipRegion(&rgn));
    rgn->GetBox(&box);
    EXPECT_TRUE(EqualRect(&box, &clip)) << "the clip region comes back in logical coordinates";
    rgn->Release();

    // The whole 30 x 30 canvas in logical terms, so only the clip limits the clear.
    RECT all = {-10, -10, 20, 20};
    c->ClearRect(&all, DMColorValue(0xFFFFFFFF));
    RECT bits = {10, 10, 20, 20};
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == (In(bits, x, y) ? 0xFFFFFFFFu : 0u); }));

    // A viewport change under a push is undone by the pop, and the canvas follows.
    c->OffsetViewportOrg(3, 3);
    ASSERT_EQ(DM_ECODE_OK, c->PopClip());
    c->GetViewportOrg(&org);
    EXPECT_EQ(10, org.x);
    EXPECT_EQ(10, org.y);
    c->GetClipBox(&box);
    RECT whole = {-10, -10, 20, 20};
    EXPECT_TRUE(EqualRect(&box, &whole));

    ASSERT_EQ(DM_ECODE_OK, c->SetViewportOrg(0, 0, &prev));
    EXPECT_EQ(10, prev.x);
    EXPECT_EQ(DM_ECODE_FAIL, c->PushClipRect(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, c->PushClipRegion(nullptr));
}

TEST_F(CanvasState, ClipRegionsAndClipRectsUseLogicalCoordinates)
{
    IDMCanvas* c = Make(20, 20);
    c->SetViewportOrg(4, 2);
    IDMRegion* rgn = nullptr;
    render.CreateRegion(&rgn);
    RECT a = {0, 0, 4, 4}, b = {8, 0, 12, 4};
    rgn->CombineRect(&a, RGN_COPY);
    rgn->CombineRect(&b, RGN_OR);
    ASSERT_EQ(DM_ECODE_OK, c->PushClipRegion(rgn, RGN_COPY));
    // The region object is released right after the push, so the clip must not depend on it from
    // here on.
    rgn->Release();
    RECT ex = {2, 0, 3, 4};
    // Takes column 2 out of the first rectangle, leaving 0..2 and 3..4; the second rectangle is
    // untouched.
    ASSERT_EQ(DM_ECODE_OK, c->ExcludeClipRect(&ex));
    // Wide enough to keep every column, but it cuts the rows from 0..4 to 0..3.
    RECT in = {0, 0, 12, 3};
    ASSERT_EQ(DM_ECODE_OK, c->IntersectClipRect(&in));

    RECT all = {-4, -2, 16, 18};
    c->ClearRect(&all, DMColorValue(0xFF0000FF));
    // Logical (0..2, 3..4) and (8..12) by rows 0..3, moved by (4, 2).
    auto inside = [](int x, int y) {
        int lx = x - 4, ly = y - 2;
        if (ly < 0 || ly >= 3)
            return false;
        return (lx >= 0 && lx < 2) || (lx >= 3 && lx < 4) || (lx >= 8 && lx < 12);
    };
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == (inside(x, y) ? 0xFF0000FFu : 0u); }));

    IDMRegion* back = nullptr;
    ASSERT_EQ(DM_ECODE_OK, c->GetClipRegion(&back));
    POINT pt = {9, 1};
    EXPECT_TRUE(back->ContainsPoint(&pt));
    pt = {2, 1};
    EXPECT_FALSE(back->ContainsPoint(&pt));
    back->Release();
    // One pop undoes the push together with the exclusion and the intersection, since those two
    // only narrow the current clip and save no state of their own.
    c->PopClip();
    RECT box = {};
    c->GetClipBox(&box);
    RECT whole = {-4, -2, 16, 18};
    EXPECT_TRUE(EqualRect(&box, &whole));
}

TEST_F(CanvasState, SaveAndRestoreCanvasPairTheDCState)
{
    IDMCanvas* c = Make(8, 8);
    int level = 0;
    ASSERT_EQ(DM_ECODE_OK, c->SaveCanvas(&level));
    EXPECT_EQ(1, level);
    c->OffsetViewportOrg(2, 3);
    RECT clip = {0, 0, 2, 2};
    // The push saves a second state above level 1. Restoring to level 1 drops both, without a
    // PopClip.
    c->PushClipRect(&clip);
    ASSERT_EQ(DM_ECODE_OK, c->RestoreCanvas(level));
    POINT org = {-1, -1};
    c->GetViewportOrg(&org);
    EXPECT_EQ(0, org.x);
    EXPECT_EQ(0, org.y);
    int again = 0;
    c->SaveCanvas(&again);
    EXPECT_EQ(1, again) << "both saved states were dropped";
    // A negative level counts back from the top, so -1 undoes the latest save.
    c->RestoreCanvas(-1);
}

TEST_F(CanvasState, AlphaOperationsMoveByTheViewport)
{
    IDMCanvas* c = Make(8, 8);
    RECT all = {0, 0, 8, 8};
    c->ClearRect(&all, DMColorValue(0xFF102030));
    c->SetViewportOrg(3, 2);
    RECT rc = {0, 0, 2, 2};
    // With the origin at (3, 2) this rectangle reaches device (11, 10), past the 8 x 8 canvas;
    // saving still has to succeed.
    ASSERT_EQ(DM_ECODE_OK, c->SaveAlpha(&all));
    ASSERT_EQ(DM_ECODE_OK, c->SetAlpha(0x40, &rc));
    // Logical 0..2 moved by (3, 2). Only the alpha byte changes there: 0xFF102030 becomes
    // 0x40102030, with the colour bytes not rescaled.
    RECT bits = {3, 2, 5, 4};
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == (In(bits, x, y) ? 0x40102030u : 0xFF102030u); }));
    ASSERT_EQ(DM_ECODE_OK, c->RestoreAlpha());
    EXPECT_EQ(0xFF102030u, Px(c, 3, 2));
    EXPECT_EQ(DM_ECODE_FAIL, c->SetAlpha(0, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, c->SaveAlpha(nullptr));
}

TEST_F(CanvasState, CanvasToCanvasCopiesAndBlends)
{
    IDMCanvas* src = Make(4, 4);
    IDMCanvas* dst = Make(8, 8);
    RECT all = {0, 0, 4, 4};
    src->ClearRect(&all, DMColorValue(0x80800000));
    RECT to = {2, 2, 6, 6};
    ASSERT_EQ(DM_ECODE_OK, dst->BitBlt(src, 0, 0, &to));
    EXPECT_TRUE(AllPixels(dst, [&](int x, int y, DWORD v) { return v == (In(to, x, y) ? 0x80800000u : 0u); }))
        << "SRCCOPY carries the alpha bytes";

    RECT bg = {0, 0, 8, 8};
    dst->ClearRect(&bg, DMColorValue(0xFF0000FF));
    RECT stretched = {0, 0, 8, 8};
    ASSERT_EQ(DM_ECODE_OK, dst->AlphaBlend(src, &all, &stretched));
    // Source over destination with premultiplied colour: red 0x80 is added as it stands, blue
    // keeps 255 x (255 - 128) / 255 = 127 = 0x7F, and alpha is 128 + 127 = 255. The source is one
    // flat colour, so the stretch from 4 x 4 to 8 x 8 cannot affect the result.
    EXPECT_TRUE(AllPixels(dst, [](int, int, DWORD v) { return v == 0xFF80007Fu; }));

    EXPECT_EQ(DM_ECODE_FAIL, dst->BitBlt(nullptr, 0, 0, &to));
    EXPECT_EQ(DM_ECODE_FAIL, dst->BitBlt(src, 0, 0, nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, dst->AlphaBlend(src, nullptr, &to));
    RECT outside = {2, 2, 9, 9};
    EXPECT_EQ(DM_ECODE_FAIL, dst->AlphaBlend(src, &outside, &to)) << "a source outside the bitmap fails";
}

// ---------------------------------------------------------------------------------------------
// Image drawing

class CanvasImages : public CanvasTest
{
};

TEST_F(CanvasImages, StretchWithoutRectsDrawsTheWholeBitmapAtTheOrigin)
{
    IDMCanvas* c = Make(10, 10);
    IDMBitmap* b = CoordBitmap(4, 3);
    ASSERT_EQ(DM_ECODE_OK, c->DrawBitmap(b, nullptr, nullptr));
    RECT at = {0, 0, 4, 3};
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == (In(at, x, y) ? CoordValue(x, y) : 0u); }));
    EXPECT_EQ(1, b->GetRefCount()) << "the drawing's reference is dropped";
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawBitmap(nullptr, nullptr, nullptr));

    // SaveCanvas reports the new depth, so 1 means that no earlier save is still open.
    int level = 0;
    c->SaveCanvas(&level);
    c->RestoreCanvas(level);
    EXPECT_EQ(1, level) << "DrawBitmap leaves no saved state behind";
}

TEST_F(CanvasImages, TilePlacesExactlyTheRightCopies)
{
    IDMCanvas* c = Make(50, 30);
    IDMBitmap* b = CoordBitmap(16, 16);
    RECT src = {0, 0, 16, 16};
    RECT dst = {2, 3, 42, 23};   // 40 x 20: three columns and two rows, the last ones cut
    ASSERT_EQ(DM_ECODE_OK, c->DrawBitmap(b, &src, &dst, 0xFF, DEM_TILE));
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
        // Tiles start at the destination corner, not the canvas origin. Columns begin at x = 2, 18
        // and 34, the last cut to 8 pixels; rows begin at y = 3 and 19, the last cut to 4. Pixel
        // (35, 20) shows source (1, 1).
        return v == (In(dst, x, y) ? CoordValue((x - 2) % 16, (y - 3) % 16) : 0u);
    }));
    int level = 0;
    c->SaveCanvas(&level);
    c->RestoreCanvas(level);
    EXPECT_EQ(1, level) << "the tile clip is gone";
    RECT box = {};
    c->GetClipBox(&box);
    EXPECT_EQ(50, box.right);
}

TEST_F(CanvasImages, TileOfAPartOfTheBitmapAndOtherModes)
{
    IDMCanvas* c = Make(20, 10);
    IDMBitmap* b = CoordBitmap(16, 16);
    RECT src = {4, 5, 7, 7};     // 3 x 2
    RECT dst = {0, 0, 10, 5};
    ASSERT_EQ(DM_ECODE_OK, c->DrawBitmap(b, &src, &dst, 0xFF, 0x00030000 | DEM_TILE)) << "the high bits are not read";
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
        // The pattern repeats the 3 x 2 part, not the whole bitmap: x = 4 takes source column 4 +
        // 1 = 5.
        return v == (In(dst, x, y) ? CoordValue(4 + x % 3, 5 + y % 2) : 0u);
    }));

    // A fresh canvas, so that any drawing by the refused calls would show.
    IDMCanvas* c2 = Make(20, 10);
    EXPECT_EQ(DM_ECODE_FAIL, c2->DrawBitmap(b, &src, &dst, 0xFF, 2));
    // Left equals right, a width of 0: a tile like this would never advance across the
    // destination.
    RECT flat = {4, 5, 4, 7};
    EXPECT_EQ(DM_ECODE_FAIL, c2->DrawBitmap(b, &flat, &dst, 0xFF, DEM_TILE));
    EXPECT_TRUE(AllPixels(c2, [](int, int, DWORD v) { return v == 0; }));
}

namespace {

// One cell of a nine-grid drawing: its place on the canvas and the half-open source ranges its
// pixels may come from.
struct NineCell
{
    RECT dst;
    // Source x range for the cell; a one-to-one cell has srcX0 + (x - dst.left) exactly.
    int srcX0, srcX1, srcY0, srcY1;
    // Set for an axis on which the cell is copied at its own size. A stretched axis is only held
    // to its source range, so the tests do not fix how stretching picks its pixels.
    bool oneToOneX, oneToOneY;
};

// Checks each destination pixel of a cell against where it may come from.
::testing::AssertionResult CellMaps(IDMCanvas* c, const NineCell& k)
{
    for (int y = k.dst.top; y < k.dst.bottom; ++y) {
        for (int x = k.dst.left; x < k.dst.right; ++x) {
            DWORD v = CanvasTest::Px(c, x, y);
            int sx = CanvasTest::SrcX(v), sy = CanvasTest::SrcY(v);
            bool okX = k.oneToOneX ? sx == k.srcX0 + (x - k.dst.left) : (sx >= k.srcX0 && sx < k.srcX1);
            bool okY = k.oneToOneY ? sy == k.srcY0 + (y - k.dst.top) : (sy >= k.srcY0 && sy < k.srcY1);
            // Opaque alpha is required as well, so a pixel that was not drawn cannot pass as
            // source (0, 0).
            if ((v >> 24) != 0xFF || !okX || !okY)
                return ::testing::AssertionFailure() << "(" << x << "," << y << ") came from (" << sx << "," << sy
                                                     << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(CanvasImages, NineGridMapsEachCell)
{
    IDMCanvas* c = Make(100, 50);
    IDMBitmap* b = CoordBitmap(30, 30);
    // The margins cut the source into thirds. The destination columns are 0..10, 10..90 and
    // 90..100, the rows 0..10, 10..40 and 40..50; only the middle ones change size.
    RECT src = {0, 0, 30, 30}, margin = {10, 10, 10, 10}, dst = {0, 0, 100, 50};
    ASSERT_EQ(DM_ECODE_OK, c->DrawBitmapNine(b, &src, &margin, &dst));
    const NineCell cells[] = {
        {{0, 0, 10, 10}, 0, 10, 0, 10, true, true},        {{10, 0, 90, 10}, 10, 20, 0, 10, false, true},
        {{90, 0, 100, 10}, 20, 30, 0, 10, true, true},     {{0, 10, 10, 40}, 0, 10, 10, 20, true, false},
        {{10, 10, 90, 40}, 10, 20, 10, 20, false, false},  {{90, 10, 100, 40}, 20, 30, 10, 20, true, false},
        {{0, 40, 10, 50}, 0, 10, 20, 30, true, true},      {{10, 40, 90, 50}, 10, 20, 20, 30, false, true},
        {{90, 40, 100, 50}, 20, 30, 20, 30, true, true},
    };
    for (const NineCell& k : cells)
        EXPECT_TRUE(CellMaps(c, k)) << "cell at " << k.dst.left << "," << k.dst.top;
}

TEST_F(CanvasImages, NineGridTilesEdgesAndCentreButCopiesCorners)
{
    IDMCanvas* c = Make(60, 40);
    IDMBitmap* b = CoordBitmap(30, 30);
    RECT src = {0, 0, 30, 30}, margin = {10, 10, 10, 10}, dst = {0, 0, 60, 40};
    ASSERT_EQ(DM_ECODE_OK, c->DrawBitmapNine(b, &src, &margin, &dst, 0xFF, DEM_TILE));
    EXPECT_TRUE(AllPixels(c, [](int x, int y, DWORD v) {
        // Gives the source position along one axis. For size 60, d = 5 stays 5, d = 23 lies in the
        // tiled centre and gives 10 + 13 % 10 = 13, and d = 55 gives 55 - 30 = 25 in the far
        // margin.
        auto map = [](int d, int size) { return d < 10 ? d : d >= size - 10 ? d - (size - 30) : 10 + (d - 10) % 10; };
        return v == CoordValue(map(x, 60), map(y, 40));
    }));
}

TEST_F(CanvasImages, NineGridIntoADestinationNarrowerThanTheMargins)
{
    // Horizontal cuts only: the rows keep 10 / 30 / 10 of a 50-pixel-high destination.
    struct Case { int left, right, width; int expectSrc[16]; };
    // The left margin is served first and the right column gets what remains, taken from the
    // source's right end: with 6 / 12 into 15, 9 pixels remain and start at 30 - 9 = 21. In the
    // last case the right margin 12 alone exceeds the width 10, and the left column gives way
    // entirely.
    const Case cases[] = {
        // The left column keeps its width, no centre, the right column from the source's right end.
        {10, 10, 15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 25, 26, 27, 28, 29}},
        {6, 12, 15, {0, 1, 2, 3, 4, 5, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        // Narrower than the left margin: only the left column.
        {10, 10, 6, {0, 1, 2, 3, 4, 5}},
        {10, 10, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // Narrower than the right margin alone: only the right column.
        {4, 12, 10, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
    };
    IDMBitmap* b = CoordBitmap(30, 30);
    for (const Case& k : cases) {
        // Wider than the widest case, so drawing past the destination would show in the columns
        // that must stay 0.
        IDMCanvas* c = Make(20, 50);
        RECT src = {0, 0, 30, 30}, margin = {k.left, 10, k.right, 10}, dst = {0, 0, k.width, 50};
        ASSERT_EQ(DM_ECODE_OK, c->DrawBitmapNine(b, &src, &margin, &dst)) << k.left << "/" << k.right << " into " << k.width;
        EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
            if (x >= k.width)
                return v == 0u;
            int sy = SrcY(v);
            // The top margin maps straight, the bottom one by y - 20 (row 45 from source row 25),
            // and the 30 rows between are stretched from source rows 10..20.
            bool rowOk = y < 10 ? sy == y : y >= 40 ? sy == y - 20 : (sy >= 10 && sy < 20);
            return (v >> 24) == 0xFF && SrcX(v) == k.expectSrc[x] && rowOk;
        })) << k.left << "/" << k.right << " into " << k.width;
    }
}

TEST_F(CanvasImages, NineGridRefusesMarginsWiderThanTheSource)
{
    IDMCanvas* c = Make(40, 40);
    IDMBitmap* b = CoordBitmap(30, 30);
    RECT src = {0, 0, 30, 30}, dst = {0, 0, 40, 40};
    // Widths adding to 40 and heights adding to 31 both exceed 30, the second by just one; the
    // last has a negative margin.
    const RECT bad[] = {{20, 0, 20, 0}, {0, 16, 0, 15}, {-1, 0, 0, 0}};
    for (const RECT& m : bad)
        EXPECT_EQ(DM_ECODE_FAIL, c->DrawBitmapNine(b, &src, &m, &dst));
    // The margins have to be checked before the first cell is drawn, or part of the image would be
    // left behind.
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0; }));
    RECT m = {0, 0, 0, 0};
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawBitmapNine(nullptr, &src, &m, &dst));
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawBitmapNine(b, &src, nullptr, &dst));
    // No margins at all: the centre alone is the whole image.
    ASSERT_EQ(DM_ECODE_OK, c->DrawBitmapNine(b, &src, &m, &src));
    EXPECT_EQ(CoordValue(29, 29), Px(c, 29, 29));
}
