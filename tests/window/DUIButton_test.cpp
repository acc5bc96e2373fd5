// The button: draw states over a 3-state skin, the command on a release inside, the double
// click, the hover fade stepped with a clock of the test's own, the faded alpha used for
// drawing, the icon in place of the text, the "accel" attribute with its registration, and
// handlers that close the host window from the button's own command.
#include "DUIButton.h"

#include <algorithm>

#include "DUIFocusMgr.h"
#include "IDMRender.h"
#include "WinTool.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {

// Buttons are built from XML under a root whose container is a ButtonHost, then driven with mouse
// messages, state changes and timeline ticks. What they do shows up in recorders: RecSkin keeps
// the state, alpha and rectangle of its draws, RecAccelMgr the registrations, and ButtonHost the
// timelines that are listed. Time is this variable, which the tests set by hand and RunFade moves
// on, so no real timer takes part. The skin records are static and shared within a test, so a test
// clears them before the draw it wants to measure.
DWORD g_now = 0;
// Installed through SetTickSource in SetUp. It has the signature of GetTickCount, and time stands
// still until a test writes g_now.
DWORD WINAPI FakeNow() { return g_now; }

class RecSkin : public TestSkin
{
    // The third argument is the tag the tests write in their skin XML. It resolves only because
    // SetUp registers the class before any AddSkins call.
    DMDECLARE_CLASS_NAME(RecSkin, TestSkin, L"btnrecskin", L"IDMSkin", REGTYPE_SKIN)
public:
    int Draw(IDMCanvas*, const RECT* rc, int state, BYTE alpha) override
    {
        // The alpha widens from BYTE to int here, so a test can compare the pair directly with int
        // arithmetic such as 40 * 200 / 255.
        drawn().push_back({state, alpha});
        rects().push_back(*rc);
        return DM_ECODE_OK;
    }
    // The skins are created from XML and the tests hold no pointer to them, so the records are
    // static. All RecSkin objects write to the same list, in draw order.
    static std::vector<std::pair<int, int>>& drawn()
    {
        static std::vector<std::pair<int, int>> v;
        return v;
    }
    static std::vector<RECT>& rects()
    {
        static std::vector<RECT> v;
        return v;
    }
};

// Records registrations as "+accel" and "-accel".
class RecAccelMgr : public IDMAccelMgr
{
public:
    std::vector<std::string> log;
    void RegisterAccelerator(const DUIAccel& a, IDMAccelHandler*) override { log.push_back("+" + Hex(a.GetAccel())); }
    // Logs the accelerator value it is handed, so the log shows whether the button withdraws the
    // key it registered earlier or the new one.
    void UnregisterAccelerator(const DUIAccel& a, IDMAccelHandler*) override
    {
        log.push_back("-" + Hex(a.GetAccel()));
    }
    // Logged differently from a single removal, so a test expecting "-00000071" fails if the
    // button uses this call instead.
    void UnregisterAccelerators(IDMAccelHandler*) override { log.push_back("-all"); }
    static std::string Hex(DWORD v)
    {
        char b[16];
        // Eight digits put the modifiers in the first four and the key in the last four:
        // ctrl+alt+f5 gives 00060074. Eight digits and the terminator fit well within the 16
        // bytes.
        snprintf(b, sizeof(b), "%08lx", (unsigned long)v);
        return b;
    }
};

// A container with a timeline list and an accelerator manager.
class ButtonHost : public RecordingContainer
{
public:
    // Plain pointers without references, so a button has to take itself off before it is
    // destroyed.
    std::vector<IDMTimeline*> timelines;
    RecAccelMgr accels;
    IDMAccelMgr* GetAccelMgr() override { return &accels; }
    int AddTimeline(IDMTimeline* p) override
    {
        // Null and a pointer already listed are refused. An entry therefore occurs once, and a
        // single RemoveTimeline is enough to make Listed answer false.
        if (!p || std::find(timelines.begin(), timelines.end(), p) != timelines.end())
            return DM_ECODE_FAIL;
        timelines.push_back(p);
        return DM_ECODE_OK;
    }
    int RemoveTimeline(IDMTimeline* p) override
    {
        auto it = std::find(timelines.begin(), timelines.end(), p);
        if (it == timelines.end())
            return DM_ECODE_FAIL;
        timelines.erase(it);
        return DM_ECODE_OK;
    }
    bool Listed(IDMTimeline* p) const { return std::find(timelines.begin(), timelines.end(), p) != timelines.end(); }
};

