// The ActiveX host element with the tests' own control in real host windows: the activation
// order for each misc status, delayed and immediate creation, creation retried after a
// failure, placement that follows layout, moves and hides, the keyboard focus handed back to
// the host, windowless input, capture and drawing, the multi-thread mode, teardown with every
// reference returned, and bad "clsid" values.
#include "AxTestHost.h"
#include "DMFunctions.h"
#include "IDMLayout.h"

using namespace axtest;

namespace {

// The element: test control at (10,20)-(130,100) in a 400x300 host.
std::wstring Elem(const std::wstring& extra = L"", const wchar_t* name = L"ax")
{
    return std::wstring(L"<activex name=\"") + name + L"\" clsid=\"" + kTestClsidText
           + L"\" pos=\"10,20,@120,@80\" " + extra + L"/>";
}

std::string Himetric(int cx, int cy)
{
    SIZE px = {cx, cy}, hm = {0, 0};
    PixelToHiMetric(&px, &hm, nullptr);
    return std::to_string(hm.cx) + "," + std::to_string(hm.cy);
}

const std::string kUnplaced = "(" + std::to_string(POS_INIT) + "," + std::to_string(POS_INIT) + ","
                              + std::to_string(POS_INIT) + "," + std::to_string(POS_INIT) + ")";

class AxElementTest : public AxHostTest
{
};

} // namespace

