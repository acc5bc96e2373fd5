// Control trees built from layout XML through the registry, with a resource pack of the test's
// own: the game window's tree from the launcher's pack laid out, tags and the registry types,
// unknown tags, "sub" includes and their self-inclusion, the nesting limit and the include
// budget, failing creation, and the attribute chain with styles and their budget.
//
//   window_xml_test SKIN.zip
#include "TestMain.h"
#include "WindowTestApp.h"
#include "WinTool.h"

using namespace wintest;

namespace {

// Stand-ins for the button and the web element of the shipped layouts.
class TestButton : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(TestButton, ProbeWnd, L"button", L"window", REGTYPE_WINDOW)
};
class TestIe : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(TestIe, ProbeWnd, L"ie", L"window", REGTYPE_WINDOW)
};

// A control that builds a tree of its own while it is created (as one that makes a host of
// its own does): the tree of layout item "small" under a root of its own.
class NestedBuildWnd : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(NestedBuildWnd, ProbeWnd, L"nestedbuild", L"window", REGTYPE_WINDOW)
public:
    static int& BuiltChildren()
    {
        static int n = -1;
        return n;
    }
    BEGIN_DUI_MSG_MAP(NestedBuildWnd)
        MESSAGE_HANDLER(WM_CREATE, OnCreateBuild)
        CHAIN_DUI_MSG_MAP(ProbeWnd)
    END_DUI_MSG_MAP()
    // Builds another tree from a layout, then the creation goes on.
    LRESULT OnCreateBuild(UINT, WPARAM, LPARAM)
    {
        DMXmlDocument doc;
        const char xml[] = "<root><sub src=\"small\"/></root>";
        doc.LoadFromBuffer(xml, sizeof(xml) - 1);
        DMSmartPtrT<DUIWindow> other(new ProbeWnd);
        other->InitFromXml(doc.FirstChild());
        BuiltChildren() = other->GetChildrenCount();
        other->SendDuiMessage(WM_DESTROY);
        SetMsgHandled(FALSE);
        return 0;
    }
};

class Xml : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        DMRegHelperT<TestButton> button;
        DMRegHelperT<TestIe> ie;
        DMRegHelperT<NestedBuildWnd> nested;
        ASSERT_EQ(DM_ECODE_OK, app->Register(button, true));
        ASSERT_EQ(DM_ECODE_OK, app->Register(ie, true));
        ASSERT_EQ(DM_ECODE_OK, app->Register(nested, true));
    }
    static std::string Children(DUIWindow* w)
    {
        std::string out;
        for (DUIWindow* c = w->GetWindow(GDW_FIRSTCHILD); c; c = c->GetWindow(GDW_NEXTSIBLING))
            out += (out.empty() ? "" : ",") + Utf8(c->GetName());
        return out;
    }
};

const RECT kRoot = {0, 0, 100, 100};

} // namespace

