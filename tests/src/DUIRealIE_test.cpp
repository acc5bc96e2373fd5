// The real-window browser element under the display, in a translucent host: its owned opaque
// popup "realWebWnd" titled "ie", kept over the element's rectangle as the host moves and
// shown and hidden with it, and every web call handed to the inner element. The inner
// element here is a web element of the test's own (tag "ie") that records its calls.
#include "DUIRealIE.h"

#include <functional>

#include "FakeWebElement.h"
#include "window/WindowTestApp.h"

using namespace wintest;
using fakeweb::FakeWeb;

namespace {

// A tag "ie" that is no web element: the popup then lacks its inner element.
class NotWeb : public DUIWindow
{
    DMDECLARE_CLASS_NAME(NotWeb, DUIWindow, L"ie", L"window", REGTYPE_WINDOW)
};

// The login window's shape: translucent, the browser area at 345,182 sized 631 x 445.
const char kLayout[] =
    "<dm initsize=\"1092,762\" bresize=\"0\" btranslucent=\"1\"><root>"
    "<window name=\"panel\" pos=\"0,0,-0,-0\">"
    "<realie name=\"wnd_browser\" pos=\"345,182,@631,@445\"/>"
    "</window></root></dm>";

class RealIETest : public HostApp
{
protected:
    void SetUp() override
    {
        HostApp::SetUp();
        DMRegHelperT<DUIRealIE> realie;
        ASSERT_EQ(DM_ECODE_OK, app->Register(realie, true));
        UseInner<FakeWeb>();
        FakeWeb::Calls().clear();
    }
    template <class T>
    void UseInner()
    {
        DMRegHelperT<T> reg;
        ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true));
    }
    // The host at (100, 50), shown without activation.
    void MakeHost()
    {
        ASSERT_TRUE(OpenHost(kLayout, L"login", 100, 50));
        realie = dynamic_cast<DUIRealIE*>(hostWnd->FindChildByName(L"wnd_browser"));
    }
    std::string PopupRect() const
    {
        RECT rc;
        ::GetWindowRect(realie->GetRealHwnd(), &rc);
        return Str(rc);
    }

    DUIRealIE* realie = nullptr;
};

} // namespace

