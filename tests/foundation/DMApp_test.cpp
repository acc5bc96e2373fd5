// Start-up and shutdown of the application object and its engine data.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DMApp.h"
#include "DMAttr.h"
#include "DMTaskRunnerImpl.h"
#include "DMTransImpl.h"
#include "DUIEditHelper.h"
#include "DMXmlDocument.h"
#include "IDMRender.h"
#include "DMCWnd.h"
#include "DMMsgLoopTool.h"
#include "DMPluginsTool.h"
#include "DMResFolderImpl.h"
#include "FoundationTestUtil.h"

using namespace DM;
using testutil::MemRes;

namespace {

// Shared by all Recorder types and never emptied by them, so a test that reads it must clear it
// first.
std::vector<std::wstring> g_released;

// A default object that records its final release.
template <int Type>
class Recorder : public DMBase
{
    // Every instantiation carries the same class name and differs only in its type, so several can
    // be registered side by side and each one named as "Recorder".
    DMDECLARE_CLASS_NAME(Recorder, DMBase, L"Recorder", nullptr, Type)
public:
    // The entry is the type's number as text: a recorder for REGTYPE_RES leaves "7".
    ~Recorder() override { g_released.push_back(std::to_wstring(Type)); }
};

// Gives each test an application object of its own. It is held by pointer so that a test can
// delete it early and look at what shutdown left behind.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override { app = new DMApp(GetModuleHandleW(NULL)); }
    void TearDown() override { delete app; }
    // The object comes with a reference the caller must release. A type without a cached object
    // gives null here, because obj starts as null and the call leaves it alone.
    DMBase* Default(int type)
    {
        DMBase* obj = nullptr;
        EXPECT_EQ(DM_ECODE_OK, app->GetDefaultObject(&obj, type));
        return obj;
    }
    DMApp* app = nullptr;
};

} // namespace

// Goes through the three ways a built-in class is reached: as a cached object, as the default name
// of a type, and by its registered name or tag.
TEST_F(AppTest, BuiltinDefaultsExistAfterConstruction)
{
    struct Case { int type; const wchar_t* cls; };
    for (const Case& c : {Case{REGTYPE_ATTRIBUTE, L"DMAttributeImpl"}, Case{REGTYPE_RES, L"DMResFolderImpl"},
                          Case{REGTYPE_RENDER, L"DMRenderImpl"}, Case{REGTYPE_TRANS, L"DMTransImpl"},
                          Case{REGTYPE_EVENT, L"DMEventImpl"}}) {
        DMBase* obj = Default(c.type);
        ASSERT_NE(nullptr, obj) << c.type;
        EXPECT_STREQ(c.cls, obj->GetClassName());
        obj->Release();
    }
    // No log class exists: type 10 stays empty.
    EXPECT_EQ(nullptr, Default(REGTYPE_LOG));
    // Registered by class name, found in any letter case.
    DMBase* res = nullptr;
    // Unlike GetDefaultObject this takes a class name, here in mixed letter case.
    ASSERT_EQ(DM_ECODE_OK, app->CreateRegisteredObject(&res, L"dmresFOLDERimpl", REGTYPE_RES));
    ASSERT_NE(nullptr, res);
    res->Release();
    // The rich-edit library is held from the plug-in's install to its uninstall.
    ASSERT_NE(nullptr, DUIEditHelper::getSingletonPtr());
    EXPECT_NE(nullptr, DUIEditHelper::getSingletonPtr()->GetModule());

    // Types without a cached object still have their named defaults.
    struct Named { int type; const wchar_t* cls; };
    for (const Named& n : {Named{REGTYPE_SKIN, L"imglist"}, Named{REGTYPE_STYLE, L"style"},
                           Named{REGTYPE_LAYOUT, L"DMLayoutImpl"}, Named{REGTYPE_IMGDECODER, L"DMImgDecoderImpl"},
                           Named{REGTYPE_DRAW, L"DMDrawImpl"}, Named{REGTYPE_TOOLTIP, L"DMTooltipImpl"}}) {
        DMString name;
        EXPECT_EQ(DM_ECODE_OK, app->GetDefaultClass(name, n.type));
        EXPECT_STREQ(n.cls, name) << n.type;
        DMBase* obj = nullptr;
        // A null name asks for the type's default class, the one GetDefaultClass has just named.
        ASSERT_EQ(DM_ECODE_OK, app->CreateRegisteredObject(&obj, nullptr, n.type)) << n.type;
        ASSERT_NE(nullptr, obj);
        obj->Release();
    }
    // Controls are made by tag name in any case.
    DMBase* button = nullptr;
    ASSERT_EQ(DM_ECODE_OK, app->CreateRegisteredObject(&button, L"BUTTON", REGTYPE_WINDOW));
    ASSERT_NE(nullptr, button);
    // The object answers with the spelling it was declared with, not the one it was asked for, and
    // IsClass also accepts a name other than its own.
    EXPECT_STREQ(L"Button", button->GetClassName());
    EXPECT_TRUE(button->IsClass(L"window"));
    button->Release();
    // No default for the control types.
    DMString none;
    // The return code is left unchecked, as only the empty name matters here.
    app->GetDefaultClass(none, REGTYPE_WINDOW);
    EXPECT_TRUE(none.IsEmpty());

    // Types without a cached default leave the output untouched.
    DMBase* untouched = reinterpret_cast<DMBase*>(1);
    // The address 1 is a marker that is compared and never followed. Starting from null could not
    // tell an untouched output from one set to null.
    EXPECT_EQ(DM_ECODE_OK, app->GetDefaultObject(&untouched, REGTYPE_WINDOW));
    EXPECT_EQ(reinterpret_cast<DMBase*>(1), untouched);
    EXPECT_EQ(DM_ECODE_FAIL, app->GetDefaultObject(nullptr, REGTYPE_RES));
}

