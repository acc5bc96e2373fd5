// The focus manager over a tree of probes: key descriptions, accelerator order, focus
// messages and reasons, store and restore, and the tab order over hidden, disabled,
// non-focusable and nested controls with wrapping both ways; the search's order against a
// reference of its rule on random trees, and its cost on deep, wide and bushy trees.
#include "DUIFocusMgr.h"

#include <random>

#include "WindowTestApp.h"

using namespace wintest;

namespace {

// The manager runs over trees of probe windows with the key state read from this table instead of
// the keyboard, so a test presses Shift or Ctrl by writing an entry. Keys go in through OnKeyDown,
// and the result is read back as the name of the focused control or as the focus messages a probe
// received. A test builds its own tree and a manager bound to that root. The key state getter is
// static, so the fixture installs it and takes it away again.
SHORT g_keys[256];

SHORT WINAPI FakeKeyState(int vk)
{
    // Codes outside the table read as not pressed. As with GetKeyState, the high bit 0x8000 means
    // that the key is down.
    return vk >= 0 && vk < 256 ? g_keys[vk] : 0;
}

// Wants Tab for itself.
class TabProbe : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(TabProbe, ProbeWnd, L"tabprobe", L"window", REGTYPE_WINDOW)
public:
    int GetDlgCode() override { return DLGC_WANTTAB; }
};

// A member of its parent's radio group; the parent's "sel" names the group's selection.
class GroupProbe : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(GroupProbe, ProbeWnd, L"groupprobe", L"window", REGTYPE_WINDOW)
public:
    bool IsGroupMember() override { return true; }
    DUIWindow* GetGroupSelection() override
    {
        // Looked up by name on each call, so the tree in the XML decides the selection. A probe
        // without a parent has none.
        return GetParent() ? GetParent()->FindChildByName(L"sel", false) : nullptr;
    }
};

// Counts how often the tab order asks whether it can take the focus.
class CountingProbe : public ProbeWnd
{
public:
    bool IsFocusable() override
    {
        ++s_asked;
        return focusable;
    }
    bool focusable = false;
    static long s_asked;
};
long CountingProbe::s_asked = 0;

// The tab order's rule step by step, recursing into every child and every sibling: cheap only
// on small trees, where it is the reference the search's order is compared with.
class ReferenceSearch : public FocusSearch
{
public:
    explicit ReferenceSearch(DUIWindow* root) : FocusSearch(root) {}

    DUIWindow* Find(DUIWindow* start, bool reverse, bool mayWrap = true)
    {
        DUIWindow* from = start ? start : m_pRoot->GetWindow(reverse ? GDW_LASTCHILD : GDW_FIRSTCHILD);
        if (!from)
            return nullptr;
        while (!start && reverse && from->GetWindow(GDW_LASTCHILD))
            from = from->GetWindow(GDW_LASTCHILD);
        DUIWindow* skip = from->IsGroupMember() ? from->GetParent() : nullptr;
        DUIWindow* found = reverse ? Prev(from, !start, true, !(start && IsFocusable(start)), skip)
                                   : Next(from, !start, true, true, skip);
        return found || !start || !mayWrap ? found : Find(nullptr, reverse, false);
    }

private:
    DUIWindow* Accept(DUIWindow* v, bool check, DUIWindow* skip)
    {
        return check && IsViewFocusableCandidate(v, skip) ? CandidateTarget(v) : nullptr;
    }
    DUIWindow* Next(DUIWindow* v, bool check, bool up, bool down, DUIWindow* skip)
    {
        DUIWindow* found = Accept(v, check, skip);
        DUIWindow* child = v->GetWindow(GDW_FIRSTCHILD);
        if (!found && down && child)
            found = Next(child, true, false, true, skip);
        DUIWindow* sibling = v->GetWindow(GDW_NEXTSIBLING);
        if (!found && sibling)
            found = Next(sibling, true, false, true, skip);
        for (DUIWindow* a = v->GetParent(); !found && up && a && a != m_pRoot; a = a->GetParent()) {
            if (DUIWindow* after = a->GetWindow(GDW_NEXTSIBLING))
                return Next(after, true, true, true, skip);
        }
        return found;
    }
    DUIWindow* Prev(DUIWindow* v, bool check, bool up, bool down, DUIWindow* skip)
    {
        DUIWindow* child = v->GetWindow(GDW_LASTCHILD);
        if (DUIWindow* found = down && child ? Prev(child, true, false, true, skip) : nullptr)
            return found;
        if (DUIWindow* found = Accept(v, check, skip))
            return found;
        if (DUIWindow* sibling = v->GetWindow(GDW_PREVSIBLING))
            return Prev(sibling, true, true, true, skip);
        DUIWindow* parent = v->GetParent();
        return up && parent && parent != m_pRoot ? Prev(parent, true, true, false, skip) : nullptr;
    }
};

