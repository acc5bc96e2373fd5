// A control at run time: erase and non-client paint, the focus rectangle, multi-line text,
// host timers, drawing outside the paint pass, and the mouse messages with their events.
#include <string>
#include <vector>

#include "DMEventArgs.h"
#include "DMTooltipImpl.h"
#include "DUIFocusMgr.h"
#include "DrawTestHost.h"

namespace wintest {

namespace {

// A host with a real window for its timers.
class TimerHost : public EngineHost
{
public:
    HWND hWnd = nullptr;
    HWND GetHostHwnd() override { return hWnd; }
};

int CountPixels(IDMCanvas* c, const RECT& rc, DWORD value)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            n += Pixel(c, x, y) == value;
    return n;
}

// Pixels that text touched in rows [top, bottom).
int InkRows(IDMCanvas* c, int top, int bottom, int width)
{
    RECT rc = {0, top, width, bottom};
    int all = (bottom - top) * width;
    return all - CountPixels(c, rc, 0);
}

IDMCanvas* NewCanvas(DMApp* app, int w, int h)
{
    DMSmartPtrT<DMBase> holder;
    app->GetDefaultObject(&holder, REGTYPE_RENDER);
    IDMCanvas* c = nullptr;
    dynamic_cast<IDMRender*>(holder.get())->CreateCanvas(w, h, &c);
    if (IDMFont* f = app->GetFont(L""))
        c->SelectObject(f);
    c->SetTextColor(DMColorValue(0xFF000000));
    return c;
}

int CharWidth(IDMCanvas* c, const wchar_t* s)
{
    SIZE sz = {0, 0};
    c->MeasureText(s, (int)wcslen(s), &sz);
    return sz.cx;
}

// A skin that records the states it is asked to draw.
class RecSkin : public TestSkin
{
    DMDECLARE_CLASS_NAME(RecSkin, TestSkin, L"recskin", L"IDMSkin", REGTYPE_SKIN)
public:
    int Draw(IDMCanvas*, const RECT*, int state, BYTE alpha) override
    {
        drawn().push_back({state, alpha});
        return DM_ECODE_OK;
    }
    static std::vector<std::pair<int, int>>& drawn()
    {
        static std::vector<std::pair<int, int>> v;
        return v;
    }
};

} // namespace

TEST(DUITimerId, EncodingIsUnsigned)
{
    struct Case {
        UINT id;
        DUIWND h;
        UINT_PTR expected;
    } cases[] = {
        {5, 0x123, 0x85000123u},
        {0, 0, 0x80000000u},
        {127, 0xABCDEF, 0xFFABCDEFu},
        {5, 0x12345678, 0x85345678u},   // only the handle's low 24 bits
        {0x85, 1, 0x85000001u},          // the top bit is already there
    };
    for (const Case& c : cases) {
        UINT_PTR v = DUIMakeTimerId(c.id, c.h);
        EXPECT_EQ(c.expected, v) << c.id;
        EXPECT_TRUE(DUIIsTimerId(v));
        EXPECT_EQ(c.id & 0x7Fu, DUITimerIdOf(v));
        EXPECT_EQ(c.h & 0xFFFFFFu, DUITimerHandleOf(v));
    }
    EXPECT_FALSE(DUIIsTimerId(DMTooltipImpl::kTimerDelay));   // the tooltip's own timers
    EXPECT_FALSE(DUIIsTimerId(DMTooltipImpl::kTimerSpan));
}

class ControlPaint : public DrawEngine
{
};