TEST_F(AppTest, RegistersTheTwoHostWindowClasses)
{
    DMAppData* data = DMAppData::getSingletonPtr();
    struct Case { bool shadow; const wchar_t* prefix; UINT style; };
    // The two styles differ in a single bit, 0x00020000, which Win32 calls CS_DROPSHADOW.
    for (const Case& c : {Case{false, L"DMClass_", 0x000B}, Case{true, L"DMShadowClass_", 0x0002000B}}) {
        const DMString& name = data->GetClassName(c.shadow);
        // "%s_%d_%d": the prefix, the tick count and the thread id.
        std::wstring text(name);
        // Position 0 means the name begins with the prefix, not merely contains it.
        ASSERT_EQ(0u, text.find(c.prefix)) << text;
        // For a name ending in "_5000_42" the tail is "5000_42", the separator is at 4 and the
        // text after it, "42", must be the thread id. The tick count is not compared, since the
        // test cannot know it.
        std::wstring tail = text.substr(wcslen(c.prefix));
        size_t sep = tail.find(L'_');
        ASSERT_NE(std::wstring::npos, sep);
        EXPECT_EQ(std::to_wstring(GetCurrentThreadId()), tail.substr(sep + 1));

        ASSERT_NE(0, app->GetClassAtom(c.shadow));
        WNDCLASSEXW wc = {};
        // GetClassInfoExW needs the structure's size filled in beforehand.
        wc.cbSize = sizeof(wc);
        ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(NULL), name, &wc));
        EXPECT_EQ(c.style, wc.style);
        EXPECT_EQ(reinterpret_cast<WNDPROC>(DMCWnd::StartWindowProc), wc.lpfnWndProc);
        // Win32 takes a system colour as a brush when 1 is added to its index, so that index 0 is
        // not mistaken for no brush.
        EXPECT_EQ(reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), wc.hbrBackground);
        // System cursors are shared, so loading the arrow again gives the same handle and the two
        // can be compared.
        EXPECT_EQ(LoadCursorW(NULL, IDC_ARROW), wc.hCursor);
        EXPECT_EQ(0, wc.cbClsExtra);
        EXPECT_EQ(0, wc.cbWndExtra);
    }
    EXPECT_NE(nullptr, data->GetUpdateLayeredWindowIndirect());
}