TEST_F(AxElementTest, ActivationFollowsTheMiscStatus)
{
    const std::string common = "CreateInstance GetMiscStatus(1)";
    const std::string connect = "Advise(sink) SetAdvise(1,0,sink)";
    const std::string windowed = " DoVerb(-5,site,hwnd,(0,0,0,0)) LockRunning(1,0) site.CanInPlaceActivate=0x0 "
                                 "site.OnInPlaceActivateEx(0)=0x1,redraw site.GetWindowContext noframe(0,0,0,0) hostframe";
    struct Case
    {
        const char* what;
        DWORD misc;
        bool windowless;
        bool persist;
        std::string expected;
        bool inPlace;
    };
    const Case cases[] = {
        {"plain", 0, false, true, common + " InitNew SetClientSite(site) " + connect + windowed, true},
        {"site first", OLEMISC_SETCLIENTSITEFIRST, false, true,
         common + " SetClientSite(site) InitNew " + connect + windowed, true},
        {"windowless", 0, true, true,
         common + " InitNew SetClientSite(site) " + connect
             + " DoVerb(-5,site,hwnd,(0,0,0,0)) LockRunning(1,0) site.CanWindowlessActivate=0x0 "
               "site.OnInPlaceActivateEx(1)=0x0,redraw",
         true},
        {"invisible at run time", OLEMISC_INVISIBLEATRUNTIME, false, true,
         common + " InitNew SetClientSite(site) " + connect, false},
        {"no UI activation", OLEMISC_NOUIACTIVATE, false, true, common + " InitNew SetClientSite(site) " + connect,
         false},
        {"no IPersistStreamInit", 0, false, false, common, false},
        {"no IPersistStreamInit, site first", OLEMISC_SETCLIENTSITEFIRST, false, false,
         common + " SetClientSite(site) SetClientSite(null)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AxTestControl::Config() = AxTestConfig();
        AxTestControl::Config().miscStatus = c.misc;
        AxTestControl::Config().windowless = c.windowless;
        AxTestControl::Config().persistStreamInit = c.persist;
        AxTestControl::Log().clear();
        DMHWnd* host = NewHost(Elem());
        DUIActiveX* ax = Ax(L"ax", host);
        ASSERT_TRUE(ax);
        EXPECT_EQ(c.expected, Before(AxTestControl::LogFrom(), "GetWindow"));
        EXPECT_TRUE(ax->IsActiveXCreated());   // created counts even when activation failed
        EXPECT_EQ(c.inPlace, ax->GetAxContainer()->IsInPlaceActive());
        EXPECT_EQ(c.misc, ax->GetAxContainer()->GetMiscStatus());
        EXPECT_EQ(c.persist ? (int)AXVIEW_VIEWOBJECT2 : 0, ax->GetAxContainer()->GetViewLevel());
        DestroyHosts();
        EXPECT_EQ(0, AxTestControl::Live());
    }
}

TEST_F(AxElementTest, FailingDoVerbLeavesTheControlCreatedButNotInPlace)
{
    AxTestControl::Config().doVerbResult = E_FAIL;
    DUIActiveX* ax = Ax(L"ax", NewHost(Elem()));
    ASSERT_TRUE(ax);
    EXPECT_TRUE(ax->IsActiveXCreated());
    EXPECT_FALSE(ax->GetAxContainer()->IsInPlaceActive());
    EXPECT_EQ(E_UNEXPECTED, ax->GetAxContainer()->DoVerb(OLEIVERB_INPLACEACTIVATE));
    // Another verb never counts as in-place activation.
    AxTestControl::Config().doVerbResult = S_OK;
    EXPECT_EQ(E_UNEXPECTED, ax->GetAxContainer()->DoVerb(OLEIVERB_SHOW));
    EXPECT_FALSE(ax->GetAxContainer()->IsInPlaceActive());
}

TEST_F(AxElementTest, WindowFollowsLayoutMoveAndHide)
{
    DMHWnd* host = NewHost(L"<activex name=\"ax\" clsid=\"" + std::wstring(kTestClsidText)
                           + L"\" pos=\"10,20,-10,@80\"/>");
    DUIActiveX* ax = Ax();
    ASSERT_TRUE(ax && AxTestControl::Last());
    HWND w = AxTestControl::Last()->Window();
    ASSERT_TRUE(::IsWindow(w));
    EXPECT_EQ(host->GetHostHwnd(), ::GetParent(w));
    // Placed once while unplaced (the tree is still being built), then by the layout.
    EXPECT_EQ("SetObjectRects" + kUnplaced + " SetExtent(1,0,0) GetExtent(1) GetWindow SetObjectRects(10,20,390,100) "
                  "SetExtent(1," + Himetric(380, 80) + ") GetExtent(1)",
              AxTestControl::LogFrom("SetObjectRects"));
    EXPECT_EQ(Str(10, 20, 390, 100), Str(HostClientRectOf(w)));
    EXPECT_EQ(Str(10, 20, 390, 100), Str(ax->GetAxContainer()->GetStoredRect()));
    EXPECT_TRUE(HasVisibleStyle(w));

    // The host's resize lays the element out again.
    ::SetWindowPos(host->GetHostHwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Str(10, 20, 290, 100), Str(HostClientRectOf(w)));

    RECT moved = {50, 60, 150, 120};
    ax->Move(&moved);
    EXPECT_EQ(Str(moved), Str(HostClientRectOf(w)));
    // The same rectangle again does not reach the control.
    AxTestControl::Log().clear();
    EXPECT_TRUE(ax->SetActiveXRect(moved));
    EXPECT_EQ("", AxTestControl::LogFrom("SetObjectRects"));

    ax->SetVisible(false);
    EXPECT_FALSE(HasVisibleStyle(w));
    ax->SetVisible(true);
    EXPECT_TRUE(HasVisibleStyle(w));
    // A hidden parent hides the control's window too.
    host->SetVisible(false);
    EXPECT_FALSE(HasVisibleStyle(w));
}

TEST_F(AxElementTest, FixedExtentDecidesTheStoredSize)
{
    AxTestControl::Config().fixedExtent = {2540, 1270};   // one inch by half an inch
    DUIActiveX* ax = Ax(L"ax", NewHost(Elem()));
    ASSERT_TRUE(ax);
    SIZE hm = {2540, 1270}, px = {0, 0};
    HiMetricToPixel(&hm, &px, nullptr);
    EXPECT_EQ(Str(10, 20, 10 + px.cx, 20 + px.cy), Str(ax->GetAxContainer()->GetStoredRect()));
    // The control keeps the rectangle it was given; its window is the container's business.
    EXPECT_EQ(Str(10, 20, 130, 100), Str(HostClientRectOf(AxTestControl::Last()->Window())));
}

TEST_F(AxElementTest, DelayedCreationWaitsForTheFirstShow)
{
    NewHost(Elem(L"bvisible=\"0\"", L"delayed") + Elem(L"bvisible=\"0\" bdelayinit=\"0\"", L"atonce"));
    DUIActiveX* delayed = Ax(L"delayed");
    DUIActiveX* atonce = Ax(L"atonce");
    ASSERT_TRUE(delayed && atonce);
    EXPECT_FALSE(delayed->IsActiveXCreated());
    EXPECT_TRUE(atonce->IsActiveXCreated());
    EXPECT_EQ(1, AxTestControl::Live());
    // Created while hidden: in place, but its window is hidden.
    HWND w = AxTestControl::Last()->Window();
    ASSERT_TRUE(::IsWindow(w));
    EXPECT_FALSE(HasVisibleStyle(w));

    delayed->SetVisible(true);
    EXPECT_TRUE(delayed->IsActiveXCreated());
    EXPECT_EQ(2, AxTestControl::Live());
    EXPECT_TRUE(HasVisibleStyle(AxTestControl::Last()->Window()));
}

TEST_F(AxElementTest, FailedCreationIsRetriedAtTheNextShow)
{
    AxTestControl::Config().failCreations = 2;
    DMHWnd* host = NewHost(Elem());
    DUIActiveX* ax = Ax();
    ASSERT_TRUE(ax);
    EXPECT_FALSE(ax->IsActiveXCreated());
    EXPECT_EQ("CreateInstance=0x8007000e", AxTestControl::LogFrom());
    // Hidden, a delayed element does not try; shown, it tries again.
    ax->SetVisible(false);
    EXPECT_EQ(1u, AxTestControl::Log().size());
    ax->SetVisible(true);
    EXPECT_FALSE(ax->IsActiveXCreated());
    ax->SetVisible(false);
    ax->SetVisible(true);
    EXPECT_TRUE(ax->IsActiveXCreated());
    EXPECT_EQ("CreateInstance=0x8007000e CreateInstance=0x8007000e CreateInstance GetMiscStatus(1)",
              Before(AxTestControl::LogFrom(), "InitNew"));
    EXPECT_TRUE(ax->GetAxContainer()->IsInPlaceActive());
    // Created, it is not made again.
    ax->SetVisible(false);
    ax->SetVisible(true);
    EXPECT_EQ(1, AxTestControl::Live());
    EXPECT_EQ(host->GetHostHwnd(), ::GetParent(AxTestControl::Last()->Window()));
}

TEST_F(AxElementTest, HidingGivesTheKeyboardFocusBackToTheHost)
{
    DMHWnd* host = NewHost(Elem());
    DUIActiveX* ax = Ax();
    ASSERT_TRUE(ax && AxTestControl::Last());
    HWND hHost = host->GetHostHwnd();
    ::ShowWindow(hHost, SW_SHOW);
    ::SetForegroundWindow(hHost);
    HWND inner = AxTestControl::Last()->InnerWindow();
    HWND outer = AxTestControl::Last()->Window();

    // The focus on a window inside the control's own: the host takes it back.
    ::SetFocus(inner);
    ASSERT_EQ(inner, ::GetFocus());
    EXPECT_TRUE(ax->SetActiveXVisible(false, false));
    EXPECT_EQ(hHost, ::GetFocus());

    // Shown with bFocus, the control's window takes the focus.
    EXPECT_TRUE(ax->SetActiveXVisible(true, true));
    EXPECT_EQ(outer, ::GetFocus());

    // Hidden with bFocus, nothing moves it: the hidden inner window keeps it.
    ::SetFocus(inner);
    EXPECT_TRUE(ax->SetActiveXVisible(false, true));
    EXPECT_EQ(inner, ::GetFocus());

    // Hiding the element the same way.
    ax->SetVisible(true);
    ::SetFocus(inner);
    ax->SetVisible(false);
    EXPECT_EQ(hHost, ::GetFocus());
}

TEST_F(AxElementTest, WindowlessControlGetsClicksKeysAndCaptureInHostCoordinates)
{
    AxTestControl::Config().windowless = true;
    DMHWnd* host = NewHost(Elem() + L"<window name=\"other\" pos=\"200,200,@50,@50\"/>");
    DUIActiveX* ax = Ax();
    ASSERT_TRUE(ax && ax->GetAxContainer()->IsInPlaceActive());
    HWND h = host->GetHostHwnd();
    AxTestControl::Log().clear();

    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    DUIWND focus = 0, capture = 0;
    host->GetFocus(&focus);
    host->GetCapture(&capture);
    EXPECT_EQ(ax->GetDUIWnd(), focus);     // the element took the DUI focus first
    EXPECT_EQ(ax->GetDUIWnd(), capture);   // the control asked for the capture
    EXPECT_EQ(S_OK, static_cast<IOleInPlaceSiteWindowless*>(ax->GetAxContainer())->GetCapture());
    EXPECT_EQ(S_OK, static_cast<IOleInPlaceSiteWindowless*>(ax->GetAxContainer())->GetFocus());

    // While it captures, a move outside the element still reaches it.
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 250));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(300, 250));
    host->GetCapture(&capture);
    EXPECT_EQ(0u, capture);
    ::SendMessageW(h, WM_KEYDOWN, 'A', 0x1E0001);
    ::SendMessageW(h, WM_CHAR, 'a', 0x1E0001);
    ::SendMessageW(h, WM_KEYUP, 'A', 0xC01E0001);
    EXPECT_EQ("OnWindowMessage(0x201,1,50,60) OnWindowMessage(0x200,1,300,250) OnWindowMessage(0x202,0,300,250) "
              "OnWindowMessage(0x100,65,1,30) OnWindowMessage(0x102,97,1,30) OnWindowMessage(0x101,65,1,-16354)",
              AxTestControl::LogFrom("OnWindowMessage"));

    // The control's answer is the element's result.
    BOOL handled = FALSE;
    EXPECT_EQ(kForwardedResult, ax->SendDuiMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(20, 30), &handled));
    EXPECT_TRUE(handled);
}