TEST_F(ControlPaint, TimersGoToTheHostWindow)
{
    TimerHost th;
    th.hWnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(th.hWnd);
    DMSmartPtrT<DUIWindow> root = Tree(L"<logwnd name=\"root\"/>");
    root->SetContainer(&th);
    DUIWND h = root->GetDUIWnd();
    EXPECT_EQ(DM_ECODE_OK, root->SetTimer(5, 100000));
    // Killing the id computed here finds the timer; the control's own kill then finds none.
    UINT_PTR id = ((UINT_PTR)(5u | 0x80u) << 24) | (h & 0xFFFFFFu);
    EXPECT_TRUE(KillTimer(th.hWnd, id));
    EXPECT_EQ(DM_ECODE_OK, root->SetTimer(7, 100000));
    EXPECT_EQ(DM_ECODE_OK, root->KillTimer(7));
    EXPECT_FALSE(KillTimer(th.hWnd, DUIMakeTimerId(7, h)));
    DestroyWindow(th.hWnd);

    th.hWnd = nullptr;   // no host window: the timer cannot be made
    EXPECT_EQ(DM_ECODE_FAIL, root->SetTimer(5, 100));
    root->SetContainer(&eh);
    Destroy(root);
}

TEST_F(ControlPaint, FocusRectangleOnlyWhileFocused)
{
    DMSmartPtrT<DUIWindow> root = Tree(L"<logwnd name=\"root\"><logwnd name=\"f\" bfocusable=\"1\" "
                                       L"bshowdrawfocus=\"1\" pos=\"10,10,110,60\"/></logwnd>");
    DUIWindow* f = root->FindChildByName(L"f");
    IDMCanvas* c = Canvas();
    const DWORD kDot = 0xFF585858;
    RECT all = {0, 0, 400, 300};

    engine->InvalidateRect(0, nullptr, RGN_OR);
    engine->Render(root);
    EXPECT_EQ(0, CountPixels(c, all, kDot));

    eh.focus = f->GetDUIWnd();
    engine->InvalidateRect(0, nullptr, RGN_OR);
    engine->Render(root);
    // Dotted, 2 pixels inside the text rectangle, on all four sides.
    RECT top = {12, 12, 108, 13}, bottom = {12, 57, 108, 58}, left = {12, 13, 13, 57}, right = {107, 13, 108, 57};
    for (const RECT& side : {top, bottom, left, right}) {
        int n = CountPixels(c, side, kDot);
        int len = (side.right - side.left) * (side.bottom - side.top);
        EXPECT_GT(n, len / 4) << Str(side);
        EXPECT_LT(n, len) << Str(side);
    }
    RECT outside = {0, 0, 400, 12};
    EXPECT_EQ(0, CountPixels(c, outside, kDot));
    RECT inside = {14, 14, 106, 56};
    EXPECT_EQ(0, CountPixels(c, inside, kDot));

    // A control that cannot take the focus draws none.
    f->GetXmlInfo()->m_bFocusable = false;
    EXPECT_EQ(DM_ECODE_FAIL, f->DrawFocus(c));
    Destroy(root);
}

TEST_F(ControlPaint, EraseSkinStateAndNonClientFrame)
{
    DMSmartPtrT<DUIWindow> root = Tree(
        L"<logwnd name=\"root\"><logwnd name=\"n\" clrnc=\"#00ff00ff\" pos=\"10,10,60,60\"/>"
        L"<logwnd name=\"m\" clrnc=\"#00ff00ff\" ncmargin=\"2,2,2,2\" clrbg=\"#ff0000ff\" pos=\"100,10,150,60\"/>"
        L"</logwnd>");
    IDMCanvas* c = Canvas();
    engine->InvalidateRect(0, nullptr, RGN_OR);
    engine->Render(root);
    RECT nrc = {10, 10, 60, 60};
    EXPECT_EQ(0, CountPixels(c, nrc, 0xFF00FF00));   // no margin: no frame
    EXPECT_EQ(0xFF00FF00u, Pixel(c, 100, 10));      // the frame
    EXPECT_EQ(0xFF00FF00u, Pixel(c, 149, 59));
    EXPECT_EQ(0xFFFF0000u, Pixel(c, 102, 12));      // the client area keeps its background
    EXPECT_EQ(0xFFFF0000u, Pixel(c, 147, 57));
    Destroy(root);
}

