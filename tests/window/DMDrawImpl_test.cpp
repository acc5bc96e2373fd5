// The paint engine: invalid areas, the rectangles it renders, the drawing order seen through
// recording controls, cached controls, and the pixels it leaves in the canvas.
#include "DMDrawImpl.h"

#include <string>
#include <vector>

#include "DrawTestHost.h"

namespace wintest {

namespace {

// Gives the pending rectangles as text in the order the engine lists them, so a comparison checks
// the order too. It also checks that the returned number is the number of rectangles in the array.
std::vector<std::string> Rects(IDMDraw* d)
{
    DMArrayT<RECT> arr;
    int n = d->GetInvalidateRects(&arr);
    std::vector<std::string> out;
    for (int i = 0; i < arr.GetCount(); i++)
        out.push_back(Str(arr[i]));
    EXPECT_EQ((int)out.size(), n);
    return out;
}

using V = std::vector<std::string>;

} // namespace

TEST_F(DrawEngine, IdentityAndCanvas)
{
    EXPECT_STREQ(L"DMDrawImpl", engine->GetClassName());
    EXPECT_EQ(REGTYPE_DRAW, engine->GetRegType());
    // Class names are compared without regard to case, and both the interface and the
    // implementation answer.
    EXPECT_TRUE(engine->IsClass(L"idmdraw"));
    EXPECT_TRUE(engine->IsClass(L"DMDRAWIMPL"));
    EXPECT_FALSE(engine->IsClass(L"IDMRender"));
    EXPECT_EQ(DM_ECODE_FAIL, engine->GetCanvas(nullptr));
    SIZE sz;
    EXPECT_EQ(DM_ECODE_OK, Canvas()->GetSize(&sz));
    EXPECT_EQ(400, sz.cx);
    EXPECT_EQ(300, sz.cy);
}

TEST_F(DrawEngine, InvalidationSequencesAndTheRectanglesAnswered)
{
    // With null set, nullptr is passed, which means the whole canvas, and rc is not used.
    struct Step {
        bool null;
        RECT rc;
        int mode;
    };
    // single is the expected IsSingleRect, which says how the engine keeps the area and not how
    // many rectangles it answers: it can be false although one rectangle comes out.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool single;
        V rects;
    };
    // The canvas has 400 x 300 = 120000 pixels. In the case with the small box, the box
    // (0,0,210,210) covers 44100 of them and the pieces stay apart; in the next, the box is the
    // whole canvas and is answered in their place.
    const Case cases[] = {
        {"whole area", {{true, {}, RGN_OR}}, true, {"(0,0,400,300)"}},
        {"negative corner clamps to 0", {{false, {-5, -5, 10, 10}, RGN_COPY}}, true, {"(0,0,10,10)"}},
        {"inside the pending one",
         {{true, {}, RGN_OR}, {false, {0, 0, 100, 100}, RGN_COPY}, {false, {10, 10, 20, 20}, RGN_OR}},
         true,
         {"(0,0,100,100)"}},
        {"covering the pending one",
         {{false, {10, 10, 20, 20}, RGN_COPY}, {false, {0, 0, 100, 100}, RGN_OR}},
         true,
         {"(0,0,100,100)"}},
        {"two apart, box small: the region's rectangles",
         {{false, {0, 0, 100, 100}, RGN_COPY}, {false, {10, 10, 20, 20}, RGN_OR}, {false, {200, 200, 210, 210}, RGN_OR}},
         false,
         {"(0,0,100,100)", "(200,200,210,210)"}},
        {"two apart, box nearly the canvas: the box",
         {{false, {0, 0, 100, 100}, RGN_COPY}, {false, {350, 250, 400, 300}, RGN_OR}},
         false,
         {"(0,0,400,300)"}},
        {"first invalidation with mode 2 works with the region", {{false, {5, 5, 15, 15}, RGN_OR}}, false, {"(5,5,15,15)"}},
        {"an empty rectangle sets nothing pending", {{false, {30, 30, 30, 40}, RGN_OR}}, false, {}},
    };
    for (const Case& c : cases) {
        // Each case needs a new engine, because the single-rectangle flag outlasts a render and
        // would carry over.
        DMSmartPtrT<DMDrawImpl> d(new DMDrawImpl);
        d->ResizeCanvas(400, 300);
        for (const Step& s : c.steps)
            EXPECT_EQ(DM_ECODE_OK, d->InvalidateRect(0, s.null ? nullptr : &s.rc, s.mode)) << c.what;
        EXPECT_EQ(c.single, d->IsSingleRect()) << c.what;
        EXPECT_EQ(!c.rects.empty(), d->IsPending()) << c.what;
        EXPECT_EQ(c.rects, Rects(d)) << c.what;
    }