// The launcher's own game layout, with stand-ins for its button and web element classes.
TEST_F(Xml, GameWindowTreeIsLaidOutAsItsLayoutSays)
{
    LoadPackAndGlobals(PackApp::s_pack);
    DMXmlDocument doc;
    ASSERT_EQ(DM_ECODE_OK, app->LoadXmlDoc(&doc, L"layout", L"dui_gamewnd"));
    DMXmlNode rootNode = doc.FirstChild(L"dm").FirstChild(L"root");
    ASSERT_TRUE(rootNode.IsValid());
    RECT client = {0, 0, 1440, 900};
    DMSmartPtrT<DUIWindow> root = Build(rootNode, &client);
    // The frame, which leaves one pixel at each side, and the title bar in it.
    DUIWindow* frame = root->GetWindow(GDW_FIRSTCHILD);
    ASSERT_TRUE(frame);
    DUIWindow* title = frame->GetWindow(GDW_FIRSTCHILD);
    ASSERT_TRUE(title);
    EXPECT_EQ(Str(1, 0, 1439, 899), RectOf(frame));
    EXPECT_EQ(Str(1, 0, 1439, 30), RectOf(title));
    struct Row {
        const wchar_t* name;
        RECT want;
    };
    const Row rows[] = {
        {L"btn_refresh", {1067, 4, 1147, 25}},  {L"btn_clear_cache", {1157, 4, 1229, 25}},
        {L"btn_bosskey", {1239, 4, 1333, 25}},  {L"btn_min", {1367, 13, 1384, 17}},
        {L"btn_restore", {1390, 6, 1411, 24}},  {L"btn_max", {1390, 7, 1411, 23}},
        {L"btn_close", {1417, 7, 1433, 23}},    {L"wnd_browser", {1, 30, 1439, 899}},
    };
    for (const Row& r : rows) {
        DUIWindow* w = root->FindChildByName(r.name);
        ASSERT_NE(nullptr, w) << Utf8(r.name);
        EXPECT_EQ(Str(r.want), RectOf(w)) << Utf8(r.name);
    }
    DUIWindow* restore = root->FindChildByName(L"btn_restore");
    DUIWindow* max = root->FindChildByName(L"btn_max");
    EXPECT_FALSE(restore->IsVisible(true));
    EXPECT_STREQ(L"button", max->GetClassName());
    EXPECT_EQ(max->GetDUIWnd(), root->HitTestPoint(1395, 10));
    EXPECT_EQ(title->GetDUIWnd(), root->HitTestPoint(1000, 10));
    EXPECT_EQ(root->FindChildByName(L"wnd_browser")->GetDUIWnd(), root->HitTestPoint(700, 500));

    // Full screen and back: a live "pos" lays the parent out at once.
    DUIWindow* browser = root->FindChildByName(L"wnd_browser");
    browser->SetAttribute(L"pos", L"0,0,-0,-0", false);
    EXPECT_EQ(Str(1, 0, 1439, 899), RectOf(browser));
    EXPECT_EQ(browser->GetDUIWnd(), root->HitTestPoint(1395, 10));
    browser->SetAttribute(L"pos", L"0,30,-0,-0", false);
    EXPECT_EQ(Str(1, 30, 1439, 899), RectOf(browser));
    // Swapping the maximise and restore buttons.
    max->SetVisible(false, true);
    restore->SetVisible(true, true);
    EXPECT_EQ(restore->GetDUIWnd(), root->HitTestPoint(1395, 10));
    Destroy(root);
}

TEST_F(Xml, TagsNameClassesLayoutContainersFirstUnknownTagsSkipped)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><Window name=\"w\"/>some text<box name=\"b\" pos=\"0,0,-0,-0\">"
                                        L"<probe name=\"inbox\" pos=\"1,1,@5,@5\"/></box>"
                                        L"<nosuch name=\"n\"><probe name=\"lost\"/></nosuch><probe name=\"after\"/></root>",
                                        nullptr);
    EXPECT_EQ("w,b,after", Children(root));
    EXPECT_STREQ(L"window", root->FindChildByName(L"w")->GetClassName());
    DUIWindow* box = root->FindChildByName(L"b");
    EXPECT_EQ(REGTYPE_LAYOUTWND, box->GetRegType());
    EXPECT_EQ(nullptr, root->FindChildByName(L"lost"));
    // A layout container's children take no "pos", and it does not lay them out itself.
    DUIWindow* inbox = root->FindChildByName(L"inbox");
    EXPECT_TRUE(dynamic_cast<DMLayoutImpl*>(inbox->GetLayout())->GetPosText().IsEmpty());
    RECT rc = {0, 0, 50, 50};
    root->Move(&rc);
    EXPECT_EQ(Str(0, 0, 50, 50), RectOf(box));
    EXPECT_EQ(DM_ECODE_FAIL, box->LayoutChildren());
    EXPECT_FALSE(inbox->IsPlaced());
    Destroy(root);
}

TEST_F(Xml, SubIncludesSplitTheirSourceAtTheLastColon)
{
    MemRes::Put(L"layout", L"dui_ie", L"<sub><probe name=\"ie1\"/><probe name=\"ie2\"/></sub>");
    MemRes::Put(L"a:b", L"c", L"<other><probe name=\"no\"/></other><Sub><probe name=\"abc\"/></Sub>");
    MemRes::Put(L"layout", L"nosub", L"<notsub><probe name=\"x\"/></notsub>");
    MemRes::Put(L"layout", L"broken", L"<sub><probe name=\"half\"");
    DMSmartPtrT<DUIWindow> root = Build(L"<root><sub src=\"layout:dui_ie\"><probe name=\"own\"/></sub>"
                                        L"<sub src=\"a:b:c\"/><sub src=\"dui_ie\"/><sub src=\"missing\"/>"
                                        L"<sub src=\"layout:nosub\"/><sub src=\"broken\"/><probe name=\"last\"/></root>");
    EXPECT_EQ("ie1,ie2,abc,ie1,ie2,last", Children(root));
    EXPECT_EQ((std::vector<std::wstring>{L"layout|dui_ie", L"a:b|c", L"layout|dui_ie", L"layout|missing",
                                         L"layout|nosub", L"layout|broken"}),
              MemRes::Asked());
    Destroy(root);
}