class Button : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        DMRegHelperT<DUIButton> btn;
        DMRegHelperT<RecSkin> skin;
        ASSERT_EQ(DM_ECODE_OK, app->Register(btn, true));
        ASSERT_EQ(DM_ECODE_OK, app->Register(skin, true));
        RecSkin::drawn().clear();
        RecSkin::rects().clear();
        // The fade starts counting from time 0, so from 1000 the first tick is already well past
        // the 10 ms wait.
        g_now = 1000;
        // The tick source is static and serves all buttons, which is why TearDown puts the default
        // back.
        DUIButton::SetTickSource(&FakeNow);
    }
    void TearDown() override
    {
        // The root goes first, while the container, the fake clock and the app still exist: a
        // dying button withdraws its accelerator and timeline through the container.
        Destroy(root);
        canvas.Release();
        DUIButton::SetTickSource(nullptr);
        WindowApp::TearDown();
    }
    // One button (named "b" unless the attributes name it) under a root in the button host.
    DUIButton* Make(const std::wstring& attrs)
    {
        DMXmlDocument doc;
        // The attributes are pasted in as raw XML text. The position gives a left top of 10,10 and
        // a size of 80 by 30, so the button covers (10,10)-(90,40); the mouse points in the tests
        // rely on that.
        std::string utf8 = Utf8(L"<root><button pos=\"10,10,@80,@30\" " + attrs + L"/></root>");
        EXPECT_TRUE(doc.LoadFromBuffer(utf8.data(), utf8.size()));
        DMBase* obj = nullptr;
        app->CreateRegisteredObject(&obj, L"probe", REGTYPE_WINDOW);
        root = DMSmartPtrT<DUIWindow>(dynamic_cast<DUIWindow*>(obj));
        // Set before the XML is read, so the container is in place while the button's attributes
        // are applied.
        root->SetContainer(&bhost);
        root->InitFromXml(doc.FirstChild());
        RECT rc = {0, 0, 200, 100};
        // The root gets the same 200 by 100 size as the canvas.
        root->Move(&rc);
        // The pointer is borrowed from the tree and ends with Destroy(root). It is null if the
        // first child is not a DUIButton, hence the ASSERT_TRUE checks in the tests.
        return dynamic_cast<DUIButton*>(root->GetWindow(GDW_FIRSTCHILD));
    }
    IDMCanvas* Canvas()
    {
        // Created on first use and then shared by the rest of the test; TearDown releases it.
        if (!canvas) {
            DMSmartPtrT<DMBase> holder;
            app->GetDefaultObject(&holder, REGTYPE_RENDER);
            IDMCanvas* c = nullptr;
            dynamic_cast<IDMRender*>(holder.get())->CreateCanvas(200, 100, &c);
            canvas = DMSmartPtrT<IDMCanvas>(c);   // takes the creation reference
        }
        return canvas;
    }
    // Points are in root coordinates, not relative to the button: (20,20) lies 10 pixels inside
    // its left top corner.
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
    // Ticks the way the root timer does, a period apart, until the button leaves the list;
    // answers the alphas seen after each tick that advanced.
    std::vector<int> RunFade(DUIButton* b)
    {
        std::vector<int> alphas;
        // The limit ends the loop if a button never leaves the list. The longest run tested needs
        // 251 advances and one closing tick, far below 1000.
        for (int i = 0; i < 1000 && bhost.Listed(b); ++i) {
            // The clock moves before the tick, since a tick less than 10 ms after the last advance
            // changes nothing.
            g_now += DUITIMELINE_PERIOD_MS;
            BYTE before = b->GetFadeAlpha();
            b->OnTimelineTick();
            if (b->GetFadeAlpha() != before)
                alphas.push_back(b->GetFadeAlpha());
        }
        return alphas;
    }

    // Declared before root, so it is destroyed after it and outlives the buttons that point to it.
    ButtonHost bhost;
    DMSmartPtrT<IDMCanvas> canvas;
    DMSmartPtrT<DUIWindow> root;
};

