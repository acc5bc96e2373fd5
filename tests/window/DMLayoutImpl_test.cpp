// The "pos" layout: the rectangles that "pos" and "possize" give inside a parent (the shipped
// layouts' own strings among them), parsing and its failures, the value bounds, the empty
// rectangle rule, and the placement of sibling trees over several passes: random sibling sets
// against a model of the plain pass loop, the attempts a long chain of references costs, and a
// reference cycle in a real host window.
#include <random>

#include "DMDrawImpl.h"
#include "ScreenCapture.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {

class Layout : public WindowApp
{
protected:
    // One child under a root at rcParent; the child's rectangle after the root's layout.
    std::string Place(const RECT& rcParent, const std::wstring& attrs)
    {
        DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"c\" " + attrs + L"/></root>", &rcParent);
        std::string got = RectOf(root->FindChildByName(L"c"));
        Destroy(root);
        return got;
    }
    DMLayoutImpl* LayoutOf(DUIWindow* w) { return dynamic_cast<DMLayoutImpl*>(w->GetLayout()); }
};

const RECT kGame = {0, 0, 1440, 900};
const RECT kTitle = {0, 0, 1440, 30};
const RECT kLogin = {0, 0, 1092, 762};
const RECT kPopup = {0, 0, 254, 108};
const RECT k100 = {0, 0, 100, 100};
const RECT kWide = {0, 0, 1000, 200};
const std::string kUnplaced = Str(POS_INIT, POS_INIT, POS_INIT, POS_INIT);

// Counts every placement attempt of the controls it positions.
class CountingLayout : public DMLayoutImpl
{
    DMDECLARE_CLASS_NAME(CountingLayout, DMLayoutImpl, L"countinglayout", L"DMLayoutImpl", REGTYPE_LAYOUT)
public:
    int CalcPosRect(const RECT* lpRcParent, RECT* lpRcOut) override
    {
        ++s_attempts;
        return DMLayoutImpl::CalcPosRect(lpRcParent, lpRcOut);
    }
    static int s_attempts;
};
int CountingLayout::s_attempts = 0;

// Logs its name each time it is placed, so the order of placements across siblings shows.
class OrderProbe : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(OrderProbe, ProbeWnd, L"orderprobe", L"window", REGTYPE_WINDOW)
public:
    BEGIN_DUI_MSG_MAP(OrderProbe)
        MESSAGE_HANDLER(WM_NCCALCSIZE, OnNcCalcSize)
        CHAIN_DUI_MSG_MAP(ProbeWnd)
    END_DUI_MSG_MAP()
    LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM)
    {
        s_placed.push_back(Utf8(GetName()));
        SetMsgHandled(FALSE);
        return 0;
    }
    static std::vector<std::string> s_placed;
};
std::vector<std::string> OrderProbe::s_placed;

// The model of a layout pass: every child still pending is tried once per pass, in child order,
// until all are placed or a pass places nobody. What it leaves unplaced keeps what its last
// attempt wrote.
struct ModelRun
{
    int code = DM_ECODE_OK;
    int passes = 0;
    std::vector<DUIWindow*> unplaced;
};

ModelRun ModelPassLoop(DUIWindow* owner)
{
    ModelRun run;
    std::vector<DUIWindow*> pending;
    for (DUIWindow* p = owner->GetWindow(GDW_FIRSTCHILD); p; p = p->GetWindow(GDW_NEXTSIBLING)) {
        if (!p->IsFloat()) {
            p->MarkUnplaced();
            pending.push_back(p);
        }
    }
    RECT rcParent;
    while (!pending.empty() && owner->GetChildLayoutRect(&rcParent) != DM_ECODE_FAIL) {
        ++run.passes;
        std::vector<DUIWindow*> left;
        for (DUIWindow* p : pending) {
            if (p->Reposition(&rcParent) != DM_ECODE_OK)
                left.push_back(p);
        }
        bool bPlacedSome = left.size() < pending.size();
        pending.swap(left);
        if (!bPlacedSome)
            break;
    }
    run.code = pending.empty() ? DM_ECODE_OK : DM_ECODE_FAIL;
    run.unplaced = pending;
    return run;
}

