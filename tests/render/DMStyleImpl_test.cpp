// The control style: attribute answers, text alignment flags, the state fall-back of colours
// and fonts, skins looked up at every request, the cursor table and cursors made from skins,
// and merging, in particular of a cursor made from a skin (one handle, destroyed once).
// Fonts and skins come from a font pool and a skin pool made by the test, over a pack that
// make-style-fixtures.sh zips under the build tree. Argument 1: that directory.
#include <gtest/gtest.h>

#include "DMApp.h"
#include "DMImgListSkinImpl.h"
#include "DMResZipImpl.h"
#include "DMSmartPtrT.h"
#include "DMStyleImpl.h"
#include "DMTextFormat.h"
#include "DUIFontPool.h"
#include "DUISkinPool.h"
#include "IDMReg.h"
#include "WinTool.h"
#include "foundation/FoundationTestUtil.h"

#include <string>
#include <vector>

using namespace DM;

namespace {

DUIFontPool* g_fonts = nullptr;
DUISkinPool* g_skins = nullptr;

// The drawing flags of a style that says nothing of its alignment: centred on one line.
const UINT kDefaultAlign = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

IDMFont* PoolFont(const wchar_t* text)
{
    return g_fonts ? g_fonts->GetFont(text) : nullptr;
}

IDMSkin* PoolSkin(const wchar_t* ref)
{
    return g_skins ? g_skins->FindSkin(ref, true) : nullptr;
}

DWORD Argb(const DMColorValue& clr)
{
    return clr.ToDWORD();
}

class Style : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new DMApp(GetModuleHandleW(nullptr));
        DMRegHelperT<DMImgListSkinImpl> imglist;
        ASSERT_EQ(DM_ECODE_OK, app->Register(imglist, true));
        std::vector<std::wstring> args = wintool::ProgramArgs();
        ASSERT_EQ(1u, args.size()) << "expected the fixture directory";
        std::wstring path = wintool::WindowsPath(args[0]) + L"\\styles.zip";
        ASSERT_NO_FATAL_FAILURE(testutil::LoadZipPack(app, testutil::ZipFileParam(path.c_str())));

        g_fonts = new DUIFontPool;
        g_skins = new DUISkinPool;
        AddSkins(L"<skin><imglist id=\"cross\" src=\"png:cross\"/>"
                 L"<imglist id=\"strip\" src=\"png:strip\" states=\"3\"/></skin>");
        AddSkins(L"<skin name=\"more\"><imglist id=\"onlymore\" src=\"png:strip\"/></skin>");
        DMStyleImpl::SetFontFinder(PoolFont);
        DMStyleImpl::SetSkinFinder(PoolSkin);
    }
    void TearDown() override
    {
        DMStyleImpl::SetFontFinder(nullptr);
        DMStyleImpl::SetSkinFinder(nullptr);
        delete g_skins;
        g_skins = nullptr;
        delete g_fonts;
        g_fonts = nullptr;
        delete app;
    }

    void AddSkins(const wchar_t* xml)
    {
        DMXmlDocument doc;
        std::string utf8 = Utf8(xml);
        ASSERT_TRUE(doc.LoadFromBuffer(utf8.data(), utf8.size()));
        ASSERT_EQ(DM_ECODE_OK, g_skins->AddSkinsFromXml(doc.FirstChild()));
    }

    // A new style configured as from XML, attribute by attribute.
    DMSmartPtrT<DMStyleImpl> Make(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attrs)
    {
        DMSmartPtrT<DMStyleImpl> style(new DMStyleImpl);
        for (const auto& a : attrs)
            style->SetAttribute(a.first, a.second, true);
        return style;
    }

    UINT Align(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attrs)
    {
        UINT format = 0xDEAD;
        EXPECT_EQ(DM_ECODE_OK, Make(attrs)->GetTextAlign(&format));
        return format;
    }

    DMApp* app = nullptr;
};

