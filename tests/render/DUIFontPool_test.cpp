// The font pool: the description grammar (a table of descriptions and the fields they give),
// the cache key, one font per distinct description, the default font and its setting, and a
// pool whose render factory yields nothing.
#include <gtest/gtest.h>

#include "DMApp.h"
#include "DUIFontPool.h"
#include "TestText.h"

#include <string>

using namespace DM;

namespace {

// Every test gets a fresh application object and a fresh pool, so cached fonts, the count and a
// changed default do not carry over from one test to the next.
class FontPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new DMApp(GetModuleHandleW(nullptr));
        pool = new DUIFontPool;
        // The stock GUI font differs between machines, so its fields are read here and the
        // expectations are built from them instead of from fixed numbers.
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
    }
    // The pool goes first: it holds references to fonts made through the application's render
    // factory.
    void TearDown() override
    {
        delete pool;
        delete app;
    }

    // Parses a description that must be accepted. The structure starts filled with 0xAB, so a
    // field the parser leaves unwritten shows up as garbage and not as a plausible zero.
    LOGFONTW Parse(const wchar_t* text)
    {
        LOGFONTW lf;
        memset(&lf, 0xAB, sizeof(lf));
        EXPECT_TRUE(pool->ParseFontDescription(text, lf));
        return lf;
    }

    DMApp* app = nullptr;
    DUIFontPool* pool = nullptr;
    LOGFONTW stock = {};
};

const wchar_t kDefaultFace[] = L"\u5B8B\u4F53";

} // namespace

// Height and face are the pool's own and the same on every machine; the other fields compared come
// from the stock font.
TEST_F(FontPool, DefaultIsTheStockFontWithItsOwnHeightAndFace)
{
    const LOGFONTW& lf = pool->GetDefaultLogFont();
    EXPECT_EQ(-14, lf.lfHeight);
    EXPECT_STREQ(kDefaultFace, lf.lfFaceName);
    EXPECT_EQ(stock.lfWeight, lf.lfWeight);
    EXPECT_EQ(stock.lfCharSet, lf.lfCharSet);
    EXPECT_EQ(stock.lfQuality, lf.lfQuality);
    EXPECT_EQ(stock.lfPitchAndFamily, lf.lfPitchAndFamily);
}