TEST_F(AxElementTest, WindowedControlInputIsTakenButNotForwarded)
{
    DUIActiveX* ax = Ax(L"ax", NewHost(Elem()));
    ASSERT_TRUE(ax);
    AxTestControl::Log().clear();
    for (UINT msg : {(UINT)WM_LBUTTONDOWN, (UINT)WM_MOUSEMOVE, (UINT)WM_XBUTTONDBLCLK, (UINT)WM_KEYDOWN,
                     (UINT)WM_UNICHAR}) {
        BOOL handled = FALSE;
        EXPECT_EQ(0, ax->SendDuiMessage(msg, 0, MAKELPARAM(20, 30), &handled)) << msg;
        EXPECT_TRUE(handled) << msg;
    }
    EXPECT_EQ("", AxTestControl::LogFrom());
    // Messages beside the two ranges go to the base control.
    BOOL handled = TRUE;
    ax->SendDuiMessage(WM_MOUSEHOVER, 0, MAKELPARAM(20, 30), &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(ax->GetState() & DUIWNDSTATE_Hover);
}

TEST_F(AxElementTest, WindowlessControlIsDrawnThroughItsViewObject)
{
    AxTestControl::Config().windowless = true;
    DMHWnd* host = NewHost(Elem());
    ASSERT_TRUE(Ax());
    AxTestControl::Log().clear();
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 400, 300);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    ::SendMessageW(host->GetHostHwnd(), WM_PRINT, (WPARAM)dc, 0);
    EXPECT_EQ("Draw(1,-1,(10,20,130,100))", AxTestControl::LogFrom("Draw"));
    EXPECT_EQ(kDrawColor, ::GetPixel(dc, 10, 20));
    EXPECT_EQ(kDrawColor, ::GetPixel(dc, 129, 99));
    EXPECT_NE(kDrawColor, ::GetPixel(dc, 130, 100));
    EXPECT_NE(kDrawColor, ::GetPixel(dc, 9, 20));
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
}