// The hot spot of a cursor, or (-1, -1) when the handle is no cursor (any more).
POINT HotSpot(HCURSOR cursor)
{
    ICONINFO info = {};
    if (!cursor || !GetIconInfo(cursor, &info))
        return POINT{-1, -1};
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return POINT{(LONG)info.xHotspot, (LONG)info.yHotspot};
}

} // namespace

TEST_F(Style, IdentityAndDefaults)
{
    DMSmartPtrT<DMStyleImpl> style = Make({});
    EXPECT_STREQ(L"style", style->GetClassName());
    EXPECT_EQ(REGTYPE_STYLE, style->GetRegType());
    EXPECT_TRUE(style->IsClass(L"STYLE"));
    EXPECT_TRUE(style->IsClass(L"idmstyle"));
    EXPECT_FALSE(style->IsClass(L"imglist"));
    EXPECT_FALSE(style->IsClass(nullptr));

    DMColorValue clr;
    style->GetTextColor(0, &clr);
    EXPECT_EQ(0xFF000000u, Argb(clr));
    style->GetBgColor(0, &clr);
    EXPECT_EQ(DMCLR_UNSET, Argb(clr));
    style->GetNcColor(3, &clr);
    EXPECT_EQ(DMCLR_UNSET, Argb(clr));
    BYTE alpha = 0;
    style->GetAlpha(&alpha);
    EXPECT_EQ(255, alpha);
    RECT rc = {1, 1, 1, 1};
    EXPECT_EQ(DM_ECODE_OK, style->GetNcMargin(&rc));
    EXPECT_TRUE(rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0);
    EXPECT_EQ(DM_ECODE_FAIL, style->GetNcMargin(nullptr));
    int states = 0;
    style->GetTextStates(&states);
    EXPECT_EQ(1, states);
    style->GetBgStates(&states);
    EXPECT_EQ(1, states);
    // State 0 holds the pool's default font, with a reference of the style's own.
    IDMFont* font = nullptr;
    ASSERT_EQ(DM_ECODE_OK, style->GetTextFont(0, &font));
    EXPECT_EQ(g_fonts->GetFont(L""), font);
    font->Release();
    HCURSOR cursor = nullptr;
    EXPECT_EQ(DM_ECODE_OK, style->GetCursor(&cursor));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), cursor);
}

TEST_F(Style, AttributeAnswers)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        bool loading;
        int code;
    } cases[] = {
        {L"id", L"s1", false, DM_ECODE_OK},
        {L"ID", L"s1", true, DM_ECODE_OK},
        {L"skin", L"strip", true, DM_ECODE_OK},
        {L"skin", L"strip", false, DM_ECODE_ATTR_REPAINT},
        {L"NcSkin", L"strip", true, DM_ECODE_OK},
        {L"ncskin", L"strip", false, DM_ECODE_ATTR_REPAINT},
        {L"ncmargin", L"1,2,3,4", true, DM_ECODE_OK},
        {L"ncmargin", L"1,2,3,4", false, DM_ECODE_ATTR_REPAINT},
        {L"cursor", L"hand", false, DM_ECODE_OK},
        {L"cursor", L"no-such-skin", true, DM_ECODE_FAIL},
        {L"clrbgpush", L"#ff000080", true, DM_ECODE_ATTR_REPAINT},
        {L"CLRNCNOACTIVE", L"#ff000080", false, DM_ECODE_ATTR_REPAINT},
        {L"clrtextdisable", L"not a colour at all", true, DM_ECODE_ATTR_REPAINT},
        {L"alpha", L"12", true, DM_ECODE_ATTR_REPAINT},
        {L"fonthover", L"size:20", true, DM_ECODE_ATTR_REPAINT},
        {L"textmode", L"5", true, DM_ECODE_ATTR_REPAINT},
        {L"align", L"justify", true, DM_ECODE_ATTR_REPAINT},
        {L"valign", L"top", true, DM_ECODE_ATTR_REPAINT},
        {L"bdot", L"1", true, DM_ECODE_ATTR_REPAINT},
        {L"pos", L"0,0,10,10", true, DM_ECODE_FAIL},
        {L"", L"x", true, DM_ECODE_FAIL},
    };
    for (const Case& c : cases) {
        DMSmartPtrT<DMStyleImpl> style(new DMStyleImpl);
        EXPECT_EQ(c.code, style->SetAttribute(c.name, c.value, c.loading))
            << Utf8(c.name) << "=" << Utf8(c.value);
    }
}

