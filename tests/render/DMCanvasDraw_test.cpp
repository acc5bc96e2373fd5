// Shapes and text through the temporary surface, and the two operations outside it.
#include "CanvasFixture.h"
#include "WinTool.h"

#include <string>

using namespace DM;
using canvas_test::CanvasTest;

namespace {

// Fixture for the shape and text tests. Its helpers put a pen or brush on the canvas and read how
// many DC states are saved, so that a test can tell whether a drawing, successful or failed, gave
// back each state it saved.
class CanvasDraw : public CanvasTest
{
protected:
    // Drops the creating reference as soon as the pen is selected, so the drawings that follow
    // rely on the reference the canvas holds. The pointer returned is therefore borrowed: a caller
    // must not release it.
    IDMPen* SelectPen(IDMCanvas* c, DWORD argb, int width)
    {
        IDMPen* pen = nullptr;
        render.CreatePen(DMColorValue(argb), PS_SOLID, width, &pen);
        c->SelectObject(pen);
        pen->Release();
        return pen;
    }
    void SelectBrush(IDMCanvas* c, DWORD argb)
    {
        IDMBrush* brush = nullptr;
        render.CreateSolidBrush(DMColorValue(argb), &brush);
        c->SelectObject(brush);
        brush->Release();
    }
    // Saves the DC once more and at once restores to that level, which leaves the stack as it was.
    // The level a save reports counts from 1, so with nothing else saved it is 1 and the depth 0;
    // after one pushed clip it is 2 and the depth 1.
    static int SaveDepth(IDMCanvas* c)
    {
        int level = 0;
        c->SaveCanvas(&level);
        c->RestoreCanvas(level);
        return level - 1;
    }
};

BYTE Alpha(DWORD v) { return (BYTE)(v >> 24); }

} // namespace

TEST_F(CanvasDraw, FillSolidRectBlendsThePremultipliedColour)
{
    // The expected values follow source-over blending with a premultiplied source. Half red,
    // 0x80FF0000, becomes 0x80800000 first; over opaque blue the background keeps 255 - 128 = 127
    // parts, so blue ends at 0x7F, red at 0x80, and alpha at 0x80 + 0x7F = 0xFF.
    struct Case { DWORD background, colour, inside; };
    const Case cases[] = {
        {0x00000000, 0xFFFF0000, 0xFFFF0000},   // opaque on transparent
        {0x00000000, 0x00FF0000, 0x00000000},   // transparent: nothing changes
        {0x00000000, 0x80FF0000, 0x80800000},   // half: premultiplied
        {0xFF0000FF, 0xFFFF0000, 0xFFFF0000},
        {0xFF0000FF, 0x00FF0000, 0xFF0000FF},
        {0xFF0000FF, 0x80FF0000, 0xFF80007F},   // half red over opaque blue
        {0x40102030, 0x00FFFFFF, 0x40102030},
    };
    for (const Case& k : cases) {
        IDMCanvas* c = Make(12, 10);
        RECT all = {0, 0, 12, 10};
        // ClearRect stores the value unblended, so the background holds exactly the bits of the
        // table, even 0x40102030, which a blend onto the new canvas would not leave as they are.
        c->ClearRect(&all, DMColorValue(k.background));
        RECT rc = {2, 3, 9, 7};
        ASSERT_EQ(DM_ECODE_OK, c->FillSolidRect(&rc, DMColorValue(k.colour)));
        EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == (In(rc, x, y) ? k.inside : k.background); }))
            << std::hex << k.colour << " over " << k.background;
    }
    IDMCanvas* c = Make(4, 4);
    // Zero width counts as a failure here, whereas ClearRect accepts the same kind of rectangle
    // and reports success.
    RECT empty = {2, 2, 2, 4};
    EXPECT_EQ(DM_ECODE_FAIL, c->FillSolidRect(&empty, DMColorValue(0xFFFFFFFF)));
    EXPECT_EQ(DM_ECODE_FAIL, c->FillSolidRect(nullptr, DMColorValue(0xFFFFFFFF)));
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0; }));
    // The rejected calls must not leave a saved state behind either.
    EXPECT_EQ(0, SaveDepth(c));
}

