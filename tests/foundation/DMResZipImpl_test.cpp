// The ZIP resource pack over real archives made by zip at build time (respack-fixtures.sh):
// the two index files, the theme rules, sizes and buffers, theme switches and names, the
// application's use of the pack (XML items, language packs), and the folder pack.
// Last, the pack loader over seeded mutations of a real pack, from files and from resources.
// Arguments: the fixture directory and the launcher's shipped skin pack.
#include <gtest/gtest.h>

#include "DMApp.h"
#include "DMResZipImpl.h"
#include "DMTransImpl.h"
#include "FoundationTestUtil.h"
#include "IDMReg.h"
#include "WinTool.h"
#include "ZipMutation.h"

#include <optional>
#include <string>
#include <vector>

using namespace DM;
using testutil::ZipFileParam;
using testutil::ZipResourceParam;

namespace {

// Argument 1, as a Windows path without a trailing backslash.
std::wstring FixtureDir()
{
    std::vector<std::wstring> args = wintool::ProgramArgs();
    return args.size() == 2 ? wintool::WindowsPath(args[0]) : std::wstring(L"<no fixture directory given>");
}

// Argument 2.
std::wstring ShippedPack()
{
    std::vector<std::wstring> args = wintool::ProgramArgs();
    return args.size() == 2 ? wintool::WindowsPath(args[1]) : std::wstring(L"<no shipped pack given>");
}

const int kResourceId = 201;           // full.zip, built into this executable
const int kTruncatedResourceId = 202;  // its first half

int LoadFile(IDMRes& res, const std::wstring& path, const char* password = nullptr)
{
    DMZipPackParam param = ZipFileParam(path.c_str(), password);
    return res.LoadResourcePack(reinterpret_cast<WPARAM>(&param), 0);
}

std::wstring Fixture(const wchar_t* name)
{
    return FixtureDir() + L"\\" + name + L".zip";
}

// An item's bytes through the size-then-buffer protocol of the pack's readers; nothing when
// either step fails.
std::optional<std::string> ReadItem(IDMRes& res, const wchar_t* type, const wchar_t* name,
                                    const wchar_t* theme = nullptr)
{
    DWORD size = 0xFFFFFFFF;
    if (res.GetItemSize(type, name, &size, theme) != DM_ECODE_OK)
        return std::nullopt;
    std::string bytes(size, '\0');
    if (res.GetItemBuf(type, name, &bytes[0], size, theme) != DM_ECODE_OK)
        return std::nullopt;
    return bytes;
}

std::wstring ThemeNames(IDMRes& res)
{
    int bytes = 0;
    EXPECT_EQ(DM_ECODE_OK, res.QueryData(&bytes, 0));
    std::vector<wchar_t> text(bytes / 2 + 1, L'#');
    EXPECT_EQ(DM_ECODE_OK, res.QueryData(text.data(), bytes));
    EXPECT_EQ(L'\0', text[bytes / 2 - 1]);
    return std::wstring(text.data());
}

// Records what a theme switch hands to the skin update.
class RecordingPack : public DMResZipImpl
{
public:
    std::vector<std::wstring> updates;

protected:
    void UpdateSkin(const wchar_t* list, int length) override
    {
        ASSERT_GT(length, 0);
        EXPECT_EQ(L'\0', list[length - 1]);
        updates.push_back(std::wstring(list, length - 1));
    }
};

// The attribute parser the themes index needs lives in the application object.
class ResZip : public ::testing::Test
{
protected:
    void SetUp() override { app = new DMApp(GetModuleHandleW(NULL)); }
    void TearDown() override
    {
        pack->Release();
        delete app;
    }
    DMApp* app = nullptr;
    RecordingPack* pack = new RecordingPack;
};

const std::wstring kName99(99, L'n');
const std::wstring kName100(100, L'n');
const std::wstring kType29(29, L't');
const std::wstring kType30(30, L't');

} // namespace