// An accelerator handler that logs its name when asked. Answering false makes the manager go on to
// the next handler, answering true ends the search.
struct Handler : IDMAccelHandler
{
    Handler(std::vector<std::string>* log, const char* name, bool answer) : log(log), name(name), answer(answer) {}
    bool OnAccelPressed(const DUIAccel&) override
    {
        log->push_back(name);
        return answer;
    }
    std::vector<std::string>* log;
    const char* name;
    bool answer;
};

class FocusTest : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        DMRegHelperT<TabProbe> tab;
        DMRegHelperT<GroupProbe> group;
        ASSERT_EQ(DM_ECODE_OK, app->Register(tab, true));
        ASSERT_EQ(DM_ECODE_OK, app->Register(group, true));
        // The table is global, so a key left down by an earlier test would otherwise still count
        // as pressed.
        memset(g_keys, 0, sizeof(g_keys));
        DUIFocusMgr::SetKeyStateGetter(FakeKeyState);
    }
    void TearDown() override
    {
        DUIFocusMgr::SetKeyStateGetter(nullptr);
        // A test that fails before it builds a tree leaves root empty.
        if (root)
            Destroy(root);
        WindowApp::TearDown();
    }
    // The cast is unchecked: the name has to belong to a ProbeWnd or a class derived from it.
    ProbeWnd* P(const wchar_t* name) { return static_cast<ProbeWnd*>(root->FindChildByName(name)); }
    std::string FocusName(DUIFocusMgr& mgr)
    {
        DUIWND h = mgr.GetFocusedHandle();
        // Goes through the window pool because the manager gives out a handle. With no focus, or a
        // handle that finds no window, the answer is "-".
        DUIWindow* w = h ? DUIWndPool::GetPool()->FindWindowByHandle(h) : nullptr;
        return w ? Utf8(w->GetName()) : std::string("-");
    }
    // The names focused by n presses, separated by spaces.
    std::string Walk(DUIFocusMgr& mgr, int n, bool bShift)
    {
        // The Shift state stays in the table after the walk, so later keys in the same test still
        // see it.
        g_keys[VK_SHIFT] = bShift ? (SHORT)0x8000 : 0;
        std::string s;
        for (int i = 0; i < n; ++i) {
            // The key has to be reported as handled on every press, also when the focus stays
            // where it is.
            EXPECT_TRUE(mgr.OnKeyDown(VK_TAB));
            s += (i ? " " : "") + FocusName(mgr);
        }
        return s;
    }
    DMSmartPtrT<DUIWindow> root;
};

// Messages of one kind a probe received.
int Count(ProbeWnd* p, UINT msg)
{
    int n = 0;
    for (UINT m : p->messages)
        n += m == msg;
    return n;
}

} // namespace