// One random "pos" item: any prefix ('@' only where a size may stand), sometimes '-'.
std::wstring RandomItem(std::mt19937& rng, bool bSizeAllowed)
{
    static const wchar_t* const kPrefixes[] = {L"", L"|", L"%", L"[", L"]", L"{", L"}", L"@"};
    const unsigned kValueRange = 40;
    std::wstring item = kPrefixes[rng() % (bSizeAllowed ? 8 : 7)];
    if (rng() % 3 == 0)
        item += L'-';
    return item + std::to_wstring(rng() % kValueRange);
}

RECT RandomRect(std::mt19937& rng)
{
    const unsigned kOrigin = 30, kExtent = 150;
    LONG x = (LONG)(rng() % kOrigin), y = (LONG)(rng() % kOrigin);
    return {x, y, x + (LONG)(rng() % kExtent), y + (LONG)(rng() % kExtent)};
}

// The attributes of one random sibling: mostly four items, else two (with or without
// "possize"), none, or a wrong count; sometimes hidden, holding its place or not.
std::wstring RandomSiblingAttrs(std::mt19937& rng)
{
    std::wstring attrs;
    switch (rng() % 8) {
    case 0:
        break;
    case 1:
        attrs = L" pos=\"" + RandomItem(rng, false) + L"," + RandomItem(rng, false) + L"\"";
        if (rng() % 2)
            attrs += L" possize=\"" + std::to_wstring(rng() % 30) + L",-1\"";
        break;
    case 2:
        attrs = L" pos=\"" + RandomItem(rng, false) + L",1,2\"";
        break;
    default:
        attrs = L" pos=\"" + RandomItem(rng, false) + L"," + RandomItem(rng, false) + L"," + RandomItem(rng, true)
                + L"," + RandomItem(rng, true) + L"\"";
        break;
    }
    if (rng() % 6 == 0)
        attrs += std::wstring(L" bvisible=\"0\" bplaceholder=\"") + (rng() % 2 ? L"1" : L"0") + L"\"";
    return attrs;
}

} // namespace