TEST_F(Xml, SelfIncludingSubIsExpandedOnce)
{
    MemRes::Put(L"layout", L"self", L"<sub><probe name=\"s\"/><sub src=\"self\"/></sub>");
    MemRes::Put(L"layout", L"a", L"<sub><probe name=\"wa\"/><sub src=\"layout:B\"/></sub>");
    MemRes::Put(L"layout", L"B", L"<sub><probe name=\"wb\"/><sub src=\"Layout:A\"/></sub>");
    MemRes::Put(L"layout", L"x", L"<sub><probe name=\"x\"><sub src=\"x\"/></probe></sub>");
    DMSmartPtrT<DUIWindow> root = Build(L"<root><sub src=\"self\"/><sub src=\"self\"/><sub src=\"a\"/>"
                                        L"<sub src=\"x\"/></root>");
    // Side by side an item is built each time; only the chain being expanded is skipped,
    // also when it passes through the controls it builds.
    EXPECT_EQ("s,s,wa,wb,x", Children(root));
    // The chain compares ignoring case: "Layout:A" is "a" again and is not even looked up.
    for (const std::wstring& asked : MemRes::Asked())
        EXPECT_NE(L"Layout|A", asked);
    EXPECT_EQ(0, root->FindChildByName(L"x")->GetChildrenCount());
    Destroy(root);

    // A chain of distinct items is cut at its depth bound.
    for (int i = 0; i < 40; i++)
        MemRes::Put(L"layout", L"L" + std::to_wstring(i),
                    L"<sub><probe name=\"w" + std::to_wstring(i) + L"\"/><sub src=\"L" + std::to_wstring(i + 1) + L"\"/></sub>");
    root = Build(L"<root><sub src=\"L0\"/></root>");
    EXPECT_EQ(32, root->GetChildrenCount());
    EXPECT_NE(nullptr, root->FindChildByName(L"w31"));
    EXPECT_EQ(nullptr, root->FindChildByName(L"w32"));
    Destroy(root);
}

// Elements below the deepest level are not built, "sub" includes there add nothing, and the
// rest of the window is built; the tree is laid out and destroyed within the limit.
TEST_F(Xml, ElementsNestedBeyondTheLimitAreNotBuilt)
{
    MemRes::Put(L"layout", L"inc", L"<sub><probe name=\"included\"/></sub>");
    std::wstring xml = L"<root>";
    for (int i = 0; i < DUIWND_MAX_NESTING + 50; ++i)
        xml += L"<probe name=\"d" + std::to_wstring(i + 2) + L"\" pos=\"0,0,-0,-0\"><sub src=\"inc\"/>";
    for (int i = 0; i < DUIWND_MAX_NESTING + 50; ++i)
        xml += L"</probe>";
    xml += L"<probe name=\"after\" pos=\"0,0,10,10\"/></root>";
    DMSmartPtrT<DUIWindow> root = Build(xml, &kRoot);

    // The chain ends at the deepest level; each control above it has its include as well.
    DUIWindow* w = root->FindChildByName(L"d2");
    ASSERT_TRUE(w);
    for (int level = 2; level < DUIWND_MAX_NESTING; ++level) {
        ASSERT_EQ(2, w->GetChildrenCount()) << level;
        ASSERT_STREQ(L"included", w->GetWindow(GDW_FIRSTCHILD)->GetName());
        w = w->GetWindow(GDW_LASTCHILD);
    }
    EXPECT_EQ(DUIWND_MAX_NESTING, w->GetLevel());
    EXPECT_STREQ((L"d" + std::to_wstring(DUIWND_MAX_NESTING)).c_str(), w->GetName());
    EXPECT_EQ(0, w->GetChildrenCount());
    EXPECT_EQ(Str(kRoot), RectOf(w));
    EXPECT_EQ(Str(0, 0, 10, 10), RectOf(root->FindChildByName(L"after")));
    Destroy(root);
}