TEST_F(Style, TextAlignFlags)
{
    EXPECT_EQ(kDefaultAlign, Align({}));
    EXPECT_EQ(UINT(DT_LEFT | DT_TOP), Align({{L"align", L"left"}, {L"valign", L"top"}}));
    EXPECT_EQ(UINT(DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM | DT_RIGHT),
              Align({{L"bdot", L"1"}, {L"valign", L"bottom"}, {L"align", L"right"}}));
    EXPECT_EQ(DT_END_ELLIPSIS | kDefaultAlign, Align({{L"bdot", L"yes"}}));
    EXPECT_EQ(UINT(DT_SINGLELINE | DT_VCENTER | DT_LEFT), Align({{L"align", L"left"}, {L"valign", L"middle"}}));
    EXPECT_EQ(UINT(DT_TOP | DT_CENTER), Align({{L"valign", L"top"}, {L"align", L"center"}}));
    // A text mode wins whatever the other three say.
    EXPECT_EQ(UINT(DT_WORDBREAK), Align({{L"textmode", L"0x10"}, {L"align", L"right"}, {L"bdot", L"1"}}));
    // Unknown words leave the alignment as it was; the listed words match in any case.
    EXPECT_EQ(UINT(DT_SINGLELINE | DT_VCENTER | DT_RIGHT), Align({{L"align", L"right"}, {L"align", L"justify"}}));
    EXPECT_EQ(kDefaultAlign, Align({{L"valign", L"centre"}, {L"align", L""}}));
    EXPECT_EQ(UINT(DT_LEFT | DT_TOP), Align({{L"align", L"LEFT"}, {L"valign", L"Top"}}));
    EXPECT_EQ(DM_ECODE_FAIL, Make({})->GetTextAlign(nullptr));
}

// A text mode keeps only the flags the toolkit supports, with at most one ellipsis; what is
// left of it wins as above, and nothing left means the alignment attributes apply.
TEST_F(Style, TextModeKeepsTheSupportedFlagsAndOneEllipsis)
{
    struct Case
    {
        const wchar_t* mode;
        UINT format;
    } cases[] = {
        {L"0x18025", DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER},   // DT_MODIFYSTRING dropped
        {L"0xC025", DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER},    // end ellipsis over path
        {L"0x4C001", DT_END_ELLIPSIS | DT_CENTER},                               // over both others
        {L"0x44010", DT_PATH_ELLIPSIS | DT_WORDBREAK},                           // path over word
        {L"0x40000", DT_WORD_ELLIPSIS},
        {L"0x425", DT_SINGLELINE | DT_VCENTER | DT_CENTER},                      // DT_CALCRECT dropped
        {L"0x2A0A", DT_EDITCONTROL | DT_NOPREFIX | DT_EXTERNALLEADING | DT_BOTTOM | DT_RIGHT},
        {L"-3", DMTEXTMODE_MASK & ~(DT_RIGHT | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)},
        {L"0x10000", kDefaultAlign},  // nothing supported: the default alignment
        {L"0x80", kDefaultAlign},     // DT_TABSTOP alone
        {L"0x201000", kDefaultAlign}, // DT_PREFIXONLY and DT_INTERNAL
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.format, Align({{L"textmode", c.mode}})) << Utf8(c.mode);
}

