// The region object: the combine modes (the rect is the first operand except for RGN_DIFF),
// the queries, and reading the rectangles back with every kind of count.
#include <gtest/gtest.h>

#include "DMRegionImpl.h"
#include "DMRenderImpl.h"

#include <vector>

using namespace DM;

// RECT lives in the global namespace, so its operators do too.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static ::std::ostream& operator<<(::std::ostream& os, const RECT& r)
{
    // Lets gtest print the four edges of a RECT when a comparison fails, instead of its raw bytes.
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

class RegionTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so the tests use rgn without checking
    // it. TearDown still runs in that case, hence its null check.
    void SetUp() override { ASSERT_EQ(DM_ECODE_OK, render.CreateRegion(&rgn)); }
    void TearDown() override
    {
        if (rgn)
            rgn->Release();
    }

    bool Has(int x, int y)
    {
        POINT pt = {x, y};
        return rgn->ContainsPoint(&pt);
    }
    RECT Box()
    {
        // The edges start at -1, so a GetBox that writes nothing cannot match an expected box.
        RECT rc = {-1, -1, -1, -1};
        rgn->GetBox(&rc);
        return rc;
    }
    int RectCount()
    {
        int n = -1;
        EXPECT_EQ(DM_ECODE_OK, rgn->GetRectCount(&n));
        return n;
    }

    DMRenderImpl render;
    IDMRegion* rgn = nullptr;
};

TEST_F(RegionTest, NewAndClearedRegionsAreEmpty)
{
    EXPECT_TRUE(rgn->IsEmpty());
    RECT rc;
    // GetBox answers with a GDI region type, not a DM code: NULLREGION for an empty region and
    // ERROR when there is nowhere to write.
    EXPECT_EQ(NULLREGION, rgn->GetBox(&rc));
    EXPECT_EQ(ERROR, rgn->GetBox(nullptr));
    EXPECT_EQ(0, RectCount());
    RECT r = {10, 10, 20, 20};
    ASSERT_TRUE(rgn->CombineRect(&r, RGN_OR));
    EXPECT_FALSE(rgn->IsEmpty());
    // The region is empty afterwards although the answer is not DM_ECODE_OK, so this result must
    // not be tested as a DM code.
    EXPECT_NE(DM_ECODE_OK, rgn->Clear());
    EXPECT_TRUE(rgn->IsEmpty());
    EXPECT_FALSE(Has(15, 15));
    EXPECT_FALSE(rgn->CombineRect(nullptr, RGN_OR));
}