TEST_F(ControlPaint, BackgroundSkinStateColourAndText)
{
    DMRegHelperT<RecSkin> reg;
    ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true));
    AddSkins(L"<skin><recskin id=\"three\" states=\"3\"/><recskin id=\"five\" states=\"5\"/></skin>");
    DMSmartPtrT<DUIWindow> root = Tree(
        L"<logwnd name=\"root\"><logwnd name=\"s3\" skin=\"three\" alpha=\"128\" bdisable=\"1\" pos=\"0,0,10,10\"/>"
        L"<logwnd name=\"s5\" skin=\"five\" bdisable=\"1\" pos=\"10,0,20,10\"/>"
        L"<logwnd name=\"plain\" pos=\"30,0,60,10\"/>"
        L"<logwnd name=\"t\" text=\"Hi\" pos=\"0,50,200,100\"/></logwnd>");
    IDMCanvas* c = Canvas();
    RECT all = {0, 0, 400, 300};
    c->ClearRect(&all, DMColorValue(0xFF123456));
    RecSkin::drawn().clear();
    // Disabled is beyond a 3-state skin: it falls back to the normal state.
    root->FindChildByName(L"s3")->SendDuiMessage(WM_ERASEBKGND, (WPARAM)c);
    root->FindChildByName(L"s5")->SendDuiMessage(WM_ERASEBKGND, (WPARAM)c);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{DMSTATE_NORMAL, 128}, {DMSTATE_DISABLE, 255}}), RecSkin::drawn());
    // No skin and the unset colour: nothing is drawn, and the answer is 1.
    EXPECT_EQ(1, root->FindChildByName(L"plain")->SendDuiMessage(WM_ERASEBKGND, (WPARAM)c));
    RECT plain = {30, 0, 60, 10};
    EXPECT_EQ(300, CountPixels(c, plain, 0xFF123456));

    // The paint pass draws the text inside the text rectangle only.
    engine->InvalidateRect(0, nullptr, RGN_OR);
    engine->Render(root);
    EXPECT_GT(InkRows(c, 50, 100, 200), 0);
    EXPECT_EQ(0, InkRows(c, 100, 300, 400));
    Destroy(root);
}