TEST_F(Style, ColoursFallBackToStateZero)
{
    typedef int (IDMStyle::*Getter)(UINT, DMColorValue*);
    struct Family {
        const wchar_t* prefix;
        Getter get;
    } families[] = {
        {L"clrbg", &IDMStyle::GetBgColor},
        {L"clrnc", &IDMStyle::GetNcColor},
        {L"clrtext", &IDMStyle::GetTextColor},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(Utf8(f.prefix));
        std::wstring normal = f.prefix, hover = normal + L"hover", push = normal + L"push";
        // Only hover set: every other state (also beyond 4, and "negative") is state 0's.
        DMSmartPtrT<DMStyleImpl> style = Make({{normal.c_str(), L"#10203040"}, {hover.c_str(), L"#a0b0c0d0"}});
        IDMStyle* s = style.get();
        const UINT states[] = {0, 1, 2, 3, 4, 5, 100, (UINT)-1};
        const DWORD want[] = {0x40102030, 0xD0A0B0C0, 0x40102030, 0x40102030, 0x40102030,
                              0x40102030, 0x40102030, 0x40102030};
        for (int i = 0; i < 8; ++i) {
            DMColorValue clr(0x12345678);
            EXPECT_EQ(DM_ECODE_OK, (s->*f.get)(states[i], &clr));
            EXPECT_EQ(want[i], Argb(clr)) << "state " << (int)states[i];
        }
        // States beyond 4 are state 0, not the last state.
        std::wstring noactive = normal + L"noactive";
        style = Make({{normal.c_str(), L"#10203040"}, {noactive.c_str(), L"#55555555"}});
        for (UINT state : {5u, 0x7FFFFFFFu, (UINT)-1, (UINT)-5}) {
            DMColorValue clr;
            (style.get()->*f.get)(state, &clr);
            EXPECT_EQ(0x40102030u, Argb(clr)) << "state " << state;
        }
        // A state given exactly the unset colour counts as not given.
        style = Make({{normal.c_str(), L"#01020304"}, {push.c_str(), L"#ffffff00"}});
        DMColorValue clr;
        (style.get()->*f.get)(2, &clr);
        EXPECT_EQ(0x04010203u, Argb(clr));
        EXPECT_EQ(DM_ECODE_FAIL, (style.get()->*f.get)(0, nullptr));
    }
    // Without a state-0 colour the unset colour is the answer: the caller decides.
    DMColorValue clr;
    Make({{L"clrbghover", L"#ff0000ff"}})->GetBgColor(3, &clr);
    EXPECT_EQ(DMCLR_UNSET, Argb(clr));
}

TEST_F(Style, StateCountsTakeTheLargerFamily)
{
    struct Case {
        std::vector<std::pair<const wchar_t*, const wchar_t*>> attrs;
        int bgStates;
        int textStates;
    } cases[] = {
        {{{L"clrbghover", L"#ff0000ff"}}, 2, 1},
        {{{L"clrbghover", L"#ff0000ff"}, {L"clrncpush", L"#ff0000ff"}, {L"clrncdisable", L"#00ff00ff"}}, 3, 1},
        {{{L"clrbg", L"#ff0000ff"}, {L"clrnc", L"#ff0000ff"}}, 1, 1},
        {{{L"fonthover", L"size:20"}}, 1, 2},
        {{{L"clrtexthover", L"#ff0000ff"}, {L"clrtextnoactive", L"#ff0000ff"}, {L"fontpush", L"size:9"}}, 1, 3},
        {{{L"clrtextpush", L"#ffffff00"}}, 1, 1},
    };
    for (const Case& c : cases) {
        DMSmartPtrT<DMStyleImpl> style(new DMStyleImpl);
        for (const auto& a : c.attrs)
            style->SetAttribute(a.first, a.second, true);
        int bg = 0, text = 0;
        style->GetBgStates(&bg);
        style->GetTextStates(&text);
        EXPECT_EQ(c.bgStates, bg) << Utf8(c.attrs[0].first);
        EXPECT_EQ(c.textStates, text) << Utf8(c.attrs[0].first);
    }
}

