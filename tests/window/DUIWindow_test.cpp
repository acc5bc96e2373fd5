// The control tree: insertion and removal (within the nesting limit), look-up, hit testing,
// the state bits and their propagation, the check events, the draw state, the attribute chain
// with its answers, and controls let go by their own subscribers.
#include "WindowTestApp.h"

#include "DUISkinPool.h"

using namespace wintest;

namespace {

// Fixture for tests on trees of raw controls: it makes named nodes and reads a parent's children
// back as one string, so a single comparison covers names, order and links.
class Tree : public WindowApp
{
protected:
    // The caller owns the one reference of the new control. A successful insertion passes it to
    // the tree; after a refused one it is still the caller's, to insert elsewhere or release.
    static ProbeWnd* Probe(const wchar_t* name)
    {
        ProbeWnd* w = new ProbeWnd;
        w->SetName(name);
        return w;
    }
    // The children's names in order, as "a,b,c".
    static std::string Children(DUIWindow* w)
    {
        std::string out;
        for (DUIWindow* c = w->GetWindow(GDW_FIRSTCHILD); c; c = c->GetWindow(GDW_NEXTSIBLING)) {
            if (!out.empty())
                out += ',';
            out += Utf8(c->GetName());
        }
        // The backward links must tell the same story.
        std::string back;
        // Walks from the last child and puts each name in front, so the result has the forward
        // order: for a,b it goes "b", then "a,b". The children need names, since an empty first
        // name would get a comma here and none in the forward walk.
        for (DUIWindow* c = w->GetWindow(GDW_LASTCHILD); c; c = c->GetWindow(GDW_PREVSIBLING))
            back = Utf8(c->GetName()) + (back.empty() ? "" : ",") + back;
        // A mismatch is reported without stopping, and the caller still gets the forward order to
        // compare with its own expectation.
        EXPECT_EQ(out, back);
        return out;
    }
};

const RECT k100 = {0, 0, 100, 100};

} // namespace

// Builds one parent step by step: a, then a,c, then a,b,c, then z,a,b,c. The refused insertions
// that follow must leave exactly this list, which is why it is read again after them.
TEST_F(Tree, InsertPlacesChildrenAndRefusesForeignWindows)
{
    DMSmartPtrT<DUIWindow> root(Probe(L"root"));
    ProbeWnd* a = Probe(L"a");
    EXPECT_EQ(DM_ECODE_FAIL, root->InsertChild(nullptr));
    EXPECT_EQ(DM_ECODE_OK, root->InsertChild(a, DUIWND_FIRST)); // into an empty parent: first and last
    EXPECT_EQ(a, root->GetWindow(GDW_FIRSTCHILD));
    EXPECT_EQ(a, root->GetWindow(GDW_LASTCHILD));
    ProbeWnd* c = Probe(L"c");
    EXPECT_EQ(DM_ECODE_OK, root->InsertChild(c, a)); // after the last: appended
    ProbeWnd* b = Probe(L"b");
    EXPECT_EQ(DM_ECODE_OK, root->InsertChild(b, a)); // between a and c
    ProbeWnd* z = Probe(L"z");
    EXPECT_EQ(DM_ECODE_OK, root->InsertChild(z, DUIWND_FIRST));
    EXPECT_EQ("z,a,b,c", Children(root));
    EXPECT_EQ(4, root->GetChildrenCount());
    EXPECT_EQ(root.get(), b->GetParent());
    EXPECT_EQ(root.get(), b->GetWindow(GDW_PARENT));
    // A code that names no relation answers null rather than some neighbour.
    EXPECT_EQ(nullptr, b->GetWindow(99));

    // A child that still has a parent, an "after" of another parent, the parent itself or an
    // ancestor: nothing changes.
    DMSmartPtrT<DUIWindow> other(Probe(L"other"));
    ProbeWnd* x = Probe(L"x");
    EXPECT_EQ(DM_ECODE_OK, other->InsertChild(x));
    EXPECT_EQ(DM_ECODE_FAIL, root->InsertChild(x));
    EXPECT_EQ(other.get(), x->GetParent());
    ProbeWnd* y = Probe(L"y");
    // x is a child of other, so it cannot mark a place under root. y stays without a parent, which
    // lets the test insert it properly further down.
    EXPECT_EQ(DM_ECODE_FAIL, root->InsertChild(y, x));
    EXPECT_EQ(nullptr, y->GetParent());
    // Either of these two insertions would close a ring in the parent links, and a walk up to the
    // top window would never end.
    EXPECT_EQ(DM_ECODE_FAIL, a->InsertChild(a));
    EXPECT_EQ(DM_ECODE_FAIL, a->InsertChild(root));
    EXPECT_EQ("z,a,b,c", Children(root));
    EXPECT_EQ("", Children(a));

    // Removal hands the reference back; a foreign child fails.
    EXPECT_EQ(DM_ECODE_FAIL, root->RemoveChild(x));
    // After the removal the reference is the test's again, hence the Release of z and c below. y
    // goes into the tree afterwards and is released with it.
    EXPECT_EQ(DM_ECODE_OK, root->RemoveChild(z));
    EXPECT_EQ(nullptr, z->GetParent());
    EXPECT_EQ(DM_ECODE_OK, root->RemoveChild(c));
    EXPECT_EQ("a,b", Children(root));
    EXPECT_EQ(2, root->GetChildrenCount());
    EXPECT_EQ(DM_ECODE_OK, root->InsertChild(y, DUIWND_LAST));
    EXPECT_EQ("a,b,y", Children(root));
    z->Release();
    c->Release();
    EXPECT_EQ(root.get(), y->GetTopWindow());
    // A window without a parent is its own top window.
    EXPECT_EQ(root.get(), root->GetTopWindow());

    // An inserted subtree joins the parent's host, all the way down.
    root->SetContainer(&host);
    ProbeWnd* sub = Probe(L"sub");
    ProbeWnd* leaf = Probe(L"leaf");
    // The leaf is attached while sub still has no host, so the later insertion of sub has to carry
    // the host down two levels, not just to the inserted window.
    sub->InsertChild(leaf);
    EXPECT_EQ(nullptr, leaf->GetContainer());
    root->InsertChild(sub);
    EXPECT_EQ(&host, leaf->GetContainer());
    Destroy(root);
    Destroy(other);
}

