#include <gtest/gtest.h>

#include "DMApp.h"
#include "DMMsgLoop.h"
#include "DMTooltipImpl.h"
#include "IDMReg.h"
#include "TestText.h"

#include <string>
#include <vector>

using namespace DM;

namespace {

const wchar_t kHostClass[] = L"DMTooltipTestHost";
// The popup's size beyond its text: the padding on both sides.
const int kBothPaddings = 2 * DMTooltipImpl::kPadding;

// The hosts stand in for host windows: the tooltip only maps their client points to the screen.
void RegisterHostClass()
{
    static ATOM atom = 0;
    if (atom)
        return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHostClass;
    atom = RegisterClassExW(&wc);
    ASSERT_NE(0, atom);
}

RECT WorkArea()
{
    POINT pt = {0, 0};
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint(pt, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

class TooltipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new DMApp(GetModuleHandleW(nullptr));
        tip = new DMTooltipImpl;
        RegisterHostClass();
    }

    void TearDown() override
    {
        if (tip) {
            EXPECT_EQ(DM_ECODE_OK, tip->DestroyTip());
            tip->Release();
        }
        for (HWND h : hosts)
            DestroyWindow(h);
        delete app;
    }

    // A hidden popup whose client area starts at (x, y) on the screen.
    HWND MakeHost(int x, int y, int cx = 400, int cy = 300)
    {
        HWND h = CreateWindowExW(0, kHostClass, L"host", WS_POPUP, x, y, cx, cy, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        EXPECT_TRUE(h);
        hosts.push_back(h);
        return h;
    }

    static DMToolTipInfo Info(const wchar_t* text, RECT rc, int delay = 30, int span = 60)
    {
        DMToolTipInfo info;
        info.strTip = text;
        info.rcTarget = rc;
        info.iDelay = delay;
        info.iSpan = span;
        return info;
    }

    int Update(const wchar_t* text, RECT rc, int delay = 30, int span = 60)
    {
        DMToolTipInfo info = Info(text, rc, delay, span);
        return tip->UpdateTip(&info);
    }

    // The message as the thread's loop hands it to its filters.
    void Relay(HWND h, UINT msg, int x, int y)
    {
        MSG m = {};
        m.hwnd = h;
        m.message = msg;
        m.lParam = MAKELPARAM((WORD)(short)x, (WORD)(short)y);
        EXPECT_FALSE(tip->PreTranslateMessage(&m)) << "the tooltip never consumes a message";
    }

    HWND Popup() const { return tip->m_hWnd; }
    bool Visible() const { return Popup() && IsWindowVisible(Popup()); }
    RECT PopupRect() const
    {
        RECT rc = {};
        GetWindowRect(Popup(), &rc);
        return rc;
    }
    // Timers are real time: the test never pumps, it fires them by hand. Killing one tells
    // whether it was running.
    bool KillIfRunning(UINT id) { return KillTimer(Popup(), id) != FALSE; }
    void FireTimer(UINT id) { SendMessageW(Popup(), WM_TIMER, id, 0); }

    // The text's size as the popup lays it out, with the popup's own font.
    SIZE Measure(const wchar_t* text)
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, tip->GetTipFont());
        RECT rc = {0, 0, DMTooltipImpl::kWrapWidth, DMTooltipImpl::kMeasureHeight};
        DrawTextW(dc, text, (int)wcslen(text), &rc, DT_CALCRECT | DT_WORDBREAK);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        SIZE sz = {rc.right - rc.left, rc.bottom - rc.top};
        return sz;
    }

    // Hands the tip in, moves into its area at pt and lets the delay pass.
    void ShowAt(HWND host, const wchar_t* text, RECT area, POINT pt)
    {
        ASSERT_EQ(DM_ECODE_OK, Update(text, area));
        Relay(host, WM_MOUSEMOVE, pt.x, pt.y);
        ASSERT_TRUE(tip->IsShowPending());
        FireTimer(DMTooltipImpl::kTimerDelay);
        ASSERT_TRUE(Visible());
    }

    void ExpectCleared()
    {
        EXPECT_FALSE(Visible());
        EXPECT_FALSE(tip->IsShowPending());
        EXPECT_TRUE(tip->GetTipText().IsEmpty());
        EXPECT_TRUE(IsRectEmpty(&tip->GetTipArea())) << Str(tip->GetTipArea());
        EXPECT_FALSE(KillIfRunning(DMTooltipImpl::kTimerDelay));
        EXPECT_FALSE(KillIfRunning(DMTooltipImpl::kTimerSpan));
    }

