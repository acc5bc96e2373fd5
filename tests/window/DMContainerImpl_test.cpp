// Input routing of a real host window: messages sent to the window with client coordinates,
// and the log of what each control receives: moves between controls, into and out of a
// non-client part, capture held outside the control, disabled controls, cursors, keys to the
// focus manager and the focused control, and the timeline list.
#include "DMContainerImpl.h"

#include "DMHWnd.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {

std::vector<std::string> g_log;

const char* MsgName(UINT m)
{
    switch (m) {
    case WM_MOUSEMOVE: return "move";
    case WM_NCMOUSEMOVE: return "ncmove";
    case WM_MOUSEHOVER: return "hover";
    case WM_NCMOUSEHOVER: return "nchover";
    case WM_MOUSELEAVE: return "leave";
    case WM_NCMOUSELEAVE: return "ncleave";
    case WM_LBUTTONDOWN: return "down";
    case WM_LBUTTONUP: return "up";
    case WM_NCLBUTTONDOWN: return "ncdown";
    case WM_NCLBUTTONUP: return "ncup";
    case WM_MOUSEWHEEL: return "wheel";
    case WM_KEYDOWN: return "key";
    case WM_CHAR: return "char";
    case WM_SETFOCUS: return "setfocus";
    case WM_KILLFOCUS: return "killfocus";
    default: return nullptr;
    }
}

// Logs "name:message"; its client part is inside its ncmargin.
class LogProbe : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(LogProbe, ProbeWnd, L"logprobe", L"window", REGTYPE_WINDOW)
public:
    // Keys and characters are used here; everything goes on after the log.
    BEGIN_DUI_MSG_MAP(LogProbe)
        MESSAGE_RANGE_HANDLER(0, 0xFFFFFFFF, OnLogged)
        MESSAGE_RESULT(WM_KEYDOWN, 0)
        MESSAGE_RESULT(WM_CHAR, 0)
        CHAIN_DUI_MSG_MAP(ProbeWnd)
    END_DUI_MSG_MAP()
    LRESULT OnLogged(UINT uMsg, WPARAM, LPARAM)
    {
        if (const char* n = MsgName(uMsg))
            g_log.push_back(Utf8(GetName()) + ":" + n);
        SetMsgHandled(FALSE);
        return 0;
    }
    bool IsPointInClient(int x, int y) override
    {
        RECT rc;
        POINT pt = {x, y};
        return GetClientRect(&rc) == DM_ECODE_OK && ::PtInRect(&rc, pt);
    }
    int OnSetCursor(const POINT& pt) override
    {
        g_log.push_back(Utf8(GetName()) + ":cursor");
        return DM_ECODE_OK;
    }
};

SHORT g_keys[256];
SHORT WINAPI FakeKeyState(int vk)
{
    return vk >= 0 && vk < 256 ? g_keys[vk] : 0;
}

struct CountingTimeline : IDMTimeline
{
    int OnTimelineTick() override { return ++ticks; }
    int ticks = 0;
};

const char kLayout[] =
    "<dm initsize=\"400,300\"><root>"
    "<logprobe name=\"a\" pos=\"10,10,@50,@50\" bfocusable=\"1\"/>"
    "<logprobe name=\"b\" pos=\"100,10,@50,@50\"/>"
    "<logprobe name=\"nc\" pos=\"200,10,@60,@60\" ncmargin=\"10,10,10,10\"/>"
    "<logprobe name=\"off\" pos=\"10,100,@50,@50\" bdisable=\"1\"/>"
    "</root></dm>";