TEST_F(CanvasDraw, FillSolidRectFollowsViewportAndClip)
{
    IDMCanvas* c = Make(20, 20);
    // With the origin at (5, 5) the clip {0, 0, 4, 4} lands on the pixels {5, 5, 9, 9}. The filled
    // rectangle, from -5 to 15, covers the whole 20 x 20 bitmap, so the clip alone decides what is
    // painted.
    c->SetViewportOrg(5, 5);
    RECT clip = {0, 0, 4, 4};
    c->PushClipRect(&clip);
    RECT rc = {-5, -5, 15, 15};
    ASSERT_EQ(DM_ECODE_OK, c->FillSolidRect(&rc, DMColorValue(0xFF00FF00)));
    RECT bits = {5, 5, 9, 9};
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == (In(bits, x, y) ? 0xFF00FF00u : 0u); }));
    c->PopClip();
    EXPECT_EQ(0, SaveDepth(c));
}

TEST_F(CanvasDraw, RectangleOutlineLeavesTheInsideUntouched)
{
    struct Case { DWORD background, pen, outline; };
    const Case cases[] = {
        {0x00000000, 0xFF000000, 0xFF000000},   // the default pen: opaque black
        {0x00000000, 0x80FF0000, 0x80800000},
        {0x40102030, 0xFF00FF00, 0xFF00FF00},
    };
    for (const Case& k : cases) {
        IDMCanvas* c = Make(12, 12);
        RECT all = {0, 0, 12, 12};
        c->ClearRect(&all, DMColorValue(k.background));
        // The opaque black case selects nothing, so that it tests the pen a new canvas starts
        // with.
        if (k.pen != 0xFF000000)
            SelectPen(c, k.pen, 1);
        RECT rc = {2, 2, 10, 9};
        ASSERT_EQ(DM_ECODE_OK, c->DrawRectangle(&rc));
        // The one pixel wide pen lies inside the rectangle: columns 2 and 9 and rows 2 and 8 are
        // border, and what is left between them is {3, 3, 9, 8}.
        RECT inner = {3, 3, 9, 8};
        EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
            bool border = In(rc, x, y) && !In(inner, x, y);
            return v == (border ? k.outline : k.background);
        })) << std::hex << k.pen << " over " << k.background;
    }
}

TEST_F(CanvasDraw, CurvedOutlinesStayOnTheirRing)
{
    // Pixels away enough inside the curve stay as they were, every pixel drawn is opaque pen
    // colour, and nothing leaves the rectangle.
    IDMCanvas* c = Make(60, 60);
    RECT all = {0, 0, 60, 60};
    // Three ways to a closed curve in the same square: an ellipse, a rounded rectangle, and an arc
    // over the full 360 degrees. The clear at the start of each turn replaces the pixels outright,
    // so no earlier outline is left to be counted.
    for (int op = 0; op < 3; ++op) {
        c->ClearRect(&all, DMColorValue(0x40102030));
        SelectPen(c, 0xFF0000FF, 1);
        RECT rc = {10, 10, 50, 50};
        POINT corner = {12, 12};
        int err = op == 0 ? c->DrawEllipse(&rc) : op == 1 ? c->DrawRoundRect(&rc, &corner) : c->DrawArc(&rc, 0, 360);
        ASSERT_EQ(DM_ECODE_OK, err) << op;
        int drawn = 0;
        EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
            if (v == 0x40102030u)
                return true;
            ++drawn;
            // Distances are taken from the pixel's centre to the square's centre at (30, 30). The
            // circle's radius is 20, so a limit of 15 leaves five pixels of slack for the pen and
            // for rounding; the rounded rectangle's outline is nowhere nearer to the centre than
            // the circle's.
            double dx = x + 0.5 - 30, dy = y + 0.5 - 30;
            bool nearInside = dx * dx + dy * dy < 15.0 * 15.0;
            return v == 0xFF0000FFu && In(rc, x, y) && !nearInside;
        })) << op;
        // Without a minimum count, a call that reported success and drew nothing would pass the
        // pixel check above.
        EXPECT_GT(drawn, 100) << op;
        EXPECT_EQ(0x40102030u, Px(c, 30, 30));
    }
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawRoundRect(&all, nullptr));
}