TEST_F(AxElementTest, DrawingNeedsAViewOverlappingByACornerAndAVisibleControl)
{
    AxTestControl::Config().windowless = true;
    DUIActiveX* ax = Ax(L"ax", NewHost(Elem()));
    ASSERT_TRUE(ax);
    DMAxContainerImpl* c = ax->GetAxContainer();
    HDC dc = ::CreateCompatibleDC(nullptr);
    struct Case
    {
        RECT clip;
        HRESULT hr;
    };
    // The stored rectangle is (10,20,130,100).
    const Case cases[] = {
        {{0, 0, 11, 21}, S_OK},          // holds the top-left corner
        {{129, 99, 200, 200}, S_OK},     // holds the bottom-right corner
        {{130, 100, 200, 200}, S_OK},    // holds it too, though that corner lies just outside
        {{131, 101, 200, 200}, S_FALSE}, // touches nothing
        {{50, 50, 60, 60}, S_OK},        // inside: holds its top-left corner
        {{0, 50, 400, 60}, S_FALSE},     // crosses it, but no corner lies inside the other
        {{100, 90, 140, 110}, S_OK},     // holds the bottom-right corner
    };
    AxTestControl::Log().clear();
    for (const Case& k : cases)
        EXPECT_EQ(k.hr, c->DrawControl(dc, &k.clip, false)) << Str(k.clip);
    EXPECT_EQ(5u, AxTestControl::Log().size());
    EXPECT_EQ(S_OK, c->DrawControl(dc, nullptr, true));
    EXPECT_EQ("Draw(1,-1,(0,0,120,80))", AxTestControl::Log().back());
    // The control said it is not shown.
    static_cast<IOleClientSite*>(static_cast<IDMAxSite*>(c))->OnShowWindow(FALSE);
    EXPECT_EQ(S_FALSE, c->DrawControl(dc, nullptr, false));
    ::DeleteDC(dc);
}