TEST_F(ResZip, LoadsFromItsResourceAndFromAFileBesideTheExecutable)
{
    DMZipPackParam fromResource = ZipResourceParam(nullptr, kResourceId);  // null: this executable
    ASSERT_EQ(DM_ECODE_OK, pack->LoadResourcePack(reinterpret_cast<WPARAM>(&fromResource), 0));
    EXPECT_EQ(std::optional<std::string>("a-main"), ReadItem(*pack, L"png", L"main"));
    EXPECT_EQ(L"a;b;", ThemeNames(*pack));

    RecordingPack* other = new RecordingPack;
    // A relative name lies beside the executable, where the fixtures are built.
    EXPECT_EQ(DM_ECODE_OK, LoadFile(*other, L"respack\\full.zip"));
    EXPECT_EQ(std::optional<std::string>("<dm title=\"main\"><root/></dm>"), ReadItem(*other, L"layout", L"main"));
    EXPECT_EQ(L"a;b;", ThemeNames(*other));
    other->Release();
}

TEST_F(ResZip, LayoutIndexFindsLayoutAndGlobalItemsIgnoringCase)
{
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"full")));
    const std::optional<std::string> none;
    struct Case {
        const wchar_t* type;
        std::wstring name;
        std::optional<std::string> bytes;
    } cases[] = {
        // Path written with "/" and name "Main" in the index.
        {L"LAYOUT", L"main", "<dm title=\"main\"><root/></dm>"},
        {L"layout", L"MAIN", "<dm title=\"main\"><root/></dm>"},
        // Tag "GLOBAL", path "\Layout\XML\Global.xml" for the entry layout/xml/Global.xml.
        {L"Global", L"global", "<global font=\"face:a,size:14\"><skin/><style/></global>"},
        // "dup" and "DUP": the first stays; "FILE" and "File" are file children too.
        {L"layout", L"dup", "<first/>"},
        {L"layout", L"second", "<second/>"},
        // A file without a name is the item with the empty name.
        {L"layout", L"", "<nameless/>"},
        {L"layout", L"nopath", none},
        {L"layout", L"emptypath", none},
        {L"layout", L"notfile", none},
        // Layout-side types are looked up in the layout index only, others in the themes.
        {L"layout", L"fromtheme", none},
        {L"layout", L"onlya", none},
        {L"png", L"global", none},
        {L"png", L"main", "a-main"},
        // The longest name and entry path an item holds; one more character is refused.
        {L"layout", kName99, "<first/>"},
        {L"layout", kName100, none},
        {L"layout", L"path259", "<deep/>"},
        {L"layout", L"path260", none},
        {L"layout", L"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.type) + ":" + Utf8(c.name));
        EXPECT_EQ(c.bytes, ReadItem(*pack, c.type, c.name.c_str()));
        EXPECT_EQ(c.bytes ? DM_ECODE_OK : DM_ECODE_FAIL, pack->FindItem(c.type, c.name.c_str()));
    }

    // The theme argument does not matter to layout-side types.
    EXPECT_EQ(DM_ECODE_OK, pack->FindItem(L"layout", L"main", L"zzz"));

    // Listed, but the archive has no such entry: found in the index, not in the archive.
    EXPECT_EQ(DM_ECODE_OK, pack->FindItem(L"layout", L"missing"));
    EXPECT_EQ(std::nullopt, ReadItem(*pack, L"layout", L"missing"));
    DWORD size = 7;
    EXPECT_EQ(DM_ECODE_FAIL, pack->GetItemSize(L"layout", L"missing", &size));
    EXPECT_EQ(7u, size);
}

