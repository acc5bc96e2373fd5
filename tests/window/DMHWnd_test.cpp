// Host windows under the display: the attribute record, creation from layouts and buffers,
// the style bits of resizable, fixed and translucent hosts, re-initialisation with a tooltip,
// and the message map: hit test, min/max, timers and input handed to the container; a failed
// creation leaves nothing registered, and a layout nested far too deep lives within the limit.
#include "DMHWnd.h"

#include <functional>
#include <stdexcept>

#include "DMMsgLoopTool.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {

// A host whose container records what it is handed.
class RecordingHost : public DMHWnd
{
public:
    struct Msg
    {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    std::vector<Msg> dispatched;
    LRESULT answer = 0;
    // What the container tells the host through the root's handled flag: the tree used the key.
    BOOL treeUsed = TRUE;

    LRESULT DispatchHostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        dispatched.push_back({uMsg, wParam, lParam});
        DUIWindow::SetMsgHandled(treeUsed);
        return answer;
    }
    int Count(UINT msg) const
    {
        int n = 0;
        for (const Msg& m : dispatched)
            n += m.msg == msg;
        return n;
    }
};

// A tooltip that records what happens to it and which instance sees the loop's messages.
class TestTip : public IDMToolTip
{
    DMDECLARE_CLASS_NAME(TestTip, IDMToolTip, L"testtip", L"IDMToolTip", REGTYPE_TOOLTIP)
public:
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static std::vector<TestTip*>& Made()
    {
        static std::vector<TestTip*> made;
        return made;
    }
    TestTip() { Made().push_back(this); }
    int UpdateTip(DMToolTipInfo*) override
    {
        Log().push_back("update");
        return DM_ECODE_OK;
    }
    int Hide() override
    {
        Log().push_back("hide");
        return DM_ECODE_OK;
    }
    int DestroyTip() override
    {
        Log().push_back("destroy");
        return DM_ECODE_OK;
    }
    int RelayEvent(MSG*) override { return DM_ECODE_OK; }
    BOOL PreTranslateMessage(MSG*) override
    {
        ++filtered;
        return FALSE;
    }
    int filtered = 0;
};

// Records the timers it receives.
class TimerProbe : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(TimerProbe, ProbeWnd, L"timerprobe", L"window", REGTYPE_WINDOW)
public:
    BEGIN_DUI_MSG_MAP(TimerProbe)
        MESSAGE_HANDLER(WM_TIMER, OnTimerMessage)
        CHAIN_DUI_MSG_MAP(ProbeWnd)
    END_DUI_MSG_MAP()
    LRESULT OnTimerMessage(UINT, WPARAM wParam, LPARAM)
    {
        timers.push_back((int)wParam);
        SetMsgHandled(FALSE);
        return 0;
    }
    std::vector<int> timers;
};

class HostTest : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        DMRegHelperT<TestTip> tip;
        DMRegHelperT<TimerProbe> probe;
        ASSERT_EQ(DM_ECODE_OK, app->Register(tip, true));
        ASSERT_EQ(DM_ECODE_OK, app->Register(probe, true));
        TestTip::Log().clear();
        TestTip::Made().clear();
    }
    void TearDown() override
    {
        for (DMSmartPtrT<RecordingHost>& h : hosts) {
            if (h->IsWindow())
                h->DestroyWindow();
        }
        hosts.clear();
        WindowApp::TearDown();
    }
    RecordingHost* NewHost()
    {
        hosts.emplace_back(new RecordingHost);
        return hosts.back();
    }
    static SIZE ClientSize(HWND h)
    {
        RECT rc;
        ::GetClientRect(h, &rc);
        return {rc.right - rc.left, rc.bottom - rc.top};
    }
    std::vector<DMSmartPtrT<RecordingHost>> hosts;
};

} // namespace

