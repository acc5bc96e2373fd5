#include "DUIFontPool.h"

#include "DMApp.h"
#include "DMAttr.h"
#include "DMSmartPtrT.h"

namespace DM {

namespace {

// The face every description starts from until the global definitions set another.
const wchar_t kDefaultFace[] = L"\u5B8B\u4F53";
const LONG kDefaultHeight = -14;

// The valued keys run to the first ";" behind them, else to the first ",", else to the end.
bool FindValue(const DMString& text, const wchar_t* key, DMString& value)
{
    int pos = text.Find(key);
    if (pos < 0)
        return false;
    int start = pos + (int)wcslen(key);
    int end = text.Find(L';', start);
    if (end < 0)
        end = text.Find(L',', start);
    if (end < 0)
        end = text.GetLength();
    value = text.Mid(start, end - start);
    return true;
}

// A flag key reads the one character behind it: only "0" switches the flag off. An absent
// key keeps the default.
BYTE ReadFlag(const DMString& text, const wchar_t* key, BYTE byDefault)
{
    int pos = text.Find(key);
    if (pos < 0)
        return byDefault ? 1 : 0;
    int at = pos + (int)wcslen(key);
    if (at < text.GetLength() && text[at] == L'0')
        return 0;
    return 1;
}

// The key's integer, or the fallback when the key is absent or its value does not read.
int ReadNumber(const DMString& text, const wchar_t* key, int fallback)
{
    DMString value;
    int number = fallback;
    if (FindValue(text, key, value) && AttrParseInt(value, &number) != DM_ECODE_OK)
        number = fallback;
    return number;
}

unsigned AbsValue(int n)
{
    return n < 0 ? 0u - (unsigned)n : (unsigned)n;
}

} // namespace

DUIFontPool::DUIFontPool()
{
    memset(&m_lfDefault, 0, sizeof(m_lfDefault));
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_lfDefault), &m_lfDefault);
    m_lfDefault.lfHeight = kDefaultHeight;
    wcscpy_s(m_lfDefault.lfFaceName, LF_FACESIZE, kDefaultFace);
}

DUIFontPool::~DUIFontPool()
{
    RemoveAll();
}

void DUIFontPool::ReleaseValue(IDMFont*& value)
{
    if (value)
        value->Release();
    value = nullptr;
}

DMString DUIFontPool::NormalizeDescription(const wchar_t* lpszFont)
{
    DMString text(lpszFont ? lpszFont : L"");
    text.Remove(L' ');
    text.MakeLower();
    return text;
}

bool DUIFontPool::ParseFontDescription(const wchar_t* lpszFont, LOGFONTW& lf)
{
    DMString text = NormalizeDescription(lpszFont);
    if (text.IsEmpty())
        return false;

    LOGFONTW out = m_lfDefault;

    int size = ReadNumber(text, L"size:", (int)AbsValue(m_lfDefault.lfHeight));
    if (size != 0)
        out.lfHeight = (LONG)(0u - AbsValue(size));

    int weight = ReadNumber(text, L"weight:", (int)AbsValue(m_lfDefault.lfWeight));
    if (weight != 0)
        out.lfWeight = (LONG)AbsValue(weight);

    int charset = ReadNumber(text, L"charset:", m_lfDefault.lfCharSet);
    out.lfCharSet = (BYTE)(AbsValue(charset) & 0xFF);

    DMString face;
    if (FindValue(text, L"face:", face) && !face.IsEmpty()) {
        // A face longer than the field holds is cut to fit, NUL included.
        int n = face.GetLength();
        if (n > LF_FACESIZE - 1)
            n = LF_FACESIZE - 1;
        memset(out.lfFaceName, 0, sizeof(out.lfFaceName));
        memcpy(out.lfFaceName, (const wchar_t*)face, n * sizeof(wchar_t));
    }

    out.lfItalic = ReadFlag(text, L"italic:", m_lfDefault.lfItalic);
    out.lfUnderline = ReadFlag(text, L"underline:", m_lfDefault.lfUnderline);
    out.lfStrikeOut = ReadFlag(text, L"strike:", m_lfDefault.lfStrikeOut);
    out.lfQuality = CLEARTYPE_NATURAL_QUALITY;

    lf = out;
    return true;
}

DMString DUIFontPool::MakeFontKey(const LOGFONTW& lf)
{
    wchar_t face[LF_FACESIZE + 1] = {};
    memcpy(face, lf.lfFaceName, sizeof(lf.lfFaceName)); // the field may lack its NUL
    DMString strFace(face);
    strFace.MakeLower();
    DMString key;
    key.Format(L"weight:%d,charset:%d,underline:%d,italic:%d,strike:%d,size:%d,face:%s",
               (int)lf.lfWeight, (int)lf.lfCharSet, lf.lfUnderline ? 1 : 0, lf.lfItalic ? 1 : 0,
               lf.lfStrikeOut ? 1 : 0, (int)lf.lfHeight, (const wchar_t*)strFace);
    return key;
}

IDMFont* DUIFontPool::CreateFontFrom(const LOGFONTW& lf)
{
    DMSmartPtrT<IDMRender> render = GetDefaultRender();
    if (!render)
        return nullptr;
    IDMFont* font = nullptr;
    if (render->CreateFont(&lf, &font) != DM_ECODE_OK)
        return nullptr;
    return font;
}

IDMFont* DUIFontPool::GetFont(const wchar_t* lpszFont)
{
    DMString text = NormalizeDescription(lpszFont);
    LOGFONTW lf;
    DMString key;
    if (ParseFontDescription(text, lf)) {
        key = MakeFontKey(lf);
    } else {
        // the empty description: the default font, cached under the empty key
        lf = m_lfDefault;
        key = text;
    }

    IDMFont* font = nullptr;
    if (Lookup(key, font))
        return font;
    font = CreateFontFrom(lf);
    if (font && !Add(key, font)) {
        // cannot be cached: the pool's reference would have no owner
        font->Release();
        font = nullptr;
    }
    return font;
}

bool DUIFontPool::SetDefaultFont(const wchar_t* lpszFont)
{
    LOGFONTW lf;
    if (!ParseFontDescription(lpszFont, lf))
        return false;
    m_lfDefault = lf;
    return true;
}

} // namespace DM
