// Drawing under a clip: every operation gives, inside the clip, exactly the pixels it gives
// without one, and leaves every pixel outside it as it was; the surfaces the canvas keeps
// between drawings carry nothing from one drawing into the next.
#include "CanvasFixture.h"

#include <string>

using namespace DM;
using canvas_test::CanvasTest;

namespace {

const int kW = 64;
const int kH = 48;

// Noise with every kind of alpha, so that a blend that reads the wrong pixel shows.
DWORD Background(int x, int y)
{
    DWORD v = (DWORD)(x * 2654435761u) ^ (DWORD)(y * 40503u + 977u);
    return v ^ (v >> 13);
}

struct Op
{
    const char* name;
    std::function<void(CanvasTest&, IDMCanvas*)> draw;
    // The drawing's own geometry follows the clip's box (the filled rectangle's edge, a
    // pattern's origin): its reference is drawn under that box.
    bool boxed = false;
};

class CanvasClip : public CanvasTest
{
protected:
    IDMCanvas* WithBackground()
    {
        IDMCanvas* c = Make(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                SetPx(c, x, y, Background(x, y));
        return c;
    }
    void SelectPen(IDMCanvas* c, DWORD argb, int width)
    {
        IDMPen* pen = nullptr;
        render.CreatePen(DMColorValue(argb), PS_SOLID, width, &pen);
        c->SelectObject(pen);
        pen->Release();
    }
    void SelectBrush(IDMCanvas* c, DWORD argb)
    {
        IDMBrush* brush = nullptr;
        render.CreateSolidBrush(DMColorValue(argb), &brush);
        c->SelectObject(brush);
        brush->Release();
    }
    // A 5 x 3 pattern, so that a pattern laid from the wrong origin shows.
    void SelectPatternBrush(IDMCanvas* c)
    {
        IDMBitmap* b = nullptr;
        render.CreateBitmap(&b);
        b->Init(5, 3, nullptr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                b->SetPixel(x, y, DMColorValue(0xFF000000u | (DWORD)(x * 50) << 16 | (DWORD)(y * 120) << 8));
        IDMBrush* brush = nullptr;
        render.CreateBitmapBrush(b, &brush);
        c->SelectObject(brush);
        brush->Release();
        b->Release();
    }

    static std::vector<Op> Ops()
    {
        return {
            {"DrawRectangle", [](CanvasTest& t, IDMCanvas* c) {
                 static_cast<CanvasClip&>(t).SelectPen(c, 0xFF20C040, 3);
                 RECT r = {3, 4, 60, 44};
                 c->DrawRectangle(&r);
             }},
            {"FillRectangle", [](CanvasTest& t, IDMCanvas* c) {
                 static_cast<CanvasClip&>(t).SelectBrush(c, 0x90FF8000);
                 RECT r = {2, 2, 62, 46};
                 c->FillRectangle(&r);
             }, true},
            {"FillRectangle with a pattern", [](CanvasTest& t, IDMCanvas* c) {
                 static_cast<CanvasClip&>(t).SelectPatternBrush(c);
                 RECT r = {1, 3, 61, 45};
                 c->FillRectangle(&r);
             }, true},
            {"FillEllipse with a pattern", [](CanvasTest& t, IDMCanvas* c) {
                 static_cast<CanvasClip&>(t).SelectPatternBrush(c);
                 RECT r = {5, 1, 58, 47};
                 c->FillEllipse(&r);
             }},
            {"FillSolidRect opaque", [](CanvasTest&, IDMCanvas* c) {
                 RECT r = {0, 0, kW, kH};
                 c->FillSolidRect(&r, DMColorValue(0xFF20262E));
             }},
            {"FillSolidRect half", [](CanvasTest&, IDMCanvas* c) {
                 RECT r = {4, 2, 63, 40};
                 c->FillSolidRect(&r, DMColorValue(0x80FF0000));
             }},
            {"ClearRect", [](CanvasTest&, IDMCanvas* c) {
                 RECT r = {1, 1, 63, 47};
                 c->ClearRect(&r, DMColorValue(0x12345678));
             }},
            {"RoundRect outline and fill", [](CanvasTest& t, IDMCanvas* c) {
                 static_cast<CanvasClip&>(t).SelectPen(c, 0xFF0000FF, 2);
                 static_cast<CanvasClip&>(t).SelectBrush(c, 0xC000FF00);
                 RECT r = {6, 5, 57, 43};
                 POINT corner = {15, 11};
                 c->FillRoundRect(&r, &corner);
                 c->DrawRoundRect(&r, &corner);
             }},
            {"Ellipse outline", [](CanvasTest& t, IDMCanvas* c) {
                 static_cast<CanvasClip&>(t).SelectPen(c, 0xFFFFFFFF, 1);
                 RECT r = {2, 3, 61, 46};
                 c->DrawEllipse(&r);
             }},
            {"Polyline", [](CanvasTest& t, IDMCanvas* c) {
                 static_cast<CanvasClip&>(t).SelectPen(c, 0xE0FF00FF, 3);
                 POINT pts[] = {{3, 40}, {20, 3}, {33, 44}, {61, 6}, {50, 45}};
                 c->Polyline(pts, 5);
             }},
            {"Arc and pie", [](CanvasTest& t, IDMCanvas* c) {
                 static_cast<CanvasClip&>(t).SelectPen(c, 0xFF00FFFF, 2);
                 static_cast<CanvasClip&>(t).SelectBrush(c, 0xFF804020);
                 RECT r = {4, 4, 60, 44};
                 c->FillPie(&r, 30, 200);
                 c->DrawArc(&r, 100, 230);
             }, true},
            {"DrawText", [](CanvasTest&, IDMCanvas* c) {
                 c->SetTextColor(DMColorValue(0xFFFFFF00));
                 RECT r = {0, 0, kW, kH};
                 c->DrawText(L"Qorvane 0123 WWW", -1, &r, DT_CENTER | DT_VCENTER | DT_WORDBREAK, 0xFF);
             }},
            {"DrawText half", [](CanvasTest&, IDMCanvas* c) {
                 c->SetTextColor(DMColorValue(0xFF40FF40));
                 RECT r = {2, 2, 62, 46};
                 c->DrawText(L"ab cd ef gh ij kl mn op", -1, &r, DT_WORDBREAK, 0x90);
             }},
            {"TextOut", [](CanvasTest&, IDMCanvas* c) {
                 c->SetTextColor(DMColorValue(0xFF000000));
                 c->TextOut(L"MMMMMMMM", -1, 1, 14, 0xFF);
             }},
        };
    }
};

// A clip, pushed on the canvas; and the pixels it lets through.
struct Clip
{
    const char* name;
    std::vector<RECT> rects;    // united; pushed as one region (one rectangle: PushClipRect)
    RECT exclude;               // then excluded, when not empty
};

std::vector<Clip> Clips()
{
    std::vector<Clip> clips = {
        {"one rectangle", {{10, 7, 41, 30}}, {0, 0, 0, 0}},
        {"three rectangles apart", {{2, 2, 14, 12}, {30, 5, 50, 9}, {20, 30, 63, 47}}, {0, 0, 0, 0}},
        {"a frame", {{0, 0, kW, kH}}, {8, 8, 56, 40}},
    };
    // A checkerboard of 48 squares: more rectangles than the canvas gives surfaces to.
    Clip many = {"a checkerboard", {}, {0, 0, 0, 0}};
    for (int y = 0; y < 6; ++y)
        for (int x = (y & 1); x < 8; x += 2)
            many.rects.push_back({x * 8, y * 8, x * 8 + 8, y * 8 + 8});
    clips.push_back(many);
    return clips;
}

RECT Box(const Clip& clip)
{
    RECT box = clip.rects[0];
    for (const RECT& r : clip.rects)
        UnionRect(&box, &box, &r);
    return box;
}

bool Lets(const Clip& clip, int x, int y)
{
    bool in = false;
    for (const RECT& r : clip.rects)
        in = in || CanvasTest::In(r, x, y);
    return in && !CanvasTest::In(clip.exclude, x, y);
}

void Push(DMRenderImpl& render, IDMCanvas* c, const Clip& clip)
{
    if (clip.rects.size() == 1) {
        c->PushClipRect(&clip.rects[0], RGN_COPY);
    } else {
        IDMRegion* rgn = nullptr;
        render.CreateRegion(&rgn);
        for (const RECT& r : clip.rects)
            rgn->CombineRect(&r, RGN_OR);
        c->PushClipRegion(rgn, RGN_COPY);
        rgn->Release();
    }
    if (!IsRectEmpty(&clip.exclude))
        c->ExcludeClipRect(&clip.exclude);
}

} // namespace

TEST_F(CanvasClip, InsideTheClipAsWithoutItOutsideUntouched)
{
    for (const Op& op : Ops()) {
        for (const Clip& clip : Clips()) {
            IDMCanvas* reference = WithBackground();
            RECT box = Box(clip);
            if (op.boxed)
                reference->PushClipRect(&box);
            op.draw(*this, reference);
            IDMCanvas* c = WithBackground();
            Push(render, c, clip);
            op.draw(*this, c);
            c->PopClip();
            EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
                return v == (Lets(clip, x, y) ? Px(reference, x, y) : Background(x, y));
            })) << op.name << " under " << clip.name;
        }
    }
}