TEST_F(AxElementTest, TeardownRunsInOrderAndReturnsEveryReference)
{
    for (bool windowless : {false, true}) {
        SCOPED_TRACE(windowless ? "windowless" : "windowed");
        AxTestControl::Config().windowless = windowless;
        AxTestControl::Log().clear();
        DUIActiveX* ax = Ax(L"ax", NewHost(Elem()));
        ASSERT_TRUE(ax);
        DMAxContainerImpl* c = ax->GetAxContainer();
        EXPECT_GT(c->GetRefCount(), 1);   // the control holds the site, sinks and in-place site
        // The teardown may run before the element goes; it is then not repeated.
        c->ReleaseControl();
        EXPECT_EQ(1, c->GetRefCount());
        EXPECT_EQ("SetAdvise(1,0,null) InPlaceDeactivate Unadvise(1) SetClientSite(null) Close(1) destroyed",
                  AxTestControl::LogFrom("SetAdvise(1,0,null)"));
        // The running lock of the activation is taken once and never given back.
        std::string all = AxTestControl::LogFrom();
        EXPECT_NE(std::string::npos, all.find("LockRunning(1,0)"));
        EXPECT_EQ(std::string::npos, all.find("LockRunning(0"));
        EXPECT_FALSE(c->IsInPlaceActive());
        EXPECT_FALSE(c->GetControlUnknown());
        DestroyHosts();
        EXPECT_EQ(0, AxTestControl::Live());
    }
}

// The container answers E_UNEXPECTED, as for its other requests that need the control's object,
// and changes nothing: no running lock, the redraw flag left as given, not in place.
TEST_F(AxElementTest, InPlaceActivationWithoutTheControlsObjectIsRefused)
{
    const std::string refused = "=" + Hex(E_UNEXPECTED);
    // The teardown lets go of the object before it closes the control.
    for (bool windowless : {false, true}) {
        SCOPED_TRACE(windowless ? "windowless" : "windowed");
        AxTestControl::Config().windowless = windowless;
        AxTestControl::Config().activateInClose = true;
        AxTestControl::Log().clear();
        ASSERT_TRUE(Ax(L"ax", NewHost(Elem())));
        DestroyHosts();
        EXPECT_EQ("Close(1) site.OnInPlaceActivateEx(" + std::to_string(windowless ? ACTIVATE_WINDOWLESS : 0) + ")"
                      + refused + " destroyed",
                  AxTestControl::LogFrom("Close"));
    }

    // Asked directly: no control was ever made, or the multi-thread table has given it back.
    AxTestControl::Config() = AxTestConfig();
    NewHost(std::wstring(L"<activex name=\"none\" clsid=\"{00000000-0000-0000-0000-0000000000AB}\"/>")
            + Elem(L"bsupportmulthread=\"1\"", L"mt"));
    ASSERT_TRUE(Ax(L"none") && Ax(L"mt"));
    Ax(L"mt")->GetAxContainer()->ReleaseControl();
    AxTestControl::Log().clear();
    for (const wchar_t* name : {L"none", L"mt"}) {
        DMAxContainerImpl* c = Ax(name)->GetAxContainer();
        for (DWORD flags : {(DWORD)0, (DWORD)ACTIVATE_WINDOWLESS}) {
            SCOPED_TRACE(Utf8(name) + " flags " + std::to_string(flags));
            BOOL noRedraw = TRUE;
            EXPECT_EQ(E_UNEXPECTED, static_cast<IOleInPlaceSiteWindowless*>(c)->OnInPlaceActivateEx(&noRedraw, flags));
            EXPECT_TRUE(noRedraw);
            EXPECT_FALSE(c->IsInPlaceActive());
        }
    }
    EXPECT_EQ("", AxTestControl::LogFrom());
}

