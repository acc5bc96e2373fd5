/*
 * Builds the surroundings in which the ActiveX element meets the test control. SetUp registers the
 * element and the drawing engine, resets the control's shared state and only then registers its
 * class object; NewHost creates windows from XML and keeps them in the hosts list. TearDown runs
 * the other way and checks that no control outlived its host.
 */
#include "AxTestHost.h"

#include "DMDrawImpl.h"

namespace axtest {

const wchar_t kTestClsidText[] = L"{6A1F0C52-8E2B-4F3D-9C41-2B7D5E9A0F13}";

std::string Before(const std::string& log, const char* word)
{
    // Log entries are joined by spaces, so the word counts only at the start or after a space.
    // Without a match the whole log comes back.
    size_t at = log.compare(0, strlen(word), word) == 0 ? 0 : log.find(std::string(" ") + word);
    return at == std::string::npos ? log : log.substr(0, at);
}

RECT HostClientRectOf(HWND child)
{
    RECT rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool HasVisibleStyle(HWND hWnd)
{
    return (::GetWindowLongW(hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

HwndRecordingContainer::HwndRecordingContainer()
    : hwnd(::CreateWindowExW(0, L"STATIC", L"axhost", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr))
{
}

HwndRecordingContainer::~HwndRecordingContainer()
{
    if (hwnd)
        ::DestroyWindow(hwnd);
}

void AxHostTest::SetUp()
{
    WindowApp::SetUp();
    DMRegHelperT<DUIActiveX> ax;
    ASSERT_EQ(DM_ECODE_OK, app->Register(ax, true));
    DMRegHelperT<DMDrawImpl> draw;
    app->Register(draw, true);
    app->SetDefaultClass(L"DMDrawImpl", REGTYPE_DRAW);
    // These statics outlive a test, so leftovers of the previous one must go.
    AxTestControl::Config() = AxTestConfig();
    AxTestControl::Log().clear();
    registration.reset(new AxTestRegistration);
    ASSERT_TRUE(registration->Ok());
}

void AxHostTest::TearDown()
{
    // Hosts go first, since their elements hold the controls counted on the next line.
    DestroyHosts();
    EXPECT_EQ(0, AxTestControl::Live());
    registration.reset();
    WindowApp::TearDown();
}

DMHWnd* AxHostTest::NewHost(const std::wstring& body, int cx, int cy, const std::wstring& dmAttrs)
{
    std::string xml = Utf8(L"<dm initsize=\"" + std::to_wstring(cx) + L"," + std::to_wstring(cy) + L"\" " + dmAttrs
                           + L"><root>" + body + L"</root></dm>");
    hosts.emplace_back(new DMHWnd);
    HWND h = hosts.back()->CreateFromBuffer(xml.data(), xml.size(), L"axtest", WS_POPUP, 0, 0, 0, 0, 0, nullptr,
                                            nullptr);
    EXPECT_TRUE(h) << xml;
    return hosts.back();
}

DUIActiveX* AxHostTest::Ax(const wchar_t* name, DMHWnd* host)
{
    if (!host)
        host = hosts.empty() ? nullptr : hosts.front().get();
    return host ? dynamic_cast<DUIActiveX*>(host->FindChildByName(name)) : nullptr;
}

void AxHostTest::DestroyHosts()
{
    for (DMSmartPtrT<DMHWnd>& h : hosts) {
        if (h->IsWindow())
            h->DestroyWindow();
    }
    hosts.clear();
}

} // namespace axtest