TEST_F(CanvasDraw, ArcOfAQuarterDrawsTheLowerRightQuarter)
{
    IDMCanvas* c = Make(100, 100);
    RECT rc = {0, 0, 100, 100};
    // Angles start at the right end of the horizontal axis and grow clockwise on the screen, as y
    // runs downwards: 0 is near (99, 50) and 90 near (50, 99).
    ASSERT_EQ(DM_ECODE_OK, c->DrawArc(&rc, 0, 90));
    int drawn = 0;
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
        if (v == 0)
            return true;
        ++drawn;
        // The centre is at 50; the limit of 49 allows one pixel of rounding across each axis.
        return v == 0xFF000000u && x >= 49 && y >= 49;
    }));
    EXPECT_GT(drawn, 50);
    // Each end of the arc may land on a neighbouring pixel, so one drawn pixel out of three is
    // enough. Together the two checks show that the arc reaches both ends of the quarter.
    EXPECT_NE(0u, Px(c, 99, 50) | Px(c, 98, 50) | Px(c, 99, 51));
    EXPECT_NE(0u, Px(c, 50, 99) | Px(c, 50, 98) | Px(c, 51, 99));
}

TEST_F(CanvasDraw, FillsUseTheBrushAlpha)
{
    IDMCanvas* c = Make(100, 100);
    RECT all = {0, 0, 100, 100};
    SelectBrush(c, 0x80FF0000);

    RECT rc = {10, 20, 30, 40};
    ASSERT_EQ(DM_ECODE_OK, c->FillRectangle(&rc));
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
        RECT inner = {10, 20, 29, 39};   // without a pen the right and bottom edges stay out
        if (In(inner, x, y))
            return v == 0x80800000u;
        // In the last column, 29, and the last row, 39, both painted and unpainted pixels are
        // accepted; anything outside the rectangle must stay clear.
        return v == 0u || (In(rc, x, y) && v == 0x80800000u);
    }));

    c->ClearRect(&all, DMColorValue(0));
    RECT el = {20, 20, 80, 60};
    ASSERT_EQ(DM_ECODE_OK, c->FillEllipse(&el));
    EXPECT_EQ(0x80800000u, Px(c, 50, 40));
    // Where the curve runs exactly is left open, but a pixel is either untouched or has the full
    // premultiplied colour: a partly covered edge pixel would fail.
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == 0u || (v == 0x80800000u && In(el, x, y)); }));

    c->ClearRect(&all, DMColorValue(0));
    POINT corner = {20, 20};
    ASSERT_EQ(DM_ECODE_OK, c->FillRoundRect(&el, &corner));
    EXPECT_EQ(0x80800000u, Px(c, 50, 40));
    EXPECT_EQ(0u, Px(c, 20, 20)) << "the rounded corner stays out";

    c->ClearRect(&all, DMColorValue(0));
    SelectBrush(c, 0xFF00FF00);
    ASSERT_EQ(DM_ECODE_OK, c->FillPie(&all, 0, 90));
    // (75, 75) is on the diagonal of the lower right quarter, about 35 pixels from the centre and
    // so well within the radius of 50.
    EXPECT_EQ(0xFF00FF00u, Px(c, 75, 75));
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == 0u || (v == 0xFF00FF00u && x >= 49 && y >= 49); }));
}

TEST_F(CanvasDraw, ShapesOutsideTheClipFail)
{
    IDMCanvas* c = Make(20, 20);
    // The clip ends at 10 and the shapes begin at 12, so they share no pixel. The failure code
    // tells the caller that nothing was visible, not that the arguments were bad; the null and
    // zero count calls at the end cover bad arguments.
    RECT clip = {0, 0, 10, 10};
    c->PushClipRect(&clip);
    RECT away = {12, 12, 18, 18};
    POINT corner = {2, 2};
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawRectangle(&away));
    EXPECT_EQ(DM_ECODE_FAIL, c->FillRectangle(&away));
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawRoundRect(&away, &corner));
    EXPECT_EQ(DM_ECODE_FAIL, c->FillRoundRect(&away, &corner));
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawEllipse(&away));
    EXPECT_EQ(DM_ECODE_FAIL, c->FillEllipse(&away));
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawArc(&away, 0, 90));
    EXPECT_EQ(DM_ECODE_FAIL, c->FillPie(&away, 0, 90));
    POINT line[] = {{15, 15}, {18, 15}};
    EXPECT_EQ(DM_ECODE_FAIL, c->Polyline(line, 2));
    EXPECT_EQ(DM_ECODE_FAIL, c->TextOut(L"x", -1, 15, 15));
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawRectangle(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, c->Polyline(nullptr, 2));
    EXPECT_EQ(DM_ECODE_FAIL, c->Polyline(line, 0));
    c->PopClip();
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0; }));
    // Measured after all the failing calls, so a state left behind by any one of them would show
    // here.
    EXPECT_EQ(0, SaveDepth(c));
}

