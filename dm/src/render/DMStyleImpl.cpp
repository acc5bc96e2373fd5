/*
 * Keeps the look of a control as a set of values, many of them once per state, and answers queries
 * for a given state. SetAttribute turns named text values into fields, and the getters read them
 * back, using the normal state's value where a state has none of its own. Fonts and skins are
 * found by name through two finder functions shared by all styles, which have to be installed
 * before a lookup can succeed. MergeInto fills the fields another style still has at their
 * defaults; fonts and skin cursors are then shared by reference count.
 */
#include "DMStyleImpl.h"

#include "DMFunctions.h"
#include "DMTextFormat.h"

#include <string.h>
#include <wchar.h>

namespace DM {

namespace {

// While a finder is null its lookups give null, so a style built before the font finder is
// installed starts without a normal font.
DMStyleImpl::PFNGETFONT g_pfnGetFont = nullptr;
DMStyleImpl::PFNGETSKIN g_pfnGetSkin = nullptr;

const DWORD kDefaultTextColor = 0xFF000000;   // opaque black

// The system cursors a "cursor" value may name.
const struct {
    const wchar_t* name;
    LPCWSTR id;
} kSystemCursors[] = {
    {L"arrow", IDC_ARROW},       {L"ibeam", IDC_IBEAM},       {L"wait", IDC_WAIT},
    {L"cross", IDC_CROSS},       {L"uparrow", IDC_UPARROW},   {L"size", IDC_SIZE},
    {L"sizenwse", IDC_SIZENWSE}, {L"sizenesw", IDC_SIZENESW}, {L"sizewe", IDC_SIZEWE},
    {L"sizens", IDC_SIZENS},     {L"sizeall", IDC_SIZEALL},   {L"no", IDC_NO},
    {L"hand", IDC_HAND},         {L"help", IDC_HELP},
};

// One colour value is reserved to mean "not set", so that exact value cannot be used as a real
// colour.
bool IsUnset(const DMColorValue& clr)
{
    return clr.ToDWORD() == DMCLR_UNSET;
}

// States above 4 (negative ones arrive as large unsigned values) mean state 0.
UINT ClampState(UINT uState)
{
    return uState < DMSTATE_COUNT ? uState : DMSTATE_NORMAL;
}

// The state of a name among the five variants (plain, hover, push, disable, noactive), or -1.
int StateOf(const wchar_t* name, const wchar_t* const (&variants)[DMSTATE_COUNT])
{
    for (int i = 0; i < (int)DMSTATE_COUNT; ++i) {
        if (IsAttrName(name, variants[i]))
            return i;
    }
    return -1;
}

const wchar_t* const kBgNames[DMSTATE_COUNT] = {
    DUIStyleAttr::COLOR_clrbg, DUIStyleAttr::COLOR_clrbghover, DUIStyleAttr::COLOR_clrbgpush,
    DUIStyleAttr::COLOR_clrbgdisable, DUIStyleAttr::COLOR_clrbgnoactive};
const wchar_t* const kNcNames[DMSTATE_COUNT] = {
    DUIStyleAttr::COLOR_clrnc, DUIStyleAttr::COLOR_clrnchover, DUIStyleAttr::COLOR_clrncpush,
    DUIStyleAttr::COLOR_clrncdisable, DUIStyleAttr::COLOR_clrncnoactive};
const wchar_t* const kTextNames[DMSTATE_COUNT] = {
    DUIStyleAttr::COLOR_clrtext, DUIStyleAttr::COLOR_clrtexthover, DUIStyleAttr::COLOR_clrtextpush,
    DUIStyleAttr::COLOR_clrtextdisable, DUIStyleAttr::COLOR_clrtextnoactive};
const wchar_t* const kFontNames[DMSTATE_COUNT] = {
    DUIStyleAttr::FONT_font, DUIStyleAttr::FONT_fonthover, DUIStyleAttr::FONT_fontpush,
    DUIStyleAttr::FONT_fontdisable, DUIStyleAttr::FONT_fontnoactive};

// Parses into a temporary so that text which does not read as a colour leaves the field as it was.
void ReadColor(const wchar_t* value, DMColorValue& field)
{
    DMColorValue clr;
    if (AttrParseColor(value, &clr) == DM_ECODE_OK)
        field = clr;
}

// Expects an array of DMSTATE_COUNT colours and skips the normal one, because callers add 1 for
// that state themselves.
int CountSet(const DMColorValue* clrs)
{
    int n = 0;
    for (UINT i = DMSTATE_HOVER; i < DMSTATE_COUNT; ++i)
        n += IsUnset(clrs[i]) ? 0 : 1;
    return n;
}

// The field owns one reference. The new font is referenced before the old one is released, so
// assigning the font already held cannot destroy it in between.
void Assign(IDMFont*& field, IDMFont* pFont)
{
    if (pFont)
        pFont->AddRef();
    if (field)
        field->Release();
    field = pFont;
}

} // namespace

void DMStyleImpl::SetFontFinder(PFNGETFONT pfn)
{
    g_pfnGetFont = pfn;
}

void DMStyleImpl::SetSkinFinder(PFNGETSKIN pfn)
{
    g_pfnGetSkin = pfn;
}

// The result is borrowed: Assign adds the reference a style needs. A null name is looked up as the
// empty name, whereas FindSkin refuses both.
IDMFont* DMStyleImpl::FindFont(const wchar_t* lpszFont)
{
    return g_pfnGetFont ? g_pfnGetFont(lpszFont ? lpszFont : L"") : nullptr;
}

IDMSkin* DMStyleImpl::FindSkin(const wchar_t* lpszSkin)
{
    return g_pfnGetSkin && lpszSkin && *lpszSkin ? g_pfnGetSkin(lpszSkin) : nullptr;
}

DMStyleImpl::DMStyleImpl() : m_strCursor(L"arrow")
{
    for (UINT i = 0; i < DMSTATE_COUNT; ++i) {
        m_crBg[i] = DMCLR_UNSET;
        m_crNc[i] = DMCLR_UNSET;
        m_crText[i] = DMCLR_UNSET;
    }
    // The normal text colour is real from the start, so GetTextColor has opaque black to fall back
    // on instead of the unset mark.
    m_crText[DMSTATE_NORMAL] = kDefaultTextColor;
    m_hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Assign(m_pFont[DMSTATE_NORMAL], FindFont(L""));
}

DMStyleImpl::~DMStyleImpl()
{
    ReleaseCursor();
    for (UINT i = 0; i < DMSTATE_COUNT; ++i)
        Assign(m_pFont[i], nullptr);
}

// Returns a code that tells the caller whether to repaint. The skin and margin branches ask for a
// repaint only outside loading; colours, fonts, alpha and alignment ask for it either way. A value
// that does not parse leaves its field alone but does not change the code. Names not known here go
// to SetDefaultAttribute, and AfterSetAttribute sees the final code in every case.
int DMStyleImpl::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    BeforeSetAttribute(name, value, bLoading);
    if (!value)
        value = L"";
    int code = DM_ECODE_ATTR_REPAINT;
    // Assigned inside the conditions below, so the branch that matches a name also has the index
    // of its state.
    int state = -1;
    if (IsAttrName(name, DUIStyleAttr::STRING_id)) {
        m_strId = value;
        code = DM_ECODE_OK;
    } else if (IsAttrName(name, DUIStyleAttr::SKIN_skin)) {
        m_strSkin = value;
        code = bLoading ? DM_ECODE_OK : DM_ECODE_ATTR_REPAINT;
    } else if (IsAttrName(name, DUIStyleAttr::SKIN_ncskin)) {
        m_strNcSkin = value;
        code = bLoading ? DM_ECODE_OK : DM_ECODE_ATTR_REPAINT;
    } else if (IsAttrName(name, DUIStyleAttr::RECT_ncmargin)) {
        RECT rc;
        if (AttrParseRect(value, &rc) == DM_ECODE_OK)
            m_rcNcMargin = rc;
        code = bLoading ? DM_ECODE_OK : DM_ECODE_ATTR_REPAINT;
    } else if (IsAttrName(name, DUIStyleAttr::STRING_cursor)) {
        code = SetCursor(value, bLoading);
    } else if ((state = StateOf(name, kBgNames)) >= 0) {
        ReadColor(value, m_crBg[state]);
    } else if ((state = StateOf(name, kNcNames)) >= 0) {
        ReadColor(value, m_crNc[state]);
    } else if (IsAttrName(name, DUIStyleAttr::BYTE_alpha)) {
        int n = 0;
        // Only the low byte is kept: 300 becomes 44 and -1 becomes 255.
        if (AttrParseInt(value, &n) == DM_ECODE_OK)
            m_byAlpha = (BYTE)(n & 0xFF);
    } else if ((state = StateOf(name, kTextNames)) >= 0) {
        ReadColor(value, m_crText[state]);
    } else if ((state = StateOf(name, kFontNames)) >= 0) {
        SetFont((UINT)state, value);
    } else if (IsAttrName(name, DUIStyleAttr::INT_textmode)) {
        int mode = 0;
        if (AttrParseInt(value, &mode) == DM_ECODE_OK)
            m_nTextMode = (int)DMTextModeFlags((UINT)mode);
    } else if (IsAttrName(name, DUIStyleAttr::OPTION_align)) {
        // A word that matches none of the three keeps the current alignment.
        if (0 == _wcsicmp(value, L"left"))
            m_uAlign = DMALIGN_LEFT;
        else if (0 == _wcsicmp(value, L"center"))
            m_uAlign = DMALIGN_CENTER;
        else if (0 == _wcsicmp(value, L"right"))
            m_uAlign = DMALIGN_RIGHT;
    } else if (IsAttrName(name, DUIStyleAttr::OPTION_valign)) {
        if (0 == _wcsicmp(value, L"top"))
            m_uVAlign = DMALIGN_TOP;
        else if (0 == _wcsicmp(value, L"middle"))
            m_uVAlign = DMALIGN_MIDDLE;
        else if (0 == _wcsicmp(value, L"bottom"))
            m_uVAlign = DMALIGN_BOTTOM;
    } else if (IsAttrName(name, DUIStyleAttr::bool_bdot)) {
        AttrParseBool(value, &m_bDotted);
    } else {
        code = SetDefaultAttribute(name, value, bLoading);
    }
    return AfterSetAttribute(name, value, bLoading, code);
}