TEST_F(RealIETest, OwnedOpaquePopupHoldsTheInnerElementOverTheElementsRectangle)
{
    MakeHost();
    ASSERT_TRUE(realie);
    HWND popup = realie->GetRealHwnd();
    ASSERT_TRUE(::IsWindow(popup));
    EXPECT_EQ(popup, realie->GetPopup()->m_hWnd);
    EXPECT_EQ(hwnd, ::GetWindow(popup, GW_OWNER));
    wchar_t title[32] = {};
    ::GetWindowTextW(popup, title, 32);
    EXPECT_STREQ(L"ie", title);
    DWORD style = (DWORD)::GetWindowLongW(popup, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_FALSE(::GetWindowLongW(popup, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(s_pool->GetRealWindows().Find(realie->GetDUIWnd()) >= 0);

    // The inner element fills the popup, which lies over the element's rectangle.
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_EQ(Str(445, 232, 1076, 677), PopupRect());
    DUIWindow* inner = realie->GetPopup()->FindChildByName(L"ieObj", false);
    ASSERT_TRUE(inner);
    EXPECT_EQ(Str(0, 0, 631, 445), RectOf(inner));
    EXPECT_EQ(static_cast<IDUIWeb*>(static_cast<FakeWeb*>(inner)), realie->GetPopup()->web);

    // The host moves: the popup follows on its WM_MOVE.
    MoveHost(300, 120);
    EXPECT_EQ(Str(645, 302, 1276, 747), PopupRect());

    // Hidden with the element; a move meanwhile is caught up when it shows again.
    DUIWindow* panel = hostWnd->FindChildByName(L"panel");
    panel->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(popup));
    MoveHost(10, 20);
    EXPECT_FALSE(::IsWindowVisible(popup));
    panel->SetVisible(true);
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_EQ(Str(355, 202, 986, 647), PopupRect());

    // A control hidden by itself stays hidden when its parent shows again.
    realie->SetVisible(false);
    panel->SetVisible(false);
    panel->SetVisible(true);
    EXPECT_FALSE(::IsWindowVisible(popup));

    // The popup goes with the host.
    hostWnd->DestroyWindow();
    EXPECT_FALSE(::IsWindow(popup));
}

TEST_F(RealIETest, EveryWebCallIsHandedToTheInnerElementWithItsAnswer)
{
    MakeHost();
    ASSERT_TRUE(realie);
    IDUIWeb* web = realie;
    wchar_t buffer[16] = {};
    DMStringArray args;
    args.Add(DMString(L"ZXH"));
    args.Add(DMString(L"b"));
    RECT rc = {1, 2, 3, 4};
    BYTE post[] = {'p', 0};
    struct Case
    {
        std::function<long()> call;
        long answer;
        std::string logged;
    };
    const Case cases[] = {
        {[&] { return (long)web->Reserved(); }, 101, "Reserved"},
        {[&] { return (long)web->SetEvtHandler(nullptr); }, 102, "SetEvtHandler null"},
        {[&] { return (long)web->OpenUrl(L"http://a/", -1, L"t", L"h", post, 1); }, 103, "OpenUrl http://a/ -1 t h ptr 1"},
        {[&] { return (long)web->GetUrl(buffer, 16); }, 104, "GetUrl 16"},
        {[&] { return (long)web->FocusPage(); }, 105, "FocusPage"},
        {[&] { return (long)(UINT_PTR)web->GetIEHwnd(); }, (long)(UINT_PTR)realie->GetRealHwnd(), "GetIEHwnd"},
        {[&] { return (long)web->SetWebRect(&rc); }, 107, "SetWebRect (1,2,3,4)"},
        {[&] { return (long)web->IsBusy(); }, 1, "IsBusy"},
        {[&] { return (long)web->StopIfBusy(); }, 109, "StopIfBusy"},
        {[&] { return (long)web->Quit(); }, 110, "Quit"},
        {[&] { return (long)web->Refresh(); }, 111, "Refresh"},
        {[&] { return (long)web->RefreshLevel(3); }, 112, "RefreshLevel 3"},
        {[&] { return (long)web->GoBack(); }, 113, "GoBack"},
        {[&] { return (long)web->GoForward(); }, 114, "GoForward"},
        {[&] { return (long)web->ExecuteScript(L"go()"); }, 115, "ExecuteScript go()"},
        {[&] { return (long)web->CallScriptFunction(L"f", &args, nullptr, -1); }, 116, "CallScriptFunction f ZXH b null -1"},
        {[&] { return (long)web->DisableScriptWarn(true); }, 117, "DisableScriptWarn 1"},
        {[&] { return (long)web->SetShowScrollBar(false); }, 118, "SetShowScrollBar 0"},
        {[&] { return (long)web->SetShowContextMenu(true); }, 119, "SetShowContextMenu 1"},
        {[&] { return (long)web->SetWebAttribute(L"url", L"x", false); }, 120, "SetWebAttribute url=x 0"},
        {[&] { return (long)web->CanGoBack(); }, 1, "CanGoBack"},
        {[&] { return (long)web->CanGoForward(); }, 1, "CanGoForward"},
    };
    for (const Case& c : cases) {
        FakeWeb::Calls().clear();
        EXPECT_EQ(c.answer, c.call()) << c.logged;
        EXPECT_EQ(std::vector<std::string>{c.logged}, FakeWeb::Calls());
    }
    EXPECT_STREQ(L"http://x/", buffer);

    // Once the popup is gone nothing reaches the inner element.
    DMSmartPtrT<DUIWindow> keep(realie);
    realie->AddRef();
    hostWnd->DestroyWindow();
    FakeWeb::Calls().clear();
    EXPECT_EQ(E_FAIL, web->OpenUrl(L"http://a/", 0, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(nullptr, web->GetIEHwnd());
    EXPECT_FALSE(web->IsBusy());
    EXPECT_EQ(DM_ECODE_FAIL, web->SetEvtHandler(nullptr));
    EXPECT_TRUE(FakeWeb::Calls().empty());
}

TEST_F(RealIETest, WithoutAnInnerWebElementTheElementIsNotCreatedAndAnswersFailures)
{
    UseInner<NotWeb>();
    MakeHost();
    EXPECT_EQ(nullptr, realie);
    EXPECT_EQ(0, s_pool->GetRealWindows().GetCount());
    // No popup is left behind.
    DWORD pid = ::GetCurrentProcessId();
    HWND w = nullptr;
    while ((w = ::FindWindowExW(nullptr, w, nullptr, L"ie")) != nullptr) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        EXPECT_NE(pid, owner);
    }

    // Never created: the same failure answers.
    DMSmartPtrT<DUIRealIE> lone(new DUIRealIE);
    EXPECT_EQ(E_FAIL, lone->Refresh());
    EXPECT_EQ(E_FAIL, lone->GetUrl(nullptr, 0));
    EXPECT_EQ(DM_ECODE_FAIL, lone->SetWebAttribute(L"url", L"x", false));
    EXPECT_FALSE(lone->CanGoBack());
    EXPECT_TRUE(lone->IsClass(L"RealIE"));
    EXPECT_TRUE(lone->IsClass(L"window"));
    EXPECT_STREQ(L"realie", lone->GetClassName());
}