TEST_F(ControlPaint, MultiLineText)
{
    DMSmartPtrT<IDMCanvas> c(NewCanvas(app, 200, 120));
    DMSmartPtrT<DUIWindow> root = Tree(L"<logwnd name=\"root\"/>");
    SIZE szA;
    ASSERT_EQ(DM_ECODE_OK, c->MeasureText(L"A", 1, &szA));
    const int lh = szA.cy;
    const int wab = CharWidth(c, L"a") + CharWidth(c, L"b");
    const int wcd = CharWidth(c, L"c") + CharWidth(c, L"d");
    const wchar_t* text = L"ab\\ncd";   // backslash and n, as a layout holds them

    // Measuring: the wider line's right end and the second line's bottom.
    RECT rc = {10, 10, 190, 110};
    EXPECT_EQ(DM_ECODE_OK, root->DrawMultiLineText(c, text, -1, &rc, DT_CALCRECT, 3));
    EXPECT_EQ(Str(10, 10, 10 + std::max(wab, wcd), 10 + lh + 3 + lh), Str(rc));
    EXPECT_EQ(0, InkRows(c, 0, 120, 200));   // nothing drawn

    // Drawing: two lines of ink, nothing below.
    rc = {10, 10, 190, 110};
    EXPECT_EQ(DM_ECODE_OK, root->DrawMultiLineText(c, text, -1, &rc, 0, 3));
    EXPECT_GT(InkRows(c, 10, 10 + lh, 200), 0);
    EXPECT_GT(InkRows(c, 10 + lh + 3, 10 + 2 * lh + 3, 200), 0);
    EXPECT_EQ(0, InkRows(c, 10 + 2 * lh + 3, 120, 200));
    EXPECT_EQ(Str(10, 10, 190, 110), Str(rc));

    // No positive line step: the first break ends the text.
    rc = {10, 10, 190, 110};
    EXPECT_EQ(DM_ECODE_OK, root->DrawMultiLineText(c, text, -1, &rc, DT_CALCRECT, -lh));
    EXPECT_EQ(Str(10, 10, 10 + wab, 10 + lh), Str(rc));
    RECT clear = {0, 0, 200, 120};
    c->ClearRect(&clear, DMColorValue(0));
    rc = {10, 10, 190, 110};
    root->DrawMultiLineText(c, text, -1, &rc, 0, -lh - 5);
    EXPECT_GT(InkRows(c, 10, 10 + lh, 200), 0);
    EXPECT_EQ(0, InkRows(c, 10 + lh, 120, 200));

    // Measuring wraps at the caller's right edge.
    rc = {10, 10, 10 + wab + 1, 110};
    root->DrawMultiLineText(c, L"abab", -1, &rc, DT_CALCRECT, 0);
    EXPECT_EQ(Str(10, 10, 10 + wab, 10 + 2 * lh), Str(rc));

    // A character wider than the rectangle is never drawn, and the loop ends at the bottom.
    c->ClearRect(&clear, DMColorValue(0));
    rc = {10, 10, 10 + CharWidth(c, L"W") - 1, 110};
    EXPECT_EQ(DM_ECODE_OK, root->DrawMultiLineText(c, L"W", -1, &rc, 0, 0));
    EXPECT_EQ(0, InkRows(c, 0, 120, 200));

    // Empty text or rectangle: nothing.
    RECT empty = {10, 10, 10, 50};
    EXPECT_EQ(DM_ECODE_FAIL, root->DrawMultiLineText(c, L"ab", -1, &empty, 0, 0));
    rc = {10, 10, 190, 110};
    EXPECT_EQ(DM_ECODE_FAIL, root->DrawMultiLineText(c, L"", -1, &rc, 0, 0));
    Destroy(root);
}

TEST_F(ControlPaint, OneCanvasOutAtATime)
{
    DMSmartPtrT<DUIWindow> root = Tree(L"<logwnd name=\"root\"><logwnd name=\"a\" pos=\"10,10,60,60\"/></logwnd>");
    DUIWindow* a = root->FindChildByName(L"a");
    IDMCanvas* c1 = a->GetDC(nullptr, 0, true);
    ASSERT_TRUE(c1);
    EXPECT_EQ(nullptr, a->GetDC(nullptr, 0, true));
    EXPECT_EQ(DM_ECODE_OK, a->ReleaseDC(c1));
    EXPECT_EQ(1, eh.released);
    IDMCanvas* c2 = a->GetDC(nullptr, 0, true);
    EXPECT_TRUE(c2);
    a->ReleaseDC(c2);

    DMSmartPtrT<DUIWindow> loose = Build(L"<logwnd name=\"loose\"/>");
    loose->SetContainer(nullptr);
    EXPECT_EQ(nullptr, loose->GetDC(nullptr, 0, true));   // no host
    Destroy(loose);
    Destroy(root);
}

class ControlMouse : public WindowApp
{
protected:
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
};