    DMApp* app = nullptr;
    DMTooltipImpl* tip = nullptr;
    std::vector<HWND> hosts;
    const RECT area = {10, 10, 110, 60};
};

TEST_F(TooltipTest, IsTheRegisteredTooltipType)
{
    EXPECT_STREQ(L"DMTooltipImpl", tip->GetClassName());
    EXPECT_EQ(REGTYPE_TOOLTIP, tip->GetRegType());
    EXPECT_TRUE(tip->IsClass(L"dmtooltipimpl"));
    EXPECT_TRUE(tip->IsClass(L"IDMTOOLTIP"));
    EXPECT_FALSE(tip->IsClass(L"DMCWnd"));
    EXPECT_EQ(DM_ECODE_FAIL, tip->SetAttribute(L"delay", L"10", false)) << "no attributes of its own";

    // A host with an empty "regtip" asks the registry for the type's default.
    DMRegHelperT<DMTooltipImpl> reg;
    ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true));
    app->SetDefaultClass(L"DMTooltipImpl", REGTYPE_TOOLTIP);
    DMBase* obj = nullptr;
    ASSERT_EQ(DM_ECODE_OK, app->CreateRegisteredObject(&obj, L"", REGTYPE_TOOLTIP));
    IDMToolTip* made = dynamic_cast<IDMToolTip*>(obj);
    ASSERT_TRUE(made);
    IDMMessageFilter* filter = made;
    EXPECT_EQ(GetCurrentThreadId(), filter->GetThreadId());
    obj->Release();
}

TEST_F(TooltipTest, WithoutPopupNothingHappens)
{
    EXPECT_EQ(DUITIP_DEFAULT_DELAY_MS, tip->GetDelay());
    EXPECT_EQ(DUITIP_DEFAULT_SPAN_MS, tip->GetSpan());
    EXPECT_EQ(DM_ECODE_FAIL, tip->Hide());
    EXPECT_EQ(DM_ECODE_OK, tip->DestroyTip());
    EXPECT_EQ(DM_ECODE_OK, tip->RelayEvent(nullptr));

    EXPECT_EQ(DM_ECODE_FAIL, tip->UpdateTip(nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, Update(L"", area));
    EXPECT_FALSE(Popup()) << "an empty text makes no window";

    HWND host = MakeHost(100, 100);
    Relay(host, WM_MOUSEMOVE, 20, 20);
    Relay(host, WM_LBUTTONDOWN, 20, 20);
    EXPECT_FALSE(Popup());
    EXPECT_FALSE(tip->IsShowPending());
}

TEST_F(TooltipTest, FirstTipMakesHiddenPopup)
{
    ASSERT_EQ(DM_ECODE_OK, Update(L"hello", area, 123, 456));
    HWND popup = Popup();
    ASSERT_TRUE(popup && IsWindow(popup));
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_EQ(app->GetClassAtom(true), (ATOM)GetClassLongW(popup, GCW_ATOM)) << "the shadowed class";
    wchar_t title[32] = {};
    GetWindowTextW(popup, title, 32);
    EXPECT_STREQ(L"tooltip", title);
    EXPECT_EQ((DWORD)WS_POPUP, (DWORD)GetWindowLongW(popup, GWL_STYLE) & (WS_POPUP | WS_CHILD | WS_CAPTION));
    DWORD ex = (DWORD)GetWindowLongW(popup, GWL_EXSTYLE);
    EXPECT_EQ(0x08000088u, ex & 0x08000088u) << std::hex << ex;
    EXPECT_FALSE(GetWindow(popup, GW_OWNER));

    LOGFONTW lf = {};
    ASSERT_TRUE(GetObjectW(tip->GetTipFont(), sizeof(lf), &lf));
    EXPECT_EQ(DMTooltipImpl::kFontHeight, lf.lfHeight);
    EXPECT_STREQ(L"宋体", lf.lfFaceName);

    EXPECT_EQ(123, tip->GetDelay());
    EXPECT_EQ(456, tip->GetSpan());
    EXPECT_EQ(Str(area), Str(tip->GetTipArea()));

    // A second tip reuses the window.
    ASSERT_EQ(DM_ECODE_OK, Update(L"other", {0, 0, 5, 5}));
    EXPECT_EQ(popup, Popup());
}

TEST_F(TooltipTest, EscapesBecomeLineBreaks)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"a\\r\\nb", L"a\r\nb"},
        {L"a\\nb", L"a\r\nb"},
        {L"a\\r\\n\\nb\\n", L"a\r\n\r\nb\r\n"},
        {L"a\\rb", L"a\\rb"},
        {L"\\\\n", L"\\\r\n"},
        {L"plain", L"plain"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DM_ECODE_OK, Update(c.in, area)) << Utf8(c.in);
        EXPECT_STREQ(c.out, tip->GetTipText()) << Utf8(c.in);
    }

    // Both spellings show on two lines.
    HWND host = MakeHost(100, 100);
    SIZE one = Measure(L"a");
    SIZE two = Measure(L"a\r\nb");
    ASSERT_GT(two.cy, one.cy);
    for (const wchar_t* text : {L"a\\r\\nb", L"a\\nb"}) {
        ShowAt(host, text, area, {20, 20});
        RECT rc = PopupRect();
        EXPECT_EQ(two.cy + kBothPaddings, rc.bottom - rc.top) << Utf8(text);
        tip->Hide();
    }
}