TEST_F(AppTest, ResourcePackDefaultIsRecreatedOnlyForAnotherName)
{
    // This reference is kept to the end of the test. While it is held, the first object's address
    // cannot be given to a new one, so the pointer comparisons below really tell the objects
    // apart.
    DMBase* before = Default(REGTYPE_RES);
    // No block: nothing happens, though the name is a registered pack class.
    DMRegHelperT<Recorder<REGTYPE_RES>> recorder;
    // Registered so that the next call can fail only for its missing parameter block and not for
    // an unknown name.
    ASSERT_EQ(DM_ECODE_OK, app->Register(recorder, true));
    EXPECT_EQ(DM_ECODE_FAIL, app->LoadResourcePack(0, 0, L"Recorder"));
    DMString name;
    EXPECT_EQ(DM_ECODE_OK, app->GetDefaultClass(name, REGTYPE_RES));
    EXPECT_STREQ(L"DMResFolderImpl", name);
    DMBase* untouched = Default(REGTYPE_RES);
    EXPECT_EQ(before, untouched);
    // Only its address is used, as a parameter that is not zero.
    int block = 0;
    WPARAM wp = reinterpret_cast<WPARAM>(&block);
    // Same name, same letter case: the object stays; the folder pack loads nothing.
    EXPECT_EQ(DM_ECODE_FAIL, app->LoadResourcePack(wp, 0, L"DMResFolderImpl"));
    DMBase* same = Default(REGTYPE_RES);
    EXPECT_EQ(before, same);
    // Other letter case names the default anew, which recreates it.
    EXPECT_EQ(DM_ECODE_FAIL, app->LoadResourcePack(wp, 0, L"dmresfolderimpl"));
    DMBase* again = Default(REGTYPE_RES);
    ASSERT_NE(nullptr, again);
    // The old object is still alive through the references taken above, so a different pointer
    // proves a new object.
    EXPECT_NE(before, again);
    // An unknown class answers the registry's code and keeps the cached object.
    EXPECT_EQ(DM_ECODE_FAIL, app->LoadResourcePack(wp, 0, L"NoSuchPack"));
    DMBase* kept = Default(REGTYPE_RES);
    EXPECT_EQ(again, kept);
    // One release for each Default call: the first three pointers are the same object, the last
    // two are the one that replaced it.
    for (DMBase* obj : {before, untouched, same, again, kept})
        obj->Release();
}

// Uses no fixture, because the application must be destroyed inside the test and the log read
// afterwards.
TEST(DMAppShutdown, ReleasesCachedDefaultsInOrder)
{
    g_released.clear();
    {
        DMApp app(GetModuleHandleW(NULL));
        // Declared after app, the helpers are destroyed before it, so the shutdown has to manage
        // without them.
        DMRegHelperT<Recorder<REGTYPE_ATTRIBUTE>> r3;
        DMRegHelperT<Recorder<REGTYPE_RES>> r7;
        DMRegHelperT<Recorder<REGTYPE_RENDER>> r8;
        DMRegHelperT<Recorder<REGTYPE_LOG>> r10;
        DMRegHelperT<Recorder<REGTYPE_TRANS>> r15;
        DMRegHelperT<Recorder<REGTYPE_EVENT>> r16;
        IDMReg* regs[] = {&r3, &r7, &r8, &r10, &r15, &r16};
        for (IDMReg* reg : regs) {
            ASSERT_EQ(DM_ECODE_OK, app.Register(*reg, true));
            // Makes the recorder the cached object of its type, so that its destruction shows when
            // the application lets go of it.
            ASSERT_EQ(DM_ECODE_OK, app.SetDefaultClass(L"Recorder", reg->GetRegType()));
        }
        // Naming a new default releases the old object first.
        EXPECT_EQ(DM_ECODE_OK, app.SetDefaultClass(L"recorder", REGTYPE_RES));
        // One entry, the replaced resource object. The log is then emptied so that it holds
        // nothing but the shutdown's releases.
        ASSERT_EQ(1u, g_released.size());
        g_released.clear();
    }
    // The order is neither that of registration nor that of the numbers: the event object goes
    // first and the attribute parser last. Comparing whole vectors also proves that each object is
    // released exactly once.
    std::vector<std::wstring> order = {L"16", L"15", L"8", L"7", L"10", L"3"};
    EXPECT_EQ(order, g_released);
    EXPECT_EQ(nullptr, DUIEditHelper::getSingletonPtr());
    EXPECT_EQ(nullptr, DMAppData::getSingletonPtr());
}