TEST_F(AxElementTest, DestroyingTheHostClosesTheControl)
{
    DMHWnd* host = NewHost(Elem() + L"<window name=\"after\" pos=\"0,0,@5,@5\"/>");
    ASSERT_TRUE(Ax());
    HWND w = AxTestControl::Last()->Window();
    ASSERT_TRUE(host->FindChildByName(L"after"));
    AxTestControl::Log().clear();
    DestroyHosts();
    EXPECT_EQ("SetAdvise(1,0,null) InPlaceDeactivate Unadvise(1) SetClientSite(null) Close(1) destroyed",
              AxTestControl::LogFrom());
    EXPECT_FALSE(::IsWindow(w));
}

TEST_F(AxElementTest, MultiThreadModeGoesThroughTheInterfaceTable)
{
    AxTestControl::Config().windowless = true;
    DUIActiveX* single = Ax(L"ax", NewHost(Elem()));
    ASSERT_TRUE(single);
    std::string expected = AxTestControl::LogFrom();
    DestroyHosts();
    AxTestControl::Log().clear();

    DMHWnd* host = NewHost(Elem(L"bsupportmulthread=\"1\""));
    DUIActiveX* ax = Ax(L"ax", host);
    ASSERT_TRUE(ax);
    DMAxContainerImpl* c = ax->GetAxContainer();
    EXPECT_TRUE(c->IsMultiThread());
    ASSERT_TRUE(c->GetGitHolderIfAny());
    EXPECT_NE(0u, c->GetGitHolderIfAny()->GetCookie());
    EXPECT_EQ(expected, AxTestControl::LogFrom());
    EXPECT_TRUE(c->IsInPlaceActive());
    EXPECT_EQ((int)AXVIEW_VIEWOBJECT2, c->GetViewLevel());

    AxTestControl::Log().clear();
    ::SendMessageW(host->GetHostHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    EXPECT_EQ("OnWindowMessage(0x201,1,50,60)", AxTestControl::LogFrom());
    HDC dc = ::CreateCompatibleDC(nullptr);
    EXPECT_EQ(S_OK, c->DrawControl(dc, nullptr, false));
    ::DeleteDC(dc);

    AxTestControl::Log().clear();
    c->ReleaseControl();
    EXPECT_EQ("SetAdvise(1,0,null) InPlaceDeactivate Unadvise(1) SetClientSite(null) Close(1) destroyed",
              AxTestControl::LogFrom());
    EXPECT_EQ(0u, c->GetGitHolderIfAny()->GetCookie());
}

TEST_F(AxElementTest, ClassIdentityAndAttributes)
{
    DMSmartPtrT<DUIActiveX> ax(new DUIActiveX);
    EXPECT_STREQ(L"ActiveX", ax->GetClassName());
    EXPECT_TRUE(ax->IsClass(L"activex"));
    EXPECT_TRUE(ax->IsClass(L"WINDOW"));
    EXPECT_FALSE(ax->IsClass(L"IE"));
    EXPECT_EQ(DUIAX_DLGCODE_ALL, ax->GetDlgCode());
    EXPECT_TRUE(ax->IsFocusable());
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, ax->GetClsid()));
    EXPECT_EQ((DWORD)CLSCTX_ALL, ax->GetClsCtx());
    EXPECT_TRUE(ax->IsDelayInit());
    EXPECT_FALSE(ax->IsSupportMultThread());

    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"clsctx", L"1", false));
    EXPECT_EQ((DWORD)CLSCTX_INPROC_SERVER, ax->GetClsCtx());
    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"clsctx", L"many", false));
    EXPECT_EQ((DWORD)CLSCTX_INPROC_SERVER, ax->GetClsCtx());
    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"bdelayinit", L"0", false));
    EXPECT_FALSE(ax->IsDelayInit());
    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"BSupportMulThread", L"1", false));
    EXPECT_TRUE(ax->IsSupportMultThread());

    // "clsid": a braced value is a CLSID string, any other a ProgID; empty and over-long
    // values change nothing.
    CLSID webBrowser;
    ASSERT_EQ(S_OK, ::CLSIDFromString(const_cast<wchar_t*>(L"{8856F961-340A-11D0-A96B-00C04FD705A2}"), &webBrowser));
    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"clsid", kTestClsidText, false));
    EXPECT_TRUE(IsEqualGUID(CLSID_AxTestControl, ax->GetClsid()));
    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"clsid", L"", false));
    EXPECT_TRUE(IsEqualGUID(CLSID_AxTestControl, ax->GetClsid()));
    std::wstring longValue = std::wstring(L"{8856F961-340A-11D0-A96B-00C04FD705A2}") + std::wstring(200 - 38, L' ');
    ASSERT_EQ(200u, longValue.size());
    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"clsid", longValue.c_str(), false));
    EXPECT_TRUE(IsEqualGUID(CLSID_AxTestControl, ax->GetClsid()));
    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"clsid", L"Shell.Explorer.2", false));
    EXPECT_TRUE(IsEqualGUID(webBrowser, ax->GetClsid()));
    // Values that name no class leave what the platform's conversion wrote over the old value.
    for (const wchar_t* bad : {L"{not a clsid}", L"No.Such.ProgId"}) {
        ax->SetAttribute(L"clsid", kTestClsidText, false);
        CLSID expected = CLSID_AxTestControl;
        if (bad[0] == L'{')
            ::CLSIDFromString(const_cast<wchar_t*>(bad), &expected);
        else
            ::CLSIDFromProgID(bad, &expected);
        EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"clsid", bad, false));
        EXPECT_TRUE(IsEqualGUID(expected, ax->GetClsid())) << Utf8(bad);
    }
    // Others go to the base control.
    EXPECT_EQ(DM_ECODE_OK, ax->SetAttribute(L"name", L"n", false));
    EXPECT_STREQ(L"n", ax->GetName());
    ax->SendDuiMessage(WM_DESTROY);
}