TEST_F(TooltipTest, ShowsBelowTheFirstPointAfterTheDelay)
{
    HWND host = MakeHost(100, 100);
    ASSERT_EQ(DM_ECODE_OK, Update(L"Refresh the page", area));

    Relay(host, WM_MOUSEMOVE, 20, 30);
    EXPECT_TRUE(tip->IsShowPending());
    EXPECT_FALSE(Visible());
    // The host's origin and the point, and the offset below the point.
    const LONG left = 100 + 20, top = 100 + 30 + DMTooltipImpl::kOffsetY;
    RECT rc = PopupRect();
    EXPECT_EQ(left, rc.left);
    EXPECT_EQ(top, rc.top);

    // Further moves inside neither restart the delay nor move the popup.
    Relay(host, WM_MOUSEMOVE, 60, 50);
    Relay(host, WM_MOUSELEAVE, 60, 50);
    EXPECT_TRUE(tip->IsShowPending());
    EXPECT_EQ(Str(rc), Str(PopupRect()));

    FireTimer(DMTooltipImpl::kTimerDelay);
    ASSERT_TRUE(Visible());
    EXPECT_FALSE(tip->IsShowPending());
    EXPECT_FALSE(GetActiveWindow() == Popup()) << "shown without activation";
    EXPECT_TRUE(GetWindowLongW(Popup(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    SIZE text = Measure(L"Refresh the page");
    rc = PopupRect();
    EXPECT_EQ(Str(left, top, left + text.cx + kBothPaddings, top + text.cy + kBothPaddings), Str(rc));

    // While shown, moves inside leave it where it is.
    Relay(host, WM_MOUSEMOVE, 90, 15);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Str(rc), Str(PopupRect()));
    EXPECT_FALSE(tip->IsShowPending());

    // The span runs; when it ends the tip goes although the mouse stays inside.
    EXPECT_FALSE(KillIfRunning(DMTooltipImpl::kTimerDelay));
    FireTimer(DMTooltipImpl::kTimerSpan);
    ExpectCleared();

    // Area and text are gone: resting inside the old area does nothing now.
    Relay(host, WM_MOUSEMOVE, 20, 30);
    EXPECT_FALSE(tip->IsShowPending());
}

TEST_F(TooltipTest, ArmingAndShowingSetTheTimers)
{
    HWND host = MakeHost(100, 100);
    ASSERT_EQ(DM_ECODE_OK, Update(L"tip", area));
    Relay(host, WM_MOUSEMOVE, 20, 30);
    EXPECT_TRUE(KillIfRunning(DMTooltipImpl::kTimerDelay));

    FireTimer(DMTooltipImpl::kTimerDelay);
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(KillIfRunning(DMTooltipImpl::kTimerSpan));
}

TEST_F(TooltipTest, LongTextWraps)
{
    HWND host = MakeHost(100, 100);
    std::wstring text;
    for (int i = 0; i < 60; ++i)
        text += L"word ";
    ASSERT_EQ(DM_ECODE_OK, Update(L"font", area)); // the font comes with the popup
    SIZE one = Measure(L"word");
    SIZE wrapped = Measure(text.c_str());
    ASSERT_LE(wrapped.cx, DMTooltipImpl::kWrapWidth);
    ASSERT_GT(wrapped.cy, one.cy);

    ShowAt(host, text.c_str(), area, {20, 20});
    RECT rc = PopupRect();
    EXPECT_EQ(wrapped.cx + kBothPaddings, rc.right - rc.left);
    EXPECT_EQ(wrapped.cy + kBothPaddings, rc.bottom - rc.top);
}

TEST_F(TooltipTest, HeldInsideTheWorkArea)
{
    const RECT work = WorkArea();
    const wchar_t* text = L"Clear the browser cache";
    SIZE sz = {};
    {
        // The font exists once the first tip is handed in.
        ASSERT_EQ(DM_ECODE_OK, Update(text, area));
        sz = Measure(text);
        tip->Hide();
    }
    const int cx = sz.cx + kBothPaddings, cy = sz.cy + kBothPaddings;
    struct Case
    {
        const char* name;
        POINT host;   // client origin on the screen
        POINT pt;     // the move, in the host's client coordinates
        POINT expect; // the popup's top-left corner
    } cases[] = {
        {"inside", {200, 200}, {20, 20}, {220, 244}},
        {"right edge", {work.right - 100, 200}, {80, 20}, {work.right - cx, 244}},
        {"bottom edge", {200, work.bottom - 60}, {20, 40}, {220, work.bottom - cy}},
        {"left edge", {work.left - 50, 200}, {20, 20}, {work.left, 244}},
        {"corner", {work.right - 100, work.bottom - 60}, {80, 40}, {work.right - cx, work.bottom - cy}},
    };
    for (const Case& c : cases) {
        HWND host = MakeHost(c.host.x, c.host.y, 120, 100);
        RECT big = {0, 0, 120, 100};
        ShowAt(host, text, big, c.pt);
        EXPECT_EQ(Str({c.expect.x, c.expect.y, c.expect.x + cx, c.expect.y + cy}), Str(PopupRect())) << c.name;
        tip->Hide();
    }
}

TEST_F(TooltipTest, ClickAnywhereHides)
{
    HWND host = MakeHost(100, 100);
    HWND other = MakeHost(600, 100);
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP}) {
        SCOPED_TRACE(msg);
        ShowAt(host, L"tip", area, {20, 20});
        Relay(other, msg, 300, 200);
        ExpectCleared();
        // Only a new tip and a new rest in its area bring it back.
        Relay(host, WM_MOUSEMOVE, 20, 20);
        EXPECT_FALSE(tip->IsShowPending());
    }

    // A click before the delay has passed ends the pending show too.
    ASSERT_EQ(DM_ECODE_OK, Update(L"tip", area));
    Relay(host, WM_MOUSEMOVE, 20, 20);
    ASSERT_TRUE(tip->IsShowPending());
    Relay(host, WM_LBUTTONDOWN, 20, 20);
    ExpectCleared();
    ASSERT_EQ(DM_ECODE_OK, Update(L"tip", area));
    EXPECT_FALSE(KillIfRunning(DMTooltipImpl::kTimerDelay)) << "the old delay would show the new tip unasked";
}