TEST_F(Style, FontsFallBackToStateZeroAndHoldReferences)
{
    IDMFont* hoverFont = g_fonts->GetFont(L"face:arial,size:20");
    ASSERT_NE(nullptr, hoverFont);
    long before = hoverFont->GetRefCount();
    {
        DMSmartPtrT<DMStyleImpl> style = Make({{L"fonthover", L"size:20, face:Arial"}});
        EXPECT_EQ(before + 1, hoverFont->GetRefCount());
        int states = 0;
        style->GetTextStates(&states);
        EXPECT_EQ(2, states);

        IDMFont* font = nullptr;
        ASSERT_EQ(DM_ECODE_OK, style->GetTextFont(1, &font));
        EXPECT_EQ(hoverFont, font);
        EXPECT_EQ(before + 2, hoverFont->GetRefCount());
        font->Release();
        for (UINT state : {0u, 2u, 3u, 4u, 9u}) {
            ASSERT_EQ(DM_ECODE_OK, style->GetTextFont(state, &font));
            EXPECT_EQ(g_fonts->GetFont(L""), font) << state;
            font->Release();
        }
        EXPECT_EQ(DM_ECODE_FAIL, style->GetTextFont(0, nullptr));

        // A new description replaces the state's font and drops the old reference.
        style->SetAttribute(L"fonthover", L"size:9", false);
        EXPECT_EQ(before, hoverFont->GetRefCount());
        ASSERT_EQ(DM_ECODE_OK, style->GetTextFont(1, &font));
        EXPECT_EQ(g_fonts->GetFont(L"size:9"), font);
        font->Release();
        style->SetAttribute(L"fonthover", L"size:20,face:arial", false);
    }
    // The style's references go with it.
    EXPECT_EQ(before, hoverFont->GetRefCount());

    // Without a font pool state 0 has no font, and every state fails.
    DMStyleImpl::SetFontFinder(nullptr);
    DMSmartPtrT<DMStyleImpl> bare = Make({});
    IDMFont* font = reinterpret_cast<IDMFont*>(1);
    EXPECT_EQ(DM_ECODE_FAIL, bare->GetTextFont(2, &font));
    EXPECT_EQ(nullptr, font);
}

TEST_F(Style, SkinsAreLookedUpAtEveryRequest)
{
    DMSmartPtrT<DMStyleImpl> style = Make({{L"skin", L" st rip "}, {L"ncskin", L"later"}});
    IDMSkin* strip = g_skins->FindSkin(L"strip");
    ASSERT_NE(nullptr, strip);
    long before = strip->GetRefCount();
    IDMSkin* skin = nullptr;
    ASSERT_EQ(DM_ECODE_OK, style->GetBgSkin(&skin));
    EXPECT_EQ(strip, skin);
    EXPECT_EQ(before + 1, strip->GetRefCount());
    skin->Release();

    // Not found fails each time, until a pool holds it.
    EXPECT_EQ(DM_ECODE_FAIL, style->GetNcSkin(&skin));
    EXPECT_EQ(DM_ECODE_FAIL, style->GetNcSkin(&skin));
    AddSkins(L"<skin name=\"late\"><imglist id=\"later\" src=\"png:cross\"/></skin>");
    ASSERT_EQ(DM_ECODE_OK, style->GetNcSkin(&skin));
    EXPECT_EQ(g_skins->FindSkin(L"late:later"), skin);
    skin->Release();

    // A pool name and an id; a pool that lacks the id is searched past.
    EXPECT_EQ(DM_ECODE_OK, Make({{L"skin", L"more:onlymore"}})->GetBgSkin(&skin));
    skin->Release();
    EXPECT_EQ(DM_ECODE_OK, Make({{L"skin", L"nopool:strip"}})->GetBgSkin(&skin));
    EXPECT_EQ(strip, skin);
    skin->Release();
    EXPECT_EQ(DM_ECODE_FAIL, Make({{L"skin", L"a:b:c"}})->GetBgSkin(&skin));
    EXPECT_EQ(DM_ECODE_FAIL, Make({})->GetBgSkin(&skin));
    EXPECT_EQ(DM_ECODE_FAIL, style->GetBgSkin(nullptr));
}

