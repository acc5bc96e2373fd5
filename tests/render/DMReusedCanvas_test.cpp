// A kept canvas hands itself out again as a new canvas of the size asked for would be.
#include "CanvasFixture.h"
#include "DMReusedCanvas.h"

using namespace DM;
using canvas_test::CanvasTest;

namespace {

class ReusedCanvas : public CanvasTest
{
};

} // namespace

TEST_F(ReusedCanvas, EachGetLooksLikeANewCanvas)
{
    DMReusedCanvas kept;
    EXPECT_EQ(nullptr, kept.Get(nullptr, 10, 10)) << "nothing kept and no factory";

    IDMCanvas* first = kept.Get(&render, 10, 8);
    ASSERT_TRUE(first);
    for (int round = 0; round < 3; ++round) {
        // What a user leaves behind: pixels, a moved viewport, a text colour.
        RECT all = {0, 0, 10, 8};
        first->ClearRect(&all, DMColorValue(0x80FF00FF));
        first->SetViewportOrg(-3, 4);
        first->SetTextColor(DMColorValue(0xFF123456));

        const SIZE sizes[] = {{10, 8}, {6, 12}, {10, 8}};
        IDMCanvas* c = kept.Get(&render, sizes[round].cx, sizes[round].cy);
        ASSERT_TRUE(c);
        EXPECT_EQ(first, c) << "the same canvas, resized where needed";
        SIZE sz = {};
        c->GetSize(&sz);
        EXPECT_EQ(sizes[round].cx, sz.cx);
        EXPECT_EQ(sizes[round].cy, sz.cy);
        EXPECT_TRUE(AllPixels(c, [](int, int, DWORD v) { return v == 0; })) << "round " << round;
        POINT org = {1, 1};
        c->GetViewportOrg(&org);
        EXPECT_EQ(0, org.x);
        EXPECT_EQ(0, org.y);
        EXPECT_EQ(0xFF000000u, c->GetTextColor().ToDWORD());
        RECT box = {};
        c->GetClipBox(&box);
        EXPECT_EQ(sz.cx, box.right);
        EXPECT_EQ(sz.cy, box.bottom);
    }
    // A size no canvas can have: a new canvas without pixels, as the factory makes it.
    IDMCanvas* none = kept.Get(&render, 0, 5);
    ASSERT_TRUE(none);
    EXPECT_EQ(nullptr, none->GetPixelBits());
    kept.Release();
}