// No insertion makes a tree deeper than its limit: neither a leaf below the deepest level nor
// a subtree that would reach below it.
TEST_F(Tree, InsertRefusesToNestBeyondTheLimit)
{
    DMSmartPtrT<DUIWindow> root(Probe(L"root"));
    DUIWindow* deepest = root;
    // The root is level 1, so the loop starts at 2 and the last pass puts a window exactly on the
    // limit.
    for (int level = 2; level <= DUIWND_MAX_NESTING; ++level) {
        ProbeWnd* w = Probe(L"w");
        // A failure ends the test here, since the checks below rely on a chain of full depth.
        ASSERT_EQ(DM_ECODE_OK, deepest->InsertChild(w)) << level;
        deepest = w;
    }
    EXPECT_EQ(DUIWND_MAX_NESTING, deepest->GetLevel());
    EXPECT_EQ(DUIWND_MAX_NESTING, root->GetSubtreeLevels());
    // Held by a smart pointer because the insertion is to be refused: the reference never passes
    // to the tree.
    DMSmartPtrT<DUIWindow> leaf(Probe(L"leaf"));
    EXPECT_EQ(DM_ECODE_FAIL, deepest->InsertChild(leaf));
    EXPECT_EQ(nullptr, leaf->GetParent());

    // A two-level subtree fits under the level above the deepest's parent, not below it.
    DMSmartPtrT<DUIWindow> pair(Probe(L"pair"));
    ProbeWnd* under = Probe(L"under");
    ASSERT_EQ(DM_ECODE_OK, pair->InsertChild(under));
    EXPECT_EQ(2, pair->GetSubtreeLevels());
    // With a limit of N, deepest is on level N, its parent on N-1 and above on N-2. Under the
    // parent, pair would land on N and its child on N+1, which is refused; under above they land
    // on N-1 and N, which just fits.
    DUIWindow* above = deepest->GetParent()->GetParent();
    EXPECT_EQ(DM_ECODE_FAIL, deepest->GetParent()->InsertChild(pair));
    ASSERT_EQ(DM_ECODE_OK, above->InsertChild(pair));
    pair->AddRef();   // the tree took the reference the smart pointer holds
    EXPECT_EQ(DUIWND_MAX_NESTING, under->GetLevel());
    EXPECT_EQ(DUIWND_MAX_NESTING, root->GetSubtreeLevels());
    // The tree goes first and gives up its reference to pair; the one added above keeps pair alive
    // until its own release below.
    Destroy(root);
    pair.Release();
    leaf.Release();
}

