// The attribute parser's value syntaxes: every colour form and the failing ones, booleans,
// integers, sizes, points and rectangles. A failure answers DM_ECODE_FAIL and
// leaves the output untouched.
#include <gtest/gtest.h>

#include "DMAttributeImpl.h"
#include "IDMReg.h"
#include "TestText.h"

#include <string>

using namespace DM;

namespace {

const DWORD kUntouched = 0x12345678;

struct ColorCase {
    const wchar_t* text;
    int code;
    DWORD argb;   // kUntouched when the output must stay as it was
};

} // namespace

TEST(DMAttributeImpl, ParseColorForms)
{
    const ColorCase cases[] = {
        {L"white", DM_ECODE_OK, 0xFFFFFFFF},
        {L"WHITE", DM_ECODE_OK, 0xFFFFFFFF},
        {L"White", DM_ECODE_OK, 0xFFFFFFFF},
        {L"#11223344", DM_ECODE_OK, 0x44112233},          // red, green, blue, alpha last
        {L"#FFfF0080", DM_ECODE_OK, 0x80FFFF00},
        {L"# 1 2 3 4", DM_ECODE_OK, 0x04010203},          // blanks before a component are skipped
        {L"rgb(ff,80,0)", DM_ECODE_OK, 0xFFFF8000},
        {L"rgb(ff, 80, 0)", DM_ECODE_OK, 0xFFFF8000},
        {L"rgba(ff,80,0,40)", DM_ECODE_OK, 0x40FF8000},
        {L"pbgra(10,20,30,40)", DM_ECODE_OK, 0x40302010}, // blue, green, red, alpha; stored as read
        {L"red", DM_ECODE_OK, 0xFF000000},                // a short word is opaque black
        {L"12345", DM_ECODE_OK, 0xFF000000},
        {L"rgb()", DM_ECODE_OK, 0xFF000000},              // five characters: black before any form is read
        {L"pbgra", DM_ECODE_OK, 0xFF000000},
        {L"transparent", DM_ECODE_OK, 0xFF000000},        // so is a long word that is no form
        // failures
        {nullptr, DM_ECODE_FAIL, kUntouched},
        {L"", DM_ECODE_FAIL, kUntouched},
        {L"#", DM_ECODE_FAIL, kUntouched},
        {L"#fff", DM_ECODE_FAIL, kUntouched},
        {L"#112233", DM_ECODE_FAIL, kUntouched},          // six digits: no alpha
        {L"#zz223344", DM_ECODE_FAIL, kUntouched},
        {L"RGB(ff,80,0)", DM_ECODE_FAIL, kUntouched},     // the fixed parts match in lower case only
        {L"Rgba(ff,80,0,40)", DM_ECODE_FAIL, kUntouched},
        {L"rgb (ff,80,0)", DM_ECODE_FAIL, kUntouched},
        {L"rgbfoo", DM_ECODE_FAIL, kUntouched},           // begins with "rgb": its scan decides
        {L"rgb(255,0,0)", DM_ECODE_FAIL, kUntouched},     // components are hexadecimal, two digits at most
        {L"rgb(ff,80)", DM_ECODE_FAIL, kUntouched},
        {L"rgba(ff,80,0)", DM_ECODE_FAIL, kUntouched},
        {L"PBGRA(10,20,30,40)", DM_ECODE_FAIL, kUntouched},
        {L"pbgra(10,20,30)", DM_ECODE_FAIL, kUntouched},
    };
    DMAttributeImpl parser;
    for (const ColorCase& c : cases) {
        DMColorValue out(kUntouched);
        int code = parser.ParseColor(c.text, &out);
        EXPECT_EQ(code, c.code) << Utf8(c.text);
        EXPECT_EQ(out.ToDWORD(), c.argb) << Utf8(c.text) << std::hex << " got " << out.ToDWORD();
    }
}

