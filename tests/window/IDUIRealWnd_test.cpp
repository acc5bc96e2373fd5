// Real-window controls under the display: a control of the test's own owns a real Win32
// window, a child of the host or an owned popup, and the base keeps it over the control's
// rectangle through creation, size changes, host moves, hiding and destruction.
#include "IDUIRealWnd.h"

#include "DMHWnd.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {

// How the test control behaves and what it was asked.
struct RealConfig
{
    bool popup = false;        // an owned popup that the control moves in screen coordinates
    bool failCreate = false;
    bool baseDestroys = true;  // DestroyRealWnd leaves it to the base: not handled
};
RealConfig g_cfg;
std::vector<std::string> g_log;

class TestRealWnd : public IDUIRealWnd
{
    DMDECLARE_CLASS_NAME(TestRealWnd, IDUIRealWnd, L"testreal", L"window", REGTYPE_WINDOW)
public:
    HWND CreateRealWnd(const wchar_t* lpszHostClassName, HWND hHost) override
    {
        hostClass = lpszHostClassName;
        host = hHost;
        g_log.push_back("create");
        if (g_cfg.failCreate)
            return nullptr;
        DWORD style = g_cfg.popup ? WS_POPUP : WS_CHILD;
        return ::CreateWindowExW(0, L"STATIC", L"real", style, 0, 0, 0, 0, hHost, nullptr, nullptr, nullptr);
    }
    int DestroyRealWnd() override
    {
        g_log.push_back("destroy");
        return g_cfg.baseDestroys ? DM_ECODE_FAIL : DM_ECODE_OK;
    }
    int ShowRealWnd(BOOL bShow, int nStatus) override
    {
        g_log.push_back("show " + std::to_string(bShow) + "," + std::to_string(nStatus));
        return DM_ECODE_FAIL;
    }
    int OnHostMoved() override
    {
        g_log.push_back("hostmoved");
        return DM_ECODE_OK;
    }
    int MoveRealWnd(const RECT* lpRect) override
    {
        g_log.push_back("move " + Str(*lpRect));
        if (!g_cfg.popup || !::IsWindowVisible(m_hRealWnd))
            return DM_ECODE_FAIL;
        POINT tl = {lpRect->left, lpRect->top};
        ::ClientToScreen(host, &tl);
        ::SetWindowPos(m_hRealWnd, nullptr, tl.x, tl.y, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
        return DM_ECODE_OK;
    }
    std::wstring hostClass;
    HWND host = nullptr;
};

const char kLayout[] =
    "<dm initsize=\"400,300\"><root>"
    "<window name=\"panel\" pos=\"0,0,-0,-0\">"
    "<testreal name=\"real\" pos=\"20,30,-40,-50\"/>"
    "<window name=\"after\" pos=\"0,0,@10,@10\"/>"
    "</window></root></dm>";

class RealWndTest : public HostApp
{
protected:
    void SetUp() override
    {
        HostApp::SetUp();
        DMRegHelperT<TestRealWnd> reg;
        ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true));
        g_cfg = RealConfig();
        g_log.clear();
    }
    // The host at (100, 100), shown without activation.
    void MakeHost()
    {
        ASSERT_TRUE(OpenHost(kLayout, L"realhost", 100, 100));
        real = dynamic_cast<TestRealWnd*>(hostWnd->FindChildByName(L"real"));
    }
    bool Listed() const
    {
        DUIWND h = real ? real->GetDUIWnd() : 0;
        return s_pool->GetRealWindows().Find(h) >= 0;
    }
    // The real window's rectangle, in host client coordinates for a child, else on screen.
    std::string RealRect() const
    {
        RECT rc;
        ::GetWindowRect(real->GetRealHwnd(), &rc);
        if (!g_cfg.popup)
            ::MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&rc), 2);
        return Str(rc);
    }
    std::string Take()
    {
        std::string s = Joined(g_log, " | ");
        g_log.clear();
        return s;
    }

    TestRealWnd* real = nullptr;
};

} // namespace