// "sub" includes that fan out (each item including the next twice, 2^16 elements unbounded)
// stop at the budget of one build; the layout's own elements after them are built, and the
// next build, or one made meanwhile for another tree, has a budget of its own.
TEST_F(Xml, IncludesStopAtTheBudgetOfTheBuild)
{
    for (int i = 0; i < 16; ++i) {
        std::wstring next = L"f" + std::to_wstring(i + 1);
        MemRes::Put(L"layout", L"f" + std::to_wstring(i),
                    L"<sub><probe/><sub src=\"" + next + L"\"/><sub src=\"" + next + L"\"/></sub>");
    }
    for (int round = 0; round < 2; ++round) {
        DMSmartPtrT<DUIWindow> root = Build(L"<root><sub src=\"f0\"/><probe name=\"after\"/></root>");
        // Each include and each element of an include takes one from the budget: here five
        // for every control built.
        EXPECT_GT(root->GetChildrenCount(), DUIWND_MAX_SUB_ELEMENTS / 5) << round;
        EXPECT_LE(root->GetChildrenCount(), DUIWND_MAX_SUB_ELEMENTS) << round;
        EXPECT_STREQ(L"after", root->GetWindow(GDW_LASTCHILD)->GetName());
        Destroy(root);
    }

    // One wide include spends the budget to the last element; a later include adds nothing.
    std::wstring wide = L"<sub>";
    for (int i = 0; i < DUIWND_MAX_SUB_ELEMENTS + 100; ++i)
        wide += L"<probe/>";
    MemRes::Put(L"layout", L"wide", wide + L"</sub>");
    MemRes::Put(L"layout", L"small", L"<sub><probe name=\"small\"/></sub>");
    DMSmartPtrT<DUIWindow> root = Build(L"<root><sub src=\"wide\"/><sub src=\"small\"/><probe name=\"after\"/>"
                                        L"<nestedbuild/></root>");
    // The include takes one, its elements the rest; "after" and the last are the layout's own.
    EXPECT_EQ((DUIWND_MAX_SUB_ELEMENTS - 1) + 2, root->GetChildrenCount());
    EXPECT_EQ(nullptr, root->FindChildByName(L"small"));
    EXPECT_STREQ(L"after", root->GetWindow(GDW_LASTCHILD)->GetWindow(GDW_PREVSIBLING)->GetName());
    EXPECT_EQ(1, NestedBuildWnd::BuiltChildren());
    Destroy(root);
}

TEST_F(Xml, AControlWhoseCreationFailsIsDestroyedARootIsKept)
{
    std::vector<std::wstring> gone;
    ProbeWnd::destroyed = &gone;
    DMSmartPtrT<DUIWindow> root = Build(L"<root><failwnd name=\"f\"><probe name=\"never\"/></failwnd>"
                                        L"<probe name=\"after\"/></root>");
    EXPECT_EQ("after", Children(root));
    EXPECT_EQ(std::vector<std::wstring>{L"f"}, gone);
    Destroy(root);

    // A root has no parent to destroy it: it stays, without children.
    DMXmlDocument doc;
    std::string xml = Utf8(L"<root name=\"r\" text=\"kept\"><probe name=\"child\"/></root>");
    ASSERT_TRUE(doc.LoadFromBuffer(xml.data(), xml.size()));
    DMSmartPtrT<DUIWindow> failing(new FailWnd);
    EXPECT_EQ(DM_ECODE_FAIL, failing->InitFromXml(doc.FirstChild()));
    EXPECT_EQ(0, failing->GetChildrenCount());
    EXPECT_STREQ(L"kept", failing->GetXmlInfo()->m_strText);
    EXPECT_EQ(DM_ECODE_FAIL, failing->InitFromXml(DMXmlNode()));
    Destroy(failing);
    ProbeWnd::destroyed = nullptr;
}