    // Ten rectangles are too many to draw apart: the box.
    DMSmartPtrT<DMDrawImpl> d(new DMDrawImpl);
    d->ResizeCanvas(400, 300);
    for (int i = 0; i < 10; i++) {
        // The last square ends at 9 * 20 + 5 = 185. The box (0,0,185,185) is smaller than the one
        // whose two pieces stayed apart above, so its size alone does not decide.
        RECT rc = {i * 20, i * 20, i * 20 + 5, i * 20 + 5};
        d->InvalidateRect(0, &rc, RGN_OR);
    }
    EXPECT_EQ(V({"(0,0,185,185)"}), Rects(d));
}

TEST_F(DrawEngine, RenderAnswersAndFlagSurvivesRenders)
{
    EXPECT_EQ(DM_ECODE_FAIL, engine->Render(nullptr)); // nothing pending
    DMSmartPtrT<DUIWindow> root = Tree(L"<logwnd name=\"root\"/>");
    engine->InvalidateRect(0, nullptr, RGN_OR);
    EXPECT_EQ(DM_ECODE_OK, engine->Render(root));
    // A render uses up the pending area, so a second one in a row has nothing to do and fails.
    EXPECT_FALSE(engine->IsPending());
    EXPECT_EQ(DM_ECODE_FAIL, engine->Render(root));
    EXPECT_EQ(V(), Rects(engine));

    // After a render the first invalidation becomes the pending rectangle.
    RECT a = {50, 60, 70, 80};
    engine->InvalidateRect(0, &a, RGN_OR);
    EXPECT_EQ(V({"(50,60,70,80)"}), Rects(engine));
    // Fragmented, then rendered: the flag stays clear until a whole-area invalidation.
    RECT b = {300, 200, 310, 210};
    // The second rectangle lies apart from the first, so the engine changes over to a region and
    // clears the flag.
    engine->InvalidateRect(0, &b, RGN_OR);
    EXPECT_FALSE(engine->IsSingleRect());
    engine->Render(root);
    engine->InvalidateRect(0, &a, RGN_OR);
    // Only one rectangle is pending here, yet the flag is still clear, since rendering does not
    // set it again.
    EXPECT_FALSE(engine->IsSingleRect());
    engine->Render(root);
    engine->InvalidateRect(0, nullptr, RGN_OR);
    EXPECT_TRUE(engine->IsSingleRect());
    Destroy(root);
}

TEST_F(DrawEngine, DrawingOrderEraseChildrenThenNonClient)
{
    DMSmartPtrT<DUIWindow> root = Tree(
        L"<logwnd name=\"root\"><logwnd name=\"a\" pos=\"0,0,200,150\"><logwnd name=\"a1\" pos=\"10,10,50,50\"/>"
        L"</logwnd><logwnd name=\"b\" pos=\"100,100,300,250\"/>"
        L"<logwnd name=\"h\" bvisible=\"0\" pos=\"0,0,400,300\"><logwnd name=\"h1\" pos=\"0,0,10,10\"/></logwnd>"
        L"</logwnd>");
    engine->InvalidateRect(0, nullptr, RGN_OR);
    // Emptied only after the tree is built and the area set, so that the log holds just this
    // render.
    g_log.clear();
    EXPECT_EQ(DM_ECODE_OK, engine->Render(root));
    // Later siblings over earlier ones; the non-client paint over the children; the hidden
    // subtree is not visited.
    EXPECT_EQ(V({"root:E", "root:P", "a:E", "a:P", "a1:E", "a1:P", "a1:N", "a:N", "b:E", "b:P", "b:N", "root:N"}),
              g_log);

    // A repaint of a1 alone: controls outside the area are skipped with their subtrees.
    g_log.clear();
    DUIWindow* a1 = root->FindChildByName(L"a1");
    a1->Invalidate();
    EXPECT_EQ(V({"(10,10,50,50)"}), Rects(engine));
    engine->Render(root);
    // b begins at (100,100), outside the 40 x 40 area, and is missing. The ancestors of a1 are
    // still drawn in full, because the area lies within them.
    EXPECT_EQ(V({"root:E", "root:P", "a:E", "a:P", "a1:E", "a1:P", "a1:N", "a:N", "root:N"}), g_log);
    Destroy(root);
}