TEST_F(Layout, PosAndPosSizeGiveTheseRectangles)
{
    struct Row {
        RECT parent;
        const wchar_t* attrs;
        RECT want;
    };
    const Row rows[] = {
        // The shipped layouts.
        {kGame, L"pos=\"0,0,-0,@30\"", {0, 0, 1440, 30}},
        {kTitle, L"pos=\"-372,4,@80,@21\"", {1068, 4, 1148, 25}},
        {kTitle, L"pos=\"-22,7,@16,@16\"", {1418, 7, 1434, 23}},
        {kGame, L"pos=\"1,0,-1,-1\"", {1, 0, 1439, 899}},
        {kGame, L"pos=\"0,30,-0,-0\"", {0, 30, 1440, 900}},
        {kLogin, L"pos=\"345,182,@631,@445\"", {345, 182, 976, 627}},
        {kLogin, L"pos=\"916,128,@36,@35\"", {916, 128, 952, 163}},
        {kPopup, L"pos=\"146,67,@90,@37\"", {146, 67, 236, 104}},
        // Edges of a parent that does not start at 0.
        {{100, 50, 300, 150}, L"pos=\"10,10,-10,-10\"", {110, 60, 290, 140}},
        // Percentages; beyond 100 stops at the far edge; "-" is ignored.
        {{0, 0, 200, 100}, L"pos=\"%25,%50,%75,%100\"", {50, 50, 150, 100}},
        {{0, 0, 200, 100}, L"pos=\"0,0,%150,-0\"", {0, 0, 200, 100}},
        {{0, 0, 200, 100}, L"pos=\"%-50,0,-0,-0\"", {100, 0, 200, 100}},
        // The centre, its half truncated; from the centre backwards.
        {{0, 0, 101, 50}, L"pos=\"|-10,0,@5,@5\"", {40, 0, 45, 5}},
        {{10, 20, 110, 220}, L"pos=\"|10,|0,@4,@4\"", {70, 120, 74, 124}},
        // A blank before "-" makes a plain negative number from the near edge.
        {k100, L"pos=\"20, -5,@10,@10\"", {20, 0, 30, 5}},
        {k100, L"pos=\"20,-5,@10,@10\"", {20, 95, 30, 100}},
        // Swapped edges, the parent's cut, a size with "-".
        {k100, L"pos=\"50,60,10,20\"", {10, 20, 50, 60}},
        {k100, L"pos=\"-10,-10,@50,@50\"", {90, 90, 100, 100}},
        {k100, L"pos=\"10,10,@-30,@20\"", {10, 10, 40, 30}},
        {k100, L"pos=\"200,200,@10,@10\"", {0, 0, 0, 0}},
        // Sibling references without the sibling: the parent's edges.
        {{5, 5, 100, 100}, L"pos=\"[3,[4,@10,@10\"", {8, 9, 18, 19}},
        {k100, L"pos=\"]-20,]-20,]0,]0\"", {80, 80, 100, 100}},
        {k100, L"pos=\"{-30,{-30,@10,@10\"", {70, 70, 80, 80}},
        {k100, L"pos=\"}5,}5,@10,@10\"", {5, 5, 15, 15}},
        // Two items with "possize", or "possize" alone.
        {k100, L"pos=\"10,20\" possize=\"100,30\"", {10, 20, 100, 50}},
        {k100, L"possize=\"100,30\" pos=\"10,20\"", {10, 20, 100, 50}},
        {{7, 8, 50, 60}, L"possize=\"-1,-1\"", {7, 8, 50, 60}},
        {k100, L"possize=\"-1,30\"", {0, 0, 100, 30}},
        {k100, L"possize=\"40,-1\"", {0, 0, 40, 100}},
        // No "pos": 0 by 0 at the parent's corner; a wrong count is placed the same way.
        {{10, 20, 100, 100}, L"", {10, 20, 10, 20}},
        {{10, 20, 100, 100}, L"pos=\"1,2,3\"", {10, 20, 10, 20}},
        // A 0-wide or 0-high rectangle with its corner in the parent is kept; outside it is not.
        {k100, L"pos=\"10,10,@0,@20\"", {10, 10, 10, 30}},
        {k100, L"pos=\"-0,0,@0,@10\"", {100, 0, 100, 10}},
        {k100, L"pos=\"200,10,@0,@5\"", {0, 0, 0, 0}},
        // Values beyond the bounds are held at them: nothing overflows.
        {k100, L"pos=\"-1e30,0,@1e30,@10\"", {0, 0, 100, 10}},
        {k100, L"pos=\"0,0,%1e30,@10\"", {0, 0, 100, 10}},
        {k100, L"pos=\"0,0,@99999999999,@99999999999\"", {0, 0, 100, 100}},
        {k100, L"pos=\"nan,0,@10,@10\"", {0, 0, 10, 10}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Str(r.want), Place(r.parent, r.attrs)) << Utf8(r.attrs) << " in " << Str(r.parent);
}

TEST_F(Layout, ParsingAnswersAndKeepsTextItemsAndSizeFlags)
{
    DMSmartPtrT<DMLayoutImpl> layout(new DMLayoutImpl);
    EXPECT_TRUE(layout->IsClass(L"idmlayout"));
    EXPECT_TRUE(layout->IsClass(L"DMLAYOUTIMPL"));
    EXPECT_EQ(REGTYPE_LAYOUT, layout->GetRegType());

    // Two items before any possize: not applied, but text and items are taken.
    EXPECT_EQ(DM_ECODE_FAIL, layout->SetAttribute(L"POS", L"|-10,%-50", true));
    EXPECT_STREQ(L"|-10,%-50", layout->GetPosText());
    EXPECT_EQ(2, layout->GetItemCount());
    EXPECT_EQ(POSITEM_CENTER, layout->GetItem(0).kind);
    EXPECT_TRUE(layout->GetItem(0).bFromFar);
    EXPECT_EQ(10.0f, layout->GetItem(0).fValue);
    EXPECT_EQ(POSITEM_PERCENT, layout->GetItem(1).kind);
    EXPECT_FALSE(layout->GetItem(1).bFromFar);
    EXPECT_EQ(50.0f, layout->GetItem(1).fValue);
    EXPECT_EQ((UINT)(DMSIZE_WIDTH_CONTENT | DMSIZE_HEIGHT_CONTENT), layout->GetSizeFlags());

    EXPECT_EQ(DM_ECODE_OK, layout->SetAttribute(L"possize", L"5,6", true));
    EXPECT_EQ((UINT)(DMSIZE_WIDTH_FIXED | DMSIZE_HEIGHT_FIXED), layout->GetSizeFlags());
    // Every parse starts the two-item flags afresh; -2 then leaves the height to the content.
    EXPECT_EQ(DM_ECODE_OK, layout->SetAttribute(L"possize", L"7,-2", true));
    EXPECT_EQ((UINT)(DMSIZE_WIDTH_FIXED | DMSIZE_HEIGHT_CONTENT), layout->GetSizeFlags());
    EXPECT_EQ(DM_ECODE_OK, layout->SetAttribute(L"pos", L"1,2", true)); // the possize applies again
    EXPECT_EQ((UINT)(DMSIZE_WIDTH_FIXED | DMSIZE_HEIGHT_CONTENT), layout->GetSizeFlags());

    // '@' first: refused, items kept, text and count new.
    EXPECT_EQ(DM_ECODE_FAIL, layout->SetAttribute(L"pos", L"@3,4", true));
    EXPECT_STREQ(L"@3,4", layout->GetPosText());
    EXPECT_EQ(2, layout->GetItemCount());
    EXPECT_EQ(1.0f, layout->GetItem(0).fValue);
    EXPECT_EQ(POSITEM_NEAR, layout->GetItem(0).kind);
    // A wrong count keeps the items too; empty pieces do not count.
    EXPECT_EQ(DM_ECODE_FAIL, layout->SetAttribute(L"pos", L"7,,8,9", true));
    EXPECT_EQ(3, layout->GetItemCount());
    EXPECT_EQ(1.0f, layout->GetItem(0).fValue);

    // Four items: kinds, the far flag ('%' never has it), sizes made positive, values held.
    EXPECT_EQ(DM_ECODE_OK, layout->SetAttribute(L"pos", L"[3,]-2,{1e30,@--7", true));
    EXPECT_EQ(POSITEM_PREV_FAR, layout->GetItem(0).kind);
    EXPECT_EQ(POSITEM_NEXT_NEAR, layout->GetItem(1).kind);
    EXPECT_TRUE(layout->GetItem(1).bFromFar);
    EXPECT_EQ(POSITEM_PREV_NEAR, layout->GetItem(2).kind);
    EXPECT_EQ((float)DMLayoutImpl::kMaxValue, layout->GetItem(2).fValue);
    EXPECT_EQ(POSITEM_SIZE, layout->GetItem(3).kind);
    EXPECT_EQ(7.0f, layout->GetItem(3).fValue);

    // Without "pos", possize -1 means the parent's extent.
    DMSmartPtrT<DMLayoutImpl> bare(new DMLayoutImpl);
    EXPECT_EQ(DM_ECODE_OK, bare->SetAttribute(L"possize", L"-1,-1", true));
    EXPECT_EQ((UINT)(DMSIZE_WIDTH_PARENT | DMSIZE_HEIGHT_PARENT), bare->GetSizeFlags());
    EXPECT_EQ(DM_ECODE_OK, bare->SetAttribute(L"possize", L"-2,-3", true));
    EXPECT_EQ((UINT)(DMSIZE_WIDTH_PARENT | DMSIZE_HEIGHT_PARENT), bare->GetSizeFlags());
    EXPECT_EQ(DM_ECODE_FAIL, bare->SetAttribute(L"width", L"3", true));

    // Without a parent rectangle and without a parent nothing can be placed.
    RECT out;
    EXPECT_EQ(DM_ECODE_FAIL, bare->CalcPosRect(nullptr, &out));
    EXPECT_EQ(kUnplaced, Str(out));
    EXPECT_EQ(DM_ECODE_OK, bare->CalcPosRect(&k100, &out));
    EXPECT_EQ(Str(k100), Str(out));
}

TEST_F(Layout, ValuesNeverReachTheMarkersUnderAParentThatDoesNotClip)
{
    // 0x11000000 and 0x12000000 as numbers are held below the markers.
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\" pos=\"285212672,301989888,@10,@10\"/>"
                                        L"<probe name=\"b\" pos=\"-285212672,0,@285212672,@5\"/></root>");
    static_cast<ProbeWnd*>(root.get())->noClip = true;
    root->Move(&k100);
    const LONG m = DMLayoutImpl::kMaxValue;
    EXPECT_EQ(Str(m, m, m + 10, m + 10), RectOf(root->FindChildByName(L"a")));
    EXPECT_TRUE(root->FindChildByName(L"a")->IsPlaced());
    EXPECT_EQ(Str(100 - m, 0, 100, 5), RectOf(root->FindChildByName(L"b")));
    Destroy(root);
}

