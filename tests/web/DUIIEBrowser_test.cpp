// The web element on Wine's own WebBrowser in an opaque host window built from a layout: the
// browser finds the element's doc-host handler, navigations reach the handler (and can be
// cancelled there), an unreachable address reports its error, and the address reads back.
#include "DUIIE.h"

#include <exdispid.h>

#include "AxTestHost.h"
#include "WebTestFakes.h"

using namespace axtest;
using namespace webtest;

namespace {

// Nothing listens on port 1 of the loopback address: the connection is refused at once.
const wchar_t kUnreachable[] = L"http://127.0.0.1:1/unreachable";
const DWORD kEventWaitMs = 15000;

class IEBrowserTest : public AxHostTest
{
protected:
    DUIIE* NewIE(const std::wstring& attrs)
    {
        DMHWnd* host = NewHost(L"<ie name=\"web\" pos=\"0,0,-0,-0\" " + attrs + L"/>");
        return dynamic_cast<DUIIE*>(host->FindChildByName(L"web"));
    }
    // Pumps the thread's messages until a recorded line begins with what, or the time is up.
    static bool WaitFor(RecordingWebEvent& rec, const std::string& what, DWORD ms = kEventWaitMs)
    {
        DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < ms) {
            for (const std::string& c : rec.calls)
                if (c.compare(0, what.size(), what) == 0)
                    return true;
            wintest::PumpMessages();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return false;
    }
    static std::string Names(const RecordingWebEvent& rec)
    {
        std::string s;
        for (const std::string& c : rec.calls)
            s += c.substr(0, c.find('(')) + " ";
        return s;
    }
};

TEST_F(IEBrowserTest, TheLayoutsUrlIsOpenedAndAnUnreachableAddressReportsItsError)
{
    DUIIE* ie = NewIE(L"url=\"" + std::wstring(kUnreachable) + L"\" bdisablescriptwarn=\"1\"");
    ASSERT_TRUE(ie);
    ASSERT_TRUE(ie->IsActiveXCreated());
    RecordingWebEvent rec;
    ie->SetEvtHandler(&rec);
    ASSERT_TRUE(WaitFor(rec, "NavigateError")) << Names(rec);
    const std::string& error = rec.calls.back();
    EXPECT_NE(std::string::npos, error.find(", \"http://127.0.0.1:1/unreachable\", ")) << error;
    wchar_t buf[128] = {};
    EXPECT_EQ(S_OK, ie->GetUrl(buf, 128));
    EXPECT_STREQ(kUnreachable, buf);

    // The browser holds the element's doc-host handler, found through the element's site,
    // and its window lies inside the host; silent mode is on.
    IDocHostUIHandler* handler = ie->GetDocHostUIHandler();
    EXPECT_LE(2u, handler->AddRef());
    handler->Release();
    EXPECT_TRUE(::IsChild(hosts.front()->GetHostHwnd(), ie->GetIEHwnd()));
    DMSmartPtrT<IWebBrowser2> browser(ie->GetIWebBrowser2());
    ASSERT_TRUE(browser);
    VARIANT_BOOL silent = VARIANT_FALSE;
    EXPECT_EQ(S_OK, browser->get_Silent(&silent));
    EXPECT_EQ(VARIANT_TRUE, silent);
}

TEST_F(IEBrowserTest, BeforeNavigate2HearsTheUrlAndCanCancel)
{
    DUIIE* ie = NewIE(L"");
    ASSERT_TRUE(ie);
    RecordingWebEvent rec;
    ie->SetEvtHandler(&rec);
    ASSERT_EQ(S_OK, ie->OpenUrl(kUnreachable, 0, nullptr, nullptr, nullptr, 0));
    ASSERT_TRUE(WaitFor(rec, "NavigateError")) << Names(rec);
    ASSERT_EQ(0u, rec.calls.front().find("BeforeNavigate2(" + std::to_string(ie->GetDUIWnd()) + ", @"));
    EXPECT_NE(std::string::npos, rec.calls.front().find(", \"http://127.0.0.1:1/unreachable\", 0, ")) << rec.calls[0];
    EXPECT_FALSE(ie->CanGoBack());

    rec.calls.clear();
    rec.cancel = true;
    const wchar_t cancelled[] = L"http://127.0.0.1:1/cancelled";
    ASSERT_EQ(S_OK, ie->OpenUrl(cancelled, 0, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(WaitFor(rec, "DownloadBegin", 500));
    ASSERT_EQ(1u, rec.calls.size()) << Names(rec);
    EXPECT_NE(std::string::npos, rec.calls[0].find("\"http://127.0.0.1:1/cancelled\"")) << rec.calls[0];
    wchar_t buf[128] = {};
    EXPECT_EQ(S_OK, ie->GetUrl(buf, 128));
    EXPECT_STREQ(kUnreachable, buf);   // still where the last navigation went
    EXPECT_STREQ(cancelled, ie->GetRememberedUrl());
}

TEST_F(IEBrowserTest, NoBrowserInATranslucentHost)
{
    DMHWnd* host = NewHost(L"<ie name=\"web\" pos=\"0,0,-0,-0\" url=\"http://127.0.0.1:1/\"/>", 400, 300,
                           L"btranslucent=\"1\"");
    EXPECT_EQ(nullptr, host->FindChildByName(L"web"));
    // No browser window under the host.
    EXPECT_EQ(nullptr, ::GetWindow(host->GetHostHwnd(), GW_CHILD));
}

} // namespace
