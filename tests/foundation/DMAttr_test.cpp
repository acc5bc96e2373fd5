// Attribute-name groups, the colour value, and the global parsing functions that reach the
// installed parser.
#include <gtest/gtest.h>

#include "DMAttributeImpl.h"

using namespace DM;

namespace {

// Checks how attribute names are cut from their typed identifiers and compared with XML names, how
// a colour is laid out and scaled, and how the global AttrParse functions reach a parser. Those
// functions forward to one globally installed parser, so the tests swap it through ParserScope,
// which puts the previous one back when the block ends. They run once with no parser, once with
// the standard one and once with FixedParser, whose constant answers show that the call arrived.
DMATTR_GROUP(DMTestWidgetAttr, INT_height, bool_bvisible, COLOR_clrbg, STRING_a_b, XMLNODE_Skin)

// compile-time values
static_assert(MakeAttrName(L"any", L"INT_height")[0] == L'h', "behind the first underscore");
// A split at the last underscore would leave "b" here; the expected text is "a_b".
static_assert(DMTestWidgetAttr::STRING_a_b[0] == L'a' && DMTestWidgetAttr::STRING_a_b[1] == L'_',
              "only the first underscore separates the type");

} // namespace

TEST(DMAttrNames, ValueIsTheTextBehindTheFirstUnderscore)
{
    EXPECT_STREQ(DMTestWidgetAttr::INT_height, L"height");
    EXPECT_STREQ(DMTestWidgetAttr::bool_bvisible, L"bvisible");
    EXPECT_STREQ(DMTestWidgetAttr::COLOR_clrbg, L"clrbg");
    EXPECT_STREQ(DMTestWidgetAttr::STRING_a_b, L"a_b");
    // The name keeps the letter case of its identifier; ignoring case is left to IsAttrName.
    EXPECT_STREQ(DMTestWidgetAttr::XMLNODE_Skin, L"Skin");
    EXPECT_STREQ(DMTestWidgetAttr::kGroupName, L"DMTestWidgetAttr");
    EXPECT_STREQ(MakeAttrName(nullptr, L"SIZE_initsize"), L"initsize"); // the group is not used

    EXPECT_STREQ(DMGlobalAttr::XMLNODE_global, L"global");
    EXPECT_STREQ(DMGlobalAttr::XMLATTR_font, L"font");
    EXPECT_STREQ(DMGlobalAttr::XMLNODE_skin, L"skin");
    EXPECT_STREQ(DMGlobalAttr::XMLNODE_style, L"style");
}

TEST(DMAttrNames, XmlNamesMatchIgnoringAsciiCase)
{
    EXPECT_TRUE(IsAttrName(L"HEIGHT", DMTestWidgetAttr::INT_height));
    EXPECT_TRUE(IsAttrName(L"Height", DMTestWidgetAttr::INT_height));
    EXPECT_TRUE(IsAttrName(L"skin", DMTestWidgetAttr::XMLNODE_Skin));
    EXPECT_FALSE(IsAttrName(L"heights", DMTestWidgetAttr::INT_height));
    // The type prefix is not part of the name, so the full identifier does not match.
    EXPECT_FALSE(IsAttrName(L"INT_height", DMTestWidgetAttr::INT_height));
    EXPECT_FALSE(IsAttrName(nullptr, DMTestWidgetAttr::INT_height));
    EXPECT_FALSE(IsAttrName(L"\u00C9t\u00E9", L"\u00E9t\u00E9")); // non-ASCII letters do not fold
}

TEST(DMColorValue, WordLayoutAndConversions)
{
    // The default is opaque black, not a fully transparent zero.
    EXPECT_EQ(DMColorValue().ToDWORD(), 0xFF000000u);

    DMColorValue c(0xFF102030);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&c);
    EXPECT_EQ(bytes[0], 0x30); // blue
    EXPECT_EQ(bytes[1], 0x20); // green
    EXPECT_EQ(bytes[2], 0x10); // red
    EXPECT_EQ(bytes[3], 0xFF); // alpha
    // COLORREF has no alpha and keeps red in the lowest byte, so the value is 0x00302010.
    EXPECT_EQ(c.ToCOLORREF(), RGB(0x10, 0x20, 0x30));

    c.SetRGBA(1, 2, 3, 4);
    EXPECT_EQ(c.ToDWORD(), 0x04010203u);
}

TEST(DMColorValue, ApplyAlphaScalesEveryChannelTruncating)
{
    // Each channel becomes channel * alpha / 255 with the fraction dropped. In the last row 0x80 *
    // 127 / 255 is 63.75 and gives 0x3F, where rounding would give 0x40; a channel of 1 falls to
    // 0.
    struct { DWORD argb; BYTE alpha; DWORD expected; } cases[] = {
        {0xFF804020, 128, 0x80402010},
        {0xFF804020, 255, 0xFF804020},
        {0xFFFFFFFF, 0, 0x00000000},
        {0x80FF0101, 127, 0x3F7F0000},
    };
    for (auto& t : cases) {
        DMColorValue c(t.argb);
        c.ApplyAlpha(t.alpha);
        EXPECT_EQ(c.ToDWORD(), t.expected) << std::hex << t.argb << " x " << std::dec << (int)t.alpha;
    }
}