TEST_F(Layout, ForwardReferencesArePlacedInALaterPass)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\" pos=\"]-20,0,@20,@10\"/>"
                                        L"<probe name=\"b\" pos=\"50,0,@10,@10\"/>"
                                        L"<probe name=\"c\" pos=\"[0,[2,@5,@5\"/></root>");
    EventLog log;
    log.Watch(root, DMEVT_CHILDLAYOUT_FINISHED);
    ASSERT_EQ(DM_ECODE_OK, root->Move(&k100));
    EXPECT_EQ(Str(30, 0, 50, 10), RectOf(root->FindChildByName(L"a")));
    EXPECT_EQ(Str(50, 0, 60, 10), RectOf(root->FindChildByName(L"b")));
    EXPECT_EQ(Str(60, 12, 65, 17), RectOf(root->FindChildByName(L"c")));
    EXPECT_EQ(std::vector<int>{DMEVT_CHILDLAYOUT_FINISHED}, log.ids);
    Destroy(root);
}

TEST_F(Layout, MutualReferencesStayUnplacedWithoutFinishedEvent)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\" pos=\"]0,0,@10,@10\"/>"
                                        L"<probe name=\"b\" pos=\"[0,0,@10,@10\"/>"
                                        L"<probe name=\"c\"/></root>");
    EventLog log;
    log.Watch(root, DMEVT_CHILDLAYOUT_FINISHED);
    RECT rc = {10, 20, 100, 100};
    root->Move(&rc);
    host.invalidations.clear();
    EXPECT_EQ(DM_ECODE_FAIL, root->LayoutChildren());
    EXPECT_TRUE(log.ids.empty());
    // Nothing of their last attempts stays: both are unplaced in all four coordinates.
    for (const wchar_t* name : {L"a", L"b"}) {
        DUIWindow* w = root->FindChildByName(name);
        EXPECT_FALSE(w->IsPlaced()) << Utf8(name);
        EXPECT_EQ(kUnplaced, RectOf(w)) << Utf8(name);
    }
    // The sibling after them starts at the parent's top, as after any unplaced sibling.
    EXPECT_EQ(Str(10, 20, 10, 20), RectOf(root->FindChildByName(L"c")));
    // The parent is repainted all the same.
    EXPECT_EQ(1, host.InvalidationsOf(root->GetDUIWnd()));
    // Hit tests never find the unplaced ones.
    EXPECT_EQ(root->GetDUIWnd(), root->HitTestPoint(15, 25));
    Destroy(root);
}