TEST(DMAttributeImpl, ParseIntDecimalHexAndSign)
{
    struct { const wchar_t* text; int code; int value; } cases[] = {
        {L"42", DM_ECODE_OK, 42},
        {L"-12", DM_ECODE_OK, -12},
        {L"+5", DM_ECODE_OK, 5},
        {L"0", DM_ECODE_OK, 0},
        {L"0xff", DM_ECODE_OK, 255},
        {L"0XFF", DM_ECODE_OK, 255},
        {L"0x7fffffff", DM_ECODE_OK, 0x7fffffff},
        {L"0xffffffff", DM_ECODE_OK, -1},
        {L"", DM_ECODE_FAIL, 777},
        {nullptr, DM_ECODE_FAIL, 777},
        {L"abc", DM_ECODE_FAIL, 777},
        {L"0x", DM_ECODE_FAIL, 777},
        {L"-", DM_ECODE_FAIL, 777},
    };
    DMAttributeImpl parser;
    for (auto& c : cases) {
        int out = 777;
        EXPECT_EQ(parser.ParseInt(c.text, &out), c.code) << Utf8(c.text);
        EXPECT_EQ(out, c.value) << Utf8(c.text);
    }
}

TEST(DMAttributeImpl, ParseBoolWordsAndNumbers)
{
    struct { const wchar_t* text; int code; bool value; } cases[] = {
        {L"yes", DM_ECODE_OK, true},
        {L"YES", DM_ECODE_OK, true},
        {L"true", DM_ECODE_OK, true},
        {L"TRUE", DM_ECODE_OK, true},
        {L"True", DM_ECODE_OK, true},
        {L"1", DM_ECODE_OK, true},
        {L"-1", DM_ECODE_OK, true},
        {L"0x10", DM_ECODE_OK, true},
        {L"0", DM_ECODE_OK, false},
        {L"0x0", DM_ECODE_OK, false},
    };
    DMAttributeImpl parser;
    for (auto& c : cases) {
        bool out = !c.value;
        EXPECT_EQ(parser.ParseBool(c.text, &out), c.code) << Utf8(c.text);
        EXPECT_EQ(out, c.value) << Utf8(c.text);
    }
    // "no" and "false" are no part of the syntax: the value stays whatever it was
    for (const wchar_t* text : {L"false", L"no", L"off", L"", (const wchar_t*)nullptr}) {
        for (bool before : {true, false}) {
            bool out = before;
            EXPECT_EQ(parser.ParseBool(text, &out), DM_ECODE_FAIL) << Utf8(text);
            EXPECT_EQ(out, before) << Utf8(text);
        }
    }
}

namespace {

// A parser whose integers also include "on": booleans must follow it.
class OnOffParser : public DMAttributeImpl
{
public:
    int ParseInt(const wchar_t* text, int* out) override
    {
        if (text && 0 == wcscmp(text, L"on")) {
            *out = 1;
            return DM_ECODE_OK;
        }
        return DMAttributeImpl::ParseInt(text, out);
    }
};

} // namespace

TEST(DMAttributeImpl, ParseBoolReadsIntegersThroughTheParsersOwnParseInt)
{
    OnOffParser parser;
    bool out = false;
    EXPECT_EQ(parser.ParseBool(L"on", &out), DM_ECODE_OK);
    EXPECT_TRUE(out);
    DMAttributeImpl plain;
    out = false;
    EXPECT_EQ(plain.ParseBool(L"on", &out), DM_ECODE_FAIL);
    EXPECT_FALSE(out);
}