TEST_F(ResZip, RequestsBeyondTheFieldsAndNullArgumentsFindNothing)
{
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"full")));
    const std::wstring huge(5000, L'x');
    char buffer[16] = {};
    DWORD size = 0;
    for (const wchar_t* type : {(const wchar_t*)nullptr, L"layout", L"png", huge.c_str()}) {
        for (const wchar_t* name : {(const wchar_t*)nullptr, huge.c_str()}) {
            EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(type, name));
            EXPECT_EQ(DM_ECODE_FAIL, pack->GetItemSize(type, name, &size));
            EXPECT_EQ(DM_ECODE_FAIL, pack->GetItemBuf(type, name, buffer, sizeof(buffer)));
        }
    }
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"png", L"main", huge.c_str()));
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(huge.c_str(), L"main"));
    EXPECT_EQ(DM_ECODE_FAIL, pack->GetItemSize(L"png", L"main", nullptr));
    EXPECT_EQ(DM_ECODE_FAIL, pack->GetItemBuf(L"png", L"main", nullptr, 100));
}

TEST_F(ResZip, ThemesAreSearchedByTheirRules)
{
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"full")));
    // "A" repeats "a"; "broken" does not parse, "absent" and "nopath" have no index.
    EXPECT_EQ(L"a;b;", ThemeNames(*pack));
    const std::optional<std::string> none;
    struct Case {
        const wchar_t* type;
        std::wstring name;
        const wchar_t* theme;
        std::optional<std::string> bytes;
    } cases[] = {
        {L"png", L"main", nullptr, "a-main"},
        {L"PNG", L"Main", L"B", "b-main, longer"},
        {L"png", L"shared", L"b", "shared by both"},
        // A miss in the requested theme goes on through every theme ("bloop" is on).
        {L"png", L"onlyb", nullptr, "b-only"},
        {L"png", L"onlya", L"b", "a-only"},
        // A theme that does not exist finds nothing, "bloop" or not.
        {L"png", L"main", L"zzz", none},
        {L"png", L"nosuch", nullptr, none},
        // The longest type an item holds; one more character is refused.
        {kType29.c_str(), L"x", nullptr, "<first/>"},
        {kType30.c_str(), L"x", nullptr, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.type) + ":" + Utf8(c.name) + " in " + (c.theme ? Utf8(c.theme) : "current"));
        EXPECT_EQ(c.bytes, ReadItem(*pack, c.type, c.name.c_str(), c.theme));
    }
    // Listed in theme b, missing from the archive.
    EXPECT_EQ(DM_ECODE_OK, pack->FindItem(L"png", L"gone"));
    EXPECT_EQ(std::nullopt, ReadItem(*pack, L"png", L"gone"));

    // Without "bloop" only the requested theme counts.
    EXPECT_EQ(DM_ECODE_OK, pack->SetAttribute(L"BLOOP", L"0", false));
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"png", L"onlyb"));
    EXPECT_EQ(DM_ECODE_OK, pack->FindItem(L"png", L"onlyb", L"b"));
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"png", L"onlya", L"b"));
}

TEST_F(ResZip, BuffersAreCopiedWholeOrNotAtAll)
{
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"full")));
    DWORD size = 0;
    ASSERT_EQ(DM_ECODE_OK, pack->GetItemSize(L"png", L"main", &size, L"b"));
    const std::string text = "b-main, longer";
    ASSERT_EQ(text.size(), size);

    std::string buffer(size + 4, '#');
    EXPECT_EQ(DM_ECODE_FAIL, pack->GetItemBuf(L"png", L"main", &buffer[0], size - 1, L"b"));
    EXPECT_EQ(std::string(size + 4, '#'), buffer);
    EXPECT_EQ(DM_ECODE_OK, pack->GetItemBuf(L"png", L"main", &buffer[0], size + 4, L"b"));
    EXPECT_EQ(text + "####", buffer);
}