TEST_F(CanvasDraw, PolylineDrawsWithinItsWidenedBox)
{
    IDMCanvas* c = Make(30, 20);
    SelectPen(c, 0xFFFF0000, 2);
    POINT line[] = {{10, 10}, {20, 10}};
    ASSERT_EQ(DM_ECODE_OK, c->Polyline(line, 2));
    // The points' bounding box {10, 10, 20, 10}, widened on each side by the pen's width of 2. A
    // line without height would otherwise have an empty box and nothing to draw into.
    RECT box = {8, 8, 22, 12};
    int drawn = 0;
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
        if (v == 0)
            return true;
        ++drawn;
        return v == 0xFFFF0000u && In(box, x, y);
    }));
    EXPECT_GE(drawn, 10);
    EXPECT_EQ(0xFFFF0000u, Px(c, 15, 10));
}

// When the temporary surface cannot be made, nothing is drawn and the DC's saved state is put
// back, so a clip pushed before still pops at the right level.
TEST_F(CanvasDraw, SurfaceThatCannotBeMadeDrawsNothing)
{
    IDMCanvas* c = Make(20, 20);
    RECT huge = {-20000, -20000, 20000, 20000};   // 4 x 40000 x 40000 overflows 32 bits
    POINT corner = {4, 4};
    // The huge rectangle covers this clip, so the calls cannot fail for being outside it; what
    // makes them fail is the size.
    RECT clip = {2, 2, 12, 12};
    using Op = int (*)(IDMCanvas*, const RECT*, const POINT*);
    const Op ops[] = {
        [](IDMCanvas* c, const RECT* r, const POINT*) { return c->DrawRectangle(r); },
        [](IDMCanvas* c, const RECT* r, const POINT* p) { return c->DrawRoundRect(r, p); },
        [](IDMCanvas* c, const RECT* r, const POINT* p) { return c->FillRoundRect(r, p); },
        [](IDMCanvas* c, const RECT* r, const POINT*) { return c->DrawEllipse(r); },
        [](IDMCanvas* c, const RECT* r, const POINT*) { return c->FillEllipse(r); },
        [](IDMCanvas* c, const RECT* r, const POINT*) { return c->DrawArc(r, 0, 180); },
        [](IDMCanvas* c, const RECT* r, const POINT*) { return c->FillSolidRect(r, DMColorValue(0xFFFFFFFF)); },
        [](IDMCanvas* c, const RECT* r, const POINT*) { return c->ClearRect(r, DMColorValue(0xFFFFFFFF)); },
    };
    int i = 0;
    for (Op op : ops) {
        ASSERT_EQ(DM_ECODE_OK, c->PushClipRect(&clip));
        // Taken after the push, so it includes the state the clip saved. The failing operation
        // must return to exactly this depth.
        int depth = SaveDepth(c);
        EXPECT_EQ(DM_ECODE_FAIL, op(c, &huge, &corner)) << "op " << i;
        EXPECT_EQ(depth, SaveDepth(c)) << "op " << i;
        c->PopClip();
        RECT box = {};
        c->GetClipBox(&box);
        // If the operation had left its own state on the stack, PopClip would restore that one and
        // the clip would still hold: the box would end at 12 instead of at the canvas width of 20.
        EXPECT_EQ(20, box.right) << "op " << i << ": the pop removed the clip";
        EXPECT_EQ(0, SaveDepth(c)) << "op " << i;
        ++i;
    }
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0; }));
}