// Numbers may be decimal or hexadecimal: "0x10" is 16 and becomes height -16. A charset loses its
// sign and keeps its low byte, so -134 gives 134 and 300 gives 300 - 256 = 44. In these rows a
// flag is off when its value starts with 0 ("0", "07") and on otherwise, even for "x" or no value.
// A face with no ";" behind it ends at the comma, as in "face:b,weight:300".
TEST_F(FontPool, DescriptionTable)
{
    // -1: the default's value
    struct Case {
        const wchar_t* text;
        // As -1 stands for the default here, a row cannot expect a real height of -1, which is
        // what "size:1" would ask for.
        LONG height, weight;
        int charset, italic, underline, strike;
        const wchar_t* face;  // null: the default face
    } cases[] = {
        {L"face:Arial,size:20,weight:700", -20, 700, -1, -1, -1, -1, L"arial"},
        {L"size:-20", -20, -1, -1, -1, -1, -1, nullptr},
        {L"size:0", -1, -1, -1, -1, -1, -1, nullptr},
        {L"size:abc", -1, -1, -1, -1, -1, -1, nullptr},
        {L"size:", -1, -1, -1, -1, -1, -1, nullptr},
        {L"size:0x10", -16, -1, -1, -1, -1, -1, nullptr},
        {L"weight:-700", -1, 700, -1, -1, -1, -1, nullptr},
        {L"weight:0", -1, -1, -1, -1, -1, -1, nullptr},
        {L"charset:300", -1, -1, 44, -1, -1, -1, nullptr},
        {L"charset:-134", -1, -1, 134, -1, -1, -1, nullptr},
        {L"charset:0", -1, -1, 0, -1, -1, -1, nullptr},
        {L"charset:x", -1, -1, -1, -1, -1, -1, nullptr},
        {L"underline:1", -1, -1, -1, -1, 1, -1, nullptr},
        {L"underline:x", -1, -1, -1, -1, 1, -1, nullptr},
        {L"underline:0", -1, -1, -1, -1, 0, -1, nullptr},
        {L"size:9,underline:", -9, -1, -1, -1, 1, -1, nullptr},
        {L"italic:0,strike:2", -1, -1, -1, 0, -1, 1, nullptr},
        {L"italic:07", -1, -1, -1, 0, -1, -1, nullptr},
        {L"strike:", -1, -1, -1, -1, -1, 1, nullptr},
        // a face runs to the first ";" behind it; the key it swallowed still reads its own value
        {L"face:a,size:12;weight:700", -12, 700, -1, -1, -1, -1, L"a,size:12"},
        {L"size:12;face:b,weight:300", -12, 300, -1, -1, -1, -1, L"b"},
        {L" FACE : Tahoma , SIZE : 9 ", -9, -1, -1, -1, -1, -1, L"tahoma"},
        {L"face:,size:11", -11, -1, -1, -1, -1, -1, nullptr},
        {L"no keys here", -1, -1, -1, -1, -1, -1, nullptr},
        {L"face:\u5FAE\u8F6F\u96C5\u9ED1,size:14,weight:100", -14, 100, -1, -1, -1, -1,
         L"\u5FAE\u8F6F\u96C5\u9ED1"},
        // the face field holds 31 characters and its NUL: longer faces are cut
        {L"face:abcdefghijklmnopqrstuvwxyz0123456789", -1, -1, -1, -1, -1, -1,
         L"abcdefghijklmnopqrstuvwxyz01234"},
    };
    const LOGFONTW& def = pool->GetDefaultLogFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        LOGFONTW lf = Parse(c.text);
        EXPECT_EQ(c.height == -1 ? def.lfHeight : c.height, lf.lfHeight);
        EXPECT_EQ(c.weight == -1 ? def.lfWeight : c.weight, lf.lfWeight);
        EXPECT_EQ(c.charset == -1 ? def.lfCharSet : c.charset, lf.lfCharSet);
        // A LOGFONT flag may be any non-zero byte, while the parser writes 0 or 1, so the
        // default's flag is reduced to 0 or 1 before comparing.
        EXPECT_EQ(c.italic == -1 ? (def.lfItalic ? 1 : 0) : c.italic, lf.lfItalic);
        EXPECT_EQ(c.underline == -1 ? (def.lfUnderline ? 1 : 0) : c.underline, lf.lfUnderline);
        EXPECT_EQ(c.strike == -1 ? (def.lfStrikeOut ? 1 : 0) : c.strike, lf.lfStrikeOut);
        // Faces come out in lower case, hence "arial" for "Arial" in the table.
        EXPECT_STREQ(c.face ? c.face : def.lfFaceName, lf.lfFaceName);
        // The quality is set by the parser itself and is not taken from the default, which still
        // has the stock font's quality at this point.
        EXPECT_EQ(CLEARTYPE_NATURAL_QUALITY, lf.lfQuality);
        EXPECT_EQ(def.lfWidth, lf.lfWidth);
        EXPECT_EQ(def.lfPitchAndFamily, lf.lfPitchAndFamily);
    }
}

TEST_F(FontPool, LongFaceStaysInsideTheField)
{
    // The face name is the last member of LOGFONTW, so a copy that runs past its 32 characters
    // would land in the guard words.
    struct {
        LOGFONTW lf;
        DWORD guard[4];
    } out;
    memset(&out, 0xCD, sizeof(out));
    std::wstring text = L"face:" + std::wstring(200, L'f');
    ASSERT_TRUE(pool->ParseFontDescription(text.c_str(), out.lf));
    // The comparison reads up to the NUL, so it also proves that the cut name is terminated within
    // the field.
    EXPECT_EQ(std::wstring(31, L'f'), out.lf.lfFaceName);
    for (DWORD g : out.guard)
        EXPECT_EQ(0xCDCDCDCDu, g);
    // the font is made and cached under the cut face
    IDMFont* font = pool->GetFont(text.c_str());
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(font, pool->GetFont((L"face:" + std::wstring(31, L'f')).c_str()));
}