TEST_F(ResZip, ThemeNamesAnswerTheirSizeAndCopyOnlyWhenTheyFit)
{
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, ShippedPack()));
    int bytes = 0;
    EXPECT_EQ(DM_ECODE_OK, pack->GetThemeNames(&bytes, 0));
    EXPECT_EQ(18, bytes);  // "default;" and the NUL
    wchar_t text[12];
    wmemset(text, L'#', 12);
    EXPECT_EQ(DM_ECODE_OK, pack->GetThemeNames(text, 17));
    EXPECT_EQ(L'#', text[0]);
    EXPECT_EQ(DM_ECODE_OK, pack->GetThemeNames(text, 18));
    EXPECT_STREQ(L"default;", text);
    EXPECT_EQ(L'#', text[9]);
    EXPECT_EQ(DM_ECODE_FAIL, pack->GetThemeNames(nullptr, 0));
    EXPECT_EQ(DM_ECODE_FAIL, pack->GetThemeNames(nullptr, 100));
}

TEST_F(ResZip, ShippedPackListsItsLayoutsAndImages)
{
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, ShippedPack()));
    for (const wchar_t* name : {L"dui_gamewnd", L"dui_loginwnd", L"dui_popup"})
        EXPECT_EQ(DM_ECODE_OK, pack->FindItem(L"layout", name)) << Utf8(name);
    EXPECT_EQ(DM_ECODE_OK, pack->FindItem(L"global", L"global"));
    for (const wchar_t* name : {L"main", L"wnd_login", L"btn_close", L"btn_min", L"btn_max", L"btn_restore",
                                L"btn_login_min", L"btn_login_close", L"btn_cancel", L"btn_ok",
                                L"wnd_popup_background", L"btn_bosskey", L"btn_clear_cache", L"btn_refresh",
                                L"wnd_game_title"})
        EXPECT_EQ(DM_ECODE_OK, pack->FindItem(L"PNG", name, L"default")) << Utf8(name);
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"png", L"dui_popup"));
}

TEST_F(ResZip, SwitchingThemesListsTheChangedItems)
{
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"full")));
    wchar_t old[8];

    // The old name must fit with its NUL, or nothing happens at all.
    wmemset(old, L'#', 8);
    EXPECT_EQ(DM_ECODE_FAIL, pack->SetCurrentTheme(L"b", old, 1));
    EXPECT_EQ(L'#', old[0]);
    EXPECT_EQ(std::optional<std::string>("a-main"), ReadItem(*pack, L"png", L"main"));
    EXPECT_EQ(DM_ECODE_OK, pack->SetCurrentTheme(L"a", old, 2));
    EXPECT_STREQ(L"a", old);
    EXPECT_TRUE(pack->updates.empty());  // already current
    EXPECT_EQ(DM_ECODE_FAIL, pack->SetCurrentTheme(L"zzz"));
    EXPECT_EQ(DM_ECODE_FAIL, pack->SetCurrentTheme(nullptr));

    // b's "shared" has a's type, name and path: unchanged. "main" has another path.
    EXPECT_EQ(DM_ECODE_OK, pack->SetCurrentTheme(L"B", old, 8));
    EXPECT_STREQ(L"a", old);
    EXPECT_EQ(std::vector<std::wstring>{L"png:main;png:onlyb;png:gone;"}, pack->updates);
    EXPECT_EQ(std::optional<std::string>("b-main, longer"), ReadItem(*pack, L"png", L"main"));
    // The name is kept as passed.
    EXPECT_EQ(DM_ECODE_FAIL, pack->SetCurrentTheme(L"zzz", old, 8));
    EXPECT_STREQ(L"B", old);

    // "boutstyle": the same name switches again and lists everything, once.
    pack->updates.clear();
    EXPECT_EQ(DM_ECODE_OK, pack->SetAttribute(L"boutstyle", L"1", false));
    EXPECT_EQ(DM_ECODE_OK, pack->SetCurrentTheme(L"B"));
    EXPECT_EQ(DM_ECODE_OK, pack->SetCurrentTheme(L"B"));
    EXPECT_EQ(std::vector<std::wstring>{L"png:main;png:shared;png:onlyb;png:gone;"}, pack->updates);

    pack->updates.clear();
    EXPECT_EQ(DM_ECODE_OK, pack->SetCurrentTheme(L"a"));
    EXPECT_EQ(std::vector<std::wstring>{L"png:main;png:onlya;layout:fromtheme;" + kType29 + L":x;"}, pack->updates);

    // The "name" attribute renames the current theme without choosing another one.
    EXPECT_EQ(DM_ECODE_OK, pack->SetAttribute(L"name", L"b", false));
    EXPECT_EQ(std::optional<std::string>("a-main"), ReadItem(*pack, L"png", L"main"));
}