TEST_F(Button, ClassAndDefaults)
{
    DUIButton* b = Make(L"name=\"b\"");
    ASSERT_TRUE(b);
    EXPECT_STREQ(L"Button", b->GetClassName());
    // The class test ignores case and also accepts the base class name, as the next line shows.
    EXPECT_TRUE(b->IsClass(L"button"));
    EXPECT_TRUE(b->IsClass(L"WINDOW"));
    EXPECT_FALSE(b->IsClass(L"probe"));
    EXPECT_EQ(DUIBUTTON_DLGCODE, b->GetDlgCode());
    EXPECT_EQ(int(DUIButton::kNoFade), b->GetFadeAlpha());
    EXPECT_EQ(3, b->GetFadeStep());
    EXPECT_EQ(0u, b->GetAccel());
}

TEST_F(Button, SkinStatesFollowHoverAndPress)
{
    AddSkins(L"<skin><btnrecskin id=\"btn3\" states=\"3\"/><btnrecskin id=\"btn1\" states=\"1\"/></skin>");
    DUIButton* b = Make(L"name=\"b\" skin=\"btn3\"");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->NeedRedrawOnStateChange());
    // -1 is none of the expected states, so a GetDrawState that writes nothing cannot pass by
    // accident.
    int state = -1;
    b->GetDrawState(&state);
    EXPECT_EQ(DMSTATE_NORMAL, state);
    b->ModifyState(DUIWNDSTATE_Hover, 0);
    b->GetDrawState(&state);
    EXPECT_EQ(DMSTATE_HOVER, state);
    b->SendDuiMessage(WM_LBUTTONDOWN, 0, At(20, 20));
    b->GetDrawState(&state);
    EXPECT_EQ(DMSTATE_PUSH, state);
    // The press takes the mouse capture, so the button also hears of a release outside its
    // rectangle.
    EXPECT_EQ(b->GetDUIWnd(), bhost.capture);
    // The hover bit set earlier is still there, so the release falls back to hover and not to
    // normal.
    b->SendDuiMessage(WM_LBUTTONUP, 0, At(20, 20));
    b->GetDrawState(&state);
    EXPECT_EQ(DMSTATE_HOVER, state);
    EXPECT_EQ(0u, bhost.capture);

    // A one-state background alone: the control's rule.
    DUIButton* one = dynamic_cast<DUIButton*>(root->GetWindow(GDW_FIRSTCHILD));
    // This is the same button as b with its skin replaced. The expected answer is taken from a
    // plain DUIWindow with the same skin, so the test does not fix the rule itself.
    one->SetAttribute(L"skin", L"btn1", false);
    DUIWindow plain;
    plain.SetAttribute(L"skin", L"btn1", true);
    EXPECT_EQ(plain.NeedRedrawOnStateChange(), one->NeedRedrawOnStateChange());
}

TEST_F(Button, CommandOnReleaseInsideAndTwiceOnADoubleClick)
{
    struct Case
    {
        const wchar_t* attrs;
        POINT up;
        size_t commands;
    } cases[] = {
        {L"name=\"b\"", {20, 20}, 1},
        {L"id=\"7\"", {89, 39}, 1},     // last pixel inside
        {L"name=\"b\"", {90, 20}, 0},   // released outside
        {L"", {20, 20}, 0},             // neither id nor name
    };
    for (const Case& c : cases) {
        DUIButton* b = Make(c.attrs);
        ASSERT_TRUE(b);
        // The container is shared by all the cases, so events of an earlier case or of the
        // creation must not be counted.
        bhost.eventIds.clear();
        b->SendDuiMessage(WM_LBUTTONDOWN, 0, At(20, 20));
        b->SendDuiMessage(WM_LBUTTONUP, 0, At(c.up.x, c.up.y));
        EXPECT_EQ(c.commands, bhost.eventIds.size()) << Utf8(c.attrs) << " " << c.up.x;
        // The tree must go before the next Make puts another one in root; b is invalid from here
        // on.
        Destroy(root);
    }

    DUIButton* b = Make(L"name=\"b\"");
    bhost.eventIds.clear();
    b->SendDuiMessage(WM_LBUTTONDOWN, 0, At(20, 20));
    b->SendDuiMessage(WM_LBUTTONUP, 0, At(20, 20));
    // Windows sends this message in place of the second button down. The button has to treat it as
    // a press, with pushed state and capture, or the second release would give no command.
    b->SendDuiMessage(WM_LBUTTONDBLCLK, 0, At(21, 20));
    EXPECT_TRUE(b->GetState() & DUIWNDSTATE_PushDown);
    EXPECT_EQ(b->GetDUIWnd(), bhost.capture);
    b->SendDuiMessage(WM_LBUTTONUP, 0, At(21, 20));
    EXPECT_EQ(std::vector<int>({DMEVT_CMD, DMEVT_CMD}), bhost.eventIds);
}