TEST_F(Xml, AttributeRecordTakesItsTableAndDefaults)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"c\" id=\"0x10\" text=\"t\" tipdelay=\"abc\" "
                                        L"tipflags=\"1,2\" rcpadd=\"1,2,3,4\" bplaceholder=\"0\" bmsgnohandle=\"yes\" "
                                        L"maxwidth=\"9\" clrbg=\"#ff0000ff\"/></root>");
    DUIWindow* c = root->FindChildByName(L"c");
    const DUIWindow_XmlInfo* info = c->GetXmlInfo();
    EXPECT_EQ(16, c->GetId());
    EXPECT_STREQ(L"t", info->m_strText);
    EXPECT_EQ(DUITIP_DEFAULT_DELAY_MS, info->m_iTipDelay); // unreadable: unchanged
    EXPECT_EQ(DUITIP_DEFAULT_SPAN_MS, info->m_iTipSpan);
    EXPECT_EQ(Str(DUITIP_DEFAULT_FLAGS), Str(info->m_rcTipFlags));   // two numbers: unchanged
    EXPECT_EQ(Str(1, 2, 3, 4), Str(info->m_rcPadd));
    EXPECT_FALSE(info->m_bPlaceHolder);
    EXPECT_TRUE(info->m_bMsgNoHandle);
    EXPECT_EQ(9, info->m_nMaxWidth);
    EXPECT_EQ(-1, info->m_nWidth);
    DMColorValue bg;
    c->GetStyle()->GetBgColor(0, &bg);
    EXPECT_EQ(0xFFFF0000u, bg.ToDWORD());

    // Answers while loading: the repaint codes become DM_ECODE_OK; what nobody takes fails.
    struct Row {
        const wchar_t* name;
        const wchar_t* value;
        int want;
    };
    const Row rows[] = {
        {L"NAME", L"c", DM_ECODE_OK}, {L"text", L"x", DM_ECODE_OK}, {L"bshowdrawfocus", L"1", DM_ECODE_OK},
        {L"width", L"3", DM_ECODE_OK}, {L"clrtext", L"#00ff00ff", DM_ECODE_OK},
        {L"pos", L"0,0,@1,@1", DM_ECODE_OK}, {L"pos", L"0,0", DM_ECODE_FAIL}, {L"nosuch", L"1", DM_ECODE_FAIL},
        {L"style", L"nosuch", DM_ECODE_FAIL},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.want, c->SetAttribute(r.name, r.value, true)) << Utf8(r.name);
    EXPECT_TRUE(host.invalidations.empty());
    Destroy(root);
}

TEST_F(Xml, LiveAttributesRepaintOrLayOutAsTheirCodesSay)
{
    RECT rcRoot = {0, 0, 100, 100};
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"c\"/></root>", &rcRoot);
    DUIWindow* c = root->FindChildByName(L"c");
    RECT rc = {10, 10, 30, 30};
    c->Move(&rc);   // floating: the position attributes and their relayout are out of the way
    DUIWND hc = c->GetDUIWnd(), hr = root->GetDUIWnd();
    struct Row {
        const wchar_t* name;
        const wchar_t* value;
        int control, parent;   // repaint requests of each
    };
    const Row rows[] = {
        {L"text", L"x", 1, 0},       // a repaint of the control
        {L"clrbg", L"#102030ff", 1, 0},   // the style object's repaint
        {L"tiptext", L"t", 0, 0},    // nothing to redo
        {L"width", L"5", 0, 2},      // a relayout: the parent laid out and repainted
        {L"nosuch", L"1", 0, 0},
    };
    for (const Row& r : rows) {
        host.invalidations.clear();
        EXPECT_EQ(r.name == std::wstring(L"nosuch") ? DM_ECODE_FAIL : DM_ECODE_OK,
                  c->SetAttribute(r.name, r.value, false))
            << Utf8(r.name);
        EXPECT_EQ(r.control, host.InvalidationsOf(hc)) << Utf8(r.name);
        EXPECT_EQ(r.parent, host.InvalidationsOf(hr)) << Utf8(r.name);
    }
    // Switching the cache on makes a canvas of the control's size and repaints it.
    host.invalidations.clear();
    EXPECT_FALSE(c->IsCached());
    c->SetAttribute(L"bcache", L"1", false);
    ASSERT_TRUE(c->IsCached());
    SIZE cache = {};
    c->GetCacheCanvas()->GetSize(&cache);
    EXPECT_EQ(20, cache.cx);
    EXPECT_EQ(20, cache.cy);
    EXPECT_TRUE(c->IsCacheDirty());
    EXPECT_EQ(1, host.InvalidationsOf(hc));
    // Live "bvisible" and "bdisable" go through the state operations.
    c->SetAttribute(L"bvisible", L"0", false);
    EXPECT_FALSE(c->IsVisible(true));
    c->SetAttribute(L"bdisable", L"1", false);
    EXPECT_TRUE(c->IsDisabled(true));
    EXPECT_TRUE(c->IsDisabled(false));
    Destroy(root);
}