TEST_F(ResZip, ThemesIndexVariants)
{
    // The themes element names no existing theme: the first one becomes current. A second
    // group adds its theme; its attribute "bloop" applies to the pack.
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"fallback")));
    EXPECT_EQ(L"default;second;", ThemeNames(*pack));
    wchar_t old[16] = {};
    EXPECT_EQ(DM_ECODE_OK, pack->SetCurrentTheme(L"default", old, 16));
    EXPECT_STREQ(L"default", old);
    EXPECT_TRUE(pack->updates.empty());
    EXPECT_EQ(std::optional<std::string>("theme0"), ReadItem(*pack, L"png", L"main"));
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"png", L"extra"));
    EXPECT_EQ(DM_ECODE_OK, pack->FindItem(L"png", L"extra", L"second"));

    // Without a layout index the pack loads; its layout lookups fail.
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"nolayout")));
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"layout", L"main"));
    EXPECT_EQ(std::optional<std::string>("theme0"), ReadItem(*pack, L"png", L"main"));

    // A themes index whose only theme has no index: loaded, without a current theme.
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"notheme")));
    EXPECT_EQ(L"", ThemeNames(*pack));
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"png", L"main"));
    EXPECT_EQ(DM_ECODE_FAIL, pack->SetCurrentTheme(L"default"));

    // No themes index, or one that does not parse.
    EXPECT_EQ(DM_ECODE_FAIL, LoadFile(*pack, Fixture(L"nothemes")));
    EXPECT_EQ(DM_ECODE_FAIL, LoadFile(*pack, Fixture(L"badthemes")));
}

TEST_F(ResZip, ProtectedPackNeedsItsPassword)
{
    EXPECT_EQ(DM_ECODE_FAIL, LoadFile(*pack, Fixture(L"secret")));
    EXPECT_EQ(DM_ECODE_FAIL, LoadFile(*pack, Fixture(L"secret"), "wrong"));
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"secret"), "secret"));
    EXPECT_EQ(L"default;second;", ThemeNames(*pack));
    EXPECT_EQ(std::optional<std::string>("theme1"), ReadItem(*pack, L"png", L"main", L"second"));
}