TEST_F(Tree, MessagesNestAndBroadcastsReachTheWholeTree)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root name=\"root\"><probe name=\"a\"><probe name=\"a1\"/></probe>"
                                        L"<probe name=\"b\"/></root>");
    // The casts hold because the layout creates these elements as probe controls.
    ProbeWnd* a = static_cast<ProbeWnd*>(root->FindChildByName(L"a"));
    ProbeWnd* a1 = static_cast<ProbeWnd*>(root->FindChildByName(L"a1"));
    ProbeWnd* b = static_cast<ProbeWnd*>(root->FindChildByName(L"b"));
    // Starts as TRUE so that the FALSE expected below proves the call wrote it.
    BOOL handled = TRUE;
    EXPECT_EQ(0, a->SendDuiMessage(WM_USER + 7, 1, 2, &handled));
    EXPECT_FALSE(handled);
    // The result is 0 as for the unknown message above; only the flag tells an answered message
    // from an unanswered one.
    EXPECT_EQ(0, a->SendDuiMessage(WM_NCCALCSIZE, 0, 0, &handled));
    EXPECT_TRUE(handled);
    // Both deliveries are over, so no current message may be left behind.
    EXPECT_EQ(nullptr, a->GetCurMsg());

    // Drops what the build and the sends above recorded, so that the comparison below means
    // exactly one delivery for each control, the grandchild a1 included.
    for (ProbeWnd* w : {a, a1, b})
        w->messages.clear();
    root->BroadcastMessage(WM_ACTIVATEAPP, 1, 0);
    for (ProbeWnd* w : {a, a1, b})
        EXPECT_EQ(std::vector<UINT>{WM_ACTIVATEAPP}, w->messages) << Utf8(w->GetName());
    // A message the root handles goes no further when the caller asks for the answer.
    a->messages.clear();
    handled = FALSE;
    root->BroadcastMessage(WM_NCCALCSIZE, 0, 0, &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(a->messages.empty());
    Destroy(root);
}

namespace {

// A control map of the tests' own: entries that give a message up or keep it, and a count of
// the default handlings.
class MapWnd : public DUIWindow
{
public:
    // The 7 must never reach the sender: a message given up here takes its result from whichever
    // later entry or map keeps it.
    LRESULT OnPass(UINT, WPARAM, LPARAM) { return Note("pass;", FALSE, 7); }
    LRESULT OnKeep(UINT, WPARAM, LPARAM) { return Note("keep;", TRUE, 9); }
    // Mapped to the same message as OnPass but further down, so it runs only because OnPass gives
    // the message up.
    LRESULT OnLater(UINT, WPARAM, LPARAM) { return Note("later;", TRUE, 11); }
    // Records the handler, keeps or gives up the message and answers result.
    LRESULT Note(const char* what, BOOL keep, LRESULT result)
    {
        trace += what;
        // FALSE makes the map go on to its later entries and then to the base map; TRUE ends the
        // search with the result returned here.
        SetMsgHandled(keep);
        return result;
    }
    // Counts and answers FALSE, so a message that no map keeps is reported to the sender as
    // unhandled.
    BOOL DefDuiMessage(UINT, WPARAM, LPARAM, LRESULT*) override
    {
        ++defaults;
        return FALSE;
    }

    // The order of the entries is what is tested: WM_USER appears twice, and the chain to the base
    // comes last so that the control's own entries are asked first.
    BEGIN_DUI_MSG_MAP(MapWnd)
        MESSAGE_HANDLER(WM_USER, OnPass)
        MESSAGE_HANDLER(WM_USER + 1, OnKeep)
        MESSAGE_HANDLER(WM_USER, OnLater)
        MESSAGE_HANDLER(WM_NCCALCSIZE, OnPass)
        CHAIN_DUI_MSG_MAP(DUIWindow)
    END_DUI_MSG_MAP()

    std::string trace;
    int defaults = 0;
};

} // namespace

TEST_F(Tree, ControlMapsRunEntriesInOrderAndChainToTheBase)
{
    DMSmartPtrT<MapWnd> w(new MapWnd);
    struct Case {
        UINT msg;
        LRESULT result;
        BOOL handled;
        const char* trace;
        int defaults;
    } cases[] = {
        {WM_USER, 11, TRUE, "pass;later;", 0},   // given up, then kept by a later entry
        {WM_USER + 1, 9, TRUE, "keep;", 0},
        {WM_NCCALCSIZE, 0, TRUE, "pass;", 0},   // given up, answered by the base map
        {WM_USER + 2, 0, FALSE, "", 1},         // in no map: the default handling, once
    };
    for (const Case& c : cases) {
        w->trace.clear();
        w->defaults = 0;
        // Seeded with the opposite of the expected value, so a delivery that leaves the flag
        // untouched fails the check.
        BOOL handled = !c.handled;
        EXPECT_EQ(c.result, w->SendDuiMessage(c.msg, 0, 0, &handled)) << c.msg;
        EXPECT_EQ(c.handled, handled) << c.msg;
        EXPECT_EQ(c.trace, w->trace) << c.msg;
        EXPECT_EQ(c.defaults, w->defaults) << c.msg;
        EXPECT_FALSE(w->IsMsgHandled()) << c.msg;   // the delivery put the flag back
    }
    // Without a place for the result the map still answers.
    EXPECT_TRUE(w->HandleDuiMessage(WM_USER + 1, 0, 0, nullptr));
    w->SendDuiMessage(WM_DESTROY);
}