TEST_F(RealWndTest, ChildWindowFollowsTheControlInHostClientCoordinates)
{
    MakeHost();
    ASSERT_TRUE(real);
    HWND child = real->GetRealHwnd();
    ASSERT_TRUE(::IsWindow(child));
    EXPECT_EQ(hwnd, real->host);
    wchar_t cls[260] = {};
    ::GetClassNameW(hwnd, cls, 260);
    EXPECT_EQ(std::wstring(cls), real->hostClass);
    EXPECT_TRUE(Listed());
    // Created, shown with the control while the layout was built, then placed by the host's
    // first size.
    EXPECT_EQ("create | show 1,1 | move (20,30,360,250)", Take());
    EXPECT_EQ("(20,30,360,250)", RealRect());
    EXPECT_TRUE(::IsWindowVisible(child));

    ::SetWindowPos(hwnd, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ("move (20,30,460,350)", Take());
    EXPECT_EQ("(20,30,460,350)", RealRect());

    // A move of the host repositions it at the same client rectangle.
    MoveHost(300, 200);
    EXPECT_EQ("hostmoved | move (20,30,460,350)", Take());
    EXPECT_EQ("(20,30,460,350)", RealRect());
}

TEST_F(RealWndTest, PopupStaysOverTheControlAsTheHostMovesAndNotWhileHidden)
{
    g_cfg.popup = true;
    MakeHost();
    ASSERT_TRUE(real);
    HWND popup = real->GetRealHwnd();
    EXPECT_EQ(hwnd, ::GetWindow(popup, GW_OWNER));
    EXPECT_EQ("(120,130,460,350)", RealRect());

    MoveHost(300, 250);
    EXPECT_EQ("(320,280,660,500)", RealRect());
    Take();

    // Hidden by its parent: status 1, the hidden bit, and the popup goes with it.
    DUIWindow* panel = hostWnd->FindChildByName(L"panel");
    panel->SetVisible(false);
    EXPECT_TRUE(real->GetState() & DUIWNDSTATE_Invisible);
    EXPECT_FALSE(::IsWindowVisible(popup));
    EXPECT_EQ("show 0,1", Take());

    // A host move while it is hidden does not reposition it.
    MoveHost(10, 20);
    EXPECT_EQ("hostmoved", Take());
    EXPECT_EQ("(320,280,660,500)", RealRect());

    // Shown again: without activation, and placed where the host is now.
    panel->SetVisible(true);
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_NE(popup, ::GetForegroundWindow());
    EXPECT_EQ("show 1,1 | move (20,30,360,250)", Take());
    EXPECT_EQ("(30,50,370,270)", RealRect());
}

TEST_F(RealWndTest, FailedCreationDropsTheControlAndListsNothing)
{
    g_cfg.failCreate = true;
    MakeHost();
    EXPECT_EQ(nullptr, real);
    EXPECT_EQ("create | destroy", Take());
    EXPECT_EQ(0, s_pool->GetRealWindows().GetCount());
    // The rest of the layout is built.
    EXPECT_TRUE(hostWnd->FindChildByName(L"after"));
    MoveHost(0, 0);
    EXPECT_EQ("", Take());
}

TEST_F(RealWndTest, DestructionUnlistsAndDestroysTheWindowOnlyWhenAsked)
{
    for (bool baseDestroys : {true, false}) {
        SCOPED_TRACE(baseDestroys ? "base destroys" : "derived destroys");
        g_cfg = RealConfig();
        g_cfg.popup = true;
        g_cfg.baseDestroys = baseDestroys;
        MakeHost();
        ASSERT_TRUE(real);
        HWND popup = real->GetRealHwnd();
        Take();

        // Kept alive past the tree's reference, to look at it afterwards.
        real->AddRef();
        DMSmartPtrT<DUIWindow> keep(real);
        hostWnd->DestroyChild(hostWnd->FindChildByName(L"panel"));
        EXPECT_EQ("destroy", Take());
        EXPECT_FALSE(Listed());
        EXPECT_EQ(nullptr, real->GetRealHwnd());
        EXPECT_EQ(!baseDestroys, ::IsWindow(popup) != FALSE);
        if (::IsWindow(popup))
            ::DestroyWindow(popup);
        real = nullptr;
        keep.Release();
        hostWnd->DestroyWindow();
        hostWnd.Release();
    }
}