void DMStyleImpl::SetFont(UINT uState, const wchar_t* lpszFont)
{
    // A font that is not found clears the slot, and for a state other than normal GetTextFont then
    // falls back to the normal font. An out-of-range state such as 7 writes the normal slot.
    Assign(m_pFont[ClampState(uState)], FindFont(lpszFont));
}

// Gives up this style's reference to a skin cursor. A system cursor from LoadCursorW is shared and
// must not be destroyed, so its handle is simply forgotten.
void DMStyleImpl::ReleaseCursor()
{
    if (m_pSkinCursor) {
        m_pSkinCursor->Release();
        m_pSkinCursor = nullptr;
    }
    m_hCursor = nullptr;
}

// Tries the name as a system cursor first and as a skin second, so a skin called "hand" is not
// reached from here. The old cursor is gone before the search starts, and a name that matches
// nothing leaves the style with no cursor and returns DM_ECODE_FAIL.
int DMStyleImpl::SetCursor(const wchar_t* lpszCursor, bool bLoading)
{
    if (!lpszCursor)
        lpszCursor = L"";
    if (0 == _wcsicmp(lpszCursor, m_strCursor))
        return DM_ECODE_OK;
    // A cursor made from a skin goes now, also while loading: it is reference-counted, so a
    // style that merged it keeps its own reference and nothing leaks.
    (void)bLoading;
    ReleaseCursor();
    m_strCursor = lpszCursor;
    // Spaces are dropped before the comparison, so "size all" finds the "sizeall" entry.
    m_strCursor.Remove(L' ');

    for (const auto& entry : kSystemCursors) {
        if (0 == _wcsicmp(m_strCursor, entry.name)) {
            m_hCursor = LoadCursorW(nullptr, entry.id);
            return m_hCursor ? DM_ECODE_OK : DM_ECODE_FAIL;
        }
    }

    IDMSkin* pSkin = FindSkin(m_strCursor);
    IDMBitmap* pBitmap = nullptr;
    if (pSkin && pSkin->GetBitmap(&pBitmap) == DM_ECODE_OK && pBitmap) {
        // Half the width and height put the point at the centre of the image: 16 and 16 for a 32 x
        // 32 bitmap.
        HCURSOR hCursor = CreateCursorFromBitmap(pBitmap->GetBitmap(), true, 0, pBitmap->GetWidth() / 2,
                                                 pBitmap->GetHeight() / 2);
        pBitmap->Release();
        if (hCursor) {
            // The wrapper carries the reference count for the handle, and m_hCursor is only a copy
            // of it. The two have to be set and cleared together.
            m_pSkinCursor = new DMSkinCursor(hCursor);
            m_hCursor = hCursor;
        }
    }
    return m_hCursor ? DM_ECODE_OK : DM_ECODE_FAIL;
}