// Null and blanks alone count as empty. Both calls refuse them and change nothing: the caller's
// structure keeps its fill pattern and the default keeps its height.
TEST_F(FontPool, EmptyDescriptionsAreNotParsed)
{
    LOGFONTW lf;
    memset(&lf, 0xAB, sizeof(lf));
    for (const wchar_t* text : {L"", L"   ", (const wchar_t*)nullptr}) {
        EXPECT_FALSE(pool->ParseFontDescription(text, lf));
        EXPECT_FALSE(pool->SetDefaultFont(text));
    }
    EXPECT_EQ((LONG)0xABABABAB, lf.lfHeight);
    EXPECT_EQ(-14, pool->GetDefaultLogFont().lfHeight);
}

// The key lists the fields in a fixed order with the face last and in lower case. The height keeps
// its sign, so -20 and 20 would be different keys.
TEST_F(FontPool, CacheKey)
{
    LOGFONTW lf = pool->GetDefaultLogFont();
    lf.lfWeight = 700;
    lf.lfCharSet = 134;
    lf.lfUnderline = 0;
    lf.lfItalic = 5;  // any non-zero flag prints as 1
    lf.lfStrikeOut = 1;
    lf.lfHeight = -20;
    wcscpy(lf.lfFaceName, L"Arial Black");
    EXPECT_STREQ(L"weight:700,charset:134,underline:0,italic:1,strike:1,size:-20,face:arial black",
                 pool->MakeFontKey(lf));
    wcscpy(lf.lfFaceName, kDefaultFace);
    lf.lfHeight = 12;  // a cell height stays positive
    lf.lfItalic = 0;
    EXPECT_EQ(std::wstring(L"weight:700,charset:134,underline:0,italic:0,strike:1,size:12,face:") + kDefaultFace,
              (const wchar_t*)pool->MakeFontKey(lf));
}

// The key is built from the parsed fields and not from the text, so order, spaces, case,
// separators and unknown words make no difference. For example 0x2bc is 700, and sizes 20 and -20
// both give height -20.
TEST_F(FontPool, SameFontForReorderedRespacedOrRecasedDescriptions)
{
    IDMFont* font = pool->GetFont(L"face:Arial,size:20,weight:700");
    ASSERT_NE(nullptr, font);
    for (const wchar_t* text : {L"weight:700,size:20,face:arial", L" Face : ARIAL ,SIZE:20 , weight:700",
                                L"size:-20;face:arial,weight:0x2bc", L"face:arial,size:20,weight:700,underline:0,junk"}) {
        EXPECT_EQ(font, pool->GetFont(text)) << Utf8(text);
    }
    EXPECT_EQ(1, pool->GetCount());
    IDMFont* found = nullptr;
    // Charset and flags are not in the first description, so their part of the key follows the
    // stock font of the machine.
    std::wstring key = L"weight:700,charset:" + std::to_wstring(stock.lfCharSet) + L",underline:" +
                       std::to_wstring(stock.lfUnderline ? 1 : 0) + L",italic:" +
                       std::to_wstring(stock.lfItalic ? 1 : 0) + L",strike:" +
                       std::to_wstring(stock.lfStrikeOut ? 1 : 0) + L",size:-20,face:arial";
    EXPECT_TRUE(pool->Lookup(DMString(key.c_str()), found));
    EXPECT_EQ(font, found);
    EXPECT_EQ(1, font->GetRefCount());  // the pool's one reference; handed out borrowed
    EXPECT_EQ(-20, font->GetLogFont()->lfHeight);
    EXPECT_EQ(700, font->GetLogFont()->lfWeight);
    EXPECT_STREQ(L"arial", font->GetFaceName());

    // A flag or another size is another font.
    EXPECT_NE(font, pool->GetFont(L"face:arial,size:20,weight:700,italic:"));
    EXPECT_NE(font, pool->GetFont(L"face:arial,size:21,weight:700"));
    EXPECT_EQ(3, pool->GetCount());
}