TEST_F(DrawEngine, NonClientOnlyWhenClientMissesTheArea)
{
    // c's client area starts 20 pixels in; an area in its frame reaches its non-client paint
    // and its children, not its erase and paint.
    DMSmartPtrT<DUIWindow> root = Tree(
        L"<logwnd name=\"root\"><logwnd name=\"c\" ncmargin=\"20,20,20,20\" pos=\"100,100,200,200\">"
        L"<logwnd name=\"k\" pos=\"0,0,100,100\"/></logwnd></logwnd>");
    DUIWindow* k = root->FindChildByName(L"k");
    // k is placed in c's client area, clipped by the ancestors.
    RECT rk = k->GetWindowRectRef();
    // c spans 100 to 200 and its margin of 20 leaves 120 to 180 as client area. k asks for 100
    // pixels from 120 on, which would end at 220, and is cut off at 180.
    ASSERT_EQ(Str(120, 120, 180, 180), Str(rk));
    engine->InvalidateRect(0, nullptr, RGN_OR);
    // This full render leaves nothing pending, so the frame rectangle is the only area of the
    // second one.
    engine->Render(root);
    g_log.clear();
    RECT frame = {100, 100, 110, 110};
    engine->InvalidateRect(0, &frame, RGN_OR);
    engine->Render(root);
    // The area ends at 110, before the client area starts at 120, so c shows only its non-client
    // paint and k does not appear.
    EXPECT_EQ(V({"root:E", "root:P", "c:N", "root:N"}), g_log);
    Destroy(root);
}

TEST_F(DrawEngine, ClearsTheAreaAndPaintsBackgrounds)
{
    DMSmartPtrT<DUIWindow> root =
        Tree(L"<logwnd name=\"root\"><logwnd name=\"red\" clrbg=\"#ff0000ff\" pos=\"10,10,60,60\"/></logwnd>");
    IDMCanvas* c = Canvas();
    RECT all = {0, 0, 400, 300};
    // Fills the canvas with opaque green first, so that each pixel tells whether it was painted,
    // cleared to 0 or left alone.
    c->ClearRect(&all, DMColorValue(0xFF00FF00));
    RECT area = {0, 0, 100, 100};
    engine->InvalidateRect(0, &area, RGN_COPY);
    engine->Render(root);
    // The markup writes colours with alpha last, #ff0000ff, while a pixel reads with alpha first,
    // 0xFFFF0000. Right and bottom edges are exclusive: 59 is still red, 60 is not.
    EXPECT_EQ(0xFFFF0000u, Pixel(c, 10, 10));
    EXPECT_EQ(0xFFFF0000u, Pixel(c, 59, 59));
    EXPECT_EQ(0u, Pixel(c, 60, 60));    // cleared: nothing draws there
    EXPECT_EQ(0u, Pixel(c, 99, 5));
    EXPECT_EQ(0xFF00FF00u, Pixel(c, 100, 5));   // outside the area
    Destroy(root);
}

TEST_F(DrawEngine, FragmentedAreaIsDrawnPieceByPiece)
{
    DMSmartPtrT<DUIWindow> root = Tree(
        L"<logwnd name=\"root\"><logwnd name=\"p\" clrbg=\"#0000ffff\" pos=\"0,0,20,20\"/>"
        L"<logwnd name=\"mid\" clrbg=\"#00ff00ff\" pos=\"40,40,60,60\"/>"
        L"<logwnd name=\"q\" clrbg=\"#0000ffff\" pos=\"80,80,100,100\"/></logwnd>");
    IDMCanvas* c = Canvas();
    engine->InvalidateRect(0, nullptr, RGN_OR);
    // Uses up what is pending, so that only p and q make up the area of the render under test.
    engine->Render(root);
    RECT all = {0, 0, 400, 300};
    c->ClearRect(&all, DMColorValue(0xFF123456));
    g_log.clear();
    g_canvases.clear();
    root->FindChildByName(L"p")->Invalidate();
    root->FindChildByName(L"q")->Invalidate();
    // The pieces cover 400 pixels each and their box 10000, so they are kept apart and not joined.
    EXPECT_EQ(V({"(0,0,20,20)", "(80,80,100,100)"}), Rects(engine));
    // The tree is walked once for each piece, which is why root appears twice in the log, each
    // time with only the control that lies in that piece.
    engine->Render(root);
    // mid lies between the pieces and is not drawn.
    EXPECT_EQ(V({"root:E", "root:P", "p:E", "p:P", "p:N", "root:N", "root:E", "root:P", "q:E", "q:P", "q:N", "root:N"}),
              g_log);
    // The controls never paint on the engine's own canvas here; the pixel checks below show that
    // the result is copied there afterwards.
    for (IDMCanvas* used : g_canvases)
        EXPECT_NE(c, used);   // temporary canvases
    EXPECT_EQ(0xFF0000FFu, Pixel(c, 0, 0));
    EXPECT_EQ(0xFF0000FFu, Pixel(c, 99, 99));
    EXPECT_EQ(0xFF123456u, Pixel(c, 50, 50));   // untouched
    Destroy(root);
}