TEST_F(Xml, NamedStylesApplyFirstAndNeverLoop)
{
    AddStyles(L"<style><s id=\"s1\" text=\"from style\" bdrag=\"1\" pos=\"1,2,@3,@4\" clrbg=\"#ff0000ff\" tiptext=\"tip\"/>"
              L"<s id=\"loop\" style=\"loop\" text=\"L\"/>"
              L"<s id=\"ping\" style=\"pong\" text=\"P1\"/><s id=\"pong\" style=\"ping\" tiptext=\"P2\"/></style>");
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"c\" text=\"own\" style=\"S1\"/>"
                                        L"<probe name=\"u\" style=\"nosuch\" text=\"t\"/>"
                                        L"<probe name=\"l\" style=\"loop\"/><probe name=\"p\" style=\"ping\"/></root>",
                                        &kRoot);
    DUIWindow* c = root->FindChildByName(L"c");
    EXPECT_STREQ(L"own", c->GetXmlInfo()->m_strText);   // the element's own attributes win
    EXPECT_STREQ(L"tip", c->GetXmlInfo()->m_strTipText);
    EXPECT_TRUE(c->GetXmlInfo()->m_bDrag);
    EXPECT_EQ(Str(1, 2, 4, 6), RectOf(c));
    DMColorValue bg;
    c->GetStyle()->GetBgColor(0, &bg);
    EXPECT_EQ(0xFFFF0000u, bg.ToDWORD());
    EXPECT_STREQ(L"t", root->FindChildByName(L"u")->GetXmlInfo()->m_strText);
    EXPECT_STREQ(L"L", root->FindChildByName(L"l")->GetXmlInfo()->m_strText);
    DUIWindow* p = root->FindChildByName(L"p");
    EXPECT_STREQ(L"P1", p->GetXmlInfo()->m_strText);
    EXPECT_STREQ(L"P2", p->GetXmlInfo()->m_strTipText);

    // A style set after loading applies as while loading: nothing repaints for it.
    RECT rc = {50, 50, 60, 60};
    DUIWindow* u = root->FindChildByName(L"u");
    u->Move(&rc);
    host.invalidations.clear();
    EXPECT_EQ(DM_ECODE_OK, u->SetAttribute(L"style", L"s1", false));
    EXPECT_STREQ(L"from style", u->GetXmlInfo()->m_strText);
    EXPECT_TRUE(host.invalidations.empty());
    Destroy(root);
}

// Styles that each name the next one three times would apply 3^15 times over: the
// applications one style brings about are bounded, the chain is still followed to its end,
// and the element's own attributes still win.
TEST_F(Xml, StylesNamingStylesManyTimesStopAtTheirBudget)
{
    std::wstring styles = L"<style>";
    for (int i = 0; i < 16; ++i) {
        std::wstring next = L"z" + std::to_wstring(i + 1);
        styles += L"<s id=\"z" + std::to_wstring(i) + L"\"";
        if (i < 15)
            styles += L" style=\"" + next + L"\" Style=\"" + next + L"\" STYLE=\"" + next + L"\"";
        else
            styles += L" tipxmlid=\"deepest\"";
        styles += L"/>";
    }
    AddStyles(styles + L"</style>");
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"c\" style=\"z0\" text=\"own\"/></root>");
    DUIWindow* c = root->FindChildByName(L"c");
    ASSERT_TRUE(c);
    EXPECT_STREQ(L"deepest", c->GetXmlInfo()->m_strTipXmlId);
    EXPECT_STREQ(L"own", c->GetXmlInfo()->m_strText);
    Destroy(root);
}

int main(int argc, char** argv)
{
    return RunWithPathArg(argc, argv, PackApp::s_pack, "SKIN.zip");
}