TEST_F(FontPool, DefaultFontUnderTheEmptyKey)
{
    IDMFont* def = pool->GetFont(L"");
    ASSERT_NE(nullptr, def);
    EXPECT_EQ(def, pool->GetFont(L"    "));
    EXPECT_EQ(def, pool->GetFont(nullptr));
    IDMFont* cached = nullptr;
    EXPECT_TRUE(pool->Lookup(DMString(L""), cached));
    EXPECT_EQ(def, cached);
    EXPECT_EQ(-14, def->GetLogFont()->lfHeight);
    EXPECT_STREQ(kDefaultFace, def->GetFaceName());
    // the same font described by its face is another entry
    IDMFont* named = pool->GetFont((std::wstring(L"face:") + kDefaultFace).c_str());
    // The default sits under the empty key, while a description that names its face gets a full
    // key, so equal looks still make two entries.
    EXPECT_NE(def, named);
    EXPECT_EQ(2, pool->GetCount());

    // Setting the default changes what later descriptions start from, not the cached fonts.
    EXPECT_TRUE(pool->SetDefaultFont(L"face:\u5FAE\u8F6F\u96C5\u9ED1,size:14,weight:100"));
    const LOGFONTW& lf = pool->GetDefaultLogFont();
    EXPECT_EQ(-14, lf.lfHeight);
    EXPECT_EQ(100, lf.lfWeight);
    EXPECT_STREQ(L"\u5FAE\u8F6F\u96C5\u9ED1", lf.lfFaceName);
    // The new default went through the parser, so unlike the initial one it has the parser's
    // quality; the charset, which was not given, stays as before.
    EXPECT_EQ(CLEARTYPE_NATURAL_QUALITY, lf.lfQuality);
    EXPECT_EQ(stock.lfCharSet, lf.lfCharSet);
    // The empty key was filled before the default changed, so it still returns the old font.
    EXPECT_EQ(def, pool->GetFont(L""));
    IDMFont* bigger = pool->GetFont(L"size:20");
    ASSERT_NE(nullptr, bigger);
    EXPECT_STREQ(L"\u5FAE\u8F6F\u96C5\u9ED1", bigger->GetFaceName());
    EXPECT_EQ(100, bigger->GetLogFont()->lfWeight);
}

// The default font is made at the first request and not with the pool, so a default set before
// that request is the one cached under the empty key.
TEST_F(FontPool, FreshPoolTakesTheNewDefaultForTheEmptyKey)
{
    ASSERT_TRUE(pool->SetDefaultFont(L"face:Tahoma,size:9"));
    IDMFont* def = pool->GetFont(L"");
    ASSERT_NE(nullptr, def);
    EXPECT_EQ(-9, def->GetLogFont()->lfHeight);
    EXPECT_STREQ(L"tahoma", def->GetFaceName());
}

// A plain TEST without the fixture, so no application object is created here. It relies on
// FontPool::TearDown having deleted the one of any earlier test. The count of 0 shows that a
// failed request leaves no null entry behind.
TEST(FontPoolAlone, NoRenderFactoryNoFontAndNothingCached)
{
    DUIFontPool pool;  // no application object: no render factory
    EXPECT_EQ(nullptr, pool.GetFont(L"size:12"));
    EXPECT_EQ(nullptr, pool.GetFont(L""));
    EXPECT_EQ(0, pool.GetCount());
}
