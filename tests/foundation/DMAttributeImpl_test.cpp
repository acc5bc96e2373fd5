// The attribute parser's value syntaxes: every colour form and the failing ones, booleans,
// integers, sizes, points and rectangles. A failure answers 1 and leaves the output untouched.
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
        {L"white", 0, 0xFFFFFFFF},
        {L"WHITE", 0, 0xFFFFFFFF},
        {L"White", 0, 0xFFFFFFFF},
        {L"#11223344", 0, 0x44112233},          // red, green, blue, alpha last
        {L"#FFfF0080", 0, 0x80FFFF00},
        {L"# 1 2 3 4", 0, 0x04010203},          // blanks before a component are skipped
        {L"rgb(ff,80,0)", 0, 0xFFFF8000},
        {L"rgb(ff, 80, 0)", 0, 0xFFFF8000},
        {L"rgba(ff,80,0,40)", 0, 0x40FF8000},
        {L"pbgra(10,20,30,40)", 0, 0x40302010}, // blue, green, red, alpha; stored as read
        {L"red", 0, 0xFF000000},                // a short word is opaque black
        {L"12345", 0, 0xFF000000},
        {L"rgb()", 0, 0xFF000000},              // five characters: black before any form is read
        {L"pbgra", 0, 0xFF000000},
        {L"transparent", 0, 0xFF000000},        // so is a long word that is no form
        // failures
        {nullptr, 1, kUntouched},
        {L"", 1, kUntouched},
        {L"#", 1, kUntouched},
        {L"#fff", 1, kUntouched},
        {L"#112233", 1, kUntouched},            // six digits: no alpha
        {L"#zz223344", 1, kUntouched},
        {L"RGB(ff,80,0)", 1, kUntouched},       // the fixed parts match in lower case only
        {L"Rgba(ff,80,0,40)", 1, kUntouched},
        {L"rgb (ff,80,0)", 1, kUntouched},
        {L"rgbfoo", 1, kUntouched},             // begins with "rgb": its scan decides
        {L"rgb(255,0,0)", 1, kUntouched},       // components are hexadecimal, two digits at most
        {L"rgb(ff,80)", 1, kUntouched},
        {L"rgba(ff,80,0)", 1, kUntouched},
        {L"PBGRA(10,20,30,40)", 1, kUntouched},
        {L"pbgra(10,20,30)", 1, kUntouched},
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
        {L"42", 0, 42},
        {L"-12", 0, -12},
        {L"+5", 0, 5},
        {L"0", 0, 0},
        {L"0xff", 0, 255},
        {L"0XFF", 0, 255},
        {L"0x7fffffff", 0, 0x7fffffff},
        {L"0xffffffff", 0, -1},
        {L"", 1, 777},
        {nullptr, 1, 777},
        {L"abc", 1, 777},
        {L"0x", 1, 777},
        {L"-", 1, 777},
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
        {L"yes", 0, true},
        {L"YES", 0, true},
        {L"true", 0, true},
        {L"TRUE", 0, true},
        {L"True", 0, true},
        {L"1", 0, true},
        {L"-1", 0, true},
        {L"0x10", 0, true},
        {L"0", 0, false},
        {L"0x0", 0, false},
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
            EXPECT_EQ(parser.ParseBool(text, &out), 1) << Utf8(text);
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
            return 0;
        }
        return DMAttributeImpl::ParseInt(text, out);
    }
};

} // namespace

TEST(DMAttributeImpl, ParseBoolReadsIntegersThroughTheParsersOwnParseInt)
{
    OnOffParser parser;
    bool out = false;
    EXPECT_EQ(parser.ParseBool(L"on", &out), 0);
    EXPECT_TRUE(out);
    DMAttributeImpl plain;
    out = false;
    EXPECT_EQ(plain.ParseBool(L"on", &out), 1);
    EXPECT_FALSE(out);
}

TEST(DMAttributeImpl, ParseSizeAndPoint)
{
    struct { const wchar_t* text; int code; LONG a, b; } cases[] = {
        {L"1440,900", 0, 1440, 900},
        {L"1440, 900", 0, 1440, 900},   // a blank may stand before a number
        {L" 3,4", 0, 3, 4},
        {L"-3,-4", 0, -3, -4},
        {L"1,2,3", 0, 1, 2},            // text behind the last number is not examined
        {L"7,8px", 0, 7, 8},
        {L"1440 ,900", 1, -9, -9},      // but not before a comma
        {L"1440", 1, -9, -9},
        {L"1440,", 1, -9, -9},
        {L"a,b", 1, -9, -9},
        {L"", 1, -9, -9},
        {nullptr, 1, -9, -9},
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
        {L"350,2,810,2", 0, {350, 2, 810, 2}},
        {L"0,0,-0,-0", 0, {0, 0, 0, 0}},
        {L"-1, -2, 3, 4", 0, {-1, -2, 3, 4}},
        {L"1,2,3,4,5", 0, {1, 2, 3, 4}},
        {L"1,2,3", 1, {-9, -9, -9, -9}},
        {L"1,2 ,3,4", 1, {-9, -9, -9, -9}},
        {L"", 1, {-9, -9, -9, -9}},
        {nullptr, 1, {-9, -9, -9, -9}},
    };
    DMAttributeImpl parser;
    for (auto& c : cases) {
        RECT rc = {-9, -9, -9, -9};
        EXPECT_EQ(parser.ParseRect(c.text, &rc), c.code) << Utf8(c.text);
        EXPECT_TRUE(EqualRect(&rc, &c.rc)) << Utf8(c.text) << ": " << rc.left << "," << rc.top
                                            << "," << rc.right << "," << rc.bottom;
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
    EXPECT_EQ(parser.QueryData(nullptr, 0), 5);
    EXPECT_EQ(parser.SetAttribute(L"x", L"1", false), 1);

    DMRegHelperT<DMAttributeImpl> reg;
    EXPECT_STREQ(reg.GetClassName(), L"DMAttributeImpl");
    EXPECT_STREQ(reg.GetBaseClassName(), L"IDMAttribute");
    EXPECT_EQ(reg.GetRegType(), 3);
    DMBase* obj = reg.CreateObject();
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsClass(L"IDMAttribute"));
    obj->Release();
}