TEST_F(Tree, UpdatedSkinsRepaintTheControlsThatShowThem)
{
    AddSkins(L"<skin><testskin id=\"upd\" src=\"png:upd\"/><testskin id=\"other\" src=\"png:other\"/></skin>");
    // The two matches differ on purpose: a shows the skin as its background, c as its non-client
    // skin and with the id in capitals. Both must be found, while b shows another skin and stays
    // untouched.
    DMSmartPtrT<DUIWindow> root = Build(L"<root><window name=\"a\" pos=\"0,0,@10,@10\" skin=\"upd\"/>"
                                        L"<window name=\"b\" pos=\"10,0,@10,@10\" skin=\"other\"/>"
                                        L"<window name=\"c\" pos=\"20,0,@10,@10\" ncskin=\"UPD\"/></root>",
                                        &k100, L"window");
    // The pool starts its search at the registered main windows, so without this line none of the
    // controls would be reached.
    s_pool->AddMainWindow(root->GetDUIWnd());
    DUISkinPool* skins = DMAppData::getSingletonPtr()->GetSkinPool();
    // Links the skin pool to the window pool: an update calls this handler, which repaints. The
    // flag is passed on as exactly 1 or 0, as the window pool empties the updated list only for 1.
    skins->SetRedrawHandler([](bool bClear) { return WindowApp::s_pool->RedrawUpdatedSkins(0, bClear ? 1 : 0); });
    // Forgets the repaints caused by building the layout, so that the counts below belong to the
    // update alone.
    host.invalidations.clear();
    EXPECT_EQ(DM_ECODE_OK, app->UpdateSkin(L"png:upd", 7));
    EXPECT_EQ(1, host.InvalidationsOf(root->FindChildByName(L"a")->GetDUIWnd()));
    EXPECT_EQ(0, host.InvalidationsOf(root->FindChildByName(L"b")->GetDUIWnd()));
    EXPECT_EQ(1, host.InvalidationsOf(root->FindChildByName(L"c")->GetDUIWnd()));
    // The updated list was emptied afterwards.
    EXPECT_FALSE(app->IsSkinUpdated(app->GetSkin(L"upd"), REGTYPE_SKIN));
    EXPECT_EQ(DM_ECODE_FAIL, root->FindChildByName(L"a")->CheckUpdatedSkin(0, REGTYPE_SKIN));
    // The handler is taken out again so that later skin updates do not run it.
    skins->SetRedrawHandler(nullptr);
    Destroy(root);
}

TEST_F(Tree, DestroyingReleasesTheSubtreeDepthFirst)
{
    std::vector<std::wstring> gone;
    // A static pointer to a local vector: it has to be set back to null before the test returns,
    // or later destructions would write to a dead object.
    ProbeWnd::destroyed = &gone;
    DMSmartPtrT<DUIWindow> root = Build(L"<root name=\"root\"><probe name=\"a\" pos=\"0,0,@50,@50\"><probe name=\"a1\"/><probe name=\"a2\"/>"
                                        L"</probe><probe name=\"b\"/></root>", &k100);
    DUIWindow* a = root->FindChildByName(L"a");
    EXPECT_EQ(DM_ECODE_FAIL, root->DestroyChild(nullptr));
    // b is a sibling of a, not its child, so a may not destroy it.
    EXPECT_EQ(DM_ECODE_FAIL, a->DestroyChild(root->FindChildByName(L"b")));
    host.invalidations.clear();
    // The handle is taken beforehand because a is gone after the next call, and the handle is
    // still needed to look for its repaint and its pool entry.
    DUIWND ha = a->GetDUIWnd();
    EXPECT_EQ(DM_ECODE_OK, root->DestroyChild(a));
    // Children go before their parent, and siblings in their order.
    EXPECT_EQ((std::vector<std::wstring>{L"a1", L"a2", L"a"}), gone);
    EXPECT_EQ(1, host.InvalidationsOf(ha));   // its area is repainted
    EXPECT_EQ("b", Children(root));
    EXPECT_EQ(nullptr, s_pool->FindWindowByHandle(ha));
    Destroy(root);
    EXPECT_EQ((std::vector<std::wstring>{L"a1", L"a2", L"a", L"b", L"root"}), gone);
    ProbeWnd::destroyed = nullptr;
}