TEST_F(ResZip, ArchivesThatDoNotOpenLeaveTheLoadedPack)
{
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"full")));
    // The loaded pack's indexes, and its archive read through them.
    auto expectFullPack = [this](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(std::optional<std::string>("b-only"), ReadItem(*pack, L"png", L"onlyb"));
        EXPECT_EQ(std::optional<std::string>("<dm title=\"main\"><root/></dm>"), ReadItem(*pack, L"layout", L"main"));
        EXPECT_EQ(L"a;b;", ThemeNames(*pack));
    };

    EXPECT_EQ(DM_ECODE_FAIL, pack->LoadResourcePack(0, 0));
    EXPECT_EQ(DM_ECODE_FAIL, LoadFile(*pack, Fixture(L"nosuchfile")));
    EXPECT_EQ(DM_ECODE_FAIL, LoadFile(*pack, std::wstring(400, L'x'))); // cannot be combined with the directory
    DMZipPackParam noFile = ZipFileParam(L"");
    noFile.fileName = nullptr;
    EXPECT_EQ(DM_ECODE_FAIL, pack->LoadResourcePack(reinterpret_cast<WPARAM>(&noFile), 0));
    DMZipPackParam noResource = ZipResourceParam(nullptr, 999);
    EXPECT_EQ(DM_ECODE_FAIL, pack->LoadResourcePack(reinterpret_cast<WPARAM>(&noResource), 0));
    // A parameter block that cannot be read.
    void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(DM_ECODE_FAIL, pack->LoadResourcePack(reinterpret_cast<WPARAM>(page), 0));
    VirtualFree(page, 0, MEM_RELEASE);
    expectFullPack("nothing to open");

    // Found, but not an archive that opens.
    const std::wstring notZip = Fixture(L"notzip"), truncated = Fixture(L"truncated"), empty = Fixture(L"empty");
    const struct {
        const char* what;
        DMZipPackParam param;
    } broken[] = {
        {"not a ZIP", ZipFileParam(notZip.c_str())},
        {"a truncated ZIP", ZipFileParam(truncated.c_str())},
        {"an empty file", ZipFileParam(empty.c_str())},
        {"a truncated ZIP resource", ZipResourceParam(nullptr, kTruncatedResourceId)},
    };
    for (const auto& b : broken) {
        EXPECT_EQ(DM_ECODE_FAIL, pack->LoadResourcePack(reinterpret_cast<WPARAM>(&b.param), 0)) << b.what;
        expectFullPack(b.what);
    }

    // A second load replaces everything, the archive too.
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"fallback")));
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"png", L"onlyb"));
    EXPECT_EQ(L"default;second;", ThemeNames(*pack));
    EXPECT_EQ(std::optional<std::string>("theme0"), ReadItem(*pack, L"png", L"main"));
    EXPECT_EQ(std::optional<std::string>("<dm/>"), ReadItem(*pack, L"layout", L"main"));
}

TEST_F(ResZip, ClassAndAttributes)
{
    EXPECT_STREQ(L"DMResZipImpl", pack->GetClassName());
    EXPECT_EQ(REGTYPE_RES, pack->GetRegType());
    EXPECT_TRUE(pack->IsClass(L"dmreszipimpl"));
    EXPECT_TRUE(pack->IsClass(L"IDMRES"));
    EXPECT_FALSE(pack->IsClass(L"DMResFolderImpl"));
    for (const wchar_t* name : {L"bloop", L"name", L"boutstyle", L"bassert", L"BASSERT"})
        EXPECT_EQ(DM_ECODE_OK, pack->SetAttribute(name, L"0", false)) << Utf8(name);
    EXPECT_EQ(DM_ECODE_FAIL, pack->SetAttribute(L"other", L"0", false));
    EXPECT_EQ(DM_ECODE_NOTIMPL, pack->AddTheme(L"t", L"p"));
    // Nothing loaded yet.
    EXPECT_EQ(DM_ECODE_FAIL, pack->FindItem(L"layout", L"main"));
    EXPECT_EQ(L"", ThemeNames(*pack));

    // The folder pack shares the theme operations and loads nothing.
    DMResFolderImpl* folder = new DMResFolderImpl;
    EXPECT_TRUE(folder->IsClass(L"IDMRes"));
    EXPECT_EQ(DM_ECODE_FAIL, LoadFile(*folder, Fixture(L"full")));
    EXPECT_EQ(DM_ECODE_FAIL, folder->FindItem(L"layout", L"main"));
    EXPECT_EQ(DM_ECODE_FAIL, folder->SetCurrentTheme(L"default"));
    EXPECT_EQ(L"", ThemeNames(*folder));
    folder->Release();
}