// The region (0, 0, 100, 100) combined with the rect (50, 50, 150, 150); sample points in the
// part only the region has, the shared part, and the part only the rect has.
TEST_F(RegionTest, CombineModes)
{
    struct Case
    {
        const char* name;
        int mode;
        bool regionOnly, shared, rectOnly;
        RECT box;
        int rects;
    };
    // GDI splits a region into horizontal bands, which gives the counts. OR has three: 0 to 100
    // wide at the top, 0 to 150 in the middle, 50 to 150 at the bottom. XOR has four, since its
    // middle band loses the shared part and falls into two pieces. DIFF has two: the full width
    // above y = 50 and the left half below.
    const Case cases[] = {
        {"AND", RGN_AND, false, true, false, {50, 50, 100, 100}, 1},
        {"OR", RGN_OR, true, true, true, {0, 0, 150, 150}, 3},
        {"XOR", RGN_XOR, true, false, true, {0, 0, 150, 150}, 4},
        {"DIFF", RGN_DIFF, true, false, false, {0, 0, 100, 100}, 2},
        {"COPY", RGN_COPY, false, true, true, {50, 50, 150, 150}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT base = {0, 0, 100, 100};
        RECT r = {50, 50, 150, 150};
        // COPY replaces whatever the previous case left, so the cases do not depend on their
        // order.
        ASSERT_TRUE(rgn->CombineRect(&base, RGN_COPY));
        ASSERT_TRUE(rgn->CombineRect(&r, c.mode));
        EXPECT_EQ(c.regionOnly, Has(10, 10));
        EXPECT_EQ(c.shared, Has(75, 75));
        EXPECT_EQ(c.rectOnly, Has(140, 140));
        // This point lies inside the bounding box of OR and XOR but in neither shape, so
        // ContainsPoint has to look at the rectangles and not at the box.
        EXPECT_FALSE(Has(140, 10)) << "in neither";
        EXPECT_EQ(c.box, Box());
        EXPECT_EQ(c.rects, RectCount());
    }
}

TEST_F(RegionTest, DiffRemovesTheRectFromTheRegion)
{
    RECT base = {0, 0, 100, 100};
    RECT left = {0, 0, 50, 100};
    rgn->CombineRect(&base, RGN_OR);
    rgn->CombineRect(&left, RGN_DIFF);
    // The order of the operands matters: 0 to 100 without 0 to 50 leaves the right half, whereas
    // the rect without the region would leave nothing.
    EXPECT_EQ((RECT{50, 0, 100, 100}), Box());
    EXPECT_EQ(1, RectCount());
    // Removing everything leaves an empty region.
    rgn->CombineRect(&base, RGN_DIFF);
    EXPECT_TRUE(rgn->IsEmpty());
}

TEST_F(RegionTest, QueriesAndOffset)
{
    RECT base = {10, 20, 30, 40};
    rgn->CombineRect(&base, RGN_OR);
    // The first rect shares exactly one pixel with the region, (29, 39), the last one inside it.
    // The second starts at x = 30, where the region ends.
    RECT touching = {29, 39, 50, 50}, beside = {30, 20, 50, 40};
    EXPECT_TRUE(rgn->IntersectsRect(&touching));
    EXPECT_FALSE(rgn->IntersectsRect(&beside)) << "right edge is exclusive";
    EXPECT_FALSE(rgn->IntersectsRect(nullptr));
    EXPECT_FALSE(rgn->ContainsPoint(nullptr));

    // The point is a distance, not a new position: the left edge goes from 10 to 15 and the top
    // from 20 to 0.
    POINT d = {5, -20};
    EXPECT_EQ(SIMPLEREGION, rgn->Offset(&d));
    EXPECT_EQ((RECT{15, 0, 35, 20}), Box());
    EXPECT_EQ(SIMPLEREGION, rgn->GetBox(&base));
}

TEST_F(RegionTest, GetRectsWithEveryKindOfCount)
{
    // Two rectangles: an L of (0, 0, 10, 5) over (0, 5, 20, 10).
    RECT a = {0, 0, 10, 5}, b = {0, 5, 20, 10};
    // The rects meet at y = 5 but differ in width, so GDI cannot merge them into one and they are
    // read back from top to bottom.
    rgn->CombineRect(&a, RGN_OR);
    rgn->CombineRect(&b, RGN_OR);
    ASSERT_EQ(2, RectCount());

    const RECT sentinel = {0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A};
    // As long as the largest count that has to succeed, so entries written past the region's own
    // rectangles can be seen.
    std::vector<RECT> buf(12, sentinel);

    EXPECT_EQ(DM_ECODE_FAIL, rgn->GetRects(buf.data(), -1));
    EXPECT_EQ(DM_ECODE_FAIL, rgn->GetRects(buf.data(), 0x7FFFFFFF)) << "32 + 16 x count overflows";
    // 0x08000000 x 16 = 0x80000000, the smallest count whose rectangles alone no longer fit a
    // signed 32-bit size.
    EXPECT_EQ(DM_ECODE_FAIL, rgn->GetRects(buf.data(), 0x08000000));
    EXPECT_EQ(DM_ECODE_FAIL, rgn->GetRects(nullptr, 2));
    EXPECT_EQ(DM_ECODE_FAIL, rgn->GetRects(buf.data(), 1)) << "more rectangles than fit";
    EXPECT_EQ(sentinel, buf[0]) << "nothing copied on failure";

    // Exactly the region's count, a few more (the stack buffer) and many more (the heap):
    // only the region's own rectangles are written.
    for (int count : {2, 5, 12}) {
        SCOPED_TRACE(count);
        std::fill(buf.begin(), buf.end(), sentinel);
        EXPECT_EQ(DM_ECODE_OK, rgn->GetRects(buf.data(), count));
        EXPECT_EQ(a, buf[0]);
        EXPECT_EQ(b, buf[1]);
        for (int i = 2; i < 12; ++i)
            EXPECT_EQ(sentinel, buf[i]) << i;
    }

    rgn->Clear();
    RECT one = {1, 2, 3, 4};
    rgn->CombineRect(&one, RGN_OR);
    EXPECT_EQ(1, RectCount());
    // A count of 0 fails as long as the region has a rectangle; the same call succeeds below once
    // the region is empty.
    EXPECT_EQ(DM_ECODE_FAIL, rgn->GetRects(buf.data(), 0));
    EXPECT_EQ(DM_ECODE_OK, rgn->GetRects(buf.data(), 1));
    EXPECT_EQ(one, buf[0]);

    rgn->Clear();
    std::fill(buf.begin(), buf.end(), sentinel);
    EXPECT_EQ(DM_ECODE_OK, rgn->GetRects(buf.data(), 0)) << "an empty region has nothing to copy";
    EXPECT_EQ(DM_ECODE_OK, rgn->GetRects(buf.data(), 3));
    EXPECT_EQ(sentinel, buf[0]);
}

} // namespace