TEST_F(Button, FadeStepsFromTheAnimationSteps)
{
    // The expected steps equal 251 / animatesteps rounded down, 251 being the way from the start
    // alpha 4 to 255. For 20 that is 12: twenty advances reach 244, the next would pass 255 and
    // ends there, so 21 in all. A step of 3 reaches 253 after 83 advances and ends with the 84th.
    struct Case
    {
        const wchar_t* steps;
        int step;
        size_t advances;
    } cases[] = {
        {L"20", 12, 21},
        {L"0", 3, 84},      // keeps the step of a button that never faded
        {L"-5", 3, 84},     // taken as 0
        {L"251", 1, 251},
        {L"1000", 1, 251},  // taken as 251: the step never becomes 0
        {L"x", 12, 21},     // unreadable: the default 20 stays
    };
    for (const Case& c : cases) {
        DUIButton* b = Make(std::wstring(L"name=\"b\" banimate=\"1\" animatesteps=\"") + c.steps + L"\"");
        ASSERT_TRUE(b);
        b->ModifyState(DUIWNDSTATE_Hover, 0);
        EXPECT_EQ(int(DUIButton::kFadeStart), b->GetFadeAlpha()) << Utf8(c.steps);
        EXPECT_EQ(c.step, b->GetFadeStep()) << Utf8(c.steps);
        // RunFade does nothing for a button that is not listed, so the listing is checked first.
        ASSERT_TRUE(bhost.Listed(b));
        std::vector<int> alphas = RunFade(b);
        // An ASSERT, because front() and back() below need a list that is not empty.
        ASSERT_EQ(c.advances, alphas.size()) << Utf8(c.steps);
        EXPECT_EQ(DUIButton::kFadeStart + c.step, alphas.front()) << Utf8(c.steps);
        EXPECT_EQ(int(DUIButton::kNoFade), alphas.back()) << Utf8(c.steps);
        EXPECT_FALSE(bhost.Listed(b));
        Destroy(root);
    }

    // The default run, alpha by alpha; the tick after the last advance repaints the whole
    // button and leaves the list.
    DUIButton* b = Make(L"name=\"b\" banimate=\"1\"");
    b->ModifyState(DUIWNDSTATE_Hover, 0);
    std::vector<int> expected;
    // Gives 16, 28 and so on up to 244, which is twenty values; the final 255 is added after the
    // loop.
    for (int a = DUIButton::kFadeStart + 12; a <= 244; a += 12)
        expected.push_back(a);
    expected.push_back(int(DUIButton::kNoFade));
    bhost.invalidations.clear();
    EXPECT_EQ(expected, RunFade(b));
    ASSERT_FALSE(bhost.invalidations.empty());
    EXPECT_EQ(RectOf(b), Str(bhost.invalidations.back().rc));
}