TEST_F(Style, CursorTable)
{
    const struct {
        const wchar_t* name;
        LPCWSTR id;
    } table[] = {
        {L"arrow", IDC_ARROW},   {L"ibeam", IDC_IBEAM},       {L"wait", IDC_WAIT},
        {L"cross", IDC_CROSS},   {L"uparrow", IDC_UPARROW},   {L"size", IDC_SIZE},
        {L"sizenwse", IDC_SIZENWSE}, {L"sizenesw", IDC_SIZENESW}, {L"sizewe", IDC_SIZEWE},
        {L"sizens", IDC_SIZENS}, {L"sizeall", IDC_SIZEALL},   {L"no", IDC_NO},
        {L"hand", IDC_HAND},     {L"help", IDC_HELP},
    };
    for (const auto& row : table) {
        DMSmartPtrT<DMStyleImpl> style(new DMStyleImpl);
        // "arrow" on a new style changes nothing and succeeds all the same.
        EXPECT_EQ(DM_ECODE_OK, style->SetAttribute(L"cursor", row.name, true)) << Utf8(row.name);
        HCURSOR cursor = nullptr;
        EXPECT_EQ(DM_ECODE_OK, style->GetCursor(&cursor));
        EXPECT_EQ(LoadCursorW(nullptr, row.id), cursor) << Utf8(row.name);
    }
    // A system name wins over a skin of the same id ("cross" is both here).
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    for (const wchar_t* spelling : {L"HAND", L"Hand", L" hand ", L"h a n d", L"hAnD  "}) {
        DMSmartPtrT<DMStyleImpl> style = Make({{L"cursor", spelling}});
        HCURSOR cursor = nullptr;
        EXPECT_EQ(DM_ECODE_OK, style->GetCursor(&cursor));
        EXPECT_EQ(hand, cursor) << Utf8(spelling);
    }
    EXPECT_EQ(DM_ECODE_FAIL, Make({})->GetCursor(nullptr));
}