TEST_F(TooltipTest, LeavingTheAreaHides)
{
    HWND host = MakeHost(100, 100);

    ShowAt(host, L"tip", area, {20, 20});
    Relay(host, WM_MOUSEMOVE, 110, 20);   // right edge is outside
    ExpectCleared();

    ShowAt(host, L"tip", area, {20, 20});
    Relay(host, WM_MOUSELEAVE, 109, 59);  // still inside: kept
    EXPECT_TRUE(Visible());
    Relay(host, WM_MOUSELEAVE, 5, 5);
    ExpectCleared();

    // Leaving while the show is pending.
    ASSERT_EQ(DM_ECODE_OK, Update(L"tip", area));
    Relay(host, WM_MOUSEMOVE, 20, 20);
    Relay(host, WM_MOUSEMOVE, -3, 20);
    ExpectCleared();

    // Other messages change nothing.
    ShowAt(host, L"tip", area, {20, 20});
    for (UINT msg : {(UINT)WM_KEYDOWN, (UINT)WM_MOUSEWHEEL, (UINT)WM_LBUTTONDBLCLK, (UINT)WM_NCMOUSEMOVE})
        Relay(host, msg, 300, 200);
    EXPECT_TRUE(Visible());
}

TEST_F(TooltipTest, NewTextRelaysOutAShownTip)
{
    HWND host = MakeHost(100, 100);
    ShowAt(host, L"short", area, {20, 20});
    RECT before = PopupRect();

    ASSERT_EQ(DM_ECODE_OK, Update(L"a rather longer text\\non two lines", area));
    SIZE sz = Measure(L"a rather longer text\r\non two lines");
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Str(before.left, before.top, before.left + sz.cx + kBothPaddings, before.top + sz.cy + kBothPaddings),
              Str(PopupRect()));

    // A hidden popup waits for the next rest instead.
    tip->Hide();
    RECT hidden = PopupRect();
    ASSERT_EQ(DM_ECODE_OK, Update(L"x", area));
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Str(hidden), Str(PopupRect()));
}