TEST_F(HostTest, RecordTakesHostAttributesAndRejectsOutOfRangeValues)
{
    RecordingHost* host = NewHost();
    DMHWnd_XmlInfo* info = host->GetHWndXmlInfo();
    struct Case
    {
        const wchar_t* name;
        const wchar_t* value;
        int answer;
    };
    const Case cases[] = {
        {L"alpha", L"0x1ff", DM_ECODE_OK}, {L"h", L"-180", DM_ECODE_OK}, {L"h", L"181", DM_ECODE_FAIL},
        {L"s", L"-1", DM_ECODE_FAIL}, {L"s", L"200", DM_ECODE_OK}, {L"l", L"201", DM_ECODE_FAIL},
        {L"maxsize", L"300,200", DM_ECODE_OK}, {L"minsize", L"400,100", DM_ECODE_FAIL},
        {L"initsize", L"640,480", DM_ECODE_OK}, {L"maxinset", L"1,2,3,4", DM_ECODE_OK},
        {L"BResize", L"1", DM_ECODE_OK}, {L"title", L"Qorvane", DM_ECODE_OK}, {L"transid", L"tr", DM_ECODE_OK},
        {L"regdraw", L"nosuchdraw", DM_ECODE_FAIL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, host->SetAttribute(c.name, c.value, true)) << Utf8(c.name) << "=" << Utf8(c.value);
    EXPECT_EQ(DMHWND_OPAQUE, info->m_byAlpha);
    EXPECT_EQ(DMHSL_HUE_MIN, info->m_H); // 181 kept the old value
    EXPECT_EQ(DMHSL_PERCENT_MAX, info->m_S);
    EXPECT_EQ(DMHSL_PERCENT_NONE, info->m_L);  // 201 kept the default
    EXPECT_EQ(400, info->m_szMin.cx);    // stored although it contradicts the maximum
    EXPECT_EQ(640, info->m_szInit.cx);
    EXPECT_EQ(4, info->m_rcMaxInset.bottom);
    EXPECT_TRUE(info->m_bResize);
    EXPECT_TRUE(info->m_strRegDraw.IsEmpty());

    host->SetAttribute(L"alpha", L"0x180", true);
    EXPECT_EQ(0x80, info->m_byAlpha);          // the low 8 bits
    host->SetAttribute(L"alpha", L"half", true);
    EXPECT_EQ(DMHWND_OPAQUE, info->m_byAlpha); // unparsable gives opaque

    // Names the record does not take apply to the root control.
    EXPECT_EQ(DM_ECODE_OK, host->SetAttribute(L"name", L"rootname", true));
    EXPECT_STREQ(L"rootname", host->GetName());
    DMString trans;
    EXPECT_EQ(DM_ECODE_OK, host->GetTransId(&trans));
    EXPECT_STREQ(L"tr", trans);
}

TEST_F(HostTest, MissingLayoutGivesEmptyDefaultSizedWindowAndGivenSizeWins)
{
    RecordingHost* host = NewHost();
    HWND h = host->Create(L"no_such_layout");
    ASSERT_TRUE(h);
    EXPECT_EQ(h, host->Create(L"no_such_layout"));   // created once
    EXPECT_EQ(DMHWND_DEFAULT_SIZE.cx, ClientSize(h).cx);
    EXPECT_EQ(DMHWND_DEFAULT_SIZE.cy, ClientSize(h).cy);
    EXPECT_EQ(0, host->GetChildrenCount());
    EXPECT_FALSE(::IsWindowVisible(h));
    EXPECT_EQ(Str(0, 0, DMHWND_DEFAULT_SIZE.cx, DMHWND_DEFAULT_SIZE.cy), RectOf(host));

    MemRes::Put(L"layout", L"sized", L"<dm initsize=\"500,400\"><root><probe name=\"a\" pos=\"0,0,-0,-0\"/></root></dm>");
    RecordingHost* sized = NewHost();
    HWND h2 = sized->Create(L"sized", 10, 10, 320, 240);
    ASSERT_TRUE(h2);
    EXPECT_EQ(320, ClientSize(h2).cx);
    EXPECT_EQ(240, ClientSize(h2).cy);
    EXPECT_EQ(Str(0, 0, 320, 240), RectOf(sized->FindChildByName(L"a")));

    EXPECT_EQ(nullptr, NewHost()->CreateEx(nullptr, L"x", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr));
}

TEST_F(HostTest, EachLayoutResetsSizesButKeepsStringsAndInsets)
{
    MemRes::Put(L"layout", L"plain", L"<dm bresize=\"0\"><root/></dm>");
    RecordingHost* host = NewHost();
    DMHWnd_XmlInfo* info = host->GetHWndXmlInfo();
    for (auto a : {std::make_pair(L"initsize", L"640,480"), std::make_pair(L"minsize", L"10,10"),
                   std::make_pair(L"btranslucent", L"1"), std::make_pair(L"l", L"50"),
                   std::make_pair(L"title", L"kept"), std::make_pair(L"transid", L"t1"),
                   std::make_pair(L"maxinset", L"1,1,1,1")})
        ASSERT_EQ(DM_ECODE_OK, host->SetAttribute(a.first, a.second, true)) << Utf8(a.first);
    EXPECT_EQ(DM_ECODE_OK, host->LoadLayout(L"plain"));
    EXPECT_EQ(DMHWND_DEFAULT_SIZE.cx, info->m_szInit.cx);
    EXPECT_EQ(0, info->m_szMin.cx);
    EXPECT_FALSE(info->m_bTranslucent);
    EXPECT_EQ(DMHSL_PERCENT_NONE, info->m_L);
    EXPECT_STREQ(L"kept", info->m_strTitle);
    EXPECT_STREQ(L"t1", info->m_strTransId);
    EXPECT_EQ(1, info->m_rcMaxInset.left);

    // A missing item leaves the record alone.
    host->SetAttribute(L"initsize", L"300,300", true);
    EXPECT_EQ(DM_ECODE_OK, host->LoadLayout(L"absent"));
    EXPECT_EQ(300, info->m_szInit.cx);
}

TEST_F(HostTest, LayoutBuildsTreeTitleAndStyles)
{
    MemRes::Put(L"layout", L"game",
                L"<dm initsize=\"640,480\" minsize=\"320,240\" bresize=\"1\" title=\"Qorvane\" name=\"host\">"
                L"<style><style id=\"s1\" textcolor=\"rgba(1,2,3,ff)\"/></style>"
                L"<root><probe name=\"title\" pos=\"0,0,-0,@30\"/><probe name=\"body\" pos=\"0,30,-0,-0\"/></root></dm>");
    MemRes::Put(L"layout", L"fixed", L"<dm initsize=\"254,108\" alpha=\"0x80\"><root/></dm>");
    RecordingHost* game = NewHost();
    RecordingHost* fixed = NewHost();
    HWND hg = game->Create(L"game");
    HWND hf = fixed->Create(L"fixed");
    ASSERT_TRUE(hg && hf);

    EXPECT_EQ(2, game->GetChildrenCount());
    EXPECT_STREQ(L"host", game->GetName());
    EXPECT_EQ(Str(0, 30, 640, 480), RectOf(game->FindChildByName(L"body")));
    wchar_t title[32] = {};
    ::GetWindowTextW(hg, title, 32);
    EXPECT_STREQ(L"Qorvane", title);

    DWORD sg = (DWORD)::GetWindowLongW(hg, GWL_STYLE), sf = (DWORD)::GetWindowLongW(hf, GWL_STYLE);
    EXPECT_EQ((DWORD)(WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX),
              sg & (WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX));
    EXPECT_EQ(0u, sf & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    EXPECT_TRUE(sf & WS_POPUP);
    EXPECT_EQ(0u, ::GetWindowLongW(hg, GWL_EXSTYLE) & WS_EX_LAYERED);

    // An opaque host with an alpha below 255 is layered with that constant alpha.
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(::GetWindowLongW(hf, GWL_EXSTYLE) & WS_EX_LAYERED);
    ASSERT_TRUE(::GetLayeredWindowAttributes(hf, nullptr, &alpha, &flags));
    EXPECT_EQ(0x80, alpha);

    // Live: resizing switched off removes the frame bits again.
    EXPECT_EQ(DM_ECODE_OK, game->SetAttribute(L"bresize", L"0", false));
    EXPECT_EQ(0u, (DWORD)::GetWindowLongW(hg, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    // Live: a maximum below the current size shrinks the window.
    EXPECT_EQ(DM_ECODE_OK, game->SetAttribute(L"maxsize", L"400,300", false));
    EXPECT_EQ(400, ClientSize(hg).cx);
    EXPECT_EQ(300, ClientSize(hg).cy);
}

TEST_F(HostTest, TranslucentHostHasLayeredStyleAndTransparentAuxiliaryWindow)
{
    const char xml[] = "<dm initsize=\"300,200\" btranslucent=\"1\"><root/></dm>";
    RecordingHost* host = NewHost();
    HWND h = host->CreateFromBuffer(xml, sizeof(xml) - 1, L"realWebWnd", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(h);
    EXPECT_TRUE(::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_FALSE(::GetLayeredWindowAttributes(h, nullptr, nullptr, nullptr));   // never given attributes
    EXPECT_FALSE(host->IsOpaque());

    HWND dummy = host->GetDummyWnd();
    ASSERT_TRUE(::IsWindow(dummy));
    EXPECT_EQ(h, ::GetWindow(dummy, GW_OWNER));
    EXPECT_TRUE(::IsWindowVisible(dummy));
    RECT rc;
    ::GetWindowRect(dummy, &rc);
    EXPECT_EQ(Str(0, 0, 10, 10), Str(rc));
    DWORD ex = (DWORD)::GetWindowLongW(dummy, GWL_EXSTYLE);
    EXPECT_EQ((DWORD)(WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW),
              ex & (WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
    BYTE alpha = 1;
    ASSERT_TRUE(::GetLayeredWindowAttributes(dummy, nullptr, &alpha, nullptr));
    EXPECT_EQ(0, alpha);

    // Switched off live: the auxiliary window goes.
    host->SetAttribute(L"btranslucent", L"0", false);
    EXPECT_FALSE(::IsWindow(dummy));
    EXPECT_EQ(0u, ::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_LAYERED);

    ::DestroyWindow(h);
    EXPECT_FALSE(host->IsWindow());
}

TEST_F(HostTest, InitialisingAgainRetiresTheOldTooltip)
{
    MemRes::Put(L"layout", L"tip", L"<dm regtip=\"testtip\"><root/></dm>");
    RecordingHost* host = NewHost();
    ASSERT_TRUE(host->Create(L"tip"));
    ASSERT_EQ(1u, TestTip::Made().size());
    TestTip* first = TestTip::Made()[0];
    first->AddRef();   // kept to see whether the loop still calls it

    // CreateEx on a host that has a window initialises it again.
    ASSERT_TRUE(host->CreateEx(L"tip", L"DMWindow", 0, 0, 0, 0, 0, 0, nullptr, nullptr));
    ASSERT_EQ(2u, TestTip::Made().size());
    EXPECT_EQ(std::vector<std::string>{"destroy"}, TestTip::Log());

    MSG msg = {};
    msg.message = WM_NULL;
    host->GetMsgLoop()->PreTranslateMessage(&msg);
    EXPECT_EQ(0, first->filtered);
    EXPECT_EQ(1, TestTip::Made()[1]->filtered);
    first->Release();

    // Destruction takes the current one out of the loop as well.
    ::DestroyWindow(*host);
    EXPECT_EQ(2u, TestTip::Log().size());
}

// A host released while its window still exists gets no WM_DESTROY (the window goes on under
// the default procedure); the thread's loop, which other hosts keep, must not keep its tooltip.
TEST_F(HostTest, HostReleasedBeforeItsWindowTakesItsTooltipOutOfTheLoop)
{
    MemRes::Put(L"layout", L"tip", L"<dm regtip=\"testtip\"><root/></dm>");
    DMSmartPtrT<DMHWnd> host(new DMHWnd);
    HWND h = host->Create(L"tip");
    ASSERT_TRUE(h);
    ASSERT_EQ(1u, TestTip::Made().size());
    TestTip* tip = TestTip::Made()[0];
    tip->AddRef();   // kept to see whether the loop still calls it
    DMMsgLoop* loop = host->GetMsgLoop();
    ASSERT_TRUE(loop);
    loop->AddRef();   // as another host of the thread would
    host.Release();

    EXPECT_TRUE(::IsWindow(h));
    EXPECT_EQ(std::vector<std::string>{"destroy"}, TestTip::Log());
    MSG msg = {};
    msg.message = WM_NULL;
    loop->PreTranslateMessage(&msg);
    EXPECT_EQ(0, tip->filtered);
    EXPECT_FALSE(loop->RemoveMessageFilter(tip));
    loop->Release();
    tip->Release();
    ::DestroyWindow(h);
}

// Animations play over the root control; the host runs none of its own.
TEST_F(HostTest, AsAnimationOwnerTheHostAnswersItsRootAndSupportsNoMoment)
{
    RecordingHost* host = NewHost();
    IDMAnimateOwner* owner = host;
    EXPECT_EQ(static_cast<DUIWindow*>(host), owner->GetOwnerWindow());
    EXPECT_EQ(DM_ECODE_NOTIMPL, owner->OnAnimateStart(0, 0));
    EXPECT_EQ(DM_ECODE_NOTIMPL, owner->OnAnimateFrame(1, 2));
    EXPECT_EQ(DM_ECODE_NOTIMPL, owner->OnAnimateEnd(0, 0));
}

TEST_F(HostTest, HitTestOfResizableHostAtFourAndFivePixels)
{
    MemRes::Put(L"layout", L"r", L"<dm bresize=\"1\"><root/></dm>");
    MemRes::Put(L"layout", L"f", L"<dm><root/></dm>");
    RecordingHost* host = NewHost();
    HWND h = host->Create(L"r", 100, 50, 300, 200);
    HWND hf = NewHost()->Create(L"f", 100, 50, 300, 200);
    ASSERT_TRUE(h && hf);
    struct Case
    {
        int x, y;
        LRESULT hit;
    };
    const Case cases[] = {
        {4, 100, HTLEFT},        {5, 100, HTCLIENT},     {150, 4, HTTOP},         {150, 5, HTCLIENT},
        {296, 100, HTRIGHT},     {295, 100, HTCLIENT},   {150, 196, HTBOTTOM},    {150, 195, HTCLIENT},
        {4, 4, HTTOPLEFT},       {296, 4, HTTOPRIGHT},   {4, 196, HTBOTTOMLEFT},  {296, 196, HTBOTTOMRIGHT},
    };
    for (const Case& c : cases) {
        LPARAM lp = MAKELPARAM(100 + c.x, 50 + c.y);
        EXPECT_EQ(c.hit, ::SendMessageW(h, WM_NCHITTEST, 0, lp)) << c.x << "," << c.y;
        EXPECT_EQ(HTCLIENT, ::SendMessageW(hf, WM_NCHITTEST, 0, lp)) << c.x << "," << c.y;
    }
    // Maximised: the whole window is client area.
    ::SetWindowLongW(h, GWL_STYLE, ::GetWindowLongW(h, GWL_STYLE) | WS_MAXIMIZE);
    EXPECT_EQ(HTCLIENT, ::SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(104, 54)));

    // The frameless window has no non-client area.
    RECT rw, rc;
    ::GetWindowRect(hf, &rw);
    ::GetClientRect(hf, &rc);
    EXPECT_EQ(rw.right - rw.left, rc.right);
    EXPECT_EQ(rw.bottom - rw.top, rc.bottom);
}

TEST_F(HostTest, MinMaxInfoReachesOnePixelBeyondTheWorkArea)
{
    MemRes::Put(L"layout", L"mm", L"<dm minsize=\"320,240\" maxsize=\"-1,700\" maxinset=\"2,3,4,5\"><root/></dm>");
    HWND h = NewHost()->Create(L"mm", 0, 0, 400, 300);
    ASSERT_TRUE(h);
    MONITORINFO mi;
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi));
    LONG W = mi.rcWork.right - mi.rcWork.left, H = mi.rcWork.bottom - mi.rcWork.top;
    MINMAXINFO mmi = {};
    EXPECT_EQ(0, ::SendMessageW(h, WM_GETMINMAXINFO, 0, (LPARAM)&mmi));
    EXPECT_EQ(mi.rcWork.left - mi.rcMonitor.left + 2 - 1, mmi.ptMaxPosition.x);
    EXPECT_EQ(mi.rcWork.top - mi.rcMonitor.top + 3 - 1, mmi.ptMaxPosition.y);
    EXPECT_EQ(W - 4 - 2 + 2, mmi.ptMaxSize.x);
    EXPECT_EQ(H - 5 - 3 + 2, mmi.ptMaxSize.y);
    EXPECT_EQ(320, mmi.ptMinTrackSize.x);
    EXPECT_EQ(240, mmi.ptMinTrackSize.y);
    EXPECT_EQ(W - 4 - 2 + 2, mmi.ptMaxTrackSize.x);
    EXPECT_EQ(700, mmi.ptMaxTrackSize.y);
}

TEST_F(HostTest, ControlTimersAreDecodedAndOthersLeftToTheDefault)
{
    MemRes::Put(L"layout", L"t", L"<dm><root><timerprobe name=\"p\" pos=\"0,0,10,10\"/></root></dm>");
    RecordingHost* host = NewHost();
    HWND h = host->Create(L"t", 0, 0, 100, 100);
    ASSERT_TRUE(h);
    TimerProbe* probe = static_cast<TimerProbe*>(host->FindChildByName(L"p"));
    ASSERT_TRUE(probe);
    UINT_PTR id = DUIMakeTimerId(5, probe->GetDUIWnd());
    ::SendMessageW(h, WM_TIMER, id, 0);
    EXPECT_EQ(std::vector<int>{5}, probe->timers);

    // A timer of a control that is gone is killed.
    UINT_PTR stale = DUIMakeTimerId(5, 0xFFFFF0);
    ASSERT_TRUE(::SetTimer(h, stale, 100000, nullptr));
    ::SendMessageW(h, WM_TIMER, stale, 0);
    EXPECT_FALSE(::KillTimer(h, stale));

    // Not a control timer: the map leaves it to the default procedure.
    LRESULT r = 0;
    EXPECT_FALSE(host->HandleWindowMessage(h, WM_TIMER, 7, 0, r));
    EXPECT_EQ(std::vector<int>{5}, probe->timers);
}

TEST_F(HostTest, InputIsHandedToTheContainer)
{
    RecordingHost* host = NewHost();
    HWND h = host->Create(L"none", 40, 30, 200, 200);
    ASSERT_TRUE(h);
    host->dispatched.clear();

    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
    ::SendMessageW(h, WM_KEYDOWN, VK_RETURN, 1);
    ::SendMessageW(h, WM_CHAR, L'a', 1);
    ::SendMessageW(h, WM_SYSCHAR, L'x', 1);
    ::SendMessageW(h, WM_IME_CHAR, 0x4E2D, 1);
    ::SendMessageW(h, WM_SETFOCUS, 0, 0);
    ::SendMessageW(h, WM_KILLFOCUS, 0, 0);
    ::SendMessageW(h, WM_MOUSELEAVE, 0, 0);
    ASSERT_EQ(9u, host->dispatched.size());
    const UINT order[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_SYSCHAR, WM_IME_CHAR,
                          WM_SETFOCUS,    WM_KILLFOCUS, WM_MOUSELEAVE};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(order[i], host->dispatched[i].msg) << i;
    EXPECT_EQ((LPARAM)MAKELPARAM(10, 20), host->dispatched[0].lp);
    EXPECT_EQ((WPARAM)MK_LBUTTON, host->dispatched[0].wp);

    // The wheel arrives in screen coordinates and reaches the container in client ones.
    host->dispatched.clear();
    host->answer = 1;
    EXPECT_EQ(1, ::SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(40 + 7, 30 + 9)));
    ASSERT_EQ(1u, host->dispatched.size());
    EXPECT_EQ((LPARAM)MAKELPARAM(7, 9), host->dispatched[0].lp);
    EXPECT_EQ((WPARAM)MAKEWPARAM(0, 120), host->dispatched[0].wp);

    // System keys without a focused control that asks for them go to the default procedure.
    host->dispatched.clear();
    LRESULT r = 0;
    EXPECT_FALSE(host->HandleWindowMessage(h, WM_SYSKEYDOWN, VK_F4, 0x20000000, r));
    EXPECT_EQ(0u, host->dispatched.size());
    // Other messages are not the container's.
    EXPECT_FALSE(host->HandleWindowMessage(h, WM_COMMAND, 0, 0, r));
    EXPECT_EQ(1, host->HandleWindowMessage(h, WM_ERASEBKGND, 0, 0, r));
    EXPECT_EQ(1, r);
    EXPECT_EQ(0u, host->dispatched.size());
}

// Each entry of the host's map, called directly: whether it keeps the message, its result, and
// whether the container saw it. What it gives up goes to the default procedure.
TEST_F(HostTest, MapEntriesKeepOrGiveUpTheirMessages)
{
    RecordingHost* host = NewHost();
    HWND h = host->Create(L"none", 40, 30, 200, 200);
    ASSERT_TRUE(h);
    HDC hdc = ::CreateCompatibleDC(nullptr);
    MINMAXINFO mmi = {};
    RECT rc = {0, 0, 10, 10};
    host->answer = 3;
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        BOOL treeUsed;
        BOOL handled;
        LRESULT result;   // when handled
        size_t dispatched;
    } cases[] = {
        {WM_NCACTIVATE, TRUE, 0, TRUE, TRUE, 1, 0},
        {WM_NCCREATE, 0, 0, TRUE, TRUE, 1, 0},
        {WM_ERASEBKGND, 0, 0, TRUE, TRUE, 1, 0},
        {WM_PRINT, (WPARAM)hdc, PRF_CLIENT, TRUE, TRUE, 0, 0},
        {WM_ACTIVATE, WA_INACTIVE, 0, TRUE, TRUE, 0, 0},
        {WM_SETFOCUS, 0, 0, TRUE, TRUE, 0, 1},
        {WM_KILLFOCUS, 0, 0, TRUE, TRUE, 0, 1},
        {WM_GETMINMAXINFO, 0, (LPARAM)&mmi, TRUE, TRUE, 0, 0},
        {WM_NCCALCSIZE, FALSE, (LPARAM)&rc, TRUE, TRUE, 0, 0},
        {WM_NCHITTEST, 0, MAKELPARAM(40 + 100, 30 + 100), TRUE, TRUE, HTCLIENT, 0},
        {WM_SETCURSOR, (WPARAM)::GetDesktopWindow(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), TRUE, TRUE, 0, 0},
        {WM_MOVE, 0, MAKELPARAM(40, 30), TRUE, FALSE, 0, 0},
        {WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), TRUE, TRUE, 0, 1},
        {WM_XBUTTONDBLCLK, 0, MAKELPARAM(5, 5), TRUE, TRUE, 0, 1},   // the mouse range's last
        {WM_XBUTTONDBLCLK + 1, 0, 0, TRUE, FALSE, 0, 0},
        {WM_KEYUP, VK_SPACE, 0, TRUE, TRUE, 3, 1},
        {WM_KEYUP, VK_SPACE, 0, FALSE, FALSE, 0, 1},   // a key the tree did not use
        {WM_UNICHAR, 0x41, 0, TRUE, TRUE, 3, 1},        // the key range's last
        {WM_UNICHAR + 1, 0, 0, TRUE, FALSE, 0, 0},
        {WM_IME_STARTCOMPOSITION, 0, 0, TRUE, TRUE, 3, 1},
        {WM_IME_COMPOSITION, 0, 0, TRUE, TRUE, 3, 1},
        {WM_IME_COMPOSITION + 1, 0, 0, TRUE, FALSE, 0, 0},
        {WM_IME_CHAR, 0x4E2D, 1, TRUE, TRUE, 3, 1},
        {WM_ACTIVATEAPP, TRUE, 0, TRUE, TRUE, 3, 1},
    };
    for (const Case& c : cases) {
        host->dispatched.clear();
        host->treeUsed = c.treeUsed;
        host->SetMsgHandled(FALSE);
        LRESULT r = -7;
        EXPECT_EQ(c.handled, host->HandleWindowMessage(h, c.msg, c.wp, c.lp, r)) << std::hex << c.msg;
        if (c.handled) {
            EXPECT_EQ(c.result, r) << std::hex << c.msg;
        }
        EXPECT_EQ(c.dispatched, host->dispatched.size()) << std::hex << c.msg;
        EXPECT_FALSE(host->IsMsgHandled()) << std::hex << c.msg;   // the map put the flag back
    }
    // Only map 0 exists.
    LRESULT r = 0;
    EXPECT_FALSE(host->HandleWindowMessage(h, WM_ERASEBKGND, 0, 0, r, 1));
    ::DeleteDC(hdc);
}

namespace {

class ThrowingHost : public DMHWnd
{
public:
    LRESULT DispatchHostMessage(UINT, WPARAM, LPARAM) override { throw std::runtime_error("handler failed"); }
};

LONG WINAPI MarkerFilter(EXCEPTION_POINTERS* p)
{
    fprintf(stderr, "crash filter %08lX\n", p->ExceptionRecord->ExceptionCode);
    fflush(stderr);
    ::ExitProcess(7);
}

} // namespace

TEST_F(HostTest, ExceptionInAHandlerEndsTheProcessThroughTheCrashFilter)
{
    EXPECT_EXIT(
        {
            ::SetUnhandledExceptionFilter(MarkerFilter);
            ThrowingHost* host = new ThrowingHost;
            HWND h = host->Create(L"none", 0, 0, 50, 50);
            ::SendMessageW(h, WM_LBUTTONDOWN, 0, 0);
            fprintf(stderr, "swallowed\n");
            ::ExitProcess(0);
        },
        ::testing::ExitedWithCode(7), "crash filter E06D7363");
}

// A disabled control's tip shows too: the boss-key button, disabled when its hot key cannot be
// registered, says why in its tip.
TEST_F(HostTest, DisabledControlsTipIsShown)
{
    const char xml[] = "<dm initsize=\"200,100\" regtip=\"testtip\"><root>"
                       "<window name=\"off\" pos=\"10,10,@50,@20\" bdisable=\"1\" tiptext=\"why\"/>"
                       "</root></dm>";
    DMSmartPtrT<DMHWnd> host(new DMHWnd);
    HWND h = host->CreateFromBuffer(xml, sizeof(xml) - 1, L"tips", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(h);
    TestTip::Log().clear();
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(20, 15));
    ASSERT_FALSE(TestTip::Log().empty());
    EXPECT_EQ("update", TestTip::Log().back());
    // Off every control the tip hides.
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(150, 80));
    EXPECT_EQ("hide", TestTip::Log().back());
    host->DestroyWindow();
}

// A creation that makes no window, whatever stopped it, leaves the host on no list: not the
// pool's main windows, no tooltip filter in the loop, nothing on the run stack. Created
// properly later, the host is listed until its window goes; one released without ever having
// a window leaves no entry either.
TEST_F(HostTest, FailedCreationLeavesNothingRegistered)
{
    const char xml[] = "<dm regtip=\"testtip\"><root><window/></root></dm>";
    const size_t size = sizeof(xml) - 1;
    const DMArrayT<DUIWND>& mains = s_pool->GetMainWindows();
    const int before = mains.GetCount();
    HWND noSuchWindow = reinterpret_cast<HWND>(0x7FFF0);
    ASSERT_FALSE(::IsWindow(noSuchWindow));
    struct Case
    {
        const char* what;
        std::function<HWND(RecordingHost*)> create;
    } cases[] = {
        {"no buffer", [&](RecordingHost* h) { return h->CreateFromBuffer(nullptr, size, L"x", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr); }},
        {"size 0", [&](RecordingHost* h) { return h->CreateFromBuffer(xml, 0, L"x", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr); }},
        {"no layout name", [&](RecordingHost* h) { return h->CreateEx(nullptr, L"x", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr); }},
        {"no such parent", [&](RecordingHost* h) {
             return h->CreateFromBuffer(xml, size, L"x", WS_CHILD, 0, 0, 0, 10, 10, noSuchWindow, nullptr);
         }},
    };
    for (const Case& c : cases) {
        RecordingHost* host = NewHost();
        EXPECT_EQ(nullptr, c.create(host)) << c.what;
        EXPECT_EQ(-1, mains.Find(host->GetDUIWnd())) << c.what;
        EXPECT_EQ(before, mains.GetCount()) << c.what;
    }
    EXPECT_TRUE(TestTip::Made().empty());
    EXPECT_EQ(DM_ECODE_FAIL, app->FindRunWnd(nullptr));

    RecordingHost* again = hosts.back();
    HWND h = again->CreateFromBuffer(xml, size, L"x", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(h);
    EXPECT_GE(mains.Find(again->GetDUIWnd()), 0);
    EXPECT_EQ(1u, TestTip::Made().size());
    again->DestroyWindow();
    EXPECT_EQ(-1, mains.Find(again->GetDUIWnd()));

    DUIWND hNever = 0;
    {
        DMSmartPtrT<DMHWnd> never(new DMHWnd);
        hNever = never->GetDUIWnd();
        EXPECT_GE(mains.Find(hNever), 0);
    }
    EXPECT_EQ(-1, mains.Find(hNever));
    EXPECT_EQ(before, mains.GetCount());
}

// The mouse leaving the window while it is over the root itself (no control there) ends the
// hover. The root's own leave handler must not lead back to the window's.
TEST_F(HostTest, MouseLeavingOverTheBareRootEndsTheHover)
{
    const char xml[] = "<dm initsize=\"100,80\"><root/></dm>";
    DMSmartPtrT<DMHWnd> host(new DMHWnd);
    HWND h = host->CreateFromBuffer(xml, sizeof(xml) - 1, L"bare", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(h);
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(host->GetDUIWnd(), host->GetHoverHandle());
    EXPECT_TRUE(host->GetState() & DUIWNDSTATE_Hover);
    ::SendMessageW(h, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(0u, host->GetHoverHandle());
    EXPECT_FALSE(host->GetState() & DUIWNDSTATE_Hover);
    host->DestroyWindow();
}

// A layout nested 100,000 levels deep is built to the deepest level a tree may have; the
// window is laid out, painted, hit, tabbed through and destroyed within it.
TEST_F(HostTest, DeeplyNestedLayoutIsBuiltToTheLimitAndLives)
{
    const int kLevels = 100000;
    std::string xml = "<dm initsize=\"300,200\"><root>";
    for (int i = 0; i < kLevels; ++i)
        xml += "<window pos=\"0,0,-0,-0\" bfocusable=\"1\">";
    for (int i = 0; i < kLevels; ++i)
        xml += "</window>";
    xml += "<window name=\"after\" pos=\"0,0,@20,@20\"/></root></dm>";
    DMSmartPtrT<DMHWnd> host(new DMHWnd);
    HWND h = host->CreateFromBuffer(xml.data(), xml.size(), L"deep", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(DUIWND_MAX_NESTING, host->GetSubtreeLevels());
    DUIWindow* deepest = host;
    while (DUIWindow* next = deepest->GetWindow(GDW_FIRSTCHILD))
        deepest = next;
    EXPECT_EQ(DUIWND_MAX_NESTING, deepest->GetLevel());
    EXPECT_EQ(Str(0, 0, 300, 200), RectOf(deepest));
    EXPECT_EQ(Str(0, 0, 20, 20), RectOf(host->FindChildByName(L"after")));

    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    ::UpdateWindow(h);
    ::SetWindowPos(h, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Str(0, 0, 200, 150), RectOf(deepest));
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(deepest->GetDUIWnd(), host->GetHoverHandle());
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(deepest->GetDUIWnd(), host->GetFocusMgr().GetFocusedHandle());
    for (int i = 0; i < 3; ++i)
        ::SendMessageW(h, WM_KEYDOWN, VK_TAB, 1);
    EXPECT_NE(deepest->GetDUIWnd(), host->GetFocusMgr().GetFocusedHandle());
    ::SendMessageW(h, WM_MOUSELEAVE, 0, 0);
    host->DestroyWindow();
    EXPECT_EQ(0, host->GetChildrenCount());
}

// Sizes far beyond any screen from a layout ("initsize", "minsize", "maxsize", "maxinset")
// are held to the longest side a host window may have: the display cannot make longer
// windows (it ends the process), and the size messages carry 16-bit sizes.
TEST_F(HostTest, HugeLayoutSizesAreHeldToTheLongestWindowSide)
{
    const char* const layouts[] = {
        "<dm initsize=\"100000,2147483647\"><root/></dm>",
        "<dm btranslucent=\"1\" initsize=\"2147483647,40000\"><root/></dm>",
        "<dm bresize=\"1\" minsize=\"40000,1609378328\"><root/></dm>",
        "<dm btranslucent=\"1\" bresize=\"1\" minsize=\"1609378328,-1395777717\"><root/></dm>",
        "<dm bresize=\"1\" maxsize=\"2147483647,70000\" maxinset=\"-99999,-99999,-99999,-99999\"><root/></dm>",
    };
    for (const char* xml : layouts) {
        SCOPED_TRACE(xml);
        DMSmartPtrT<DMHWnd> host(new DMHWnd);
        HWND h = host->CreateFromBuffer(xml, strlen(xml), L"huge", WS_POPUP, 0, 0, 0, 0, 0, nullptr, nullptr);
        ASSERT_TRUE(h);
        ::ShowWindow(h, SW_SHOWNOACTIVATE);
        ::UpdateWindow(h);
        RECT wr;
        ::GetWindowRect(h, &wr);
        EXPECT_LE(wr.right - wr.left, DMHWND_MAX_EXTENT);
        EXPECT_LE(wr.bottom - wr.top, DMHWND_MAX_EXTENT);
        MINMAXINFO mmi = {};
        ::SendMessageW(h, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
        for (const POINT& pt : {mmi.ptMaxSize, mmi.ptMinTrackSize, mmi.ptMaxTrackSize}) {
            EXPECT_LE(pt.x, DMHWND_MAX_EXTENT);
            EXPECT_LE(pt.y, DMHWND_MAX_EXTENT);
        }
        EXPECT_TRUE(host->DestroyWindow());
        EXPECT_FALSE(::IsWindow(h));
    }
}
