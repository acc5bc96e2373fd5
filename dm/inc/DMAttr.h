// Attribute names, the attribute parser's interface and the value-reading functions.
//
// Each class that takes attributes declares one group of name constants, named after the class
// with the ending "Attr", in its own header:
//
//     namespace DM {
//     DMATTR_GROUP(DUIButtonAttr, bool_banimate, INT_animatesteps, SKIN_iconskin)
//     }
//
// A constant's own name is the typed name: a type prefix, an underscore and the attribute
// name. Its value is the text behind the first underscore (DUIButtonAttr::INT_animatesteps is
// "animatesteps"), fixed at compile time. The prefix names the value syntax: INT and BYTE
// (AttrParseInt), bool (AttrParseBool), SIZE, POINT, RECT, COLOR (the AttrParse* of that
// name), STRING (the text as it stands); POS, FONT, SKIN, OPTION and ACCEL are read by their
// owners; XMLNODE and XMLATTR name child elements and their attributes. Names from XML compare
// with the constants ignoring case (IsAttrName).
#pragma once

#include "DMBase.h"
#include "DMColorValue.h"

namespace DM {

// The text behind the first underscore of typedName; the group text is not used.
constexpr const wchar_t* MakeAttrName(const wchar_t* group, const wchar_t* typedName)
{
    const wchar_t* p = typedName;
    while (*p && *p != L'_')
        ++p;
    return *p ? p + 1 : p;
}

constexpr bool IsTypedAttrName(const wchar_t* typedName)
{
    const wchar_t* p = typedName;
    while (*p && *p != L'_')
        ++p;
    return p != typedName && *p && p[1];
}

// An attribute name from XML against a constant: ASCII letters ignoring case.
inline bool IsAttrName(const wchar_t* name, const wchar_t* attr)
{
    return name && attr && 0 == _wcsicmp(name, attr);
}

// The value parser (registry type 3). Each operation answers 0 when it wrote *out and 1 when
// it did not; on 1, *out is untouched.
class IDMAttribute : public DMBase
{
public:
    virtual int ParseInt(const wchar_t* text, int* out) = 0;
    virtual int ParseBool(const wchar_t* text, bool* out) = 0;
    virtual int ParseColor(const wchar_t* text, DMColorValue* out) = 0;
    virtual int ParseSize(const wchar_t* text, SIZE* out) = 0;
    virtual int ParsePoint(const wchar_t* text, POINT* out) = 0;
    virtual int ParseRect(const wchar_t* text, RECT* out) = 0;
};

// The installed parser: borrowed (its owner keeps it alive), null until one is installed.
void SetAttrParser(IDMAttribute* parser);
IDMAttribute* GetAttrParser();

// The installed parser's operations; 1 (out untouched) while none is installed.
int AttrParseInt(const wchar_t* text, int* out);
int AttrParseBool(const wchar_t* text, bool* out);
int AttrParseColor(const wchar_t* text, DMColorValue* out);
int AttrParseSize(const wchar_t* text, SIZE* out);
int AttrParsePoint(const wchar_t* text, POINT* out);
int AttrParseRect(const wchar_t* text, RECT* out);

} // namespace DM

// DMATTR_GROUP(Group, typed names...): a struct Group holding one constant per typed name.
#define DMATTR_GROUP(Group, ...)                                         \
    struct Group                                                         \
    {                                                                    \
        static constexpr const wchar_t* kGroupName = L"" #Group;         \
        DM_ATTR_FOR_EACH(DM_ATTR_CONSTANT, __VA_ARGS__)                  \
    };