// Besides its ordinary children the root gets a panel with a child inPanel, and that panel has a
// panel of its own, inner. The two searches differ in how far they follow this nesting.
TEST_F(Tree, FindByIdAndNameWalkChildrenThenPanels)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"A\" id=\"5\"><probe name=\"deep\" id=\"7\"/></probe>"
                                        L"<probe name=\"\" id=\"0\"/><probe name=\"dup\" id=\"7\"/></root>");
    ProbeWnd* panel = Probe(L"panel");
    panel->SetId(11);
    ProbeWnd* inPanel = Probe(L"inPanel");
    inPanel->SetId(9);
    panel->InsertChild(inPanel);
    ProbeWnd* inner = Probe(L"inner");   // a panel of the panel
    ProbeWnd* innerChild = Probe(L"innerChild");
    innerChild->SetId(13);
    inner->InsertChild(innerChild);
    panel->AddPanel(inner);
    root->AddPanel(panel);
    EXPECT_EQ(root.get(), panel->GetWindow(GDW_PANELPARENT));

    EXPECT_EQ(L"deep", std::wstring(root->FindChildById(7)->GetName()));   // pre-order: deep before dup
    // One child does carry the id 0, yet 0 counts as no id and finds nothing. The empty name below
    // is treated the same way.
    EXPECT_EQ(nullptr, root->FindChildById(0));
    EXPECT_EQ(inPanel, root->FindChildById(9));
    EXPECT_EQ(nullptr, root->FindChildById(9, false));
    EXPECT_EQ(nullptr, root->FindChildById(11));   // a panel's own id is not examined
    EXPECT_EQ(nullptr, root->FindChildById(13));   // nor the panels inside a panel
    EXPECT_EQ(L"A", std::wstring(root->FindChildByName(L"a")->GetName()));
    EXPECT_EQ(nullptr, root->FindChildByName(L""));
    EXPECT_EQ(nullptr, root->FindChildByName(nullptr));
    EXPECT_EQ(innerChild, root->FindChildByName(L"INNERCHILD"));   // names do search deeper panels
    // As with ids, a panel's own name is not examined, only those of the windows inside it.
    EXPECT_EQ(nullptr, root->FindChildByName(L"panel"));
    EXPECT_EQ(nullptr, root->FindChildByName(L"inPanel", false));

    // inPanel is a child of the panel and not a panel of the root, so there is nothing to remove.
    EXPECT_EQ(DM_ECODE_FAIL, root->RemovePanel(inPanel));
    EXPECT_EQ(DM_ECODE_OK, root->RemovePanel(panel));
    EXPECT_EQ(nullptr, panel->GetWindow(GDW_PANELPARENT));
    EXPECT_EQ(0, root->GetPanelCount());
    panel->SendDuiMessage(WM_DESTROY);
    panel->Release();
    // inner was never removed from the panel, yet its reference is still the test's, so it is
    // destroyed and released separately.
    inner->SendDuiMessage(WM_DESTROY);
    inner->Release();
    Destroy(root);
}

TEST_F(Tree, HitTestHonoursEdgesMarginsAndHiddenChildren)
{
    DMSmartPtrT<DUIWindow> root = Build(
        L"<root ncmargin=\"5,5,5,5\"><probe name=\"fill\" pos=\"0,0,-0,-0\">"
        L"<probe name=\"spot\" pos=\"10,10,@40,@30\"/><probe name=\"ghost\" pos=\"10,10,@40,@30\" bvisible=\"0\"/>"
        L"<probe name=\"glass\" pos=\"60,60,@10,@10\" bmsgnohandle=\"1\"/></probe></root>",
        &k100);
    DUIWND hRoot = root->GetDUIWnd();
    DUIWND hFill = root->FindChildByName(L"fill")->GetDUIWnd();
    DUIWND hSpot = root->FindChildByName(L"spot")->GetDUIWnd();
    DUIWND hGlass = root->FindChildByName(L"glass")->GetDUIWnd();
    // The margin of 5 moves the content to 5,5, where fill starts. Spot lies 10 further in and is
    // 40 by 30, which gives 15,15 to 55,45.
    EXPECT_EQ(Str(15, 15, 55, 45), RectOf(root->FindChildByName(L"spot")));
    struct Row {
        int x, y;
        bool all;
        DUIWND want;
    };
    // Ghost has the same rectangle as spot but is hidden, so a hit there must still answer spot.
    // Glass covers 65,65 to 75,75. The point 97,97 is past the content, which ends at 95, but
    // inside the root, which ends at 100; a handle of 0 means that nothing was hit.
    const Row rows[] = {
        {15, 15, false, hSpot}, {54, 44, false, hSpot},   // left/top in, right/bottom out
        {55, 20, false, hFill}, {20, 45, false, hFill},
        {2, 50, false, hRoot}, {97, 97, false, hRoot},    // the root's non-client margin
        {100, 50, false, 0}, {50, 100, false, 0}, {-1, 0, false, 0},
        {65, 65, false, hFill}, {65, 65, true, hGlass},   // "bmsgnohandle" only with bAll
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.want, root->HitTestPoint(r.x, r.y, r.all)) << r.x << "," << r.y << " all " << r.all;
    Destroy(root);
}