TEST(ParseAccel, Table)
{
    // The modifiers go in the high word and the key in the low word, so a result of 0 means
    // neither was found.
    const WORD kShift = DUIAccel::MOD_SHIFT_BIT, kCtrl = DUIAccel::MOD_CTRL_BIT, kAlt = DUIAccel::MOD_ALT_BIT;
    // The plus sign is both a separator and part of a key name: "num +" is one key, while the
    // empty part in "ctrl++shift" is passed over. Modifiers without a key still give their bits.
    struct Case
    {
        const wchar_t* text;
        DWORD expected;
    } cases[] = {
        {L"ctrl+alt+f5", MAKELONG(VK_F5, kCtrl | kAlt)},
        {L"CTRL+ALT+F5", MAKELONG(VK_F5, kCtrl | kAlt)},
        {L"shift + a", MAKELONG('A', kShift)},
        {L"num 5", VK_NUMPAD5},
        {L"num +", VK_ADD},
        {L"ctrl+num +", MAKELONG(VK_ADD, kCtrl)},
        {L"num *", VK_MULTIPLY},
        {L"num del", VK_DECIMAL},
        {L"", 0},
        {nullptr, 0},
        {L"ctrl", MAKELONG(0, kCtrl)},
        {L"f24", VK_F24},
        {L"f", 'F'},
        {L"esc", VK_ESCAPE},
        {L"alt+enter", MAKELONG(VK_RETURN, kAlt)},
        {L"pagedown", VK_NEXT},
        {L"ctrl+,", MAKELONG(VK_OEM_COMMA, kCtrl)},
        {L"\\", VK_OEM_5},
        {L"'", VK_OEM_7},
        {L"9", '9'},
        {L"a+b", 'B'},           // a later key replaces an earlier one
        {L"ctrl++shift", MAKELONG(0, kCtrl | kShift)},
        {L"bogus", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DUIAccel::ParseAccel(c.text)) << Utf8(c.text);
    // The constructor takes the key, then ctrl, alt and shift in that order.
    EXPECT_EQ(DWORD(MAKELONG(VK_F5, kCtrl | kAlt)), DUIAccel(VK_F5, true, true, false).GetAccel());
    EXPECT_TRUE(DUIAccel(MAKELONG('A', kShift)) == DUIAccel('A', false, false, true));
}

TEST_F(FocusTest, NewestAcceleratorHandlerFirstAndUnregistering)
{
    root = Build(L"<probe><probe name=\"a\"/></probe>");
    DUIFocusMgr mgr(root);
    std::vector<std::string> log;
    Handler first(&log, "first", true), second(&log, "second", true), no(&log, "no", false);
    DUIAccel ctrlS('S', true, false, false);
    EXPECT_FALSE(mgr.ProcessAccelerator(ctrlS));
    mgr.RegisterAccelerator(ctrlS, &first);
    mgr.RegisterAccelerator(ctrlS, &second);
    EXPECT_TRUE(mgr.ProcessAccelerator(ctrlS));
    // The newer handler answered true, so the first one was not asked.
    EXPECT_EQ(std::vector<std::string>({"second"}), log);

    // Through the key: Ctrl comes from the key state.
    log.clear();
    g_keys[VK_CONTROL] = (SHORT)0x8000;
    EXPECT_TRUE(mgr.OnKeyDown('S'));
    g_keys[VK_CONTROL] = 0;
    // Without Ctrl the same key is a different accelerator with no handler, so the log does not
    // grow.
    EXPECT_FALSE(mgr.OnKeyDown('S'));
    EXPECT_EQ(std::vector<std::string>({"second"}), log);

    log.clear();
    mgr.UnregisterAccelerator(ctrlS, &second);
    mgr.RegisterAccelerator(ctrlS, &no);
    EXPECT_TRUE(mgr.ProcessAccelerator(ctrlS));
    // The refusing handler was registered last and is asked first; its false passes the key on to
    // the older one.
    EXPECT_EQ(std::vector<std::string>({"no", "first"}), log);

    log.clear();
    mgr.UnregisterAccelerators(&first);
    // One handler is left and it refuses, so the accelerator counts as not handled although
    // somebody was asked.
    EXPECT_FALSE(mgr.ProcessAccelerator(ctrlS));
    EXPECT_EQ(std::vector<std::string>({"no"}), log);
    mgr.UnregisterAccelerators(&no);
    EXPECT_FALSE(mgr.ProcessAccelerator(ctrlS));
}

TEST_F(FocusTest, TabOrderSkipsHiddenDisabledAndNonFocusableAndWraps)
{
    root = Build(L"<probe>"
                 L"<probe name=\"a\" bfocusable=\"1\"/>"
                 L"<probe name=\"plain\"/>"
                 L"<probe name=\"box\" bfocusable=\"1\"><probe name=\"b1\" bfocusable=\"1\"/>"
                 L"<probe name=\"hid\" bvisible=\"0\"><probe name=\"inhid\" bfocusable=\"1\"/></probe>"
                 L"<probe name=\"b2\" bfocusable=\"1\"/></probe>"
                 L"<probe name=\"off\" bfocusable=\"1\" bdisable=\"1\"/>"
                 L"<probe name=\"hid2\" bfocusable=\"1\" bvisible=\"0\"/>"
                 L"<probe name=\"c\" bfocusable=\"1\"/>"
                 L"</probe>");
    DUIFocusMgr mgr(root);
    // The first Tab starts at a. A box that can take focus comes before its children, "inhid" is
    // skipped because its parent is hidden, and the sixth press wraps from c to a.
    EXPECT_EQ("a box b1 b2 c a box", Walk(mgr, 7, false));
    // Backwards: a control's subtree comes before the control.
    mgr.SetFocus(P(L"a")->GetDUIWnd(), 1);
    // From a the walk wraps to the end first, then goes through the children of box in reverse
    // before box itself.
    EXPECT_EQ("c b2 b1 box a c", Walk(mgr, 6, true));
    // Ctrl+Tab is no traversal.
    g_keys[VK_CONTROL] = (SHORT)0x8000;
    EXPECT_FALSE(mgr.OnKeyDown(VK_TAB));
    EXPECT_EQ("c", FocusName(mgr));
}

TEST_F(FocusTest, SingleFocusableKeepsFocusSilentlyAndTabWantedByControl)
{
    root = Build(L"<probe><probe name=\"only\" bfocusable=\"1\"/><probe name=\"x\"/></probe>");
    DUIFocusMgr mgr(root);
    EXPECT_EQ("only", Walk(mgr, 1, false));
    ProbeWnd* only = P(L"only");
    size_t before = only->messages.size();
    EXPECT_EQ("only only", Walk(mgr, 2, false));
    // With a single candidate Tab is handled, but no messages are sent: the control is not told
    // that it loses and regains the focus.
    EXPECT_EQ(before, only->messages.size());
    Destroy(root);

    // A new tree needs a new manager, since the first one was made for the root that has just been
    // destroyed.
    root = Build(L"<probe><tabprobe name=\"t\" bfocusable=\"1\"/><probe name=\"n\" bfocusable=\"1\"/></probe>");
    DUIFocusMgr mgr2(root);
    mgr2.SetFocus(P(L"t")->GetDUIWnd(), 1);
    // The control asks for Tab through its dialog code, so the manager answers false and leaves
    // the focus alone.
    EXPECT_FALSE(mgr2.OnKeyDown(VK_TAB));
    EXPECT_EQ("t", FocusName(mgr2));
}

TEST_F(FocusTest, FocusMessagesReasonsStoreAndRestore)
{
    root = Build(L"<probe><probe name=\"a\" bfocusable=\"1\"/><probe name=\"b\" bfocusable=\"1\"/>"
                 L"<probe name=\"off\" bdisable=\"1\"/></probe>");
    ProbeWnd* a = P(L"a");
    ProbeWnd* b = P(L"b");
    DUIFocusMgr mgr(root);
    mgr.SetFocusDirect(a->GetDUIWnd());
    mgr.SetFocus(b->GetDUIWnd(), DUIFOCUS_KEYBOARD);
    // SetFocusDirect sends the focus message as well, and this one comes from it. The kill message
    // follows from the move to b.
    EXPECT_EQ(1, Count(a, WM_SETFOCUS));
    EXPECT_EQ(1, Count(a, WM_KILLFOCUS));
    EXPECT_EQ(1, Count(b, WM_SETFOCUS));

    // A disabled target takes no focus, and the old one has lost it.
    mgr.SetFocus(P(L"off")->GetDUIWnd(), DUIFOCUS_DIRECT);
    EXPECT_EQ(0u, mgr.GetFocusedHandle());
    EXPECT_EQ(1, Count(b, WM_KILLFOCUS));
    EXPECT_EQ(0, Count(P(L"off"), WM_SETFOCUS));

    mgr.SetFocus(a->GetDUIWnd(), DUIFOCUS_DIRECT);
    mgr.StoreFocus();
    // Storing takes the focus away for real: the handle becomes 0 and the control gets a kill
    // message.
    EXPECT_EQ(0u, mgr.GetFocusedHandle());
    EXPECT_EQ(2, Count(a, WM_KILLFOCUS));
    mgr.RestoreFocus();
    EXPECT_EQ(a->GetDUIWnd(), mgr.GetFocusedHandle());
    // Three in all: from SetFocusDirect, from the SetFocus after the refused target, and from the
    // restore.
    EXPECT_EQ(3, Count(a, WM_SETFOCUS));

    // Disabled while stored: not restored.
    mgr.StoreFocus();
    a->EnableWindow(false);
    mgr.RestoreFocus();
    // Restoring checks the control again, so one disabled in the meantime is left without focus
    // and gets no message.
    EXPECT_EQ(0u, mgr.GetFocusedHandle());
    EXPECT_EQ(3, Count(a, WM_SETFOCUS));
}

TEST_F(FocusTest, ArrowsMoveInsideARadioGroupAndTabSkipsTheRestOfIt)
{
    root = Build(L"<probe><probe name=\"before\" bfocusable=\"1\"/>"
                 L"<probe name=\"grp\"><groupprobe name=\"r1\" bfocusable=\"1\"/><probe name=\"gap\"/>"
                 L"<groupprobe name=\"sel\" bfocusable=\"1\"/><groupprobe name=\"r3\" bfocusable=\"1\"/></probe>"
                 L"<probe name=\"after\" bfocusable=\"1\"/></probe>");
    DUIFocusMgr mgr(root);
    // The group stands for its selection; from inside it, Tab leaves the group.
    EXPECT_EQ("before sel after before", Walk(mgr, 4, false));
    mgr.SetFocus(P(L"r1")->GetDUIWnd(), 1);
    // Starting from r1, right and down go forward and left and up go back. "gap" is passed over
    // because it is no group member, and both ends wrap: right from r3 gives r1, left from r1
    // gives r3.
    struct Step
    {
        UINT vk;
        const char* focus;
    } steps[] = {{VK_RIGHT, "sel"}, {VK_DOWN, "r3"}, {VK_RIGHT, "r1"}, {VK_LEFT, "r3"}, {VK_UP, "sel"}};
    for (const Step& st : steps) {
        EXPECT_TRUE(mgr.OnKeyDown(st.vk));
        EXPECT_EQ(st.focus, FocusName(mgr));
    }
    // Other keys are not taken, even with the focus inside a group.
    EXPECT_FALSE(mgr.OnKeyDown(VK_HOME));
}

namespace {

// A random small tree as layout text: plain and radio-group controls, some named "sel" (their
// group's selection), each focusable, hidden or disabled by chance.
void RandomChildren(std::mt19937& rng, int level, int& budget, std::wstring& xml)
{
    const int kMaxLevels = 5, kMaxChildren = 4;
    std::uniform_int_distribution<int> children(0, kMaxChildren);
    std::bernoulli_distribution rare(1.0 / 6), even(0.5);
    for (int n = level < kMaxLevels ? children(rng) : 0; n > 0 && budget > 0; --n, --budget) {
        const wchar_t* tag = rare(rng) ? L"groupprobe" : L"probe";
        xml += std::wstring(L"<") + tag + L" name=\"" + (rare(rng) ? L"sel" : L"n") + L"\"";
        xml += even(rng) ? L" bfocusable=\"1\"" : L"";
        xml += rare(rng) ? L" bvisible=\"0\"" : L"";
        xml += rare(rng) ? L" bdisable=\"1\"" : L"";
        xml += L">";
        RandomChildren(rng, level + 1, budget, xml);
        xml += std::wstring(L"</") + tag + L">";
    }
}

// The tree below w in pre-order, w first.
void Collect(DUIWindow* w, std::vector<DUIWindow*>& out)
{
    out.push_back(w);
    for (DUIWindow* c = w->GetWindow(GDW_FIRSTCHILD); c; c = c->GetWindow(GDW_NEXTSIBLING))
        Collect(c, out);
}

// Where w stands in all, for failure messages.
int IndexOf(const std::vector<DUIWindow*>& all, DUIWindow* w)
{
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == w)
            return (int)i;
    }
    return -1;
}

} // namespace

