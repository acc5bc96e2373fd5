// The real WebBrowser control created and activated in place through the element's container
// inside a real host window: its window is a child of the host, covers the element's
// rectangle, follows a move, a relayout and a hide of the element, and goes with the host.
#include <exdisp.h>

#include "AxTestHost.h"

using namespace axtest;

namespace {

// A test-only element fixed to the WebBrowser, as a derived element fixes its control.
class TestBrowser : public DUIActiveX
{
    DMDECLARE_CLASS_NAME(TestBrowser, DUIActiveX, L"testbrowser", L"ActiveX", REGTYPE_WINDOW)
public:
    TestBrowser() { m_clsid = CLSID_WebBrowser; }
    int OnActiveXCreated(IUnknown* pUnknown) override
    {
        IWebBrowser2* browser = nullptr;
        hookSawBrowser = pUnknown && SUCCEEDED(pUnknown->QueryInterface(IID_IWebBrowser2, (void**)&browser));
        if (browser)
            browser->Release();
        // The container is the control's client site by now.
        IOleObject* ole = nullptr;
        IOleClientSite* site = nullptr;
        if (pUnknown && SUCCEEDED(pUnknown->QueryInterface(IID_IOleObject, (void**)&ole))) {
            ole->GetClientSite(&site);
            ole->Release();
        }
        hookSawSite = site == static_cast<IOleClientSite*>(static_cast<IDMAxSite*>(GetAxContainer()));
        if (site)
            site->Release();
        return DM_ECODE_OK;
    }
    HWND BrowserWindow() { return GetControlHwnd(); }
    bool hookSawBrowser = false;
    bool hookSawSite = false;
};

class AxBrowserTest : public AxHostTest
{
protected:
    void SetUp() override
    {
        AxHostTest::SetUp();
        DMRegHelperT<TestBrowser> reg;
        ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true));
    }
};

} // namespace

TEST_F(AxBrowserTest, WebBrowserIsActivatedInPlaceAndFollowsTheElement)
{
    DMHWnd* host = NewHost(L"<testbrowser name=\"web\" pos=\"20,30,-20,-40\"/>");
    TestBrowser* web = dynamic_cast<TestBrowser*>(host->FindChildByName(L"web"));
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->IsActiveXCreated());
    EXPECT_TRUE(web->hookSawBrowser);
    EXPECT_TRUE(web->hookSawSite);
    DMAxContainerImpl* c = web->GetAxContainer();
    EXPECT_TRUE(c->IsInPlaceActive());
    EXPECT_TRUE(c->GetMiscStatus() & OLEMISC_SETCLIENTSITEFIRST);
    EXPECT_EQ((int)AXVIEW_VIEWOBJECT2, c->GetViewLevel());

    HWND w = web->BrowserWindow();
    ASSERT_TRUE(::IsWindow(w));
    EXPECT_EQ(host->GetHostHwnd(), ::GetParent(w));
    EXPECT_EQ(Str(20, 30, 380, 260), Str(HostClientRectOf(w)));
    EXPECT_EQ(Str(20, 30, 380, 260), Str(c->GetStoredRect()));
    EXPECT_TRUE(HasVisibleStyle(w));

    RECT moved = {5, 6, 205, 106};
    web->Move(&moved);
    EXPECT_EQ(Str(moved), Str(HostClientRectOf(w)));

    ::SetWindowPos(host->GetHostHwnd(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Str(moved), Str(HostClientRectOf(w)));   // a moved element floats: layout leaves it alone

    web->SetVisible(false);
    EXPECT_FALSE(HasVisibleStyle(w));
    web->SetVisible(true);
    EXPECT_TRUE(HasVisibleStyle(w));

    DestroyHosts();
    EXPECT_FALSE(::IsWindow(w));
}

TEST_F(AxBrowserTest, WebBrowserFollowsTheHostsLayout)
{
    DMHWnd* host = NewHost(L"<activex name=\"web\" clsid=\"{8856F961-340A-11D0-A96B-00C04FD705A2}\" pos=\"0,30,-0,-0\"/>");
    DUIActiveX* web = Ax(L"web", host);
    ASSERT_TRUE(web && web->IsActiveXCreated());
    DMSmartPtrT<IUnknown> control(web->GetAxContainer()->GetControlUnknown());
    DMSmartPtrT<IOleWindow> window;
    HWND w = nullptr;
    ASSERT_TRUE(control && SUCCEEDED(control->QueryInterface(IID_IOleWindow, (void**)&window)));
    window->GetWindow(&w);
    ASSERT_TRUE(::IsWindow(w));
    EXPECT_EQ(Str(0, 30, 400, 300), Str(HostClientRectOf(w)));
    ::SetWindowPos(host->GetHostHwnd(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Str(0, 30, 640, 480), Str(HostClientRectOf(w)));
    host->SetVisible(false);
    EXPECT_FALSE(HasVisibleStyle(w));
}