// IsVisible(true) takes the ancestors into account, IsVisible(false) asks only for the control's
// own choice. The steps below make the two differ in turn.
TEST_F(Tree, ShowingAndHidingFollowTheAncestors)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"p\"><probe name=\"c\" bvisible=\"0\"/>"
                                        L"<probe name=\"d\"/></probe></root>");
    DUIWindow* p = root->FindChildByName(L"p");
    DUIWindow* c = root->FindChildByName(L"c");
    DUIWindow* d = root->FindChildByName(L"d");
    EXPECT_FALSE(c->IsVisible(true));
    EXPECT_FALSE(c->IsVisible(false));
    EXPECT_TRUE(d->IsVisible(true));

    p->SetVisible(false);
    EXPECT_FALSE(d->IsVisible(true));
    EXPECT_TRUE(d->IsVisible(false));
    c->SetVisible(true);   // shown while the parent is hidden: stays hidden
    EXPECT_FALSE(c->IsVisible(true));
    EXPECT_TRUE(c->IsVisible(false));
    p->SetVisible(true);
    EXPECT_TRUE(c->IsVisible(true));
    EXPECT_TRUE(d->IsVisible(true));
    c->SetVisible(false);
    p->SetVisible(false);
    p->SetVisible(true);
    EXPECT_FALSE(c->IsVisible(true));   // its own choice holds

    // Hiding gives up the host's focus and capture; hiding an ancestor does too.
    host.focus = d->GetDUIWnd();
    host.capture = d->GetDUIWnd();
    p->SetVisible(false);
    EXPECT_EQ(0u, host.focus);
    EXPECT_EQ(0u, host.capture);
    EXPECT_EQ(1, host.releaseCaptureCalls);
    // The root is not inside d, so hiding d must leave the focus where it is.
    host.focus = root->GetDUIWnd();
    d->SetVisible(false);
    EXPECT_EQ(root->GetDUIWnd(), host.focus);
    Destroy(root);
}

TEST_F(Tree, HidingWithoutPlaceholderLaysTheParentOutAgain)
{
    // The "[" in b's position counts from the previous sibling: with a ending at 10, an offset of
    // 0 puts b at 10 to 20.
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\" pos=\"0,0,@10,@10\" bplaceholder=\"0\"/>"
                                        L"<probe name=\"b\" pos=\"[0,0,@10,@10\"/></root>", &k100);
    DUIWindow* a = root->FindChildByName(L"a");
    EXPECT_EQ(Str(10, 0, 20, 10), RectOf(root->FindChildByName(L"b")));
    a->SetVisible(false);
    // Hidden and holding no place, a drops out of the layout, so b moves to the parent's left
    // edge.
    EXPECT_EQ(Str(0, 0, 10, 10), RectOf(root->FindChildByName(L"b")));
    a->SetVisible(true);
    EXPECT_EQ(Str(10, 0, 20, 10), RectOf(root->FindChildByName(L"b")));
    // Holding its place, live, while hidden: the parent is laid out at once.
    a->SetVisible(false);
    a->SetAttribute(L"bplaceholder", L"1", false);
    EXPECT_EQ(Str(10, 0, 20, 10), RectOf(root->FindChildByName(L"b")));
    Destroy(root);
}

TEST_F(Tree, DisablingPropagatesAndOwnChoiceSurvives)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"p\"><probe name=\"c\"/><probe name=\"own\" bdisable=\"1\"/>"
                                        L"</probe></root>");
    DUIWindow* p = root->FindChildByName(L"p");
    DUIWindow* c = root->FindChildByName(L"c");
    DUIWindow* own = root->FindChildByName(L"own");
    EXPECT_TRUE(own->IsDisabled(true));
    // Sets the hover bit and removes none, so that the check below can show that disabling clears
    // it.
    c->ModifyState(DUIWNDSTATE_Hover, 0);
    host.focus = c->GetDUIWnd();
    p->EnableWindow(false);
    EXPECT_TRUE(c->IsDisabled(true));
    // c itself was not disabled; the argument false leaves the inherited state out.
    EXPECT_FALSE(c->IsDisabled(false));
    EXPECT_EQ(0u, c->GetState() & DUIWNDSTATE_Hover);
    EXPECT_EQ(0u, host.focus);
    p->EnableWindow(true);
    EXPECT_FALSE(c->IsDisabled(true));
    EXPECT_TRUE(own->IsDisabled(true));   // loaded disabled: stays so
    own->EnableWindow(true);
    EXPECT_FALSE(own->IsDisabled(true));
    // Now c is disabled by its own choice, so enabling the parent again must not enable it.
    c->EnableWindow(false);
    p->EnableWindow(false);
    p->EnableWindow(true);
    EXPECT_TRUE(c->IsDisabled(true));
    EXPECT_TRUE(c->IsDisabled(false));
    Destroy(root);
}