// Both directions, from no control and from each control (the root too), answer what the
// reference of the rule answers.
TEST_F(FocusTest, SearchOrderMatchesTheRuleOnRandomTrees)
{
    const int kTrees = 400, kMaxControls = 14;
    const unsigned kSeed = 20240611;
    std::mt19937 rng(kSeed);
    for (int t = 0; t < kTrees; ++t) {
        int budget = kMaxControls;
        std::wstring xml = L"<probe>";
        RandomChildren(rng, 1, budget, xml);
        xml += L"</probe>";
        root = Build(xml);
        ASSERT_TRUE(root);
        std::vector<DUIWindow*> all;
        Collect(root, all);
        all.push_back(nullptr);
        for (DUIWindow* start : all) {
            for (bool reverse : {false, true}) {
                DUIWindow* expected = ReferenceSearch(root).Find(start, reverse);
                DUIWindow* found = FocusSearch(root).FindNextFocusableView(start, reverse);
                ASSERT_EQ(IndexOf(all, expected), IndexOf(all, found))
                    << Utf8(xml) << "\nfrom " << IndexOf(all, start) << (reverse ? " backwards" : " forwards");
            }
        }
        Destroy(root);
    }
}

namespace {

// A tree shape: levels of fanout children below the root; a comb branches only at the last
// child of each level.
struct Shape
{
    const char* name;
    int fanout;
    int levels;
    bool comb;
};

int Grow(DUIWindow* parent, const Shape& shape, int levels)
{
    int made = 0;
    for (int i = 0; i < shape.fanout && levels > 0; ++i) {
        CountingProbe* child = new CountingProbe;
        EXPECT_EQ(DM_ECODE_OK, parent->InsertChild(child));
        ++made;
        if (!shape.comb || i == shape.fanout - 1)
            made += Grow(child, shape, levels - 1);
    }
    return made;
}

// Without a style class a control makes no style, whose cursor and font cost a tenth of a
// millisecond under Wine: tens of thousands of controls then build at once. The tab order
// needs no style.
class LargeTreeFocusTest : public FocusTest
{
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        ASSERT_EQ(DM_ECODE_OK, app->UnRegister(L"style", REGTYPE_STYLE));
    }
};

} // namespace

