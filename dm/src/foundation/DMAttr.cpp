/*
 * Keeps one shared pointer to the current attribute parser and forwards each parse call to it.
 * DMAppData sets and clears the pointer as its default parser changes; while it is null, the parse
 * functions return DM_ECODE_FAIL and leave the output untouched.
 */
#include "DMAttr.h"

namespace DM {

namespace {

// Borrowed: the engine data keeps the object alive as its default of type 3.
IDMAttribute* g_pAttrParser = nullptr;

} // namespace

void SetAttrParser(IDMAttribute* parser)
{
    // No reference is taken, so the owner must pass null before it releases the parser.
    g_pAttrParser = parser;
}

IDMAttribute* GetAttrParser()
{
    return g_pAttrParser;
}

int AttrParseInt(const wchar_t* text, int* out)
{
    return g_pAttrParser ? g_pAttrParser->ParseInt(text, out) : DM_ECODE_FAIL;
}

int AttrParseBool(const wchar_t* text, bool* out)
{
    return g_pAttrParser ? g_pAttrParser->ParseBool(text, out) : DM_ECODE_FAIL;
}

int AttrParseColor(const wchar_t* text, DMColorValue* out)
{
    return g_pAttrParser ? g_pAttrParser->ParseColor(text, out) : DM_ECODE_FAIL;
}

int AttrParseSize(const wchar_t* text, SIZE* out)
{
    return g_pAttrParser ? g_pAttrParser->ParseSize(text, out) : DM_ECODE_FAIL;
}

int AttrParsePoint(const wchar_t* text, POINT* out)
{
    return g_pAttrParser ? g_pAttrParser->ParsePoint(text, out) : DM_ECODE_FAIL;
}

int AttrParseRect(const wchar_t* text, RECT* out)
{
    return g_pAttrParser ? g_pAttrParser->ParseRect(text, out) : DM_ECODE_FAIL;
}

} // namespace DM