TEST_F(Button, TicksAdvanceOnlyTenMillisecondsAfterTheLastPaintAdvance)
{
    AddSkins(L"<skin><btnrecskin id=\"btn3\" states=\"3\"/></skin>");
    DUIButton* b = Make(L"name=\"b\" skin=\"btn3\" banimate=\"1\"");
    b->ModifyState(DUIWNDSTATE_Hover, 0);
    g_now = 5;   // less than 10 after the start's 0: a tick does nothing
    b->OnTimelineTick();
    EXPECT_EQ(int(DUIButton::kFadeStart), b->GetFadeAlpha());
    g_now = 11;   // a paint more than 10 after: it advances and stamps the time
    // A paint carries the canvas in its WPARAM and can advance the fade as a tick does: from 4 by
    // the default step 12 to 16.
    b->SendDuiMessage(WM_PAINT, (WPARAM)Canvas());
    EXPECT_EQ(16, b->GetFadeAlpha());
    g_now = 20;
    // 20 is 9 after the paint at 11, so the alpha stays. At 21 the distance is exactly 10, which
    // is enough for a tick.
    b->OnTimelineTick();
    EXPECT_EQ(16, b->GetFadeAlpha());
    g_now = 21;
    b->OnTimelineTick();
    EXPECT_EQ(28, b->GetFadeAlpha());
}

TEST_F(Button, FadeDrawsWithTheScaledStyleAlphaAndStopsOnOtherChanges)
{
    AddSkins(L"<skin><btnrecskin id=\"btn3\" states=\"3\"/></skin>");
    DUIButton* b = Make(L"name=\"b\" skin=\"btn3\" alpha=\"200\" banimate=\"1\"");
    b->ModifyState(DUIWNDSTATE_Hover, 0);
    RunFade(b);   // to 255 and off the list
    b->ModifyState(0, DUIWNDSTATE_Hover);
    // Leaving and entering again starts a new fade at 4; three ticks of 12 then give the 40
    // checked below.
    b->ModifyState(DUIWNDSTATE_Hover, 0);
    for (int i = 0; i < 3; ++i) {
        g_now += DUITIMELINE_PERIOD_MS;
        b->OnTimelineTick();
    }
    ASSERT_EQ(40, b->GetFadeAlpha());
    RecSkin::drawn().clear();
    // Drawing the background does not advance the fade, so the skin still sees an alpha based on
    // 40.
    b->SendDuiMessage(WM_ERASEBKGND, (WPARAM)Canvas());
    BYTE styleAlpha = 0;
    b->GetStyle()->GetAlpha(&styleAlpha);
    EXPECT_EQ(200, styleAlpha);   // set back after drawing
    ASSERT_EQ(1u, RecSkin::drawn().size());
    // The two alphas multiply: 40 * 200 / 255 is 31 in whole numbers.
    EXPECT_EQ(std::make_pair((int)DMSTATE_HOVER, 40 * 200 / 255), RecSkin::drawn()[0]);

    // Leaving stops it at once; the next paint is at full alpha.
    b->ModifyState(0, DUIWNDSTATE_Hover);
    EXPECT_EQ(int(DUIButton::kNoFade), b->GetFadeAlpha());
    EXPECT_FALSE(bhost.Listed(b));
    RecSkin::drawn().clear();
    b->SendDuiMessage(WM_ERASEBKGND, (WPARAM)Canvas());
    EXPECT_EQ(std::make_pair((int)DMSTATE_NORMAL, 200), RecSkin::drawn().at(0));

    // Pressing a fading button stops the fade; releasing back to hover starts none.
    b->ModifyState(DUIWNDSTATE_Hover, 0);
    ASSERT_TRUE(bhost.Listed(b));
    b->SendDuiMessage(WM_LBUTTONDOWN, 0, At(20, 20));
    EXPECT_FALSE(bhost.Listed(b));
    b->SendDuiMessage(WM_LBUTTONUP, 0, At(20, 20));
    // Compared as a whole, so a pressed bit left behind would fail here as well.
    EXPECT_EQ(DUIWNDSTATE_Hover, b->GetState());
    EXPECT_FALSE(bhost.Listed(b));
    EXPECT_EQ(int(DUIButton::kNoFade), b->GetFadeAlpha());

    // Without "banimate" no fade starts; destruction takes a fading button off the list.
    b->ModifyState(0, DUIWNDSTATE_Hover);
    b->ModifyState(DUIWNDSTATE_Hover, 0);
    ASSERT_TRUE(bhost.Listed(b));
    Destroy(root);
    // The container holds plain pointers, so an entry left here would point to a destroyed button.
    EXPECT_TRUE(bhost.timelines.empty());
    DUIButton* still = Make(L"name=\"b\"");
    still->ModifyState(DUIWNDSTATE_Hover, 0);
    EXPECT_TRUE(bhost.timelines.empty());
}