TEST_F(ControlMouse, ClickFiresCommandOnlyInsideAndNamed)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<probe name=\"root\"><probe name=\"btn_refresh\" pos=\"10,10,60,40\"/>"
                                        L"<probe pos=\"100,10,150,40\"/></probe>",
                                        nullptr);
    RECT rc = {0, 0, 400, 300};
    root->Move(&rc);
    DUIWindow* named = root->FindChildByName(L"btn_refresh");
    DUIWindow* anon = named->GetWindow(GDW_NEXTSIBLING);
    host.eventIds.clear();   // the layout's own events

    named->SendDuiMessage(WM_LBUTTONDOWN, 0, At(20, 20));
    EXPECT_EQ(named->GetDUIWnd(), host.capture);
    EXPECT_TRUE(named->GetState() & DUIWNDSTATE_PushDown);
    named->SendDuiMessage(WM_LBUTTONUP, 0, At(59, 39));   // right and bottom are outside
    EXPECT_EQ(std::vector<int>({DMEVT_CMD}), host.eventIds);
    EXPECT_EQ(0u, host.capture);
    EXPECT_FALSE(named->GetState() & DUIWNDSTATE_PushDown);

    host.eventIds.clear();
    named->SendDuiMessage(WM_LBUTTONDOWN, 0, At(20, 20));
    named->SendDuiMessage(WM_LBUTTONUP, 0, At(60, 40));
    EXPECT_TRUE(host.eventIds.empty());
    EXPECT_FALSE(named->GetState() & DUIWNDSTATE_PushDown);

    anon->SendDuiMessage(WM_LBUTTONDOWN, 0, At(110, 20));
    anon->SendDuiMessage(WM_LBUTTONUP, 0, At(110, 20));
    EXPECT_TRUE(host.eventIds.empty());
    Destroy(root);
}

TEST_F(ControlMouse, PressedControlLeftAndReentered)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<probe name=\"root\"><probe name=\"b\" bfocusable=\"1\" pos=\"10,10,60,40\"/>"
                                        L"<probe name=\"d\" bdrag=\"1\" pos=\"100,10,150,40\"/></probe>");
    RECT rc = {0, 0, 400, 300};
    root->Move(&rc);
    DUIWindow* b = root->FindChildByName(L"b");
    b->SendDuiMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(b->GetDUIWnd(), host.focus);   // focusable: the press takes the focus
    b->SendDuiMessage(WM_MOUSEHOVER, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(DWORD(DUIWNDSTATE_PushDown | DUIWNDSTATE_Hover), b->GetState() & 3);
    b->SendDuiMessage(WM_MOUSELEAVE);
    EXPECT_EQ(0u, b->GetState() & 3);
    b->SendDuiMessage(WM_MOUSEHOVER, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(DWORD(DUIWNDSTATE_PushDown | DUIWNDSTATE_Hover), b->GetState() & 3);
    b->SendDuiMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    // Without the capture, hover sets only the hover bit.
    b->SendDuiMessage(WM_MOUSELEAVE);
    b->SendDuiMessage(WM_MOUSEHOVER, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(DWORD(DUIWNDSTATE_Hover), b->GetState() & 3);

    // A drag control neither captures nor is pushed.
    DUIWindow* d = root->FindChildByName(L"d");
    d->SendDuiMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(110, 20));
    EXPECT_EQ(0u, host.capture);
    EXPECT_FALSE(d->GetState() & DUIWNDSTATE_PushDown);

    // The wheel climbs to the root, which answers 0.
    BOOL handled = FALSE;
    EXPECT_EQ(0, b->SendDuiMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(20, 20), &handled));
    EXPECT_TRUE(handled);
    Destroy(root);
}

TEST_F(ControlMouse, FocusMessagesFireAndRepaint)
{
    DMSmartPtrT<DUIWindow> root = Build(L"<probe name=\"root\"><probe name=\"b\" pos=\"10,10,60,40\"/></probe>");
    RECT rc = {0, 0, 400, 300};
    root->Move(&rc);
    DUIWindow* b = root->FindChildByName(L"b");
    EventLog log;
    log.Watch(b, DMEVT_SETFOCUS);
    log.Watch(b, DMEVT_KILLFOCUS);
    host.invalidations.clear();
    b->SendDuiMessage(WM_SETFOCUS, 0, DUIFOCUS_DIRECT);
    b->SendDuiMessage(WM_KILLFOCUS, 0);
    EXPECT_EQ(std::vector<int>({DMEVT_SETFOCUS, DMEVT_KILLFOCUS}), log.ids);
    ASSERT_EQ(2u, host.invalidations.size());
    EXPECT_EQ(Str(10, 10, 60, 40), Str(host.invalidations[0].rc));
    Destroy(root);
}

} // namespace wintest