TEST_F(ResZip, TheApplicationReadsItsXmlAndLanguagePacksFromThePack)
{
    ASSERT_NO_FATAL_FAILURE(testutil::LoadZipPack(app, ZipResourceParam(GetModuleHandleW(NULL), kResourceId)));
    DMBase* res = nullptr;
    ASSERT_EQ(DM_ECODE_OK, app->GetDefaultObject(&res, REGTYPE_RES));
    ASSERT_NE(nullptr, res);
    EXPECT_STREQ(L"DMResZipImpl", res->GetClassName());
    res->Release();

    DMXmlDocument doc;
    EXPECT_EQ(DM_ECODE_OK, app->LoadXmlDoc(&doc, L"layout", L"main"));
    EXPECT_STREQ(L"main", doc.FirstChild(L"dm").GetAttribute(L"title"));
    EXPECT_EQ(DM_ECODE_FAIL, app->LoadXmlDoc(&doc, L"layout", L"missing"));
    EXPECT_EQ(DM_ECODE_OK, app->ApplyGlobalDefinitions(L"global"));

    DMBase* obj = nullptr;
    ASSERT_EQ(DM_ECODE_OK, app->GetDefaultObject(&obj, REGTYPE_TRANS));
    IDMTrans* trans = dynamic_cast<IDMTrans*>(obj);
    ASSERT_NE(nullptr, trans);
    EXPECT_EQ(DM_ECODE_OK, trans->LoadLanguagePack(L"lang_en", DMLANGPACK_LAYOUT));
    EXPECT_EQ(DM_ECODE_OK, trans->LoadLanguagePack(L"nosuch", DMLANGPACK_LAYOUT));
    EXPECT_EQ(DM_ECODE_OK, trans->SelectLanguage(L"en"));
    EXPECT_STREQ(L"Log in", trans->TranslateText(L"登录", L"login", L""));
    EXPECT_STREQ(L"注册", trans->TranslateText(L"注册", L"login", L""));
    obj->Release();
}

// Robustness ---------------------------------------------------------------------------------

namespace {

const int kMutations = 1000;
const int kFirstMutationId = 1000;

// Everything a reader of the pack asks; each answer must be a result code.
struct Query {
    const wchar_t* type;
    std::wstring name;
    const wchar_t* theme;
};

std::vector<Query> PackQueries()
{
    std::vector<Query> queries;
    for (const wchar_t* name : {L"main", L"dup", L"second", L"", L"missing", L"lang_en", L"empty", L"path259"})
        queries.push_back({L"layout", name, nullptr});
    queries.push_back({L"layout", kName99, nullptr});
    queries.push_back({L"global", L"global", nullptr});
    for (const wchar_t* theme : {(const wchar_t*)nullptr, L"a", L"b"}) {
        for (const wchar_t* name : {L"main", L"shared", L"onlya", L"onlyb", L"gone"})
            queries.push_back({L"png", name, theme});
    }
    queries.push_back({kType29.c_str(), L"x", nullptr});
    return queries;
}

bool IsCode(int code)
{
    return code == DM_ECODE_OK || code == DM_ECODE_FAIL;
}

// Asks the loaded pack for every item; answers the items read whole.
int AskEverything(IDMRes& res, const std::string& what)
{
    int read = 0;
    for (const Query& q : PackQueries()) {
        SCOPED_TRACE(what + " " + Utf8(q.type) + ":" + Utf8(q.name));
        EXPECT_TRUE(IsCode(res.FindItem(q.type, q.name.c_str(), q.theme)));
        DWORD size = 0;
        int code = res.GetItemSize(q.type, q.name.c_str(), &size, q.theme);
        EXPECT_TRUE(IsCode(code));
        // A size from a damaged directory can be anything; a reader would not get the memory.
        if (code != DM_ECODE_OK || size > (1u << 24))
            continue;
        std::vector<char> buffer(size + 1);
        code = res.GetItemBuf(q.type, q.name.c_str(), buffer.data(), size, q.theme);
        EXPECT_TRUE(IsCode(code));
        if (code == DM_ECODE_OK)
            ++read;
        if (size > 0) {
            EXPECT_TRUE(IsCode(res.GetItemBuf(q.type, q.name.c_str(), buffer.data(), size - 1, q.theme)));
        }
    }
    int bytes = 0;
    EXPECT_EQ(DM_ECODE_OK, res.QueryData(&bytes, 0));
    wchar_t old[64];
    for (const wchar_t* theme : {L"b", L"a", L"default"})
        EXPECT_TRUE(IsCode(res.SetCurrentTheme(theme, old, 64)));
    return read;
}

} // namespace