TEST_F(AxElementTest, BadClassesLeaveAnInertElementAndAWorkingHost)
{
    const wchar_t* bad[] = {L"{00000000-0000-0000-0000-0000000000AB}", L"No.Such.ProgId", L"{not a clsid}"};
    for (const wchar_t* clsid : bad) {
        SCOPED_TRACE(Utf8(clsid));
        DMHWnd* host = NewHost(std::wstring(L"<activex name=\"ax\" clsid=\"") + clsid
                               + L"\" pos=\"10,20,@120,@80\"/><window name=\"after\" pos=\"200,10,@20,@20\" bfocusable=\"1\"/>");
        DUIActiveX* ax = Ax(L"ax", host);
        ASSERT_TRUE(ax);
        EXPECT_FALSE(ax->IsActiveXCreated());
        EXPECT_FALSE(ax->GetAxContainer()->GetControlUnknown());
        // Each show tries again, and fails again.
        ax->SetVisible(false);
        ax->SetVisible(true);
        EXPECT_FALSE(ax->IsActiveXCreated());
        EXPECT_FALSE(ax->SetActiveXVisible(true, false));
        RECT rc = {0, 0, 10, 10};
        EXPECT_FALSE(ax->SetActiveXRect(rc));
        // Inert: input is taken with result 0, nothing is drawn.
        BOOL handled = FALSE;
        EXPECT_EQ(0, ax->SendDuiMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30), &handled));
        EXPECT_TRUE(handled);
        HDC dc = ::CreateCompatibleDC(nullptr);
        EXPECT_EQ(S_FALSE, ax->GetAxContainer()->DrawControl(dc, nullptr, false));
        ::DeleteDC(dc);
        EXPECT_EQ(E_UNEXPECTED, ax->GetAxContainer()->ActivateAx(nullptr));
        EXPECT_EQ(E_NOINTERFACE, ax->GetAxContainer()->InitPersistence(nullptr));
        EXPECT_EQ(E_UNEXPECTED, ax->GetAxContainer()->SyncExtent(10, 10));
        // Without a control a click is only taken: the focus does not move.
        ::SendMessageW(host->GetHostHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
        DUIWND focus = 0;
        host->GetFocus(&focus);
        EXPECT_EQ(0u, focus);
        // The rest of the host still works: it lays out, routes the mouse and paints.
        DUIWindow* after = host->FindChildByName(L"after");
        EXPECT_EQ(Str(200, 10, 220, 30), RectOf(after));
        ::SendMessageW(host->GetHostHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(205, 15));
        host->GetFocus(&focus);
        EXPECT_EQ(after->GetDUIWnd(), focus);
        ::UpdateWindow(host->GetHostHwnd());
        DestroyHosts();
    }
    EXPECT_EQ("", AxTestControl::LogFrom());
}