TEST_F(CanvasDraw, ClearRectReplacesPixelsWithTheRawValue)
{
    IDMCanvas* c = Make(10, 10);
    RECT all = {0, 0, 10, 10};
    c->FillSolidRect(&all, DMColorValue(0xFFFFFFFF));
    // Origin, clip and rectangle combine: the clip becomes the pixels {1, 1, 6, 6}, the rectangle
    // {3, 3, 9, 9}, and their common part is {3, 3, 6, 6}.
    c->SetViewportOrg(1, 1);
    RECT clip = {0, 0, 5, 5};
    c->PushClipRect(&clip);
    RECT rc = {2, 2, 8, 8};
    ASSERT_EQ(DM_ECODE_OK, c->ClearRect(&rc, DMColorValue(0x80FF0000))); // not premultiplied
    RECT bits = {3, 3, 6, 6};
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) { return v == (In(bits, x, y) ? 0x80FF0000u : 0xFFFFFFFFu); }));
    c->PopClip();

    // The origin is still at (1, 1), so starting at -1 makes this the whole 10 x 10 bitmap.
    RECT wide = {-1, -1, 9, 9};
    ASSERT_EQ(DM_ECODE_OK, c->ClearRect(&wide, DMColorValue(0)));
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0; })) << "fully transparent, alpha included";

    c->FillSolidRect(&wide, DMColorValue(0xFF00FF00));
    // Flat and inverted rectangles are accepted and change nothing; a null pointer is the one bad
    // rectangle ClearRect refuses here.
    RECT flat = {2, 2, 2, 8};
    EXPECT_EQ(DM_ECODE_OK, c->ClearRect(&flat, DMColorValue(0)));
    RECT inverted = {5, 5, 2, 8};
    EXPECT_EQ(DM_ECODE_OK, c->ClearRect(&inverted, DMColorValue(0)));
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0xFF00FF00u; }));
    EXPECT_EQ(DM_ECODE_FAIL, c->ClearRect(nullptr, DMColorValue(0)));
}