TEST_F(Tree, BuiltUnderAHiddenDisabledParentInheritsWithoutStateHook)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root bvisible=\"0\" bdisable=\"1\"><probe name=\"c\"/></root>");
    ProbeWnd* c = static_cast<ProbeWnd*>(root->FindChildByName(L"c"));
    EXPECT_TRUE(c->IsDisabled(true));
    EXPECT_FALSE(c->IsVisible(true));
    // The child takes over the disabled state while being built, but its state hook must not see
    // this as a change.
    EXPECT_EQ(0, c->TransitionsOf(DUIWNDSTATE_Disable));
    Destroy(root);
}

TEST_F(Tree, CheckFiresChangingThenChangedUnlessCancelled)
{
    DMSmartPtrT<DUIWindow> w(Probe(L"w"));
    // The host is attached so that the last check can show the events did not get through to it.
    w->SetContainer(&host);
    EventLog log;
    log.Watch(w, DMEVT_CHECKCHANGING);
    log.Watch(w, DMEVT_CHECKCHANGED);
    // The control is already unchecked. Asking for the present state fails and fires nothing, not
    // even the changing event.
    EXPECT_EQ(DM_ECODE_FAIL, w->SetCheck(false));
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(DM_ECODE_OK, w->SetCheck(true));
    EXPECT_TRUE(w->IsChecked());
    EXPECT_EQ((std::vector<int>{DMEVT_CHECKCHANGING, DMEVT_CHECKCHANGED}), log.ids);
    EXPECT_EQ(DM_ECODE_FAIL, w->SetCheck(true));
    log.ids.clear();
    // From here the log vetoes the changing event: the check stays on and no changed event
    // follows.
    log.cancel = true;
    EXPECT_EQ(DM_ECODE_FAIL, w->SetCheck(false));
    EXPECT_TRUE(w->IsChecked());
    EXPECT_EQ(std::vector<int>{DMEVT_CHECKCHANGING}, log.ids);
    // Handled by the control's subscribers: the host never hears of it.
    EXPECT_TRUE(host.eventIds.empty());
    Destroy(w);
}

TEST_F(Tree, EventsGoToTheOwnerThenTheHostNeverTheParent)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\"/><probe name=\"o\"/></root>");
    DUIWindow* a = root->FindChildByName(L"a");
    DUIWindow* o = root->FindChildByName(L"o");
    EventLog onRoot, onOwner;
    // The root is a's parent and listens, so its empty log below shows that events do not climb
    // the tree.
    onRoot.Watch(root, DMEVT_CHECKCHANGED);
    a->SetCheck(true);
    EXPECT_TRUE(onRoot.ids.empty());
    // a has neither subscribers nor an owner yet, so both events end up at the host.
    EXPECT_EQ((std::vector<int>{DMEVT_CHECKCHANGING, DMEVT_CHECKCHANGED}), host.eventIds);
    EXPECT_EQ(DM_ECODE_OK, a->SetOwner(o));
    EXPECT_EQ(DM_ECODE_FAIL, o->SetOwner(a)); // owners never make a ring
    EXPECT_EQ(o, a->GetWindow(GDW_OWNER));
    // The owner subscribes to the changed event only. That one stops at the owner, while the
    // changing event, which nobody there takes, goes on to the host.
    onOwner.Watch(o, DMEVT_CHECKCHANGED);
    host.eventIds.clear();
    a->SetCheck(false);
    EXPECT_EQ(std::vector<int>{DMEVT_CHECKCHANGED}, onOwner.ids);
    EXPECT_EQ(std::vector<int>{DMEVT_CHECKCHANGING}, host.eventIds);
    DMEventCmdArgs noSender(nullptr);
    // An event without a sender is refused.
    EXPECT_EQ(DM_ECODE_FAIL, a->FireEvent(&noSender));
    Destroy(root);
}