int DMStyleImpl::GetId(wchar_t* lpszId, int iSize)
{
    if (!lpszId || iSize <= 0 || m_strId.IsEmpty())
        return DM_ECODE_FAIL;
    int length = m_strId.GetLength();
    // The terminating NUL needs room too: an id of 5 characters takes a buffer of 6.
    if (iSize < length + 1)
        return DM_ECODE_SMALLBUF;
    wmemset(lpszId, 0, (size_t)iSize);
    wmemcpy(lpszId, m_strId, (size_t)length + 1);
    return DM_ECODE_OK;
}

// Copies from this style into pStyle, and only where pStyle still holds a default. Defaults are
// recognised by value, so a setting that was made explicitly but equals the default, such as
// centred alignment, is replaced as well. This style is not changed.
int DMStyleImpl::MergeInto(IDMStyle* pStyle)
{
    if (!pStyle)
        return DM_ECODE_FAIL;
    // The fields are this class's own; another implementation cannot be filled.
    DMStyleImpl* pTarget = dynamic_cast<DMStyleImpl*>(pStyle);
    if (!pTarget)
        return DM_ECODE_FAIL;
    if (pTarget == this)
        return DM_ECODE_OK;

    for (UINT i = 0; i < DMSTATE_COUNT; ++i) {
        if (IsUnset(pTarget->m_crBg[i]))
            pTarget->m_crBg[i] = m_crBg[i];
        if (IsUnset(pTarget->m_crNc[i]))
            pTarget->m_crNc[i] = m_crNc[i];
    }
    // Only a margin with all four sides zero counts as unset; a single nonzero side keeps the
    // target's whole rectangle.
    const RECT& rcNc = pTarget->m_rcNcMargin;
    if (rcNc.left == 0 && rcNc.top == 0 && rcNc.right == 0 && rcNc.bottom == 0)
        pTarget->m_rcNcMargin = m_rcNcMargin;
    // Compares pointers, so it relies on the finder returning the same object each time for the
    // empty name, as a caching pool does.
    if (pTarget->m_pFont[DMSTATE_NORMAL] == FindFont(L""))
        Assign(pTarget->m_pFont[DMSTATE_NORMAL], m_pFont[DMSTATE_NORMAL]);
    if (pTarget->m_crText[DMSTATE_NORMAL].ToDWORD() == kDefaultTextColor)
        pTarget->m_crText[DMSTATE_NORMAL] = m_crText[DMSTATE_NORMAL];
    for (UINT i = DMSTATE_HOVER; i < DMSTATE_COUNT; ++i) {
        if (!pTarget->m_pFont[i])
            Assign(pTarget->m_pFont[i], m_pFont[i]);
        if (IsUnset(pTarget->m_crText[i]))
            pTarget->m_crText[i] = m_crText[i];
    }
    if (pTarget->m_strSkin.IsEmpty())
        pTarget->m_strSkin = m_strSkin;
    if (pTarget->m_strNcSkin.IsEmpty())
        pTarget->m_strNcSkin = m_strNcSkin;
    if (0 == _wcsicmp(pTarget->m_strCursor, L"arrow")) {
        // A cursor made from a skin is shared: each style holds a reference, the last one
        // destroys the handle.
        pTarget->ReleaseCursor();
        pTarget->m_strCursor = m_strCursor;
        pTarget->m_hCursor = m_hCursor;
        pTarget->m_pSkinCursor = m_pSkinCursor;
        if (m_pSkinCursor)
            m_pSkinCursor->AddRef();
    }
    // For merging, 0xFF, 0, centre, middle and false stand for "not set" in the fields below.
    if (pTarget->m_byAlpha == 0xFF)
        pTarget->m_byAlpha = m_byAlpha;
    if (pTarget->m_nTextMode == 0)
        pTarget->m_nTextMode = m_nTextMode;
    if (pTarget->m_uAlign == DMALIGN_CENTER)
        pTarget->m_uAlign = m_uAlign;
    if (pTarget->m_uVAlign == DMALIGN_MIDDLE)
        pTarget->m_uVAlign = m_uVAlign;
    if (!pTarget->m_bDotted)
        pTarget->m_bDotted = m_bDotted;
    return DM_ECODE_OK;
}