TEST_F(CanvasDraw, GradientFillWritesVertexColoursAsGiven)
{
    IDMCanvas* c = Make(16, 8);
    RECT rc = {0, 0, 16, 8};
    // Alpha 255: straight onto the canvas, vertex alpha written without premultiplying.
    ASSERT_EQ(DM_ECODE_OK, c->GradientFill(DMColorValue(0x80FF0000), DMColorValue(0x80FF0000), &rc, true));
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0x80FF0000u; }));

    ASSERT_EQ(DM_ECODE_OK, c->GradientFill(DMColorValue(0xFFFF0000), DMColorValue(0xFF0000FF), &rc, false));
    EXPECT_EQ(0xFFFF0000u, Px(c, 0, 5));
    // One above the highest channel value, so the first column passes the comparison and each
    // later one is held to its left neighbour.
    int lastRed = 256;
    for (int x = 0; x < 16; ++x) {
        DWORD v = Px(c, x, 3);
        EXPECT_EQ(v, Px(c, x, 7)) << "horizontal: columns are uniform";
        EXPECT_EQ(0xFFu, Alpha(v));
        int red = (v >> 16) & 0xFF, blue = v & 0xFF;
        EXPECT_LE(red, lastRed);
        // Red falls as blue rises, so their sum stays near 255; the margin of 5 takes up the
        // rounding of the two channels.
        EXPECT_GE(red + blue, 250);
        lastRed = red;
    }
    // The last column is 15/16 of the way across, so red is still about 16 there: the end colour
    // belongs to the right edge, which is beyond the last pixel.
    EXPECT_LT(lastRed, 32);

    ASSERT_EQ(DM_ECODE_OK, c->GradientFill(DMColorValue(0xFF00FF00), DMColorValue(0xFF000000), &rc, true));
    EXPECT_EQ(0xFF00FF00u, Px(c, 9, 0));
    EXPECT_EQ(Px(c, 0, 6), Px(c, 15, 6)) << "vertical: rows are uniform";
    // Row 7 of 8 has about an eighth of the green left, some 32, for the same reason.
    EXPECT_LT((Px(c, 0, 7) >> 8) & 0xFF, 64u);

    // Below 255 the gradient is blended on.
    IDMCanvas* d = Make(8, 8);
    RECT part = {2, 2, 6, 6};
    ASSERT_EQ(DM_ECODE_OK, d->GradientFill(DMColorValue(0xFFFFFFFF), DMColorValue(0xFFFFFFFF), &part, false, 128));
    // The constant alpha of 128 scales all four channels of opaque white, so the result on a clear
    // canvas is 0x80 throughout, alpha included.
    EXPECT_TRUE(AllPixels(d, [&](int x, int y, DWORD v) { return v == (In(part, x, y) ? 0x80808080u : 0u); }));
    EXPECT_EQ(DM_ECODE_FAIL, d->GradientFill(DMColorValue(0), DMColorValue(0), nullptr, false));
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {

// Where DrawText puts text of the canvas font inside rc, from DrawTextW's own measure.
RECT Placement(IDMCanvas* c, const wchar_t* text, const RECT& rc, UINT format)
{
    RECT m = rc;
    // Measures on the canvas's own DC, so with the font selected there. DT_CALCRECT makes the call
    // resize m instead of drawing.
    DrawTextW(c->GetDC(), text, -1, &m, format | DT_CALCRECT);
    int mw = m.right - m.left, mh = m.bottom - m.top;
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    RECT p = {rc.left, rc.top, rc.left + mw, rc.top + mh};
    // Centring applies only if there is room to spare. In a rectangle from 10 to 190, text 60 wide
    // starts at 10 + (180 - 60) / 2 = 70; text wider than 180 stays at the left edge and loses its
    // end.
    if ((format & DT_CENTER) && w > mw) {
        p.left = rc.left + (w - mw) / 2;
        p.right = p.left + mw;
    }
    if ((format & DT_VCENTER) && h > mh) {
        p.top = rc.top + (h - mh) / 2;
        p.bottom = p.top + mh;
    }
    // Right and bottom alignment have no such condition: text that is too large keeps its far edge
    // on the rectangle's and sticks out at the left or top, where the intersection below cuts it.
    if (format & DT_RIGHT) {
        p.right = rc.right;
        p.left = p.right - mw;
    }
    if (format & DT_BOTTOM) {
        p.bottom = rc.bottom;
        p.top = p.bottom - mh;
    }
    RECT r;
    IntersectRect(&r, &p, &rc);
    return r;
}

} // namespace

TEST_F(CanvasDraw, DrawTextTouchesOnlyItsPlacementWithFullAlpha)
{
    // Transparency comes from two places, the alpha argument and the text colour's own alpha. The
    // last two cases set one of them to 0x80 and leave the other full; either way touched pixels
    // must have alpha 0x80.
    struct Case { UINT format; BYTE alpha; DWORD colour; BYTE touched; };
    const Case cases[] = {
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFF, 0xFF000000, 0xFF},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 0xFF, 0xFFFF8000, 0xFF},
        {DT_LEFT | DT_TOP, 0xFF, 0xFF2040C0, 0xFF},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0x80, 0xFF000000, 0x80},
        {DT_LEFT | DT_TOP, 0xFF, 0x80000000, 0x80},
    };
    for (const Case& k : cases) {
        IDMCanvas* c = Make(200, 80);
        c->SetTextColor(DMColorValue(k.colour));
        RECT rc = {10, 10, 190, 70};
        RECT placed = Placement(c, L"Hello, Wg", rc, k.format);
        ASSERT_EQ(DM_ECODE_OK, c->DrawText(L"Hello, Wg", -1, &rc, k.format, k.alpha));
        int drawn = 0;
        EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
            if (v == 0)
                return true;
            ++drawn;
            // Compares alpha alone, since smoothed glyph edges vary in colour. Alpha must be the
            // same at the edges as in the middle of a stroke.
            return Alpha(v) == k.touched && In(placed, x, y);
        })) << "format 0x" << std::hex << k.format;
        EXPECT_GT(drawn, 20) << "format 0x" << std::hex << k.format;
        // Without DT_CALCRECT the caller's rectangle is input only, although DrawText takes it
        // through a non-const pointer in the platform's own call.
        RECT unchanged = {10, 10, 190, 70};
        EXPECT_TRUE(EqualRect(&rc, &unchanged));
    }
}