// A subscriber that drops the last other reference to the control it hears: the control ends
// what it was doing first (later subscribers, the second event of a check) and goes after.
TEST_F(Tree, ControlLetGoByASubscriberFinishesAndGoesAfter)
{
    struct Case {
        const char* what;
        int id;   // the event whose first subscriber lets the control go
        std::function<void(DUIWindow*)> act;
        std::vector<int> heardAlive;   // by a later subscriber
    };
    const Case cases[] = {
        {"SetCheck", DMEVT_CHECKCHANGING, [](DUIWindow* w) { w->SetCheck(true); },
         {DMEVT_CHECKCHANGING, DMEVT_CHECKCHANGED}},
        {"LayoutChildren", DMEVT_CHILDLAYOUT_FINISHED, [](DUIWindow* w) { w->LayoutChildren(); },
         {DMEVT_CHILDLAYOUT_FINISHED}},
    };
    std::vector<std::wstring> destroyed;
    ProbeWnd::destroyed = &destroyed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        destroyed.clear();
        DMSmartPtrT<DUIWindow> w = Build(L"<probe name=\"w\"><probe name=\"a\" pos=\"0,0,@10,@10\"/></probe>", &k100);
        std::vector<int> heardAlive;
        EventHook letGo{[&](DMEventArgs*) {
            w.Release();
            return DM_ECODE_FAIL;
        }};
        EventHook later{[&](DMEventArgs* e) {
            if (destroyed.empty())
                heardAlive.push_back(e->GetEventId());
            return DM_ECODE_FAIL;
        }};
        letGo.Watch(w, c.id);
        later.Watch(w, c.id);
        later.Watch(w, DMEVT_CHECKCHANGED);
        c.act(w);
        EXPECT_EQ(c.heardAlive, heardAlive);
        EXPECT_EQ((std::vector<std::wstring>{L"w", L"a"}), destroyed);
    }
    ProbeWnd::destroyed = nullptr;
}

// The root lives until its broadcast has ended, also when a subscriber of its own drops the
// last other reference to it: the children still hear the event, and go with the root after.
TEST_F(Tree, BroadcastReachesTheChildrenWhenItsRootIsLetGoOnTheWay)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<root><probe name=\"a\"/><probe name=\"b\"/></root>");
    EventLog onA, onB;
    onA.Watch(root->FindChildByName(L"a"), DMEVT_CMD);
    onB.Watch(root->FindChildByName(L"b"), DMEVT_CMD);
    EventHook letGo{[&](DMEventArgs*) {
        root.Release();
        return DM_ECODE_FAIL;
    }};
    letGo.Watch(root, DMEVT_CMD);
    DUIWindow* pRoot = root;
    DMEventCmdArgs cmd(pRoot);
    EXPECT_EQ(DM_ECODE_OK, pRoot->BroadcastEvent(&cmd));
    EXPECT_EQ(std::vector<int>{DMEVT_CMD}, onA.ids);
    EXPECT_EQ(std::vector<int>{DMEVT_CMD}, onB.ids);
    EXPECT_EQ(2, cmd.m_iHandleCount);
    EXPECT_EQ(0, s_pool->GetCount());
}

TEST_F(Tree, DrawStateFollowsTheStateBits)
{
    struct Row {
        DWORD state;
        int want;
    };
    // The rows fix the order of precedence: inactive beats disabled, disabled beats pushed or
    // checked, and those beat hover. The invisible bit does not affect the drawing.
    const Row rows[] = {
        {0, DMSTATE_NORMAL},
        {DUIWNDSTATE_Hover, DMSTATE_HOVER},
        {DUIWNDSTATE_PushDown, DMSTATE_PUSH},
        {DUIWNDSTATE_Check, DMSTATE_PUSH},
        {DUIWNDSTATE_Check | DUIWNDSTATE_Hover, DMSTATE_PUSH},
        {DUIWNDSTATE_Disable | DUIWNDSTATE_PushDown, DMSTATE_DISABLE},
        {DUIWNDSTATE_NoActive | DUIWNDSTATE_Disable, DMSTATE_NOACTIVE},
        {DUIWNDSTATE_Invisible, DMSTATE_NORMAL},
    };
    DMSmartPtrT<DUIWindow> w(Probe(L"w"));
    DWORD before = 0;
    for (const Row& r : rows) {
        // The call answers the state from before the change, so each row also checks what the
        // previous one set. The removal mask must apply before the new bits are added: the other
        // way round, 0xFF would wipe them out again.
        EXPECT_EQ(before, w->ModifyState(r.state, 0xFF));
        before = r.state;
        int got = -1;
        EXPECT_EQ(DM_ECODE_OK, w->GetDrawState(&got));
        EXPECT_EQ(r.want, got) << std::hex << r.state;
    }
    Destroy(w);
}
