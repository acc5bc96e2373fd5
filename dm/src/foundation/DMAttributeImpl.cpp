/*
 * Turns attribute text into integers, booleans, colours, sizes, points and rectangles. Each parser
 * rejects empty text and a null output, and writes the output only once the values have been read,
 * so a failure leaves the caller's value as it was.
 */
#include "DMAttributeImpl.h"

#include "DMWideFormat.h"

#include <shlwapi.h>
#include <wchar.h>

namespace DM {

namespace {

// A colour text this short that is neither "white" nor a "#" form is opaque black.
const size_t kMaxShortColorWord = 5;

bool IsEmptyText(const wchar_t* text)
{
    return !text || !*text;
}

// Reads two decimal integers "a,b".
bool ScanPair(const wchar_t* text, LONG* first, LONG* second)
{
    // Scanned into int locals because "%d" writes an int while the outputs are LONG. Text after
    // the second number is ignored: "3,4,5" gives 3 and 4.
    int a = 0, b = 0;
    if (IsEmptyText(text) || 2 != DMSwscanf(text, L"%d,%d", &a, &b))
        return false;
    *first = a;
    *second = b;
    return true;
}

} // namespace

int DMAttributeImpl::ParseInt(const wchar_t* text, int* out)
{
    if (IsEmptyText(text) || !out)
        return DM_ECODE_FAIL;
    int value = 0;
    // The flag admits hexadecimal with a prefix, so "0x10" gives 16 and "10" gives 10.
    if (!StrToIntExW(text, STIF_SUPPORT_HEX, &value))
        return DM_ECODE_FAIL;
    *out = value;
    return DM_ECODE_OK;
}

int DMAttributeImpl::ParseBool(const wchar_t* text, bool* out)
{
    if (IsEmptyText(text) || !out)
        return DM_ECODE_FAIL;
    if (0 == _wcsicmp(text, L"yes") || 0 == _wcsicmp(text, L"true")) {
        *out = true;
        return DM_ECODE_OK;
    }
    // through the table, so that a derived parser's integer syntax applies
    int value = 0;
    if (DM_ECODE_OK != ParseInt(text, &value))
        return DM_ECODE_FAIL;
    *out = value != 0;
    return DM_ECODE_OK;
}

int DMAttributeImpl::ParseColor(const wchar_t* text, DMColorValue* out)
{
    if (IsEmptyText(text) || !out)
        return DM_ECODE_FAIL;

    // Alpha starts opaque for the forms that carry none. The components are hexadecimal:
    // "rgb(10,20,30)" gives 16, 32, 48 and alpha 255.
    unsigned r = 0, g = 0, b = 0, a = 0xFF;
    if (0 == _wcsicmp(text, L"white")) {
        r = g = b = 0xFF;
    } else if (text[0] == L'#') {
        // All four pairs are required: "#FF000080" is red with alpha 128, while "#FF0000" yields
        // only three values and fails.
        if (4 != DMSwscanf(text, L"#%02x%02x%02x%02x", &r, &g, &b, &a))
            return DM_ECODE_FAIL;
    } else if (wcslen(text) <= kMaxShortColorWord) {
        // A short word that is no colour form: opaque black.
    } else if (0 == _wcsnicmp(text, L"rgb", 3)) {
        if (text[3] == L'a' || text[3] == L'A') {
            if (4 != DMSwscanf(text, L"rgba(%02x,%02x,%02x,%02x)", &r, &g, &b, &a))
                return DM_ECODE_FAIL;
        } else if (3 != DMSwscanf(text, L"rgb(%02x,%02x,%02x)", &r, &g, &b)) {
            return DM_ECODE_FAIL;
        }
    } else if (0 == _wcsnicmp(text, L"pbgra", 5)) {
        // The arguments follow the text's order, blue first: "pbgra(01,02,03,04)" gives red 3,
        // green 2, blue 1, alpha 4. The values are stored as read, without scaling by alpha.
        if (4 != DMSwscanf(text, L"pbgra(%02x,%02x,%02x,%02x)", &b, &g, &r, &a))
            return DM_ECODE_FAIL;
    }
    out->SetRGBA((BYTE)r, (BYTE)g, (BYTE)b, (BYTE)a);
    return DM_ECODE_OK;
}

int DMAttributeImpl::ParseSize(const wchar_t* text, SIZE* out)
{
    if (!out || !ScanPair(text, &out->cx, &out->cy))
        return DM_ECODE_FAIL;
    return DM_ECODE_OK;
}

int DMAttributeImpl::ParsePoint(const wchar_t* text, POINT* out)
{
    if (!out || !ScanPair(text, &out->x, &out->y))
        return DM_ECODE_FAIL;
    return DM_ECODE_OK;
}

int DMAttributeImpl::ParseRect(const wchar_t* text, RECT* out)
{
    int l = 0, t = 0, r = 0, b = 0;
    if (IsEmptyText(text) || !out || 4 != DMSwscanf(text, L"%d,%d,%d,%d", &l, &t, &r, &b))
        return DM_ECODE_FAIL;
    SetRect(out, l, t, r, b);
    return DM_ECODE_OK;
}

} // namespace DM