TEST_F(Button, IconSkinReplacesTheTextCentredAndScaledDown)
{
    // The test skin's states are 24 by 17.
    AddSkins(L"<skin><btnrecskin id=\"icon\" states=\"1\"/></skin>");
    DUIButton* b = Make(L"name=\"b\" iconskin=\"icon\" text=\"Hello\"");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->GetIconSkin());
    RECT rc = {0, 0, 80, 30};
    // With an icon set, the text call answers OK without drawing; the null canvas gives it nothing
    // to draw on.
    EXPECT_EQ(DM_ECODE_OK, b->DrawText(nullptr, L"Hello", 5, &rc, 0));
    b->SendDuiMessage(WM_PAINT, (WPARAM)Canvas());
    // One paint draws the icon exactly once. The check also makes the index [0] below valid.
    ASSERT_EQ(1u, RecSkin::rects().size());
    // Client (10,10)-(90,40): a 24x17 icon centred.
    EXPECT_EQ(Str(38, 16, 62, 33), Str(RecSkin::rects()[0]));
    EXPECT_EQ(DMSTATE_NORMAL, RecSkin::drawn()[0].first);

    // 12 is half the icon's width, so the icon has to shrink. Limits are checked instead of exact
    // sizes because half of 17 is not a whole number.
    RECT small = {0, 0, 12, 30};
    b->Move(&small);
    RecSkin::rects().clear();
    b->SendDuiMessage(WM_PAINT, (WPARAM)Canvas());
    ASSERT_EQ(1u, RecSkin::rects().size());
    const RECT& r = RecSkin::rects()[0];
    EXPECT_LE(r.right - r.left, 12);
    EXPECT_LT(r.bottom - r.top, 17);   // aspect kept

    DUIButton* none = dynamic_cast<DUIButton*>(root->GetWindow(GDW_FIRSTCHILD));
    // An unknown skin id clears the icon set before instead of keeping it.
    none->SetAttribute(L"iconskin", L"no_such_skin", false);
    EXPECT_FALSE(none->GetIconSkin());
}

TEST_F(Button, AccelAttributeRegistersOneAcceleratorAndFiresTheCommand)
{
    DUIButton* b = Make(L"name=\"b\" accel=\"ctrl+alt+f5\"");
    ASSERT_TRUE(b);
    EXPECT_EQ(DUIAccel(VK_F5, true, true, false).GetAccel(), b->GetAccel());   // ctrl+alt+f5
    EXPECT_EQ(std::vector<std::string>({"+00060074"}), bhost.accels.log);

    // A new key moves the registration; empty or unreadable text leaves none.
    EXPECT_EQ(DM_ECODE_OK, b->SetAttribute(L"accel", L"shift+a", false));
    EXPECT_EQ(DM_ECODE_OK, b->SetAttribute(L"accel", L"", false));
    EXPECT_EQ(0u, b->GetAccel());
    // The old key is withdrawn under its own value before the new one is registered, so at no
    // point are two keys registered for the button.
    EXPECT_EQ(std::vector<std::string>({"+00060074", "-00060074", "+00010041", "-00010041"}), bhost.accels.log);

    b->SetAttribute(L"accel", L"f2", false);
    bhost.eventIds.clear();
    // Called directly, since RecAccelMgr just records and does not pass keys on.
    EXPECT_TRUE(b->OnAccelPressed(DUIAccel(b->GetAccel())));
    EXPECT_EQ(std::vector<int>({DMEVT_CMD}), bhost.eventIds);
    b->EnableWindow(false);
    // A disabled or hidden button answers false and sends no command; the count of events at the
    // end is still 1.
    EXPECT_FALSE(b->OnAccelPressed(DUIAccel(b->GetAccel())));
    b->EnableWindow(true);
    b->SetVisible(false);
    EXPECT_FALSE(b->OnAccelPressed(DUIAccel(b->GetAccel())));
    EXPECT_EQ(1u, bhost.eventIds.size());

    bhost.accels.log.clear();
    Destroy(root);
    // Destruction withdraws the f2 registration (VK_F2 is 0x71) by its key.
    EXPECT_EQ(std::vector<std::string>({"-00000071"}), bhost.accels.log);
}