TEST_F(CanvasDraw, DrawTextKeepsAnOpaqueBackgroundOpaque)
{
    IDMCanvas* c = Make(120, 40);
    RECT all = {0, 0, 120, 40};
    c->ClearRect(&all, DMColorValue(0xFF3060A0));
    c->SetTextColor(DMColorValue(0xFFFFFFFF));
    RECT rc = {0, 0, 120, 40};
    RECT placed = Placement(c, L"Quick", rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ASSERT_EQ(DM_ECODE_OK, c->DrawText(L"Quick", 5, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    int drawn = 0;
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
        if (v == 0xFF3060A0u)
            return true;
        ++drawn;
        // GDI text output does not maintain the alpha byte of a 32-bit bitmap, so the canvas has
        // to see to it that glyph pixels over an opaque background end up opaque again.
        return Alpha(v) == 0xFF && In(placed, x, y);
    }));
    EXPECT_GT(drawn, 10);
}

TEST_F(CanvasDraw, DrawTextEdgeCases)
{
    IDMCanvas* c = Make(100, 30);
    RECT rc = {0, 0, 100, 30};
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawText(L"", -1, &rc, 0));
    // A length of 0 means no text and fails, unlike -1, which means up to the terminator.
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawText(L"abc", 0, &rc, 0));
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawText(nullptr, -1, &rc, 0));
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawText(L"abc", -1, nullptr, 0));
    RECT flat = {0, 0, 0, 30};
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawText(L"abc", -1, &flat, 0));

    // DT_CALCRECT only measures: the rect gets the text's size, the canvas stays clear.
    RECT calc = {5, 5, 100, 30};
    // Starts at (5, 5) to show that the measured size is added to the rectangle's left and top,
    // which stay where they are.
    ASSERT_EQ(DM_ECODE_OK, c->DrawText(L"abc", -1, &calc, DT_CALCRECT | DT_SINGLELINE));
    SIZE sz = {};
    c->MeasureText(L"abc", -1, &sz);
    EXPECT_EQ(5 + sz.cx, calc.right);
    EXPECT_EQ(5 + sz.cy, calc.bottom);
    EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0; }));
    EXPECT_EQ(0, SaveDepth(c));

    EXPECT_EQ(DM_ECODE_FAIL, c->MeasureText(nullptr, -1, &sz));
    EXPECT_EQ(DM_ECODE_FAIL, c->MeasureText(L"abc", -1, nullptr));
    SIZE two = {};
    // The explicit length must stop the measure after two characters, giving the width of "ab" and
    // not of the whole string.
    c->MeasureText(L"abcdef", 2, &two);
    SIZE ab = {};
    c->MeasureText(L"ab", -1, &ab);
    EXPECT_EQ(ab.cx, two.cx);
}

// Formats the platform must never see from the canvas: DT_MODIFYSTRING would write the
// shortened text into the caller's buffer (past its end when the ellipsis is longer than the
// text), and two ellipsis flags abort the process in a rectangle narrower than a character.
TEST_F(CanvasDraw, DrawTextNeitherWritesIntoTheTextNorPassesTwoEllipses)
{
    IDMCanvas* c = Make(60, 20);
    const UINT formats[] = {
        DT_MODIFYSTRING | DT_END_ELLIPSIS, DT_MODIFYSTRING | DT_PATH_ELLIPSIS | DT_SINGLELINE,
        DT_MODIFYSTRING | DT_WORD_ELLIPSIS | DT_CALCRECT, DT_END_ELLIPSIS | DT_PATH_ELLIPSIS,
        DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS | DT_WORDBREAK, DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_CALCRECT,
    };
    // Texts whose blocks the ellipsis overflows, and a path that a path ellipsis shortens.
    const wchar_t* const texts[] = {L"W", L"Wi", L"WWWWW", L"C:\\dir\\sub\\file.txt"};
    for (UINT format : formats) {
        for (const wchar_t* text : texts) {
            // Widths down to one pixel, too narrow for a character, force the ellipsis handling
            // that could overrun the text or abort.
            for (int width : {1, 3, 12}) {
                // A new string for each combination, so that a change made under one format cannot
                // carry over into the next check.
                DMString s(text);
                RECT rc = {0, 0, width, 20};
                // The result is deliberately not checked: what matters is that the text and the
                // heaps come through intact.
                c->DrawText(s, s.GetLength(), &rc, format);
                EXPECT_STREQ(text, (const wchar_t*)s) << std::hex << format << " width " << std::dec << width;
                // An assertion that ends the test, because later results mean nothing once a heap
                // is damaged.
                ASSERT_TRUE(wintool::AllHeapsValid()) << std::hex << format << " width " << std::dec << width;
            }
        }
    }
}