TEST(DMAttributeImpl, ParseSizeAndPoint)
{
    struct { const wchar_t* text; int code; LONG a, b; } cases[] = {
        {L"1440,900", DM_ECODE_OK, 1440, 900},
        {L"1440, 900", DM_ECODE_OK, 1440, 900}, // a blank may stand before a number
        {L" 3,4", DM_ECODE_OK, 3, 4},
        {L"-3,-4", DM_ECODE_OK, -3, -4},
        {L"1,2,3", DM_ECODE_OK, 1, 2},          // text behind the last number is not examined
        {L"7,8px", DM_ECODE_OK, 7, 8},
        {L"1440 ,900", DM_ECODE_FAIL, -9, -9},  // but not before a comma
        {L"1440", DM_ECODE_FAIL, -9, -9},
        {L"1440,", DM_ECODE_FAIL, -9, -9},
        {L"a,b", DM_ECODE_FAIL, -9, -9},
        {L"", DM_ECODE_FAIL, -9, -9},
        {nullptr, DM_ECODE_FAIL, -9, -9},
    };
    DMAttributeImpl parser;
    for (auto& c : cases) {
        SIZE size = {-9, -9};
        EXPECT_EQ(parser.ParseSize(c.text, &size), c.code) << Utf8(c.text);
        EXPECT_EQ(size.cx, c.a) << Utf8(c.text);
        EXPECT_EQ(size.cy, c.b) << Utf8(c.text);
        POINT pt = {-9, -9};
        EXPECT_EQ(parser.ParsePoint(c.text, &pt), c.code) << Utf8(c.text);
        EXPECT_EQ(pt.x, c.a) << Utf8(c.text);
        EXPECT_EQ(pt.y, c.b) << Utf8(c.text);
    }
}

TEST(DMAttributeImpl, ParseRect)
{
    struct { const wchar_t* text; int code; RECT rc; } cases[] = {
        {L"350,2,810,2", DM_ECODE_OK, {350, 2, 810, 2}},
        {L"0,0,-0,-0", DM_ECODE_OK, {0, 0, 0, 0}},
        {L"-1, -2, 3, 4", DM_ECODE_OK, {-1, -2, 3, 4}},
        {L"1,2,3,4,5", DM_ECODE_OK, {1, 2, 3, 4}},
        {L"1,2,3", DM_ECODE_FAIL, {-9, -9, -9, -9}},
        {L"1,2 ,3,4", DM_ECODE_FAIL, {-9, -9, -9, -9}},
        {L"", DM_ECODE_FAIL, {-9, -9, -9, -9}},
        {nullptr, DM_ECODE_FAIL, {-9, -9, -9, -9}},
    };
    DMAttributeImpl parser;
    for (auto& c : cases) {
        RECT rc = {-9, -9, -9, -9};
        EXPECT_EQ(parser.ParseRect(c.text, &rc), c.code) << Utf8(c.text);
        EXPECT_TRUE(EqualRect(&rc, &c.rc)) << Utf8(c.text) << ": " << Str(rc);
    }
}

TEST(DMAttributeImpl, IdentityAndRegistration)
{
    DMAttributeImpl parser;
    EXPECT_STREQ(parser.GetClassName(), L"DMAttributeImpl");
    EXPECT_EQ(parser.GetRegType(), REGTYPE_ATTRIBUTE);
    EXPECT_TRUE(parser.IsClass(L"dmattributeimpl"));
    EXPECT_TRUE(parser.IsClass(L"IDMATTRIBUTE"));
    EXPECT_FALSE(parser.IsClass(L"DMBase"));
    EXPECT_FALSE(parser.IsClass(nullptr));
    EXPECT_EQ(parser.QueryData(nullptr, 0), DM_ECODE_NOTIMPL);
    EXPECT_EQ(parser.SetAttribute(L"x", L"1", false), DM_ECODE_FAIL);

    DMRegHelperT<DMAttributeImpl> reg;
    EXPECT_STREQ(reg.GetClassName(), L"DMAttributeImpl");
    EXPECT_STREQ(reg.GetBaseClassName(), L"IDMAttribute");
    EXPECT_EQ(reg.GetRegType(), REGTYPE_ATTRIBUTE);
    DMBase* obj = reg.CreateObject();
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsClass(L"IDMAttribute"));
    obj->Release();
}