namespace {

// Writes down each callback under a label of its own, so a test can compare the whole sequence of
// calls.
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
    // Declared outside the block so that the plug-ins outlive the tool, whose destruction still
    // calls the one left installed.
    RecordingPlugin early, late, left;
    {
        DMPluginsTool tool;
        EXPECT_EQ(DM_ECODE_FAIL, tool.InstallPlugin(nullptr));
        EXPECT_EQ(DM_ECODE_OK, tool.InstallPlugin(&early));
        // A refused install must not reach the plug-in: the log compared below holds a single
        // "install".
        EXPECT_EQ(DM_ECODE_FAIL, tool.InstallPlugin(&early));
        // Refused because late is not installed yet; its log shows no uninstall from this.
        EXPECT_EQ(DM_ECODE_FAIL, tool.UninstallPlugin(&late));

        // From here on an install is followed at once by the after-windows call. A plug-in
        // installed earlier is not called by this step: the log of early has no
        // "install-after-windows".
        tool.SetHostsCreated();
        EXPECT_EQ(DM_ECODE_OK, tool.InstallPlugin(&late));
        EXPECT_EQ(DM_ECODE_OK, tool.UninstallPlugin(&early));
        EXPECT_EQ(DM_ECODE_OK, tool.UninstallPlugin(&late));
        EXPECT_EQ(DM_ECODE_OK, tool.InstallPlugin(&left));
    }
    // The after-windows uninstall depends on the state at the time of removal, so early gets it
    // although it never had the matching install call.
    EXPECT_EQ((std::vector<std::string>{"install", "uninstall-after-windows", "uninstall"}), early.calls);
    EXPECT_EQ((std::vector<std::string>{"install", "install-after-windows", "uninstall-after-windows", "uninstall"}),
              late.calls);
    // The table's destruction uninstalls what is left, without the after-windows call.
    EXPECT_EQ((std::vector<std::string>{"install", "install-after-windows", "uninstall"}), left.calls);
}

namespace {

// The application over a resource pack held in memory.
class AppWithPack : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The items are shared by all tests of the program, so those of an earlier test must go
        // first.
        MemRes::Items().clear();
        DMRegHelperT<MemRes> reg;
        ASSERT_EQ(DM_ECODE_OK, app->Register(reg, false));
        int block = 0;
        // Makes the in-memory pack the default resource provider. A failed assertion in SetUp
        // keeps the test's body from running without it.
        ASSERT_EQ(DM_ECODE_OK, app->LoadResourcePack(reinterpret_cast<WPARAM>(&block), 0, L"MemRes"));
    }
};

} // namespace

