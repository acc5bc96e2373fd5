/*
 * Keeps the settings a host window takes from its XML attributes and carries changes over to the
 * window while it exists. SetAttribute matches the name, parses the text and stores the result;
 * while loading, or without a window, most of the work ends there. On a live window, size limits
 * move it, style flags are switched, and alpha or colour changes lead to a repaint or a new
 * layered attribute. The painting code reads the stored alpha and H, S, L values each time it
 * shows the canvas, so those need no copy elsewhere.
 */
#include "DMHWnd_XmlInfo.h"

#include "DMHWnd.h"

namespace DM {

DMHWnd_XmlInfo::DMHWnd_XmlInfo(DMHWnd* pOwner) : m_pOwner(pOwner) {}

// Restores sizes, flags, alpha and colour adjustment; the strings and the maximize inset are left
// as they are.
void DMHWnd_XmlInfo::Reset()
{
    m_szInit = DMHWND_DEFAULT_SIZE;
    m_szMin = {0, 0};
    m_szMax = {DMHWND_NO_LIMIT, DMHWND_NO_LIMIT};
    m_bResize = false;
    m_bTranslucent = false;
    m_byAlpha = DMHWND_OPAQUE;
    m_H = DMHSL_HUE_NONE;
    m_S = DMHSL_PERCENT_NONE;
    m_L = DMHSL_PERCENT_NONE;
}

// True also means that m_pOwner is set, which is what lets the live branches use it without a test
// of their own.
bool DMHWnd_XmlInfo::IsLive(bool bLoading) const
{
    return !bLoading && m_pOwner && ::IsWindow(m_pOwner->m_hWnd);
}

// Text that does not parse keeps the old limit. If the limits contradict each other, as with a
// maximum of 300 and a minimum of 400, the call fails and the window keeps its size.
int DMHWnd_XmlInfo::SetLimit(SIZE& field, const wchar_t* value, bool bLoading, bool bMin)
{
    SIZE sz;
    if (AttrParseSize(value, &sz) == DM_ECODE_OK)
        field = sz;
    // The value stays stored even when it contradicts the other limit.
    if ((m_szMax.cx != DMHWND_NO_LIMIT && m_szMax.cx < m_szMin.cx)
        || (m_szMax.cy != DMHWND_NO_LIMIT && m_szMax.cy < m_szMin.cy))
        return DM_ECODE_FAIL;
    if (IsLive(bLoading)) {
        RECT rc;
        ::GetWindowRect(m_pOwner->m_hWnd, &rc);
        LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
        LONG nw = w, nh = h;
        // A minimum can only enlarge the window and a maximum only shrink it, each direction on
        // its own: 200x500 with a minimum of 300x400 becomes 300x500.
        if (bMin) {
            nw = w < m_szMin.cx ? m_szMin.cx : w;
            nh = h < m_szMin.cy ? m_szMin.cy : h;
        } else {
            if (m_szMax.cx != DMHWND_NO_LIMIT && w > m_szMax.cx)
                nw = m_szMax.cx;
            if (m_szMax.cy != DMHWND_NO_LIMIT && h > m_szMax.cy)
                nh = m_szMax.cy;
        }
        nw = DMClampExtent(nw);
        nh = DMClampExtent(nh);
        if (nw != w || nh != h) {
            // MoveWindow takes parent-client coordinates for a child; hosts are top-level.
            ::MoveWindow(m_pOwner->m_hWnd, rc.left, rc.top, nw, nh, TRUE);
        }
    }
    return DM_ECODE_OK;
}

// The range includes both ends, and a value outside it leaves the field untouched. A repaint is
// requested only for a real change; UpdateCachedCanvas then sees that the held adjustment differs
// and rebuilds its whole copy.
int DMHWnd_XmlInfo::SetHsl(int& field, const wchar_t* value, bool bLoading, int lo, int hi)
{
    int v = field;
    AttrParseInt(value, &v);
    if (v < lo || v > hi)
        return DM_ECODE_FAIL;
    bool bChanged = v != field;
    field = v;
    if (bChanged && IsLive(bLoading))
        m_pOwner->DUIWindow::Invalidate();
    return DM_ECODE_OK;
}

void DMHWnd_XmlInfo::ApplyAlpha()
{
    HWND hWnd = m_pOwner->m_hWnd;
    if (m_byAlpha == DMHWND_OPAQUE) {
        m_pOwner->ModifyStyleEx(WS_EX_LAYERED, 0);
    } else {
        // The style has to be there first, since SetLayeredWindowAttributes works only on a
        // layered window.
        m_pOwner->ModifyStyleEx(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(hWnd, 0, m_byAlpha, LWA_ALPHA);
    }
}

void DMHWnd_XmlInfo::OnAttributeTranslucent(bool bTranslucent)
{
    DMHWnd* host = m_pOwner;
    if (bTranslucent) {
        // An existing auxiliary window shows that the host has already been switched.
        if (host->m_dummyWnd.IsWindow())
            return;
        // Written without and then with the bit, so the system takes the window as newly
        // layered and forgets any attributes given to it.
        DWORD dwEx = host->GetExStyle();
        host->SetWindowLong(GWL_EXSTYLE, dwEx & ~WS_EX_LAYERED);
        host->SetWindowLong(GWL_EXSTYLE, dwEx | WS_EX_LAYERED);
        host->CreateDummyWnd();
        RECT rc = host->GetWindowRectRef();
        // A layered window shows nothing until it is given content, so the present canvas is
        // pushed right away. The layered path needs no DC.
        host->DrawCanvasToDC(nullptr, &rc, false);
    } else {
        ApplyAlpha();
        if (host->m_dummyWnd.IsWindow())
            host->m_dummyWnd.DestroyWindow();
        // Comes last, so that the paint target is looked up after the auxiliary window is gone.
        host->RedrawAll();
    }
}

// A null value is read as empty text. For sizes, rectangles, flags and alpha, text that does not
// parse still returns success; failure stands for an unknown name, contradicting limits, a colour
// value out of range or a refused draw engine.
int DMHWnd_XmlInfo::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    if (!value)
        value = L"";
    if (IsAttrName(name, DMHWndAttr::SIZE_initsize)) {
        SIZE sz;
        if (AttrParseSize(value, &sz) == DM_ECODE_OK)
            m_szInit = sz;
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMHWndAttr::SIZE_minsize))
        return SetLimit(m_szMin, value, bLoading, true);
    if (IsAttrName(name, DMHWndAttr::SIZE_maxsize))
        return SetLimit(m_szMax, value, bLoading, false);
    if (IsAttrName(name, DMHWndAttr::bool_bresize)) {
        AttrParseBool(value, &m_bResize);
        if (IsLive(bLoading)) {
            if (m_bResize)
                m_pOwner->ModifyStyle(0, DMHWND_RESIZE_STYLE);
            else
                m_pOwner->ModifyStyle(DMHWND_RESIZE_STYLE, 0);
        }
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMHWndAttr::bool_btranslucent)) {
        AttrParseBool(value, &m_bTranslucent);
        if (IsLive(bLoading))
            OnAttributeTranslucent(m_bTranslucent);
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMHWndAttr::BYTE_alpha)) {
        int v = 0;
        // Only the low byte counts, so 300 is stored as 44. Text that is no number makes the
        // window opaque.
        m_byAlpha = AttrParseInt(value, &v) == DM_ECODE_OK ? (BYTE)(v & 0xFF) : DMHWND_OPAQUE;
        if (IsLive(bLoading)) {
            // A translucent host passes its alpha along with each layered update, so a repaint is
            // enough; otherwise it is an attribute of the window itself.
            if (m_bTranslucent)
                m_pOwner->DUIWindow::Invalidate();
            else
                ApplyAlpha();
        }
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMHWndAttr::INT_h))
        return SetHsl(m_H, value, bLoading, DMHSL_HUE_MIN, DMHSL_HUE_MAX);
    if (IsAttrName(name, DMHWndAttr::INT_s))
        return SetHsl(m_S, value, bLoading, 0, DMHSL_PERCENT_MAX);
    if (IsAttrName(name, DMHWndAttr::INT_l))
        return SetHsl(m_L, value, bLoading, 0, DMHSL_PERCENT_MAX);
    if (IsAttrName(name, DMHWndAttr::RECT_maxinset)) {
        RECT rc;
        if (AttrParseRect(value, &rc) == DM_ECODE_OK)
            m_rcMaxInset = rc;
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMHWndAttr::STRING_title)) {
        m_strTitle = value;
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMHWndAttr::STRING_regtip)) {
        m_strRegTip = value;
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMHWndAttr::STRING_regdraw)) {
        // This takes effect even while loading. The name is stored only once the engine has been
        // replaced, so after a failure the old name stays.
        if (!m_pOwner || m_pOwner->ReplaceDraw(value) != DM_ECODE_OK)
            return DM_ECODE_FAIL;
        m_strRegDraw = value;
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DMHWndAttr::STRING_transid)) {
        m_strTransId = value;
        return DM_ECODE_OK;
    }
    return DM_ECODE_FAIL;
}

} // namespace DM