TEST_F(DrawEngine, CachedControlIsPaintedOnceThenCopied)
{
    DMSmartPtrT<DUIWindow> root = Tree(
        L"<logwnd name=\"root\"><logwnd name=\"k\" bcache=\"1\" clrbg=\"#ff0000ff\" pos=\"10,10,60,60\"/></logwnd>");
    DUIWindow* k = root->FindChildByName(L"k");
    ASSERT_TRUE(k->IsCached());
    IDMCanvas* c = Canvas();
    engine->InvalidateRect(0, nullptr, RGN_OR);
    g_log.clear();
    engine->Render(root);
    EXPECT_EQ(V({"root:E", "root:P", "k:E", "k:P", "k:N", "root:N"}), g_log);
    EXPECT_FALSE(k->IsDirty());
    EXPECT_EQ(0xFFFF0000u, Pixel(c, 30, 30));

    g_log.clear();
    engine->InvalidateRect(0, nullptr, RGN_OR);
    engine->Render(root);
    // The erase and paint of k are missing because its picture comes from the cache. Its
    // non-client paint is not part of that picture and runs each time.
    EXPECT_EQ(V({"root:E", "root:P", "k:N", "root:N"}), g_log);
    // A render clears its area first, so this red cannot be left over from the first one.
    EXPECT_EQ(0xFFFF0000u, Pixel(c, 30, 30));   // copied from the cache
    Destroy(root);
}

TEST_F(DrawEngine, BackgroundAndForegroundWalks)
{
    DMSmartPtrT<DUIWindow> root = Tree(
        L"<logwnd name=\"root\"><logwnd name=\"a\" pos=\"0,0,100,100\"><logwnd name=\"a1\" pos=\"0,0,50,50\"/>"
        L"<logwnd name=\"a2\" pos=\"0,0,50,50\"/></logwnd><logwnd name=\"b\" pos=\"0,0,100,100\"/></logwnd>");
    DUIWindow* a1 = root->FindChildByName(L"a1");
    DMSmartPtrT<IDMRegion> rgn;
    DMSmartPtrT<DMBase> holder;
    app->GetDefaultObject(&holder, REGTYPE_RENDER);
    // The region comes from the default render object, which is looked up as a DMBase and has to
    // be cast to the interface that can create one.
    dynamic_cast<IDMRender*>(holder.get())->CreateRegion(&rgn);
    RECT rc = {0, 0, 50, 50};

    // RGN_COPY replaces the content of the region, so each of the three walks starts from the same
    // 50 x 50 area, whatever the one before did with it.
    rgn->CombineRect(&rc, RGN_COPY);
    g_log.clear();
    // Leaves out a1 and also a2, its later sibling under the same parent, although both lie in the
    // area.
    EXPECT_EQ(DM_ECODE_OK, engine->DrawBackground(Canvas(), rgn, a1));
    // Below a1: its ancestors' erase and paint; the ancestors' non-client paint and their later
    // siblings as well.
    EXPECT_EQ(V({"root:E", "root:P", "a:E", "a:P", "a:N", "b:E", "b:P", "b:N", "root:N"}), g_log);

    rgn->CombineRect(&rc, RGN_COPY);
    g_log.clear();
    // Starts behind a1, so the erase and paint of root and a, which belong below it, do not
    // appear; their non-client paint does.
    EXPECT_EQ(DM_ECODE_OK, engine->DrawForeground(Canvas(), rgn, a1));
    EXPECT_EQ(V({"a2:E", "a2:P", "a2:N", "a:N", "b:E", "b:P", "b:N", "root:N"}), g_log);

    // Nothing is drawn after the last control.
    rgn->CombineRect(&rc, RGN_COPY);
    g_log.clear();
    // b is the last control in the tree, so the walk finds nothing to start from and fails; not
    // even root's non-client paint is logged.
    EXPECT_EQ(DM_ECODE_FAIL, engine->DrawForeground(Canvas(), rgn, root->FindChildByName(L"b")));
    EXPECT_EQ(V(), g_log);
    Destroy(root);
}

} // namespace wintest