TEST_F(Layout, RowsWithoutPosStackTwoPixelsApart)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\" pos=\"0,0,@10,@10\"/>"
                                        L"<probe name=\"b\"/><probe name=\"c\"/></root>", &k100);
    EXPECT_EQ(Str(0, 12, 0, 12), RectOf(root->FindChildByName(L"b")));
    EXPECT_EQ(Str(0, 14, 0, 14), RectOf(root->FindChildByName(L"c")));
    Destroy(root);
}

TEST_F(Layout, HiddenSiblingOccupiesItsCornerUnlessItHoldsItsPlace)
{
    struct Row {
        const wchar_t* placeholder;
        RECT want;
    };
    for (const Row& r : {Row{L"0", {15, 15, 25, 25}}, Row{L"1", {45, 35, 55, 45}}}) {
        DMSmartPtrT<DUIWindow> root = Build(std::wstring(L"<root><probe name=\"a\" pos=\"10,10,@30,@20\" bvisible=\"0\" "
                                                         L"bplaceholder=\"") + r.placeholder + L"\"/>"
                                            L"<probe name=\"b\" pos=\"[5,[5,@10,@10\"/></root>", &k100);
        EXPECT_EQ(Str(10, 10, 40, 30), RectOf(root->FindChildByName(L"a")));
        EXPECT_EQ(Str(r.want), RectOf(root->FindChildByName(L"b"))) << Utf8(r.placeholder);
        Destroy(root);
    }
}

TEST_F(Layout, FloatingChildKeepsItsRectangleAndRefusesPos)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\" pos=\"0,0,-0,-0\"/></root>", &k100);
    DUIWindow* a = root->FindChildByName(L"a");
    RECT rc = {-5, 5, 200, 20};   // not cut to the parent
    EXPECT_EQ(DM_ECODE_FAIL, a->Move(nullptr));
    EXPECT_EQ(DM_ECODE_OK, a->Move(&rc));
    EXPECT_TRUE(a->IsFloat());
    EXPECT_EQ(DM_ECODE_FAIL, a->Move(&rc));
    EXPECT_EQ(DM_ECODE_OK, root->LayoutChildren());
    EXPECT_EQ(Str(rc), RectOf(a));
    EXPECT_EQ(DM_ECODE_FAIL, a->SetAttribute(L"pos", L"1,1,@2,@2", false));
    EXPECT_STREQ(L"0,0,-0,-0", LayoutOf(a)->GetPosText());
    root->LayoutChildren();
    EXPECT_EQ(Str(rc), RectOf(a));
    Destroy(root);
}