TEST_F(Style, CursorFromASkinHasItsHotSpotInTheMiddle)
{
    DMSmartPtrT<DMStyleImpl> style(new DMStyleImpl);
    // "cross" is a system name; the skin pool's pool name makes the reference a skin.
    AddSkins(L"<skin name=\"cur\"><imglist id=\"pointer\" src=\"png:cross\"/></skin>");
    EXPECT_EQ(DM_ECODE_OK, style->SetAttribute(L"cursor", L"cur:pointer", true));
    HCURSOR cursor = nullptr;
    ASSERT_EQ(DM_ECODE_OK, style->GetCursor(&cursor));
    POINT hot = HotSpot(cursor);
    EXPECT_EQ(16, hot.x);
    EXPECT_EQ(16, hot.y);
    // The same name again changes nothing: the handle stays.
    EXPECT_EQ(DM_ECODE_OK, style->SetAttribute(L"cursor", L"CUR:POINTER", false));
    HCURSOR again = nullptr;
    style->GetCursor(&again);
    EXPECT_EQ(cursor, again);

    // A strip of 240 x 21 makes one cursor of the whole bitmap: hot spot (120, 10).
    DMSmartPtrT<DMStyleImpl> wide = Make({{L"cursor", L"strip"}});
    HCURSOR stripCursor = nullptr;
    ASSERT_EQ(DM_ECODE_OK, wide->GetCursor(&stripCursor));
    hot = HotSpot(stripCursor);
    EXPECT_EQ(120, hot.x);
    EXPECT_EQ(10, hot.y);

    // Replacing a cursor made from a skin destroys it; a skin that does not exist leaves none.
    EXPECT_EQ(DM_ECODE_FAIL, style->SetAttribute(L"cursor", L"nosuchskin", false));
    EXPECT_EQ(-1, HotSpot(cursor).x) << "the old cursor is destroyed";
    HCURSOR none = reinterpret_cast<HCURSOR>(1);
    EXPECT_EQ(DM_ECODE_FAIL, style->GetCursor(&none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(DM_ECODE_FAIL, Make({{L"cursor", L""}})->GetCursor(&none));
}

TEST_F(Style, AlphaKeepsTheLowEightBits)
{
    const struct {
        const wchar_t* value;
        int alpha;
    } cases[] = {{L"300", 44}, {L"0x80", 128}, {L"0", 0}, {L"-1", 255}, {L"abc", 255}, {L"", 255}};
    for (const auto& c : cases) {
        BYTE alpha = 7;
        Make({{L"alpha", c.value}})->GetAlpha(&alpha);
        EXPECT_EQ(c.alpha, alpha) << Utf8(c.value);
    }
}

TEST_F(Style, IdAndNcMargin)
{
    DMSmartPtrT<DMStyleImpl> style = Make({{L"id", L"abc"}, {L"ncmargin", L"1,2,3,4"}, {L"ncmargin", L"9,9"}});
    wchar_t buffer[8];
    wmemset(buffer, L'#', 8);
    EXPECT_EQ(DM_ECODE_SMALLBUF, style->GetId(buffer, 3));
    EXPECT_EQ(L'#', buffer[0]);
    EXPECT_EQ(DM_ECODE_OK, style->GetId(buffer, 8));
    EXPECT_STREQ(L"abc", buffer);
    EXPECT_EQ(L'\0', buffer[7]) << "the whole buffer is cleared";
    EXPECT_EQ(DM_ECODE_FAIL, style->GetId(nullptr, 8));
    EXPECT_EQ(DM_ECODE_FAIL, style->GetId(buffer, 0));
    EXPECT_EQ(DM_ECODE_FAIL, Make({})->GetId(buffer, 8));
    RECT rc = {};
    style->GetNcMargin(&rc);
    EXPECT_TRUE(rc.left == 1 && rc.top == 2 && rc.right == 3 && rc.bottom == 4) << "a bad value keeps the old";
}

TEST_F(Style, MergeFillsOnlyWhatTheTargetLeftUnset)
{
    DMSmartPtrT<DMStyleImpl> source = Make({
        {L"clrbg", L"#010101ff"}, {L"clrbghover", L"#020202ff"}, {L"clrnc", L"#030303ff"},
        {L"ncmargin", L"1,1,1,1"}, {L"font", L"size:30"}, {L"fontpush", L"size:31"},
        {L"clrtext", L"#040404ff"}, {L"clrtexthover", L"#050505ff"}, {L"skin", L"strip"},
        {L"ncskin", L"cross"}, {L"cursor", L"hand"}, {L"alpha", L"100"}, {L"align", L"left"},
        {L"valign", L"bottom"}, {L"bdot", L"1"}, {L"textmode", L"0"}});
    DMSmartPtrT<DMStyleImpl> target = Make({
        {L"clrbghover", L"#0a0a0aff"}, {L"clrtext", L"#0b0b0bff"}, {L"skin", L"onlymore"},
        {L"cursor", L"ibeam"}, {L"alpha", L"200"}, {L"fonthover", L"size:40"}});
    EXPECT_EQ(DM_ECODE_OK, source->MergeInto(target.get()));

    DMColorValue clr;
    target->GetBgColor(0, &clr);
    EXPECT_EQ(0xFF010101u, Argb(clr));
    target->GetBgColor(1, &clr);
    EXPECT_EQ(0xFF0A0A0Au, Argb(clr)) << "set in the target";
    target->GetNcColor(0, &clr);
    EXPECT_EQ(0xFF030303u, Argb(clr));
    target->GetTextColor(0, &clr);
    EXPECT_EQ(0xFF0B0B0Bu, Argb(clr)) << "set in the target";
    target->GetTextColor(1, &clr);
    EXPECT_EQ(0xFF050505u, Argb(clr));
    RECT rc = {};
    target->GetNcMargin(&rc);
    EXPECT_EQ(1, rc.left);

    IDMFont* font = nullptr;
    target->GetTextFont(0, &font);
    EXPECT_EQ(g_fonts->GetFont(L"size:30"), font) << "the target held the default font";
    font->Release();
    target->GetTextFont(1, &font);
    EXPECT_EQ(g_fonts->GetFont(L"size:40"), font);
    font->Release();
    target->GetTextFont(2, &font);
    EXPECT_EQ(g_fonts->GetFont(L"size:31"), font);
    font->Release();

    IDMSkin* skin = nullptr;
    target->GetBgSkin(&skin);
    EXPECT_EQ(g_skins->FindSkin(L"onlymore"), skin);
    skin->Release();
    target->GetNcSkin(&skin);
    EXPECT_EQ(g_skins->FindSkin(L"cross"), skin);
    skin->Release();
    HCURSOR cursor = nullptr;
    target->GetCursor(&cursor);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_IBEAM), cursor) << "the target named its own cursor";
    BYTE alpha = 0;
    target->GetAlpha(&alpha);
    EXPECT_EQ(200, alpha);
    UINT format = 0;
    target->GetTextAlign(&format);
    EXPECT_EQ(0x8028u, format);

    // An untouched target takes the cursor; nothing merges into nothing or into itself.
    DMSmartPtrT<DMStyleImpl> plain = Make({});
    source->MergeInto(plain.get());
    plain->GetCursor(&cursor);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), cursor);
    EXPECT_EQ(DM_ECODE_FAIL, source->MergeInto(nullptr));
    EXPECT_EQ(DM_ECODE_OK, source->MergeInto(source.get()));
    source->GetTextFont(0, &font);
    EXPECT_EQ(g_fonts->GetFont(L"size:30"), font);
    font->Release();
}