// Gives flags in the form DrawText takes. A nonzero text mode replaces everything set through
// align, valign and the ellipsis flag.
int DMStyleImpl::GetTextAlign(UINT* pulAlign)
{
    if (!pulAlign)
        return DM_ECODE_FAIL;
    if (m_nTextMode != 0) {
        *pulAlign = (UINT)m_nTextMode;
        return DM_ECODE_OK;
    }
    UINT format = DT_LEFT | DT_TOP;
    if (m_uAlign == DMALIGN_CENTER)
        format |= DT_CENTER;
    else if (m_uAlign == DMALIGN_RIGHT)
        format |= DT_RIGHT;
    // DrawText honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so middle or
    // bottom alignment also turns off line breaking. Centre, middle and ellipsis together give 0x1
    // | 0x4 | 0x20 | 0x8000 = 0x8025.
    if (m_uVAlign == DMALIGN_MIDDLE)
        format |= DT_VCENTER | DT_SINGLELINE;
    else if (m_uVAlign == DMALIGN_BOTTOM)
        format |= DT_BOTTOM | DT_SINGLELINE;
    if (m_bDotted)
        format |= DT_END_ELLIPSIS;
    *pulAlign = format;
    return DM_ECODE_OK;
}

int DMStyleImpl::GetTextColor(UINT uState, DMColorValue* pClr)
{
    if (!pClr)
        return DM_ECODE_FAIL;
    UINT s = ClampState(uState);
    *pClr = IsUnset(m_crText[s]) ? m_crText[DMSTATE_NORMAL] : m_crText[s];
    return DM_ECODE_OK;
}