// Tab and Shift+Tab over large trees, with the first and last controls in tree order focusable
// or with no focusable control at all, from no focus and from either end: each press asks each
// control a few times at most whether it can take the focus, and the stack holds.
TEST_F(LargeTreeFocusTest, TabCostStaysLinearOnDeepWideAndBushyTrees)
{
    // A search asks each control once and, after its wrap, once more; the rest covers the
    // start's and the answer's own checks.
    const long kAsksPerControl = 3;
    const Shape shapes[] = {
        {"bushy 3x3", 3, 3, false},
        {"bushy 3x4", 3, 4, false},
        {"deep comb", 2, DUIWND_MAX_NESTING - 1, true},
        {"bushy 2x14", 2, 14, false},
        {"wide", 50000, 1, false},
    };
    for (const Shape& shape : shapes) {
        for (bool withFocusable : {true, false}) {
            SCOPED_TRACE(std::string(shape.name) + (withFocusable ? ", first and last focusable" : ", none focusable"));
            root = new CountingProbe;
            root->SetContainer(&host);
            const long controls = Grow(root, shape, shape.levels);
            CountingProbe* first = static_cast<CountingProbe*>(root->GetWindow(GDW_FIRSTCHILD));
            CountingProbe* last = static_cast<CountingProbe*>(root.get());
            while (last->GetWindow(GDW_LASTCHILD))
                last = static_cast<CountingProbe*>(last->GetWindow(GDW_LASTCHILD));
            first->SetName(L"first");
            last->SetName(L"last");
            first->focusable = last->focusable = withFocusable;

            DUIFocusMgr mgr(root);
            struct Press
            {
                CountingProbe* from;
                bool shift;
                const char* focusable;   // where the focus goes when first and last can take it
            } presses[] = {
                {nullptr, false, "first"}, {nullptr, true, "last"}, {first, false, "last"},
                {last, false, "first"},    {first, true, "last"},   {last, true, "first"},
            };
            for (const Press& press : presses) {
                mgr.SetFocusDirect(press.from ? press.from->GetDUIWnd() : 0);
                const std::string before = FocusName(mgr);
                CountingProbe::s_asked = 0;
                EXPECT_EQ(withFocusable ? press.focusable : before, Walk(mgr, 1, press.shift))
                    << (press.shift ? "Shift+Tab from " : "Tab from ") << before;
                ASSERT_LE(CountingProbe::s_asked, kAsksPerControl * controls)
                    << (press.shift ? "Shift+Tab from " : "Tab from ") << before;
            }
            Destroy(root);
        }
    }
}
