// The control style (class "style", registry type 2): a control's colours and fonts for its
// five states, its skins, non-client margin, alpha, text format and cursor, configured from
// the attributes of the control's XML node that the control itself does not take.
//
// Skins are kept as reference texts and looked up at every request, so a skin added or
// reloaded later is found. Fonts and skins come from finders that the engine data installs
// (its font pool and its skin pool's search over all pools); without finders a style has no
// font and finds no skin.
#pragma once

#include "DMAttr.h"
#include "IDMStyle.h"

namespace DM {

DMATTR_GROUP(DUIStyleAttr,
             STRING_id, SKIN_skin, SKIN_ncskin, RECT_ncmargin, STRING_cursor,
             COLOR_clrbg, COLOR_clrbghover, COLOR_clrbgpush, COLOR_clrbgdisable, COLOR_clrbgnoactive,
             COLOR_clrnc, COLOR_clrnchover, COLOR_clrncpush, COLOR_clrncdisable, COLOR_clrncnoactive,
             BYTE_alpha,
             COLOR_clrtext, COLOR_clrtexthover, COLOR_clrtextpush, COLOR_clrtextdisable, COLOR_clrtextnoactive,
             FONT_font, FONT_fonthover, FONT_fontpush, FONT_fontdisable, FONT_fontnoactive,
             INT_textmode, OPTION_align, OPTION_valign, bool_bdot)

// The alignments that "align" and "valign" choose.
enum DMStyleAlign : UINT {
    DMALIGN_LEFT = 0,
    DMALIGN_CENTER = 256,
    DMALIGN_RIGHT = 512,
    DMALIGN_TOP = 0,
    DMALIGN_MIDDLE = 4096,
    DMALIGN_BOTTOM = 8192,
};

// A cursor made from a skin's bitmap. Styles that merge it share this one object, and the
// handle is destroyed with the last reference, once.
class DMSkinCursor : public DMRefNum
{
public:
    explicit DMSkinCursor(HCURSOR hCursor) : m_hCursor(hCursor) {}
    ~DMSkinCursor() override
    {
        if (m_hCursor)
            DestroyIcon(m_hCursor);
    }
    HCURSOR GetCursor() const { return m_hCursor; }

private:
    HCURSOR m_hCursor;
};

class DMStyleImpl : public IDMStyle
{
    DMDECLARE_CLASS_NAME(DMStyleImpl, IDMStyle, L"style", L"IDMStyle", REGTYPE_STYLE)
public:
    DMStyleImpl();
    ~DMStyleImpl() override;

    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;

    int GetId(wchar_t* lpszId, int iSize) override;
    int MergeInto(IDMStyle* pStyle) override;
    int GetTextAlign(UINT* pulAlign) override;
    int GetTextColor(UINT uState, DMColorValue* pClr) override;
    int GetTextFont(UINT uState, IDMFont** ppFont) override;
    int GetTextStates(int* pStates) override;
    int GetCursor(HCURSOR* phCursor) override;
    int GetBgSkin(IDMSkin** ppSkin) override;
    int GetBgColor(UINT uState, DMColorValue* pClr) override;
    int GetBgStates(int* pStates) override;
    int GetNcMargin(RECT* pRect) override;
    int GetNcColor(UINT uState, DMColorValue* pClr) override;
    int GetNcSkin(IDMSkin** ppSkin) override;
    int GetAlpha(BYTE* pAlpha) override;

    // The "cursor" handler: a system cursor name from the table, or a skin reference whose
    // bitmap becomes the cursor. 0 when a cursor results, else 1.
    int SetCursor(const wchar_t* lpszCursor, bool bLoading);

    // Borrowed results: the font for a description (the empty one: the default font), the
    // skin for a reference (searching every pool). Installed once by the engine data; a test
    // may install its own.
    typedef IDMFont* (*PFNGETFONT)(const wchar_t* lpszFont);
    typedef IDMSkin* (*PFNGETSKIN)(const wchar_t* lpszSkin);
    static void SetFontFinder(PFNGETFONT pfn);
    static void SetSkinFinder(PFNGETSKIN pfn);
    static IDMFont* FindFont(const wchar_t* lpszFont);
    static IDMSkin* FindSkin(const wchar_t* lpszSkin);

protected:
    // Takes the font for a description with a reference of the style's own; the old one goes.
    void SetFont(UINT uState, const wchar_t* lpszFont);
    // The skin of a stored reference (spaces removed in place) with a reference for the caller.
    int FindStoredSkin(DMString& strRef, IDMSkin** ppSkin);
    void ReleaseCursor();

    DMString m_strId;
    DMColorValue m_crBg[DMSTATE_COUNT];
    DMColorValue m_crNc[DMSTATE_COUNT];
    RECT m_rcNcMargin = {0, 0, 0, 0};
    DMColorValue m_crText[DMSTATE_COUNT];
    IDMFont* m_pFont[DMSTATE_COUNT] = {};   // each holds a reference
    DMString m_strSkin;
    DMString m_strNcSkin;
    DMString m_strCursor;
    HCURSOR m_hCursor = nullptr;
    DMSkinCursor* m_pSkinCursor = nullptr;   // set while the cursor was made from a skin: one reference
    BYTE m_byAlpha = 0xFF;
    int m_nTextMode = 0;
    UINT m_uAlign = DMALIGN_CENTER;
    UINT m_uVAlign = DMALIGN_MIDDLE;
    bool m_bDotted = false;
};

} // namespace DM