// The font comes with a reference that the caller has to release. When neither the state nor the
// normal slot has a font, the caller's pointer is set to null and the call fails.
int DMStyleImpl::GetTextFont(UINT uState, IDMFont** ppFont)
{
    if (!ppFont)
        return DM_ECODE_FAIL;
    UINT s = ClampState(uState);
    IDMFont* pFont = m_pFont[s] ? m_pFont[s] : m_pFont[DMSTATE_NORMAL];
    *ppFont = pFont;
    if (!pFont)
        return DM_ECODE_FAIL;
    pFont->AddRef();
    return DM_ECODE_OK;
}

int DMStyleImpl::GetTextStates(int* pStates)
{
    if (!pStates)
        return DM_ECODE_FAIL;
    int fonts = 0;
    for (UINT i = DMSTATE_HOVER; i < DMSTATE_COUNT; ++i)
        fonts += m_pFont[i] ? 1 : 0;
    // The larger count wins, plus 1 for the normal state: two state colours and one state font
    // give 3.
    int colors = CountSet(m_crText);
    *pStates = 1 + (colors > fonts ? colors : fonts);
    return DM_ECODE_OK;
}

// The handle still belongs to the style, so a skin cursor may become invalid once the style
// changes its cursor or is destroyed.
int DMStyleImpl::GetCursor(HCURSOR* phCursor)
{
    if (!phCursor)
        return DM_ECODE_FAIL;
    *phCursor = m_hCursor;
    return m_hCursor ? DM_ECODE_OK : DM_ECODE_FAIL;
}