TEST_F(Layout, TwoItemsTakeTheContentSizeCappedByWidthAndHeight)
{
    struct Row {
        const wchar_t* attrs;
        RECT want;
    };
    const Row rows[] = {
        {L"pos=\"3,4\"", {3, 4, 36, 15}},
        {L"pos=\"3,4\" width=\"20\"", {3, 4, 23, 15}},
        {L"pos=\"3,4\" height=\"5\" width=\"-1\"", {3, 4, 36, 9}},
        {L"pos=\"3,4\" possize=\"-1,-1\"", {3, 4, 36, 15}},
        {L"pos=\"3,4\" possize=\"-1,7\"", {3, 4, 36, 11}},
        {L"pos=\"3,4\" possize=\"8,-1\"", {3, 4, 11, 15}},
    };
    for (const Row& r : rows) {
        DMSmartPtrT<DUIWindow> root = Build(std::wstring(L"<root><probe name=\"c\" ") + r.attrs + L"/></root>");
        ProbeWnd* c = static_cast<ProbeWnd*>(root->FindChildByName(L"c"));
        c->desired = {33, 11};
        root->Move(&k100);
        EXPECT_EQ(Str(r.want), RectOf(c)) << Utf8(r.attrs);
        Destroy(root);
    }
}

TEST_F(Layout, DesiredSizeIsTheTextExtentPlusMargin)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><window name=\"t\" text=\"Hello world\" ncmargin=\"1,2,3,4\" "
                                        L"font=\"face:Arial,size:20\" pos=\"5,5\"/></root>", &kWide);
    DUIWindow* t = root->FindChildByName(L"t");
    // The same measuring by hand: the style's font, single line, unaligned.
    DMSmartPtrT<DMBase> obj;
    app->GetDefaultObject(&obj, REGTYPE_RENDER);
    IDMRender* render = dynamic_cast<IDMRender*>(obj.get());
    ASSERT_NE(nullptr, render);
    DMSmartPtrT<IDMCanvas> canvas;
    ASSERT_EQ(DM_ECODE_OK, render->CreateCanvas(0, 0, &canvas));
    canvas->SelectObject(app->GetFont(L"face:Arial,size:20"));
    RECT rc = {0, 0, 0x7FFF, 0x7FFF};
    canvas->DrawText(L"Hello world", -1, &rc, DT_SINGLELINE | DT_CALCRECT);
    ASSERT_GT(rc.right, 20);

    SIZE size = {-1, -1};
    EXPECT_EQ(DM_ECODE_OK, t->GetDesiredSize(nullptr, &size));
    EXPECT_EQ(rc.right + 4, size.cx);
    EXPECT_EQ(rc.bottom + 6, size.cy);
    EXPECT_EQ(Str(5, 5, 5 + size.cx, 5 + size.cy), RectOf(t));
    // The client rectangle is the window rectangle less the margin.
    RECT client;
    ASSERT_EQ(DM_ECODE_OK, t->GetClientRect(&client));
    EXPECT_EQ(Str(6, 7, 2 + size.cx, 1 + size.cy), Str(client));

    // Without text and without a skin the size is left alone.
    DUIWindow* bare = new DUIWindow;
    SIZE untouched = {7, 8};
    EXPECT_EQ(DM_ECODE_FAIL, bare->GetDesiredSize(nullptr, &untouched));
    EXPECT_EQ(7, untouched.cx);
    EXPECT_EQ(8, untouched.cy);
    bare->Release();
    Destroy(root);
}

TEST_F(Layout, DesiredSizeWithoutTextIsTheSkinStateSize)
{
    AddSkins(L"<skin><testskin id=\"sized\" src=\"png:sized\"/></skin>");
    DMSmartPtrT<DUIWindow> root = Build(L"<root><window name=\"s\" skin=\"sized\" pos=\"2,3\"/></root>", &k100);
    EXPECT_EQ(Str(2, 3, 26, 20), RectOf(root->FindChildByName(L"s")));
    Destroy(root);
}

