#include "WindowTestApp.h"

#include "DUISkinPool.h"
#include "DUIStylePool.h"

namespace wintest {

std::vector<std::wstring>* ProbeWnd::destroyed = nullptr;
DUIWndPool* WindowApp::s_pool = nullptr;

namespace {

DUIWndPool* TestPool()
{
    return WindowApp::s_pool;
}

template <class T>
void Reg(DMApp* app)
{
    DMRegHelperT<T> reg;
    // A failed ASSERT leaves only this function: SetUp goes on to the next class with the failure
    // recorded.
    ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true)) << Utf8(T::GetClassNameStatic());
}

} // namespace

void WindowApp::SetUp()
{
    app = new DMApp(GetModuleHandleW(nullptr));
    Reg<DUIWindow>(app);
    Reg<DMLayoutImpl>(app);
    Reg<DMStyleImpl>(app);
    Reg<MemRes>(app);
    Reg<ProbeWnd>(app);
    Reg<FailWnd>(app);
    Reg<BoxWnd>(app);
    Reg<PlainBoxWnd>(app);
    Reg<TestSkin>(app);
    for (auto def : {std::make_pair(L"DMLayoutImpl", REGTYPE_LAYOUT), std::make_pair(L"style", REGTYPE_STYLE),
                     std::make_pair(L"MemRes", REGTYPE_RES)}) {
        app->SetDefaultClass(def.first, def.second);   // 403 when the plug-in named it already
        DMString name;
        // The call above goes unchecked, since the name may already be the default; reading it
        // back settles both cases.
        app->GetDefaultClass(name, def.second);
        ASSERT_STREQ(def.first, name);
    }
    MemRes::Items().clear();
    MemRes::Asked().clear();

    s_pool = new DUIWndPool;
    DUIWndPool::SetPoolGetter(TestPool);
}

void WindowApp::TearDown()
{
    // Unhooked first, so that the getter is gone before the pool it returns is deleted.
    DUIWndPool::SetPoolGetter(nullptr);
    // Every control of the test is gone by now: the pool must be empty.
    EXPECT_EQ(0, s_pool->GetCount());
    delete s_pool;
    s_pool = nullptr;
    delete app;
    app = nullptr;
}

DMSmartPtrT<DUIWindow> WindowApp::Build(const std::wstring& xml, const RECT* rc, const wchar_t* rootClass,
                                        IDMContainer* container)
{
    DMXmlDocument doc;
    std::string utf8 = Utf8(xml);
    EXPECT_TRUE(doc.LoadFromBuffer(utf8.data(), utf8.size())) << utf8;
    return Build(doc.FirstChild(), rc, rootClass, container);
}

DMSmartPtrT<DUIWindow> WindowApp::Build(DMXmlNode node, const RECT* rc, const wchar_t* rootClass,
                                        IDMContainer* container)
{
    DMBase* obj = nullptr;
    app->CreateRegisteredObject(&obj, rootClass, REGTYPE_WINDOW);
    DMSmartPtrT<DUIWindow> root(dynamic_cast<DUIWindow*>(obj));
    // EXPECT, because ASSERT needs a function returning void; on failure the caller gets a null
    // root.
    EXPECT_TRUE(root);
    if (!root)
        return root;
    // Set before the XML is read, so the root already has its container while it is being built.
    root->SetContainer(container ? container : &host);
    root->InitFromXml(node);
    if (rc)
        root->Move(rc);
    return root;
}

void WindowApp::Destroy(DMSmartPtrT<DUIWindow>& root)
{
    // The caller's reference keeps the root alive while it handles the message.
    if (root)
        root->SendDuiMessage(WM_DESTROY);
    root.Release();
}

void WindowApp::AddStyles(const std::wstring& xml)
{
    DMXmlDocument doc;
    std::string utf8 = Utf8(xml);
    ASSERT_TRUE(doc.LoadFromBuffer(utf8.data(), utf8.size()));
    ASSERT_EQ(DM_ECODE_OK, DMAppData::getSingletonPtr()->GetStylePool()->AddStylesFromXml(doc.FirstChild()));
}

void WindowApp::AddSkins(const std::wstring& xml)
{
    DMXmlDocument doc;
    std::string utf8 = Utf8(xml);
    ASSERT_TRUE(doc.LoadFromBuffer(utf8.data(), utf8.size()));
    ASSERT_EQ(DM_ECODE_OK, DMAppData::getSingletonPtr()->GetSkinPool()->AddSkinsFromXml(doc.FirstChild()));
}

void WindowApp::LoadPackAndGlobals(const std::wstring& packPath)
{
    ASSERT_NO_FATAL_FAILURE(testutil::LoadZipPack(app, testutil::ZipFileParam(packPath.c_str())));
    ASSERT_EQ(DM_ECODE_OK, app->ApplyGlobalDefinitions(L"global"));
}

std::wstring PackApp::s_pack;

void PackApp::SetUp()
{
    WindowApp::SetUp();
    // A fatal failure in the base SetUp returns only from there, so it is checked here before
    // loading.
    if (!HasFatalFailure())
        LoadPackAndGlobals(s_pack);
}

void HostApp::TearDown()
{
    // A test may have destroyed the window itself.
    if (hostWnd && hostWnd->IsWindow())
        hostWnd->DestroyWindow();
    hostWnd.Release();
    WindowApp::TearDown();
}

HWND HostApp::OpenHost(const char* xml, const wchar_t* title, int x, int y, DMHWnd* host)
{
    hostWnd.Attach(host ? host : new DMHWnd);
    hwnd = hostWnd->CreateFromBuffer(xml, strlen(xml), title, WS_POPUP | WS_CLIPCHILDREN, 0, x, y, 0, 0, nullptr,
                                     nullptr);
    if (hwnd)
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return hwnd;
}

// SWP_NOSIZE makes the zero width and height ignored.
void HostApp::MoveHost(int x, int y)
{
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace wintest