// Strips spaces from the stored name itself, not from a copy, since strRef is the style's own
// field. On success the caller owns a reference to the skin; on failure it gets null.
int DMStyleImpl::FindStoredSkin(DMString& strRef, IDMSkin** ppSkin)
{
    if (!ppSkin)
        return DM_ECODE_FAIL;
    *ppSkin = nullptr;
    if (strRef.IsEmpty())
        return DM_ECODE_FAIL;
    strRef.Remove(L' ');
    IDMSkin* pSkin = FindSkin(strRef);
    if (!pSkin) {
        // For a debugger's eyes only: nothing reports it.
        DMString text = strRef + L"(skin\u7C7B\u578B)\u83B7\u53D6\u5931\u8D25!";
        (void)text;
        return DM_ECODE_FAIL;
    }
    pSkin->AddRef();
    *ppSkin = pSkin;
    return DM_ECODE_OK;
}

int DMStyleImpl::GetBgSkin(IDMSkin** ppSkin)
{
    return FindStoredSkin(m_strSkin, ppSkin);
}

// If neither the state nor the normal state has a colour, the result is DMCLR_UNSET with
// DM_ECODE_OK, so the caller has to test the colour and not just the code. GetNcColor behaves the
// same way.
int DMStyleImpl::GetBgColor(UINT uState, DMColorValue* pClr)
{
    if (!pClr)
        return DM_ECODE_FAIL;
    UINT s = ClampState(uState);
    *pClr = IsUnset(m_crBg[s]) ? m_crBg[DMSTATE_NORMAL] : m_crBg[s];
    return DM_ECODE_OK;
}

int DMStyleImpl::GetBgStates(int* pStates)
{
    if (!pStates)
        return DM_ECODE_FAIL;
    int bg = CountSet(m_crBg);
    int nc = CountSet(m_crNc);
    *pStates = 1 + (bg > nc ? bg : nc);
    return DM_ECODE_OK;
}

int DMStyleImpl::GetNcMargin(RECT* pRect)
{
    if (!pRect)
        return DM_ECODE_FAIL;
    *pRect = m_rcNcMargin;
    return DM_ECODE_OK;
}

int DMStyleImpl::GetNcColor(UINT uState, DMColorValue* pClr)
{
    if (!pClr)
        return DM_ECODE_FAIL;
    UINT s = ClampState(uState);
    *pClr = IsUnset(m_crNc[s]) ? m_crNc[DMSTATE_NORMAL] : m_crNc[s];
    return DM_ECODE_OK;
}

int DMStyleImpl::GetNcSkin(IDMSkin** ppSkin)
{
    return FindStoredSkin(m_strNcSkin, ppSkin);
}

int DMStyleImpl::GetAlpha(BYTE* pAlpha)
{
    if (!pAlpha)
        return DM_ECODE_FAIL;
    *pAlpha = m_byAlpha;
    return DM_ECODE_OK;
}

} // namespace DM