TEST_F(Layout, ExplicitRectanglesAndRepositioning)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\" pos=\"0,0,-0,-0\"><probe name=\"b\" pos=\"1,1,-1,-1\"/>"
                                        L"</probe></root>", &k100);
    DUIWindow* a = root->FindChildByName(L"a");
    DUIWindow* b = root->FindChildByName(L"b");
    // Clipped by every ancestor; the children are laid out inside.
    RECT rc = {-10, 50, 60, 300};
    EXPECT_EQ(DM_ECODE_OK, a->SetWindowRect(&rc));
    EXPECT_EQ(Str(0, 50, 60, 100), RectOf(a));
    EXPECT_EQ(Str(1, 51, 59, 99), RectOf(b));
    RECT outside = {200, 200, 300, 300};
    a->SetWindowRect(&outside);
    EXPECT_EQ(Str(0, 0, 0, 0), RectOf(a));
    // The rectangle of the position message's parent.
    RECT parent = {10, 10, 30, 40};
    EXPECT_EQ(0, a->SendDuiMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&parent)));
    EXPECT_EQ(Str(parent), RectOf(a));
    EXPECT_EQ(Str(11, 11, 29, 39), RectOf(b));
    // Placement sends the size messages to the control.
    ProbeWnd* pb = static_cast<ProbeWnd*>(b);
    pb->messages.clear();
    a->Reposition(&k100);
    EXPECT_EQ((std::vector<UINT>{WM_NCCALCSIZE, WM_SIZE}), pb->messages);
    Destroy(root);
}

TEST_F(Layout, RandomSiblingSetsArePlacedAsByThePlainPassLoop)
{
    DMRegHelperT<OrderProbe> reg;
    ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true));
    const unsigned kSets = 1500;
    const unsigned kMaxSiblings = 9;
    int nLaterPass = 0, nUnplaced = 0;
    for (unsigned seed = 1; seed <= kSets; ++seed) {
        std::mt19937 rng(seed);
        unsigned n = 1 + rng() % kMaxSiblings;
        std::wstring xml = L"<root>";
        for (unsigned i = 0; i < n; ++i)
            xml += L"<orderprobe name=\"c" + std::to_wstring(i) + L"\"" + RandomSiblingAttrs(rng) + L"/>";
        DMSmartPtrT<DUIWindow> root = Build(xml + L"</root>");
        static_cast<ProbeWnd*>(root.get())->noClip = rng() % 4 == 0;
        RECT rcRoot = RandomRect(rng);
        root->Move(&rcRoot);
        std::vector<DUIWindow*> children;
        for (DUIWindow* p = root->GetWindow(GDW_FIRSTCHILD); p; p = p->GetWindow(GDW_NEXTSIBLING)) {
            children.push_back(p);
            if (rng() % 8 == 0) {
                RECT rc = RandomRect(rng);
                p->Move(&rc);
            }
        }

        // What the model gives, with what it leaves pending unplaced.
        OrderProbe::s_placed.clear();
        ModelRun model = ModelPassLoop(root);
        std::vector<std::string> want = {std::to_string(model.code)};
        for (DUIWindow* c : children) {
            bool bLeft = std::find(model.unplaced.begin(), model.unplaced.end(), c) != model.unplaced.end();
            want.push_back(bLeft ? kUnplaced : RectOf(c));
        }
        want.push_back(Joined(OrderProbe::s_placed, " "));

        OrderProbe::s_placed.clear();
        std::vector<std::string> got = {std::to_string(root->LayoutChildren())};
        for (DUIWindow* c : children)
            got.push_back(RectOf(c));
        got.push_back(Joined(OrderProbe::s_placed, " "));

        nLaterPass += model.code == DM_ECODE_OK && model.passes > 1;
        nUnplaced += model.code != DM_ECODE_OK;
        bool bSame = want == got;
        EXPECT_EQ(Joined(want, " "), Joined(got, " ")) << "seed " << seed << ": " << Utf8(xml);
        Destroy(root);
        if (!bSame)
            break;
    }
    // The sets reach both later passes and siblings that cannot be placed.
    EXPECT_GT(nLaterPass, (int)kSets / 10);
    EXPECT_GT(nUnplaced, (int)kSets / 10);
}