#define DM_ATTR_CONSTANT(TypedName)                                                      \
    static_assert(::DM::IsTypedAttrName(L"" #TypedName), "a type prefix, '_' and a name"); \
    static constexpr const wchar_t* TypedName = ::DM::MakeAttrName(kGroupName, L"" #TypedName);

// Up to 96 names per group.
#define DM_ATTR_CAT(a, b) DM_ATTR_CAT_(a, b)
#define DM_ATTR_CAT_(a, b) a##b
#define DM_ATTR_FOR_EACH(M, ...) DM_ATTR_CAT(DM_ATTR_FE_, DM_ATTR_NARGS(__VA_ARGS__))(M, __VA_ARGS__)
#define DM_ATTR_NARGS(...) \
    DM_ATTR_NARGS_(__VA_ARGS__, \
        96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84, 83, 82, 81, \
        80, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65, \
        64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, \
        48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, \
        32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, \
        16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define DM_ATTR_NARGS_( \
    _1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, \
    _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, \
    _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, \
    _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, \
    _65, _66, _67, _68, _69, _70, _71, _72, _73, _74, _75, _76, _77, _78, _79, _80, \
    _81, _82, _83, _84, _85, _86, _87, _88, _89, _90, _91, _92, _93, _94, _95, _96, \
    N, ...) N
#define DM_ATTR_FE_1(M, x) M(x)
#define DM_ATTR_FE_2(M, x, ...) M(x) DM_ATTR_FE_1(M, __VA_ARGS__)
#define DM_ATTR_FE_3(M, x, ...) M(x) DM_ATTR_FE_2(M, __VA_ARGS__)
#define DM_ATTR_FE_4(M, x, ...) M(x) DM_ATTR_FE_3(M, __VA_ARGS__)
#define DM_ATTR_FE_5(M, x, ...) M(x) DM_ATTR_FE_4(M, __VA_ARGS__)
#define DM_ATTR_FE_6(M, x, ...) M(x) DM_ATTR_FE_5(M, __VA_ARGS__)
#define DM_ATTR_FE_7(M, x, ...) M(x) DM_ATTR_FE_6(M, __VA_ARGS__)
#define DM_ATTR_FE_8(M, x, ...) M(x) DM_ATTR_FE_7(M, __VA_ARGS__)
#define DM_ATTR_FE_9(M, x, ...) M(x) DM_ATTR_FE_8(M, __VA_ARGS__)
#define DM_ATTR_FE_10(M, x, ...) M(x) DM_ATTR_FE_9(M, __VA_ARGS__)
#define DM_ATTR_FE_11(M, x, ...) M(x) DM_ATTR_FE_10(M, __VA_ARGS__)
#define DM_ATTR_FE_12(M, x, ...) M(x) DM_ATTR_FE_11(M, __VA_ARGS__)
#define DM_ATTR_FE_13(M, x, ...) M(x) DM_ATTR_FE_12(M, __VA_ARGS__)
#define DM_ATTR_FE_14(M, x, ...) M(x) DM_ATTR_FE_13(M, __VA_ARGS__)
#define DM_ATTR_FE_15(M, x, ...) M(x) DM_ATTR_FE_14(M, __VA_ARGS__)
#define DM_ATTR_FE_16(M, x, ...) M(x) DM_ATTR_FE_15(M, __VA_ARGS__)
#define DM_ATTR_FE_17(M, x, ...) M(x) DM_ATTR_FE_16(M, __VA_ARGS__)
#define DM_ATTR_FE_18(M, x, ...) M(x) DM_ATTR_FE_17(M, __VA_ARGS__)
#define DM_ATTR_FE_19(M, x, ...) M(x) DM_ATTR_FE_18(M, __VA_ARGS__)
#define DM_ATTR_FE_20(M, x, ...) M(x) DM_ATTR_FE_19(M, __VA_ARGS__)
#define DM_ATTR_FE_21(M, x, ...) M(x) DM_ATTR_FE_20(M, __VA_ARGS__)
#define DM_ATTR_FE_22(M, x, ...) M(x) DM_ATTR_FE_21(M, __VA_ARGS__)
#define DM_ATTR_FE_23(M, x, ...) M(x) DM_ATTR_FE_22(M, __VA_ARGS__)
#define DM_ATTR_FE_24(M, x, ...) M(x) DM_ATTR_FE_23(M, __VA_ARGS__)
#define DM_ATTR_FE_25(M, x, ...) M(x) DM_ATTR_FE_24(M, __VA_ARGS__)
#define DM_ATTR_FE_26(M, x, ...) M(x) DM_ATTR_FE_25(M, __VA_ARGS__)
#define DM_ATTR_FE_27(M, x, ...) M(x) DM_ATTR_FE_26(M, __VA_ARGS__)
#define DM_ATTR_FE_28(M, x, ...) M(x) DM_ATTR_FE_27(M, __VA_ARGS__)
#define DM_ATTR_FE_29(M, x, ...) M(x) DM_ATTR_FE_28(M, __VA_ARGS__)
#define DM_ATTR_FE_30(M, x, ...) M(x) DM_ATTR_FE_29(M, __VA_ARGS__)
#define DM_ATTR_FE_31(M, x, ...) M(x) DM_ATTR_FE_30(M, __VA_ARGS__)
#define DM_ATTR_FE_32(M, x, ...) M(x) DM_ATTR_FE_31(M, __VA_ARGS__)
#define DM_ATTR_FE_33(M, x, ...) M(x) DM_ATTR_FE_32(M, __VA_ARGS__)
#define DM_ATTR_FE_34(M, x, ...) M(x) DM_ATTR_FE_33(M, __VA_ARGS__)
#define DM_ATTR_FE_35(M, x, ...) M(x) DM_ATTR_FE_34(M, __VA_ARGS__)
#define DM_ATTR_FE_36(M, x, ...) M(x) DM_ATTR_FE_35(M, __VA_ARGS__)
#define DM_ATTR_FE_37(M, x, ...) M(x) DM_ATTR_FE_36(M, __VA_ARGS__)
#define DM_ATTR_FE_38(M, x, ...) M(x) DM_ATTR_FE_37(M, __VA_ARGS__)
#define DM_ATTR_FE_39(M, x, ...) M(x) DM_ATTR_FE_38(M, __VA_ARGS__)
#define DM_ATTR_FE_40(M, x, ...) M(x) DM_ATTR_FE_39(M, __VA_ARGS__)
#define DM_ATTR_FE_41(M, x, ...) M(x) DM_ATTR_FE_40(M, __VA_ARGS__)
#define DM_ATTR_FE_42(M, x, ...) M(x) DM_ATTR_FE_41(M, __VA_ARGS__)
#define DM_ATTR_FE_43(M, x, ...) M(x) DM_ATTR_FE_42(M, __VA_ARGS__)
#define DM_ATTR_FE_44(M, x, ...) M(x) DM_ATTR_FE_43(M, __VA_ARGS__)
#define DM_ATTR_FE_45(M, x, ...) M(x) DM_ATTR_FE_44(M, __VA_ARGS__)
#define DM_ATTR_FE_46(M, x, ...) M(x) DM_ATTR_FE_45(M, __VA_ARGS__)
#define DM_ATTR_FE_47(M, x, ...) M(x) DM_ATTR_FE_46(M, __VA_ARGS__)
#define DM_ATTR_FE_48(M, x, ...) M(x) DM_ATTR_FE_47(M, __VA_ARGS__)
#define DM_ATTR_FE_49(M, x, ...) M(x) DM_ATTR_FE_48(M, __VA_ARGS__)
#define DM_ATTR_FE_50(M, x, ...) M(x) DM_ATTR_FE_49(M, __VA_ARGS__)
#define DM_ATTR_FE_51(M, x, ...) M(x) DM_ATTR_FE_50(M, __VA_ARGS__)
#define DM_ATTR_FE_52(M, x, ...) M(x) DM_ATTR_FE_51(M, __VA_ARGS__)
#define DM_ATTR_FE_53(M, x, ...) M(x) DM_ATTR_FE_52(M, __VA_ARGS__)
#define DM_ATTR_FE_54(M, x, ...) M(x) DM_ATTR_FE_53(M, __VA_ARGS__)
#define DM_ATTR_FE_55(M, x, ...) M(x) DM_ATTR_FE_54(M, __VA_ARGS__)
#define DM_ATTR_FE_56(M, x, ...) M(x) DM_ATTR_FE_55(M, __VA_ARGS__)
#define DM_ATTR_FE_57(M, x, ...) M(x) DM_ATTR_FE_56(M, __VA_ARGS__)
#define DM_ATTR_FE_58(M, x, ...) M(x) DM_ATTR_FE_57(M, __VA_ARGS__)
#define DM_ATTR_FE_59(M, x, ...) M(x) DM_ATTR_FE_58(M, __VA_ARGS__)
#define DM_ATTR_FE_60(M, x, ...) M(x) DM_ATTR_FE_59(M, __VA_ARGS__)
#define DM_ATTR_FE_61(M, x, ...) M(x) DM_ATTR_FE_60(M, __VA_ARGS__)
#define DM_ATTR_FE_62(M, x, ...) M(x) DM_ATTR_FE_61(M, __VA_ARGS__)
#define DM_ATTR_FE_63(M, x, ...) M(x) DM_ATTR_FE_62(M, __VA_ARGS__)
#define DM_ATTR_FE_64(M, x, ...) M(x) DM_ATTR_FE_63(M, __VA_ARGS__)
#define DM_ATTR_FE_65(M, x, ...) M(x) DM_ATTR_FE_64(M, __VA_ARGS__)
#define DM_ATTR_FE_66(M, x, ...) M(x) DM_ATTR_FE_65(M, __VA_ARGS__)
#define DM_ATTR_FE_67(M, x, ...) M(x) DM_ATTR_FE_66(M, __VA_ARGS__)
#define DM_ATTR_FE_68(M, x, ...) M(x) DM_ATTR_FE_67(M, __VA_ARGS__)
#define DM_ATTR_FE_69(M, x, ...) M(x) DM_ATTR_FE_68(M, __VA_ARGS__)
#define DM_ATTR_FE_70(M, x, ...) M(x) DM_ATTR_FE_69(M, __VA_ARGS__)
#define DM_ATTR_FE_71(M, x, ...) M(x) DM_ATTR_FE_70(M, __VA_ARGS__)
#define DM_ATTR_FE_72(M, x, ...) M(x) DM_ATTR_FE_71(M, __VA_ARGS__)
#define DM_ATTR_FE_73(M, x, ...) M(x) DM_ATTR_FE_72(M, __VA_ARGS__)
#define DM_ATTR_FE_74(M, x, ...) M(x) DM_ATTR_FE_73(M, __VA_ARGS__)
#define DM_ATTR_FE_75(M, x, ...) M(x) DM_ATTR_FE_74(M, __VA_ARGS__)
#define DM_ATTR_FE_76(M, x, ...) M(x) DM_ATTR_FE_75(M, __VA_ARGS__)
#define DM_ATTR_FE_77(M, x, ...) M(x) DM_ATTR_FE_76(M, __VA_ARGS__)
#define DM_ATTR_FE_78(M, x, ...) M(x) DM_ATTR_FE_77(M, __VA_ARGS__)
#define DM_ATTR_FE_79(M, x, ...) M(x) DM_ATTR_FE_78(M, __VA_ARGS__)
#define DM_ATTR_FE_80(M, x, ...) M(x) DM_ATTR_FE_79(M, __VA_ARGS__)
#define DM_ATTR_FE_81(M, x, ...) M(x) DM_ATTR_FE_80(M, __VA_ARGS__)
#define DM_ATTR_FE_82(M, x, ...) M(x) DM_ATTR_FE_81(M, __VA_ARGS__)
#define DM_ATTR_FE_83(M, x, ...) M(x) DM_ATTR_FE_82(M, __VA_ARGS__)
#define DM_ATTR_FE_84(M, x, ...) M(x) DM_ATTR_FE_83(M, __VA_ARGS__)
#define DM_ATTR_FE_85(M, x, ...) M(x) DM_ATTR_FE_84(M, __VA_ARGS__)
#define DM_ATTR_FE_86(M, x, ...) M(x) DM_ATTR_FE_85(M, __VA_ARGS__)
#define DM_ATTR_FE_87(M, x, ...) M(x) DM_ATTR_FE_86(M, __VA_ARGS__)
#define DM_ATTR_FE_88(M, x, ...) M(x) DM_ATTR_FE_87(M, __VA_ARGS__)
#define DM_ATTR_FE_89(M, x, ...) M(x) DM_ATTR_FE_88(M, __VA_ARGS__)
#define DM_ATTR_FE_90(M, x, ...) M(x) DM_ATTR_FE_89(M, __VA_ARGS__)
#define DM_ATTR_FE_91(M, x, ...) M(x) DM_ATTR_FE_90(M, __VA_ARGS__)
#define DM_ATTR_FE_92(M, x, ...) M(x) DM_ATTR_FE_91(M, __VA_ARGS__)
#define DM_ATTR_FE_93(M, x, ...) M(x) DM_ATTR_FE_92(M, __VA_ARGS__)
#define DM_ATTR_FE_94(M, x, ...) M(x) DM_ATTR_FE_93(M, __VA_ARGS__)
#define DM_ATTR_FE_95(M, x, ...) M(x) DM_ATTR_FE_94(M, __VA_ARGS__)
#define DM_ATTR_FE_96(M, x, ...) M(x) DM_ATTR_FE_95(M, __VA_ARGS__)

namespace DM {

// The global definitions: the "global" element, its default font and its skin and style children.
DMATTR_GROUP(DMGlobalAttr, XMLNODE_global, XMLATTR_font, XMLNODE_skin, XMLNODE_style)

} // namespace DM