TEST_F(CanvasDraw, TextOutDrawsInsideItsExtent)
{
    IDMCanvas* c = Make(100, 40);
    c->SetTextColor(DMColorValue(0xFF00C000));
    SIZE sz = {};
    c->MeasureText(L"Text", -1, &sz);
    ASSERT_EQ(DM_ECODE_OK, c->TextOut(L"Text", -1, 7, 5));
    // TextOut takes a position and no rectangle, so the measured size placed at (7, 5) gives the
    // area the glyphs may touch.
    RECT ext = {7, 5, 7 + sz.cx, 5 + sz.cy};
    int drawn = 0;
    EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
        if (v == 0)
            return true;
        ++drawn;
        return Alpha(v) == 0xFF && In(ext, x, y);
    }));
    EXPECT_GT(drawn, 10);
    EXPECT_EQ(DM_ECODE_FAIL, c->TextOut(L"", -1, 7, 5));
    EXPECT_EQ(DM_ECODE_FAIL, c->TextOut(nullptr, -1, 7, 5));
    EXPECT_EQ(DM_ECODE_FAIL, c->TextOut(L"Text", -1, 200, 5)) << "outside the clip box";
}

// The temporary surface of DrawText is bounded: 2,000 x 2,000 pixels draw, one more row or
// column does not.
TEST_F(CanvasDraw, DrawTextAreaLimit)
{
    IDMCanvas* c = Make(200, 200);
    LOGFONTW lf = {};
    // A positive height asks for the height of the character cell, so a few lines of this font are
    // enough to pass 2,100 pixels.
    lf.lfHeight = 300;
    wcscpy(lf.lfFaceName, L"Arial");
    IDMFont* big = nullptr;
    ASSERT_EQ(DM_ECODE_OK, render.CreateFont(&lf, &big));
    c->SelectObject(big);
    big->Release();

    // Lines wide and many enough that the text is larger than every rect below.
    std::wstring text;
    RECT m = {};
    for (int lines = 1; lines < 40; ++lines) {
        text += L"WWWWWWWWWWWWWWWWWWWW\n";
        m = {0, 0, 0, 0};
        // Measuring works from an empty rectangle, which a drawing call refuses. The result is not
        // looked at here; the two assertions after the loop catch a measure that failed.
        c->DrawText(text.c_str(), -1, &m, DT_CALCRECT);
        if (m.right > 2100 && m.bottom > 2100)
            break;
    }
    // The text must exceed the rectangles both ways, so that the rectangles set the surface's
    // size; smaller text could stay below the limit and the failures expected below would not
    // come.
    ASSERT_GT(m.right, 2100);
    ASSERT_GT(m.bottom, 2100);

    // The canvas is 200 x 200, yet one more row or column than this fails: the limit applies to
    // the text's area, not to the part that would be visible.
    RECT fits = {0, 0, 2000, 2000};
    EXPECT_EQ(DM_ECODE_OK, c->DrawText(text.c_str(), -1, &fits, DT_LEFT | DT_TOP));
    EXPECT_FALSE(AllPixels(c, [](int, int, DWORD v) { return v == 0; })) << "the text shows";
    RECT wider = {0, 0, 2001, 2000}, taller = {0, 0, 2000, 2001};
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawText(text.c_str(), -1, &wider, DT_LEFT | DT_TOP));
    EXPECT_EQ(DM_ECODE_FAIL, c->DrawText(text.c_str(), -1, &taller, DT_LEFT | DT_TOP));
    EXPECT_EQ(0, SaveDepth(c));
}