TEST_F(ResZip, MutatedPacksLoadOrFailWithAResultCode)
{
    ziptest::Bytes original;
    ASSERT_TRUE(ziptest::ReadWholeFile(Fixture(L"full"), original));
    // The intact pack reads every item that has an entry: all but "missing" and, in each of
    // the three theme requests, "gone".
    ASSERT_EQ(DM_ECODE_OK, LoadFile(*pack, Fixture(L"full")));
    EXPECT_EQ((int)PackQueries().size() - 4, AskEverything(*pack, "intact"));

    std::vector<ziptest::Mutation> mutations;
    for (int seed = 1; seed <= kMutations; ++seed)
        mutations.push_back(ziptest::Mutate(original, (uint32_t)seed));

    // From memory: the mutations as resources of a copy of this executable, loaded as data.
    wchar_t self[MAX_PATH];
    ASSERT_TRUE(GetModuleFileNameW(NULL, self, MAX_PATH));
    const std::wstring host = FixtureDir() + L"\\mutations-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    ASSERT_TRUE(CopyFileW(self, host.c_str(), FALSE));
    HANDLE update = BeginUpdateResourceW(host.c_str(), FALSE);
    ASSERT_NE(nullptr, update);
    ASSERT_TRUE(UpdateResourceW(update, L"ZIP", MAKEINTRESOURCEW(kFirstMutationId - 1), 0, original.data(),
                                (DWORD)original.size()));
    for (int i = 0; i < kMutations; ++i) {
        ziptest::Bytes& bytes = mutations[i].bytes;
        // No data would ask for a removal: an empty archive stays out, and its id finds nothing.
        if (!bytes.empty()) {
            ASSERT_TRUE(UpdateResourceW(update, L"ZIP", MAKEINTRESOURCEW(kFirstMutationId + i), 0, bytes.data(),
                                        (DWORD)bytes.size()));
        }
    }
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
    HMODULE module = LoadLibraryExW(host.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, module);
    {
        RecordingPack* fromMemory = new RecordingPack;
        DMZipPackParam param = ZipResourceParam(module, kFirstMutationId - 1);
        EXPECT_EQ(DM_ECODE_OK, fromMemory->LoadResourcePack(reinterpret_cast<WPARAM>(&param), 0));
        EXPECT_EQ((int)PackQueries().size() - 4, AskEverything(*fromMemory, "intact, from memory"));
        fromMemory->Release();
    }

    const std::wstring file = FixtureDir() + L"\\mutation-" + std::to_wstring(GetCurrentProcessId()) + L".zip";
    int loaded = 0, refused = 0, itemsRead = 0;
    for (int i = 0; i < kMutations; ++i) {
        const std::string what = "seed " + std::to_string(i + 1) + ": " + mutations[i].what;
        for (bool fromFile : {true, false}) {
            RecordingPack* damaged = new RecordingPack;
            int code;
            if (fromFile) {
                ASSERT_TRUE(ziptest::WriteWholeFile(file, mutations[i].bytes));
                code = LoadFile(*damaged, file);
            } else {
                DMZipPackParam param = ZipResourceParam(module, kFirstMutationId + i);
                code = damaged->LoadResourcePack(reinterpret_cast<WPARAM>(&param), 0);
            }
            ASSERT_TRUE(IsCode(code)) << what;
            (code == DM_ECODE_OK ? loaded : refused)++;
            itemsRead += AskEverything(*damaged, what);
            damaged->Release();
        }
    }
    FreeLibrary(module);
    DeleteFileW(host.c_str());
    DeleteFileW(file.c_str());
    // Both outcomes occur, and damaged packs that load still hand out items.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(itemsRead, 0);
    printf("%d loads, %d refused, %d items read\n", loaded, refused, itemsRead);
}