class ContainerTest : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        DMRegHelperT<LogProbe> probe;
        ASSERT_EQ(DM_ECODE_OK, app->Register(probe, true));
        memset(g_keys, 0, sizeof(g_keys));
        DUIFocusMgr::SetKeyStateGetter(FakeKeyState);
        host.Attach(new DMHWnd);
        hwnd = host->CreateFromBuffer(kLayout, sizeof(kLayout) - 1, L"t", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr);
        ASSERT_TRUE(hwnd);
        g_log.clear();
    }
    void TearDown() override
    {
        DUIFocusMgr::SetKeyStateGetter(nullptr);
        if (host && host->IsWindow())
            host->DestroyWindow();
        host.Release();
        WindowApp::TearDown();
    }
    void Send(UINT msg, int x, int y, WPARAM wp = 0) { ::SendMessageW(hwnd, msg, wp, MAKELPARAM(x, y)); }
    // The log since the last call, joined by spaces.
    std::string Take()
    {
        std::string s = Joined(g_log, " ");
        g_log.clear();
        return s;
    }
    DUIWindow* W(const wchar_t* name) { return host->FindChildByName(name); }

    DMSmartPtrT<DMHWnd> host;
    HWND hwnd = nullptr;
};

} // namespace

TEST_F(ContainerTest, MovesBetweenControlsAndIntoNonClientParts)
{
    Send(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ("a:hover a:move", Take());
    Send(WM_MOUSEMOVE, 25, 20);
    EXPECT_EQ("a:move", Take());
    Send(WM_MOUSEMOVE, 110, 20);
    EXPECT_EQ("a:leave b:hover b:move", Take());
    // Entering a control directly in its non-client part.
    Send(WM_MOUSEMOVE, 203, 30);
    EXPECT_EQ("b:leave nc:nchover nc:hover nc:ncmove", Take());
    EXPECT_TRUE(host->IsHoverNonClient());
    // A click there is a non-client click; the wheel keeps its number.
    Send(WM_LBUTTONDOWN, 203, 30);
    EXPECT_EQ("nc:ncdown", Take());
    ::SendMessageW(hwnd, WM_NCLBUTTONUP, 0, 0);
    host->DispatchHostMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(203, 30));
    EXPECT_EQ("nc:wheel", Take());
    // Into the client part and out again.
    Send(WM_MOUSEMOVE, 230, 40);
    EXPECT_EQ("nc:ncleave nc:hover nc:move", Take());
    Send(WM_MOUSEMOVE, 203, 40);
    EXPECT_EQ("nc:leave nc:nchover nc:ncmove", Take());
    // Leaving a non-client part for empty root space.
    Send(WM_MOUSEMOVE, 350, 250);
    EXPECT_EQ("nc:ncleave nc:leave", Take());
    EXPECT_EQ(host->GetDUIWnd(), host->GetHoverWnd());
}