namespace {

// Answers every request with fixed values and counts the calls.
class FixedParser : public DMAttributeImpl
{
public:
    int calls = 0;
    // The answers differ from one function to the next, so a call forwarded to the wrong one would
    // show up in the values.
    int ParseInt(const wchar_t*, int* out) override { ++calls; *out = 11; return DM_ECODE_OK; }
    int ParseBool(const wchar_t*, bool* out) override { ++calls; *out = true; return DM_ECODE_OK; }
    int ParseColor(const wchar_t*, DMColorValue* out) override { ++calls; *out = 0x01020304; return DM_ECODE_OK; }
    int ParseSize(const wchar_t*, SIZE* out) override { ++calls; out->cx = 5; out->cy = 6; return DM_ECODE_OK; }
    int ParsePoint(const wchar_t*, POINT* out) override { ++calls; out->x = 7; out->y = 8; return DM_ECODE_OK; }
    int ParseRect(const wchar_t*, RECT* out) override { ++calls; SetRect(out, 1, 2, 3, 4); return DM_ECODE_OK; }
};

class ParserScope
{
public:
    // The old parser is saved in the initializer list, before the body replaces it. The scope does
    // not own either parser, so both must outlive it.
    explicit ParserScope(IDMAttribute* parser) : m_old(GetAttrParser()) { SetAttrParser(parser); }
    ~ParserScope() { SetAttrParser(m_old); }

private:
    IDMAttribute* m_old;
};

} // namespace

TEST(AttrParse, WithoutAnInstalledParserFailsAndLeavesTheOutputs)
{
    ParserScope scope(nullptr);
    // The starting values differ from what the texts below would parse to, so any write to an
    // output is noticed.
    int n = 3;
    bool b = false;
    DMColorValue clr(0x11223344);
    SIZE size = {1, 2};
    POINT pt = {3, 4};
    RECT rc = {5, 6, 7, 8};
    EXPECT_EQ(AttrParseInt(L"10", &n), DM_ECODE_FAIL);
    EXPECT_EQ(AttrParseBool(L"yes", &b), DM_ECODE_FAIL);
    EXPECT_EQ(AttrParseColor(L"white", &clr), DM_ECODE_FAIL);
    EXPECT_EQ(AttrParseSize(L"1,1", &size), DM_ECODE_FAIL);
    EXPECT_EQ(AttrParsePoint(L"1,1", &pt), DM_ECODE_FAIL);
    EXPECT_EQ(AttrParseRect(L"1,1,1,1", &rc), DM_ECODE_FAIL);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(b);
    EXPECT_EQ(clr.ToDWORD(), 0x11223344u);
    EXPECT_EQ(size.cx, 1);
    EXPECT_EQ(pt.y, 4);
    EXPECT_EQ(rc.bottom, 8);
}

TEST(AttrParse, ForwardsToWhicheverParserIsInstalled)
{
    // Both parsers live outside the blocks, so neither is destroyed while it is still installed.
    DMAttributeImpl standard;
    FixedParser fixed;
    {
        ParserScope scope(&standard);
        EXPECT_EQ(GetAttrParser(), &standard);
        int n = 0;
        EXPECT_EQ(AttrParseInt(L"0x20", &n), DM_ECODE_OK);
        EXPECT_EQ(n, 32);
        DMColorValue clr;
        EXPECT_EQ(AttrParseColor(L"rgb(ff,80,0)", &clr), DM_ECODE_OK);
        // Components are hexadecimal and rgb() has no alpha, so ff, 80 and 0 become 0xFFFF8000
        // with full alpha.
        EXPECT_EQ(clr.ToDWORD(), 0xFFFF8000u);
        RECT rc = {};
        EXPECT_EQ(AttrParseRect(L"350,2,810,2", &rc), DM_ECODE_OK);
        EXPECT_EQ(rc.right, 810);
        // Starts as true, because a start of false could not tell a refused "false" from one that
        // was parsed.
        bool b = true;
        EXPECT_EQ(AttrParseBool(L"false", &b), DM_ECODE_FAIL);
        EXPECT_TRUE(b);
    }
    {
        ParserScope scope(&fixed);
        int n = 0;
        bool b = false;
        DMColorValue clr;
        SIZE size = {};
        POINT pt = {};
        RECT rc = {};
        // "x" is no number, so success here must come from the fixed parser.
        EXPECT_EQ(AttrParseInt(L"x", &n), DM_ECODE_OK);
        EXPECT_EQ(AttrParseBool(L"x", &b), DM_ECODE_OK);
        EXPECT_EQ(AttrParseColor(L"x", &clr), DM_ECODE_OK);
        EXPECT_EQ(AttrParseSize(L"x", &size), DM_ECODE_OK);
        EXPECT_EQ(AttrParsePoint(L"x", &pt), DM_ECODE_OK);
        EXPECT_EQ(AttrParseRect(L"x", &rc), DM_ECODE_OK);
        // One call for each of the six global functions.
        EXPECT_EQ(fixed.calls, 6);
        EXPECT_EQ(n, 11);
        EXPECT_TRUE(b);
        EXPECT_EQ(clr.ToDWORD(), 0x01020304u);
        EXPECT_EQ(size.cy, 6);
        EXPECT_EQ(pt.x, 7);
        EXPECT_EQ(rc.left, 1);
    }
}
