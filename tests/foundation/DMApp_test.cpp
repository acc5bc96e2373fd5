// Start-up and shutdown of the application object and its engine data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DMApp.h"
#include "DMPluginsTool.h"
#include "DMResFolderImpl.h"

using namespace DM;

namespace {

std::vector<std::wstring> g_released;

// A default object that records its final release.
template <int Type>
class Recorder : public DMBase
{
    DMDECLARE_CLASS_NAME(Recorder, DMBase, L"Recorder", nullptr, Type)
public:
    ~Recorder() override { g_released.push_back(std::to_wstring(Type)); }
};

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override { app = new DMApp(GetModuleHandleW(NULL)); }
    void TearDown() override { delete app; }
    DMBase* Default(int type)
    {
        DMBase* obj = nullptr;
        EXPECT_EQ(0, app->GetDefaultObject(&obj, type));
        return obj;
    }
    DMApp* app = nullptr;
};

} // namespace

TEST_F(AppTest, BuiltinDefaultsExistAfterConstruction)
{
    DMBase* res = Default(REGTYPE_RES);
    ASSERT_NE(nullptr, res);
    EXPECT_STREQ(L"DMResFolderImpl", res->GetClassName());
    res->Release();

    // The render factory is not registered: its default is neither named nor created.
    EXPECT_EQ(nullptr, Default(REGTYPE_RENDER));
    DMString name;
    app->GetDefaultClass(name, REGTYPE_RENDER);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(402, app->CreateRegisteredObject(&res, nullptr, REGTYPE_RENDER));

    // Types without a cached default leave the output untouched.
    DMBase* untouched = reinterpret_cast<DMBase*>(1);
    EXPECT_EQ(0, app->GetDefaultObject(&untouched, REGTYPE_WINDOW));
    EXPECT_EQ(reinterpret_cast<DMBase*>(1), untouched);
    EXPECT_EQ(1, app->GetDefaultObject(nullptr, REGTYPE_RES));
}

TEST_F(AppTest, ResourcePackDefaultIsRecreatedOnlyForAnotherName)
{
    EXPECT_EQ(1, app->LoadResourcePack(0, 0, L"Recorder"));
    DMBase* before = Default(REGTYPE_RES);
    int block = 0;
    WPARAM wp = reinterpret_cast<WPARAM>(&block);
    // Same name, same letter case: the object stays; the folder pack loads nothing.
    EXPECT_EQ(1, app->LoadResourcePack(wp, 0, L"DMResFolderImpl"));
    DMBase* same = Default(REGTYPE_RES);
    EXPECT_EQ(before, same);
    // Other letter case names the default anew, which recreates it.
    EXPECT_EQ(1, app->LoadResourcePack(wp, 0, L"dmresfolderimpl"));
    DMBase* again = Default(REGTYPE_RES);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(before, again);
    // An unknown class answers the registry's code and keeps the cached object.
    EXPECT_EQ(1, app->LoadResourcePack(wp, 0, L"NoSuchPack"));
    DMBase* kept = Default(REGTYPE_RES);
    EXPECT_EQ(again, kept);
    for (DMBase* obj : {before, same, again, kept})
        obj->Release();
}

TEST(DMAppShutdown, ReleasesCachedDefaultsInOrder)
{
    g_released.clear();
    {
        DMApp app(GetModuleHandleW(NULL));
        DMRegHelperT<Recorder<REGTYPE_ATTRIBUTE>> r3;
        DMRegHelperT<Recorder<REGTYPE_RES>> r7;
        DMRegHelperT<Recorder<REGTYPE_RENDER>> r8;
        DMRegHelperT<Recorder<REGTYPE_LOG>> r10;
        DMRegHelperT<Recorder<REGTYPE_TRANS>> r15;
        DMRegHelperT<Recorder<REGTYPE_EVENT>> r16;
        IDMReg* regs[] = {&r3, &r7, &r8, &r10, &r15, &r16};
        for (IDMReg* reg : regs) {
            ASSERT_EQ(0, app.Register(*reg, true));
            ASSERT_EQ(0, app.SetDefaultClass(L"Recorder", reg->GetRegType()));
        }
        // Naming a new default releases the old object first.
        EXPECT_EQ(0, app.SetDefaultClass(L"recorder", REGTYPE_RES));
        ASSERT_EQ(1u, g_released.size());
        g_released.clear();
    }
    std::vector<std::wstring> order = {L"16", L"15", L"8", L"7", L"10", L"3"};
    EXPECT_EQ(order, g_released);
}

namespace {

struct RecordingPlugin : public IDMPlugin
{
    std::vector<std::string> calls;
    const wchar_t* GetName() override { return L"recording"; }
    void Install() override { calls.push_back("install"); }
    void Uninstall() override { calls.push_back("uninstall"); }
    void OnInstallAfterWindows() override { calls.push_back("install-after-windows"); }
    void OnUninstallAfterWindows() override { calls.push_back("uninstall-after-windows"); }
};

} // namespace

TEST(DMPluginsTool, InstallOnceUninstallWhenInstalled)
{
    RecordingPlugin early, late, left;
    {
        DMPluginsTool tool;
        EXPECT_EQ(1, tool.InstallPlugin(nullptr));
        EXPECT_EQ(0, tool.InstallPlugin(&early));
        EXPECT_EQ(1, tool.InstallPlugin(&early));
        EXPECT_EQ(1, tool.UninstallPlugin(&late));

        tool.SetHostsCreated();
        EXPECT_EQ(0, tool.InstallPlugin(&late));
        EXPECT_EQ(0, tool.UninstallPlugin(&early));
        EXPECT_EQ(0, tool.UninstallPlugin(&late));
        EXPECT_EQ(0, tool.InstallPlugin(&left));
    }
    EXPECT_EQ((std::vector<std::string>{"install", "uninstall-after-windows", "uninstall"}), early.calls);
    EXPECT_EQ((std::vector<std::string>{"install", "install-after-windows", "uninstall-after-windows", "uninstall"}),
              late.calls);
    // The table's destruction uninstalls what is left, without the after-windows call.
    EXPECT_EQ((std::vector<std::string>{"install", "install-after-windows", "uninstall"}), left.calls);
}