TEST_F(ContainerTest, CapturedReleaseOutsideGoesToTheCapturingControl)
{
    Send(WM_MOUSEMOVE, 20, 20);
    Send(WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ("a:hover a:move a:down", Take().substr(0, 21));
    DUIWND hCapture = 0;
    host->GetCapture(&hCapture);
    EXPECT_EQ(W(L"a")->GetDUIWnd(), hCapture);
    EXPECT_EQ(hwnd, ::GetCapture());
    // Out over b: a gets its leave and the moves; b sees nothing.
    Send(WM_MOUSEMOVE, 110, 20);
    EXPECT_EQ("a:leave a:move", Take());
    Send(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ("a:hover a:move", Take());
    Send(WM_MOUSEMOVE, 110, 20);
    Take();
    Send(WM_LBUTTONUP, 110, 20);
    EXPECT_EQ("a:up", Take());
    host->GetCapture(&hCapture);
    EXPECT_EQ(0u, hCapture);
    EXPECT_NE(hwnd, ::GetCapture());
}

TEST_F(ContainerTest, DisabledControlsWithoutCaptureGetNoInput)
{
    Send(WM_MOUSEMOVE, 20, 100 + 20);
    Send(WM_LBUTTONDOWN, 20, 120);
    Send(WM_LBUTTONUP, 20, 120);
    EXPECT_EQ("", Take());
    EXPECT_FALSE(host->DUIWindow::IsMsgHandled());
    EXPECT_EQ(0, host->DispatchHostMessage(WM_SETCURSOR, 0, MAKELPARAM(20, 120)));
    EXPECT_EQ("", Take());

    // An enabled hover control is asked for its cursor.
    Send(WM_MOUSEMOVE, 20, 20);
    Take();
    EXPECT_EQ(1, host->DispatchHostMessage(WM_SETCURSOR, 0, MAKELPARAM(20, 20)));
    EXPECT_EQ("a:cursor", Take());

    // The hovered control that became disabled still gets its leave.
    W(L"a")->EnableWindow(false);
    Send(WM_MOUSEMOVE, 110, 20);
    EXPECT_EQ("a:leave b:hover b:move", Take());
}

TEST_F(ContainerTest, DisabledControlHoldingTheCaptureStillGetsMovesAndButtons)
{
    DUIWindow* a = W(L"a");
    Send(WM_MOUSEMOVE, 20, 20);
    Send(WM_LBUTTONDOWN, 20, 20);
    a->EnableWindow(false);
    Take();
    Send(WM_MOUSEMOVE, 22, 22);
    EXPECT_EQ("a:move", Take());
    Send(WM_LBUTTONUP, 22, 22);
    EXPECT_EQ("a:up", Take());

    // A disabled control cannot take the capture, though the window takes it.
    ::ReleaseCapture();
    EXPECT_EQ(DM_ECODE_FAIL, host->SetCapture(W(L"off")->GetDUIWnd()));
    EXPECT_EQ(hwnd, ::GetCapture());
    ::ReleaseCapture();
}

TEST_F(ContainerTest, KeysGoToFocusManagerThenFocusedControl)
{
    // Nothing focused, no accelerator: not handled, so the host passes the key on.
    host->DispatchHostMessage(WM_KEYDOWN, 'X', 1);
    EXPECT_FALSE(host->DUIWindow::IsMsgHandled());
    host->DispatchHostMessage(WM_CHAR, 'x', 1);
    EXPECT_FALSE(host->DUIWindow::IsMsgHandled());

    // Tab is the focus manager's.
    host->DispatchHostMessage(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_TRUE(host->DUIWindow::IsMsgHandled());
    DUIWND hFocus = 0;
    host->GetFocus(&hFocus);
    EXPECT_EQ(W(L"a")->GetDUIWnd(), hFocus);
    Take();
    host->DispatchHostMessage(WM_KEYDOWN, 'X', 1);
    host->DispatchHostMessage(WM_CHAR, 'x', 1);
    EXPECT_EQ("a:key a:char", Take());
    EXPECT_TRUE(host->DUIWindow::IsMsgHandled());

    // The host hands out the focus manager as its accelerator manager.
    EXPECT_EQ(static_cast<IDMAccelMgr*>(&host->GetFocusMgr()), host->GetAccelMgr());

    // Losing the window's focus stores the control's focus; getting it back restores it.
    host->DispatchHostMessage(WM_KILLFOCUS, 0, 0);
    host->GetFocus(&hFocus);
    EXPECT_EQ(0u, hFocus);
    host->DispatchHostMessage(WM_SETFOCUS, 0, 0);
    host->GetFocus(&hFocus);
    EXPECT_EQ(W(L"a")->GetDUIWnd(), hFocus);
    EXPECT_EQ("a:killfocus a:setfocus", Take());
}

TEST_F(ContainerTest, TimelinesAreListedOnceAndTickedFromACopy)
{
    CountingTimeline t1, t2;
    EXPECT_EQ(DM_ECODE_FAIL, host->AddTimeline(nullptr));
    EXPECT_EQ(DM_ECODE_OK, host->AddTimeline(&t1));
    EXPECT_EQ(DM_ECODE_FAIL, host->AddTimeline(&t1));
    EXPECT_EQ(DM_ECODE_OK, host->AddTimeline(&t2));
    EXPECT_EQ(2, host->GetTimelineCount());
    host->TickTimelines();
    EXPECT_EQ(1, t1.ticks);
    EXPECT_EQ(1, t2.ticks);
    EXPECT_EQ(DM_ECODE_OK, host->RemoveTimeline(&t1));
    EXPECT_EQ(DM_ECODE_FAIL, host->RemoveTimeline(&t1));
    EXPECT_EQ(DM_ECODE_OK, host->RemoveTimeline(&t2));
    EXPECT_EQ(0, host->GetTimelineCount());
}