TEST_F(AppWithPack, LoadXmlDocReadsItemsParsedOrNot)
{
    // The key is the resource type and the item's name joined by a colon, the value the item's
    // bytes.
    MemRes::Items()[L"layout:good"] = "<dm title=\"t\"><root/></dm>";
    MemRes::Items()[L"layout:broken"] = "<dm><root></dm";
    DMXmlDocument doc;
    EXPECT_EQ(DM_ECODE_OK, app->LoadXmlDoc(&doc, L"layout", L"good"));
    // The element is written "dm" and found as "DM", so element names are matched in any letter
    // case.
    EXPECT_STREQ(L"t", doc.FirstChild(L"DM").GetAttribute(L"title"));
    // Bytes that do not parse still succeed: callers find no element.
    EXPECT_EQ(DM_ECODE_OK, app->LoadXmlDoc(&doc, L"layout", L"broken"));
    // The same document held the good item before, so this also shows that loading drops the old
    // content.
    EXPECT_FALSE(doc.FirstChild(L"dm").IsValid());
    EXPECT_EQ(DM_ECODE_FAIL, app->LoadXmlDoc(&doc, L"layout", L"missing"));
    EXPECT_EQ(DM_ECODE_FAIL, app->LoadXmlDoc(&doc, nullptr, L"good"));
    EXPECT_EQ(DM_ECODE_FAIL, app->LoadXmlDoc(&doc, L"layout", nullptr));
}

// Takes the item through four states: missing, with the wrong root element, well formed, and cut
// off before its end tag. AppMain goes no further when this call fails.
TEST_F(AppWithPack, GlobalDefinitionsNeedTheirItemAndElement)
{
    EXPECT_EQ(DM_ECODE_FAIL, app->ApplyGlobalDefinitions(L"global"));
    MemRes::Items()[L"global:global"] = "<other/>";
    EXPECT_EQ(DM_ECODE_FAIL, app->ApplyGlobalDefinitions(L"global"));
    MemRes::Items()[L"global:global"] = "<global font=\"face:x,size:14\"><skin/><style/></global>";
    EXPECT_EQ(DM_ECODE_OK, app->ApplyGlobalDefinitions(L"global"));
    // LoadXmlDoc would accept these bytes, but they leave no global element to read, and that is
    // what fails here.
    MemRes::Items()[L"global:global"] = "<global font=\"x\"><skin/>";
    EXPECT_EQ(DM_ECODE_FAIL, app->ApplyGlobalDefinitions(L"global"));
}

TEST_F(AppWithPack, GlobalDefinitionsFillThePools)
{
    // A skin whose image is missing is only skipped; both style children are added in order.
    MemRes::Items()[L"global:global"] =
        "<global font=\"face:Tahoma,size:20,weight:700\">"
        "<skin><imglist id=\"gone\" src=\"PNG:gone\" states=\"1\"/></skin>"
        "<style><style id=\"first\" clrtext=\"rgba(1,2,3,4)\"/></style>"
        "<style name=\"more\"><style id=\"second\"/></style></global>";
    EXPECT_EQ(DM_ECODE_OK, app->ApplyGlobalDefinitions(L"global"));
    EXPECT_EQ(nullptr, app->GetSkin(L"gone"));
    EXPECT_TRUE(app->GetStyle(L"first").IsValid());
    // The name of a style pool becomes a prefix: id "second" in the pool "more" is found as
    // "more:second", while the unnamed pool's "first" needs none.
    EXPECT_TRUE(app->GetStyle(L"more:second").IsValid());
    EXPECT_FALSE(app->GetStyle(L"third").IsValid());
    // The default font is the global one: an empty description gives it.
    IDMFont* font = app->GetFont(L"");
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(0, _wcsicmp(L"Tahoma", font->GetFaceName()));
    // The weight is checked as well as the face, so a fallback font of the same family would not
    // pass.
    EXPECT_EQ(700, font->GetLogFont()->lfWeight);
}