TEST_F(Layout, LongChainsOfReferencesCostAFewAttemptsPerChild)
{
    DMRegHelperT<CountingLayout> reg;
    ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true));
    app->SetDefaultClass(L"countinglayout", REGTYPE_LAYOUT);
    const int kChain = 2000;
    const int kRowHeight = 10;
    const int kMaxAttemptsPerChild = 4;
    // Either way every child comes out one pixel wide, child i at x = i.
    const wchar_t* const kChains[] = {
        L"]-1,0,]0,-0",   // from the next sibling: placed from the end, one more each pass
        L"[0,0,@1,-0",    // from the previous one: all in the first pass
    };
    for (const wchar_t* pos : kChains) {
        std::wstring xml = L"<root>";
        for (int i = 0; i < kChain; ++i)
            xml += std::wstring(L"<probe pos=\"") + pos + L"\"/>";
        RECT rc = {0, 0, kChain, kRowHeight};
        DMSmartPtrT<DUIWindow> root = Build(xml + L"</root>", &rc);
        CountingLayout::s_attempts = 0;
        EXPECT_EQ(DM_ECODE_OK, root->LayoutChildren()) << Utf8(pos);
        EXPECT_LE(CountingLayout::s_attempts, kMaxAttemptsPerChild * kChain) << Utf8(pos);
        int i = 0;
        for (DUIWindow* p = root->GetWindow(GDW_FIRSTCHILD); p; p = p->GetWindow(GDW_NEXTSIBLING), ++i) {
            if (RectOf(p) != Str(i, 0, i + 1, kRowHeight)) {
                ADD_FAILURE() << Utf8(pos) << ": child " << i << " at " << RectOf(p);
                break;
            }
        }
        Destroy(root);
    }
}

namespace {

// A real host window with the paint engine.
class LayoutHost : public HostApp
{
protected:
    void SetUp() override
    {
        HostApp::SetUp();
        DMRegHelperT<DMDrawImpl> draw;
        app->Register(draw, true);
        app->SetDefaultClass(L"DMDrawImpl", REGTYPE_DRAW);
    }
};

} // namespace

TEST_F(LayoutHost, ControlsInACycleNeitherPaintNorTakeClicks)
{
    // "a" reaches right to "b"'s left, "b" starts at "a"'s right: neither can be placed. "a" lies
    // over "under" in the drawing order.
    const char kCycle[] = "<dm initsize=\"100,80\"><root clrbg=\"#0000ffff\">"
                          "<probe name=\"under\" pos=\"20,20,@40,@40\" clrbg=\"#00ff00ff\"/>"
                          "<probe name=\"a\" pos=\"0,0,]0,-0\" clrbg=\"#ff0000ff\"/>"
                          "<probe name=\"b\" pos=\"[0,0,@10,@10\" clrbg=\"#ff0000ff\"/>"
                          "</root></dm>";
    const DWORD kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;
    const POINT kOnUnder = {40, 40};
    ASSERT_TRUE(OpenHost(kCycle, L"cycle", 0, 0));
    ProbeWnd* under = static_cast<ProbeWnd*>(hostWnd->FindChildByName(L"under"));
    ProbeWnd* a = static_cast<ProbeWnd*>(hostWnd->FindChildByName(L"a"));
    ASSERT_TRUE(under && a);
    for (const wchar_t* name : {L"a", L"b"})
        EXPECT_EQ(kUnplaced, RectOf(hostWnd->FindChildByName(name))) << Utf8(name);

    PostClickAt(hwnd, kOnUnder);
    PumpMessages();
    auto got = [](ProbeWnd* w, UINT msg) { return std::count(w->messages.begin(), w->messages.end(), msg); };
    EXPECT_EQ(1, got(under, WM_LBUTTONDOWN));
    EXPECT_EQ(0, got(a, WM_LBUTTONDOWN));

    // A repaint of the whole window: "a" is not asked to draw anything.
    RECT client;
    ::GetClientRect(hwnd, &client);
    a->messages.clear();
    under->messages.clear();
    hostWnd->InvalidateRect(&client, 0);
    DibDC out(client.right, client.bottom);
    ::SendMessageW(hwnd, WM_PRINT, (WPARAM)out.dc, 0);
    for (UINT msg : {WM_ERASEBKGND, WM_PAINT, WM_NCPAINT})
        EXPECT_EQ(0, got(a, msg)) << msg;
    EXPECT_EQ(1, got(under, WM_PAINT));
    EXPECT_EQ(kGreen, out.At(kOnUnder.x, kOnUnder.y));
    EXPECT_EQ(kBlue, out.At(5, 5));
    EXPECT_EQ(kBlue, out.At(client.right - 5, client.bottom - 5));
}