// The same with the viewport moved: the clip and the drawing both move with it.
TEST_F(CanvasClip, AMovedViewportMovesTheClipAndTheDrawing)
{
    const Clip clip = Clips()[1];
    for (const Op& op : Ops()) {
        IDMCanvas* reference = WithBackground();
        RECT box = Box(clip);
        OffsetRect(&box, -7, 5);
        if (op.boxed)
            reference->PushClipRect(&box);
        op.draw(*this, reference);
        IDMCanvas* c = WithBackground();
        c->SetViewportOrg(-7, 5);
        Push(render, c, clip);
        c->SetViewportOrg(0, 0);
        op.draw(*this, c);
        c->PopClip();
        EXPECT_TRUE(AllPixels(c, [&](int x, int y, DWORD v) {
            bool in = Lets(clip, x + 7, y - 5);
            return v == (in ? Px(reference, x, y) : Background(x, y));
        })) << op.name;
    }
}

// One canvas draws everything in turn, its kept surface growing and shrinking between the
// drawings: each drawing gives what it gives on a new canvas.
TEST_F(CanvasClip, KeptSurfacesCarryNothingOver)
{
    IDMCanvas* shared = WithBackground();
    IDMCanvas* expected = WithBackground();
    const RECT all = {0, 0, kW, kH};
    // Each drawing on a new canvas that starts from the pixels so far.
    auto alone = [&](const std::function<void(IDMCanvas*)>& draw) {
        IDMCanvas* c = Make(kW, kH);
        c->BitBlt(expected, 0, 0, &all);
        draw(c);
        expected->BitBlt(c, 0, 0, &all);
    };
    std::vector<Op> ops = Ops();
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < ops.size(); ++i) {
            const Op& op = ops[round ? ops.size() - 1 - i : i];
            op.draw(*this, shared);
            alone([&](IDMCanvas* c) { op.draw(*this, c); });
            // A small drawing right after a large one, into a corner of the surface.
            auto text = [&](IDMCanvas* c) {
                c->SetTextColor(DMColorValue(0xFF102030));
                RECT r = {20 + (int)i, 10, 44, 20 + (int)i};
                c->DrawText(L"x", -1, &r, DT_SINGLELINE, 0xFF);
            };
            text(shared);
            alone(text);
            ASSERT_TRUE(AllPixels(shared, [&](int x, int y, DWORD v) { return v == Px(expected, x, y); }))
                << op.name << " in round " << round;
        }
    }
}