TEST_F(AppWithPack, LanguagePackFromThePack)
{
    // The pack lies under "layout" because DMLANGPACK_LAYOUT, passed below, selects that resource
    // type.
    MemRes::Items()[L"layout:lang_en"] =
        "<dmlg name=\"en\"><node name=\"custom\"><item src=\"开始\" trans=\"Start\"/></node></dmlg>";
    DMBase* obj = nullptr;
    ASSERT_EQ(DM_ECODE_OK, app->GetDefaultObject(&obj, REGTYPE_TRANS));
    // A cast across to the interface that takes no reference of its own; obj is the one released
    // at the end.
    IDMTrans* trans = dynamic_cast<IDMTrans*>(obj);
    ASSERT_NE(nullptr, trans);
    EXPECT_EQ(DM_ECODE_OK, trans->LoadLanguagePack(L"lang_en", DMLANGPACK_LAYOUT));
    // A missing pack is no error for the caller, and the pack loaded before it stays in use.
    EXPECT_EQ(DM_ECODE_OK, trans->LoadLanguagePack(L"no_such_pack", DMLANGPACK_LAYOUT));
    // The language asked for is the pack's name attribute, "en", not the item's name "lang_en".
    EXPECT_STREQ(L"Start", app->TranslateText(L"开始", L"", L"en"));
    // No pack is named "fr", so the source text itself comes back.
    EXPECT_STREQ(L"开始", app->TranslateText(L"开始", L"", L"fr"));
    obj->Release();
}

TEST_F(AppTest, TheDefaultParserIsPublishedAndWithdrawn)
{
    DMBase* obj = nullptr;
    ASSERT_EQ(DM_ECODE_OK, app->GetDefaultObject(&obj, REGTYPE_ATTRIBUTE));
    ASSERT_NE(nullptr, obj);
    // The global parser is the cached default object itself, not a second instance.
    EXPECT_EQ(dynamic_cast<IDMAttribute*>(obj), GetAttrParser());
    int value = 0;
    EXPECT_EQ(DM_ECODE_OK, AttrParseInt(L"0x10", &value));
    EXPECT_EQ(16, value);
    // Given back before the class is changed, so the test does not keep the old parser alive.
    obj->Release();

    // Naming a class that is no parser: the old one is withdrawn before it is released.
    DMRegHelperT<Recorder<REGTYPE_ATTRIBUTE>> other;
    ASSERT_EQ(DM_ECODE_OK, app->Register(other, true));
    EXPECT_EQ(DM_ECODE_OK, app->SetDefaultClass(L"Recorder", REGTYPE_ATTRIBUTE));
    // The recorder does not offer the parser interface, so nothing is published in the old one's
    // place.
    EXPECT_EQ(nullptr, GetAttrParser());
    // Parsing helpers depend on the published parser and fail without one, even for a plain
    // number.
    EXPECT_EQ(DM_ECODE_FAIL, AttrParseInt(L"7", &value));
    EXPECT_EQ(DM_ECODE_OK, app->SetDefaultClass(L"DMAttributeImpl", REGTYPE_ATTRIBUTE));
    EXPECT_NE(nullptr, GetAttrParser());
    // Deleted by hand to look at the state after shutdown. The pointer is cleared at once, so
    // TearDown cannot delete the same object twice.
    delete app;
    app = nullptr;
    EXPECT_EQ(nullptr, GetAttrParser());
    app = new DMApp(GetModuleHandleW(NULL));
}

TEST_F(AppTest, TaskRunnerWindowLivesFromStartToShutdown)
{
    DMBase* obj = nullptr;
    ASSERT_EQ(DM_ECODE_OK, app->GetDefaultObject(&obj, REGTYPE_EVENT));
    DMTaskRunnerImpl* runner = dynamic_cast<DMTaskRunnerImpl*>(obj);
    ASSERT_NE(nullptr, runner);
    // The handle is kept as a plain value, which can still be tested after the runner is gone.
    HWND task = runner->GetUITaskWindow();
    ASSERT_TRUE(IsWindow(task));
    // Released before the shutdown, as a reference held here would keep the runner alive.
    obj->Release();
    delete app;
    app = nullptr;
    // Tested before the next application is created, because Windows may give an old handle value
    // to a new window.
    EXPECT_FALSE(IsWindow(task));
    app = new DMApp(GetModuleHandleW(NULL));
}