// Two styles that share a cursor made from a skin: whichever goes first, the other's cursor
// stays usable, and the handle is destroyed with the last of them.
TEST_F(Style, MergedSkinCursorIsDestroyedOnceWithTheLastStyle)
{
    for (bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst ? "source released first" : "target released first");
        DMStyleImpl* source = new DMStyleImpl;
        ASSERT_EQ(DM_ECODE_OK, source->SetAttribute(L"cursor", L"strip", true));
        DMStyleImpl* target = new DMStyleImpl;
        ASSERT_EQ(DM_ECODE_OK, source->MergeInto(target));
        HCURSOR mine = nullptr, theirs = nullptr;
        source->GetCursor(&mine);
        target->GetCursor(&theirs);
        ASSERT_EQ(mine, theirs);
        ASSERT_EQ(120, HotSpot(mine).x);

        DMStyleImpl* first = sourceFirst ? source : target;
        DMStyleImpl* second = sourceFirst ? target : source;
        first->Release();
        EXPECT_EQ(120, HotSpot(mine).x) << "still alive for the other style";
        HCURSOR left = nullptr;
        EXPECT_EQ(DM_ECODE_OK, second->GetCursor(&left));
        EXPECT_EQ(mine, left);
        second->Release();
        EXPECT_EQ(-1, HotSpot(mine).x) << "destroyed with the last style";
    }

    // The target replacing its shared cursor leaves the source's alive.
    DMSmartPtrT<DMStyleImpl> source = Make({{L"cursor", L"strip"}});
    DMSmartPtrT<DMStyleImpl> target = Make({});
    source->MergeInto(target.get());
    HCURSOR shared = nullptr;
    source->GetCursor(&shared);
    target->SetAttribute(L"cursor", L"wait", false);
    EXPECT_EQ(120, HotSpot(shared).x);
    // A target that names a cursor of its own keeps it.
    DMSmartPtrT<DMStyleImpl> own = Make({{L"cursor", L"cur2:pointer"}});
    source->MergeInto(own.get());
    HCURSOR ownCursor = nullptr;
    EXPECT_EQ(DM_ECODE_FAIL, own->GetCursor(&ownCursor)) << "no such skin: no cursor, and none merged";
}
