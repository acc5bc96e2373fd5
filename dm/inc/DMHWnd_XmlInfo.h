// The attribute record of a host window: the "dm" element's own attributes (size limits,
// resizing, translucency and alpha, the colour adjustment, title and the classes of the
// tooltip and paint engine). Attributes it does not take go on to the root control.
#pragma once

#include "DMAttr.h"
#include "DMStringT.h"
#include "IDMRender.h"

namespace DM {

class DMHWnd;

// The longest side a host window is given from its layout: the size messages carry 16-bit
// sizes, read signed, and the display cannot make longer windows.
const LONG DMHWND_MAX_EXTENT = 32767;
inline LONG DMClampExtent(LONG v)
{
    return v > DMHWND_MAX_EXTENT ? DMHWND_MAX_EXTENT : v;
}

// A host's size without "initsize", the "maxsize" of an axis without a limit, and the "alpha"
// that leaves the window opaque.
const SIZE DMHWND_DEFAULT_SIZE = {200, 200};
const LONG DMHWND_NO_LIMIT = -1;
const BYTE DMHWND_OPAQUE = 255;
// The styles a host has while "bresize" is set.
const DWORD DMHWND_RESIZE_STYLE = WS_THICKFRAME | WS_MAXIMIZEBOX;

DMATTR_GROUP(DMHWndAttr,
             SIZE_initsize, SIZE_minsize, SIZE_maxsize, bool_bresize, bool_btranslucent, BYTE_alpha,
             INT_h, INT_s, INT_l, RECT_maxinset, STRING_title, STRING_regtip, STRING_regdraw,
             STRING_transid)

class DMHWnd_XmlInfo : public DMDataBase
{
public:
    explicit DMHWnd_XmlInfo(DMHWnd* pOwner);

    // DM_ECODE_FAIL for names it does not know and for rejected values, else DM_ECODE_OK. A change made with
    // bLoading false while the window exists takes effect at once.
    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;

    // Back to the defaults before a layout is read; maxinset and the strings stay.
    void Reset();
    // Switches a live window between translucent and opaque.
    void OnAttributeTranslucent(bool bTranslucent);

    SIZE m_szInit = DMHWND_DEFAULT_SIZE;
    SIZE m_szMin = {0, 0};
    SIZE m_szMax = {DMHWND_NO_LIMIT, DMHWND_NO_LIMIT};
    RECT m_rcMaxInset = {0, 0, 0, 0};
    bool m_bResize = false;
    bool m_bTranslucent = false;
    BYTE m_byAlpha = DMHWND_OPAQUE;
    int m_H = DMHSL_HUE_NONE;
    int m_S = DMHSL_PERCENT_NONE;
    int m_L = DMHSL_PERCENT_NONE;
    DMString m_strTitle;
    DMString m_strRegTip;
    DMString m_strRegDraw;
    DMString m_strTransId;
    DMHWnd* m_pOwner;                // borrowed: the owner holds the record

private:
    bool IsLive(bool bLoading) const;
    int SetLimit(SIZE& field, const wchar_t* value, bool bLoading, bool bMin);
    int SetHsl(int& field, const wchar_t* value, bool bLoading, int lo, int hi);
    void ApplyAlpha();
};

} // namespace DM