// A host window whose command handler the test supplies.
class CommandHost : public DMHWnd
{
public:
    std::function<int(DMEventArgs*)> onCommand;
    int OnEvent(DMEventArgs* pEvt) override
    {
        return pEvt->GetEventId() == DMEVT_CMD && onCommand ? onCommand(pEvt) : DMHWnd::OnEvent(pEvt);
    }
};

SHORT WINAPI NoKeyDown(int)
{
    return 0;
}

const char kCloseLayout[] =
    "<dm initsize=\"200,100\"><root><button name=\"btn_close\" pos=\"10,10,@80,@30\" accel=\"f2\"/></root></dm>";

class ButtonInHost : public HostApp
{
protected:
    void SetUp() override
    {
        HostApp::SetUp();
        DMRegHelperT<DUIButton> btn;
        ASSERT_EQ(DM_ECODE_OK, app->Register(btn, true));
        DUIFocusMgr::SetKeyStateGetter(NoKeyDown);
    }
    void TearDown() override
    {
        DUIFocusMgr::SetKeyStateGetter(nullptr);
        HostApp::TearDown();
    }
};

// Closing the window from a handler of its own button, by the accelerator and by a click: the
// button and its name live until its event has been passed on, the event goes on to every
// later subscriber and to the host, and the button is freed afterwards with the heap intact.
TEST_F(ButtonInHost, HandlerThatDestroysTheWindowEndsCleanly)
{
    struct Case {
        const char* what;
        bool bySubscriber;   // the button's own first subscriber closes; else the host's handler
        bool byAccel;        // F2; else a click
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"subscriber, accelerator", true, true, {"closer:btn_close", "after:btn_close", "host:btn_close"}},
        {"subscriber, click", true, false, {"closer:btn_close", "after:btn_close", "host:btn_close"}},
        {"host, accelerator", false, true, {"host:btn_close"}},
        {"host, click", false, false, {"host:btn_close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandHost* host = new CommandHost;
        ASSERT_TRUE(OpenHost(kCloseLayout, L"closing", 100, 100, host));
        DUIWindow* btn = hostWnd->FindChildByName(L"btn_close");
        ASSERT_TRUE(btn);
        DUIWND hBtn = btn->GetDUIWnd();
        std::vector<std::string> seen;
        // Who got the event, and whether its sender was still there to be read.
        auto note = [&](const char* who, DMEventArgs* e) {
            bool alive = s_pool->FindWindowByHandle(hBtn) == e->m_pSender;
            seen.push_back(std::string(who) + ":" + (alive ? Utf8(e->m_szNameFrom) : std::string("gone")));
        };
        HWND closing = hwnd;
        host->onCommand = [&](DMEventArgs* e) {
            if (!c.bySubscriber)
                ::DestroyWindow(closing);
            note("host", e);
            return DM_ECODE_OK;
        };
        EventHook closer{[&](DMEventArgs* e) {
            ::DestroyWindow(closing);
            note("closer", e);
            return DM_ECODE_FAIL;   // not handled: the event goes on
        }};
        EventHook after{[&](DMEventArgs* e) {
            note("after", e);
            return DM_ECODE_FAIL;
        }};
        if (c.bySubscriber) {
            closer.Watch(btn, DMEVT_CMD);
            after.Watch(btn, DMEVT_CMD);
        }

        if (c.byAccel) {
            ::SendMessageW(hwnd, WM_KEYDOWN, VK_F2, 0);
        } else {
            PostClick(hwnd, hostWnd, L"btn_close");
            PumpMessages();
        }
        EXPECT_EQ(c.expected, seen);
        EXPECT_FALSE(::IsWindow(closing));
        EXPECT_EQ(nullptr, s_pool->FindWindowByHandle(hBtn));
        EXPECT_TRUE(wintool::AllHeapsValid());
        hostWnd.Release();
    }
}

} // namespace