TEST_F(TooltipTest, HideAndDestroy)
{
    HWND host = MakeHost(100, 100);
    ShowAt(host, L"tip", area, {20, 20});
    EXPECT_EQ(DM_ECODE_OK, tip->Hide());
    ExpectCleared();

    ShowAt(host, L"tip", area, {20, 20});
    HWND popup = Popup();
    EXPECT_EQ(DM_ECODE_OK, tip->DestroyTip());
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(tip->m_hWnd);
    EXPECT_TRUE(tip->GetTipText().IsEmpty());
    EXPECT_EQ(DM_ECODE_FAIL, tip->Hide());
    Relay(host, WM_MOUSEMOVE, 20, 20);
    EXPECT_FALSE(tip->IsShowPending()) << "no relaying without the popup";

    // A later tip makes a new popup that works as the first did.
    ShowAt(host, L"again", area, {20, 20});
    EXPECT_EQ(120, PopupRect().left);

    // Released with its popup still there: the window goes with it.
    popup = Popup();
    tip->Release();
    tip = nullptr;
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(TooltipTest, PaintsFrameBackgroundAndText)
{
    HWND host = MakeHost(100, 100);
    ShowAt(host, L"WWWW", area, {20, 20});
    RedrawWindow(Popup(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    RECT rc = PopupRect();
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;

    // What the popup painted, read back from its own window.
    HDC dc = GetWindowDC(Popup());
    COLORREF frame = GetPixel(dc, 0, 0);
    COLORREF bottomRight = GetPixel(dc, cx - 1, cy - 1);
    COLORREF inside = GetPixel(dc, 2, 2);
    // Somewhere in the text's box the glyphs draw in the default black.
    int black = 0;
    for (int y = DMTooltipImpl::kPadding; y < cy - DMTooltipImpl::kPadding; ++y)
        for (int x = DMTooltipImpl::kPadding; x < cx - DMTooltipImpl::kPadding; ++x)
            black += GetPixel(dc, x, y) == RGB(0, 0, 0);
    ReleaseDC(Popup(), dc);

    EXPECT_EQ(RGB(0, 0, 0), frame);
    EXPECT_EQ(RGB(0, 0, 0), bottomRight);
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), inside);
    EXPECT_GT(black, 0);
}

// The real loop and real timers: the filter sees the thread's messages and the popup's own
// timers show and hide it. Only the order of events is checked, never the time they take.
class Watcher : public IDMMessageFilter
{
public:
    explicit Watcher(HWND popup) : m_popup(popup), m_start(GetTickCount()) {}
    BOOL PreTranslateMessage(MSG*) override
    {
        bool visible = IsWindowVisible(m_popup) != FALSE;
        if (visible)
            shown = true;
        if (shown && !visible && !quit) {
            quit = true;
            PostQuitMessage(0);
        } else if (!quit && GetTickCount() - m_start > 20000) {
            quit = true;
            PostQuitMessage(2);
        }
        return FALSE;
    }
    bool shown = false;
    bool quit = false;

private:
    HWND m_popup;
    DWORD m_start;
};

TEST_F(TooltipTest, RealTimersShowThenHideThroughTheLoop)
{
    HWND host = MakeHost(100, 100);
    ASSERT_EQ(DM_ECODE_OK, Update(L"tip", area, 20, 40));
    DMMsgLoop* loop = new DMMsgLoop;
    Watcher watcher(Popup());
    ASSERT_TRUE(loop->AddMessageFilter(tip));
    ASSERT_TRUE(loop->AddMessageFilter(&watcher));
    UINT_PTR tick = SetTimer(nullptr, 0, 10, nullptr);   // keeps the watcher looking

    PostMessageW(host, WM_MOUSEMOVE, 0, MAKELPARAM(20, 30));
    int code = loop->Run();
    KillTimer(nullptr, tick);
    loop->RemoveMessageFilter(&watcher);
    loop->RemoveMessageFilter(tip);
    loop->Release();

    EXPECT_EQ(0, code) << "the tip neither showed nor hid";
    EXPECT_TRUE(watcher.shown);
    EXPECT_TRUE(tip->GetTipText().IsEmpty());
}

} // namespace
