// Painting of the base control: erase, paint and non-client paint into a canvas, multi-line
// text, the focus rectangle, the cache canvas, and drawing outside the paint pass.
#include "DUIWindow.h"

#include "DMApp.h"
#include "IDMDraw.h"
#include "IDMRender.h"

namespace DM {

namespace {

// Draws the base control: erasing fills the client area from the skin or colour, painting puts the
// text on top, and the non-client pass draws the frame around it. A control may keep its own cache
// canvas, with m_bDirty telling that its picture is out of date. Drawing outside the paint pass
// takes a canvas with GetDC and must return it with ReleaseDC; the two share the flags, rectangle
// and clip mark, so only one canvas can be out at a time. Whole-window, background and foreground
// drawing go to the container's draw engine.
const DWORD kFocusColor = 0xFF585858;
// The dotted focus frame lies this far inside the text rectangle.
const int kFocusInset = 2;

} // namespace

bool DUIWindow::CheckSizeChanged()
{
    SIZE size = {m_rcWindow.right - m_rcWindow.left, m_rcWindow.bottom - m_rcWindow.top};
    if (size.cx == m_szRemembered.cx && size.cy == m_szRemembered.cy)
        return false;
    // The new size is remembered at once, so a second call with the same rectangle returns false.
    // A move without a resize is no change.
    m_szRemembered = size;
    return true;
}

void DUIWindow::OnSize(UINT, SIZE)
{
    if (!m_pDUIXmlInfo->m_bCache)
        return;
    int cx = m_rcWindow.right - m_rcWindow.left;
    int cy = m_rcWindow.bottom - m_rcWindow.top;
    // An existing cache canvas is resized and marked dirty only when the size differs; when the
    // control just moved, its picture stays valid. Otherwise the canvas is created below.
    if (m_pCacheCanvas) {
        if (!CheckSizeChanged())
            return;
        m_pCacheCanvas->Resize(cx, cy);
        m_bDirty = true;
        return;
    }
    DMSmartPtrT<IDMRender> holder = GetDefaultRender();
    IDMRender* pRender = holder.get();
    IDMCanvas* pCanvas = nullptr;
    // A rectangle turned inside out would give a negative size, so that side is taken as 0.
    if (!pRender || pRender->CreateCanvas(cx > 0 ? cx : 0, cy > 0 ? cy : 0, &pCanvas) != DM_ECODE_OK || !pCanvas)
        return;
    m_pCacheCanvas = pCanvas;
    if (IDMFont* pFont = DMApp::getSingletonPtr()->GetFont(L""))
        m_pCacheCanvas->SelectObject(pFont);
    m_bDirty = true;
}

BOOL DUIWindow::OnEraseBkgnd(IDMCanvas* pCanvas)
{
    IDMStyle* pStyle = GetStyle();
    if (!pCanvas || !pStyle)
        return TRUE;
    RECT rc = {0, 0, 0, 0};
    GetClientRect(&rc);
    BYTE alpha = 0xFF;
    pStyle->GetAlpha(&alpha);
    int iState = 0;
    GetDrawState(&iState);
    DMSmartPtrT<IDMSkin> skin;
    if (pStyle->GetBgSkin(&skin) == DM_ECODE_OK && skin) {
        int nStates = 0;
        skin->GetStates(&nStates);
        // A skin may have fewer pictures than there are draw states: state 3 with a skin of 2
        // states falls back to picture 0.
        if (iState >= nStates)
            iState = 0;
        skin->Draw(pCanvas, &rc, iState, alpha);
        return TRUE;
    }
    DMColorValue clr;
    if (pStyle->GetBgColor((UINT)iState, &clr) != DM_ECODE_OK || clr.ToDWORD() == DMCLR_UNSET)
        return TRUE;
    // Reached only without a background skin, which takes precedence over the colour. The style's
    // alpha is worked into the colour because FillSolidRect takes none.
    clr.ApplyAlpha(alpha);
    pCanvas->FillSolidRect(&rc, clr);
    return TRUE;
}

void DUIWindow::OnPaint(IDMCanvas* pCanvas)
{
    if (!pCanvas || !CanDrawContent())
        return;
    DUIDrawEnviron saved;
    PushDrawState(pCanvas, &saved);
    RECT rcText = {0, 0, 0, 0};
    GetTextRect(&rcText);
    UINT uFormat = 0;
    if (IDMStyle* pStyle = GetStyle())
        pStyle->GetTextAlign(&uFormat);
    DMString strText = GetTransText(m_pDUIXmlInfo->m_strText);
    DrawText(pCanvas, strText, strText.GetLength(), &rcText, uFormat);
    if (m_pDUIXmlInfo->m_bShowDrawFocus && HasContainerFocus())
        DrawFocus(pCanvas);
    PopDrawState(pCanvas, &saved);
}

void DUIWindow::OnNcPaint(IDMCanvas* pCanvas)
{
    IDMStyle* pStyle = GetStyle();
    if (!pStyle)
        return;
    RECT rcMargin = {0, 0, 0, 0};
    pStyle->GetNcMargin(&rcMargin);
    if (!rcMargin.left && !rcMargin.top && !rcMargin.right && !rcMargin.bottom)
        return;
    // A null canvas means the frame is redrawn outside the paint pass. The control then gets its
    // own canvas for the window rectangle, and has to add the background and foreground itself and
    // release the canvas at the end.
    bool bOwnCanvas = !pCanvas;
    if (bOwnCanvas) {
        pCanvas = GetDC(&m_rcWindow, DUIDC_COMPOSE, false);
        if (!pCanvas)
            return;
    }
    RECT rcWnd = m_rcWindow;
    pCanvas->SaveCanvas();
    if (IsPlaced()) {
        // Keeps the frame off the inner area: a window {10, 10, 110, 60} with margins of 2
        // excludes {12, 12, 108, 58}, leaving a ring 2 wide to draw on.
        RECT rcInner = {rcWnd.left + rcMargin.left, rcWnd.top + rcMargin.top, rcWnd.right - rcMargin.right,
                        rcWnd.bottom - rcMargin.bottom};
        pCanvas->ExcludeClipRect(&rcInner);
    }
    if (bOwnCanvas)
        DrawBackground(pCanvas, &rcWnd);

    BYTE alpha = 0xFF;
    pStyle->GetAlpha(&alpha);
    int iState = 0;
    GetDrawState(&iState);
    DMSmartPtrT<IDMSkin> skin;
    if (pStyle->GetNcSkin(&skin) == DM_ECODE_OK && skin) {
        int nStates = 0;
        skin->GetStates(&nStates);
        if (iState >= nStates)
            iState = 0;
        skin->Draw(pCanvas, &rcWnd, iState, alpha);
    } else {
        DMColorValue clr;
        if (pStyle->GetNcColor((UINT)iState, &clr) == DM_ECODE_OK && clr.ToDWORD() != DMCLR_UNSET) {
            clr.ApplyAlpha(alpha);
            pCanvas->FillSolidRect(&rcWnd, clr);
        }
    }

    if (bOwnCanvas)
        DrawForeground(pCanvas, &rcWnd);
    // Lifts the exclusion again, so ReleaseDC works on the canvas as GetDC handed it out.
    pCanvas->RestoreCanvas(-1);
    if (bOwnCanvas)
        ReleaseDC(pCanvas);
}

int DUIWindow::SetText(const wchar_t* lpszText)
{
    m_pDUIXmlInfo->m_strText = lpszText ? lpszText : L"";
    if (!(m_dwState & DUIWNDSTATE_Invisible))
        Invalidate();
    return DM_ECODE_OK;
}

int DUIWindow::GetTextRect(RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    GetClientRect(lpRect);
    return DM_ECODE_OK;
}

// Places the text one character at a time, breaking at the right edge and at a backslash followed
// by n, which are two characters in the text and not a line feed. With DT_CALCRECT nothing is
// drawn, and lpRect gets the size needed.
int DUIWindow::DrawMultiLineText(IDMCanvas* pCanvas, const wchar_t* lpszText, int cchText, RECT* lpRect,
                                 UINT uFormat, int nLineInter)
{
    if (!pCanvas || !lpszText || !lpRect || ::IsRectEmpty(lpRect))
        return DM_ECODE_FAIL;
    if (cchText == -1)
        cchText = (int)wcslen(lpszText);
    if (cchText <= 0)
        return DM_ECODE_FAIL;
    SIZE szA = {0, 0};
    if (pCanvas->MeasureText(L"A", 1, &szA) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    const int nLineHei = szA.cy;
    const int nStep = nLineHei + nLineInter;
    const bool bCalc = (uFormat & DT_CALCRECT) != 0;
    // Lines wrap at the caller's right edge, also while measuring.
    const RECT rcIn = *lpRect;
    int nRight = rcIn.left;   // the widest line's right end
    int x = rcIn.left, y = rcIn.top, yLast = rcIn.top;

    const wchar_t* p = lpszText;
    const wchar_t* pEnd = lpszText + cchText;
    bool bEnded = false;
    auto NewLine = [&]() {
        // Without a positive step the loop would never reach the bottom.
        if (nStep <= 0) {
            bEnded = true;
            return;
        }
        y += nStep;
        x = rcIn.left;
        if (y >= rcIn.bottom)
            bEnded = true;
        else
            yLast = y;
    };
    while (p < pEnd && !bEnded) {
        if (p[0] == L'\\' && p + 1 < pEnd && p[1] == L'n') {
            NewLine();
            p += 2;
            continue;
        }
        const wchar_t* pNext = ::CharNextW(p);
        // CharNextW does not move past a null character, so the step is forced to keep the loop
        // going. The next test keeps the character within cchText.
        if (pNext <= p)
            pNext = p + 1;
        if (pNext > pEnd)
            pNext = pEnd;
        int nLen = (int)(pNext - p);
        SIZE sz = {0, 0};
        pCanvas->MeasureText(p, nLen, &sz);
        // The character is not consumed, so it is measured again at the start of the next line.
        // Each break moves y down, so the loop ends at the bottom at the latest.
        if (x + sz.cx > rcIn.right) {
            NewLine();
            continue;
        }
        // A line that does not fit in full is not drawn, but it still counts for the size: in the
        // example above the line at 40 would end at 56, so it is left out, while measuring gives a
        // bottom of 56.
        if (!bCalc && y + nLineHei <= rcIn.bottom)
            pCanvas->TextOut(p, nLen, x, y, 0xFF);
        x += sz.cx;
        if (x > nRight)
            nRight = x;
        p = pNext;
    }
    if (bCalc) {
        lpRect->right = nRight;
        lpRect->bottom = yLast + nLineHei;
    }
    return DM_ECODE_OK;
}

int DUIWindow::DrawFocus(IDMCanvas* pCanvas)
{
    if (!IsFocusable())
        return DM_ECODE_FAIL;
    RECT rc = {0, 0, 0, 0};
    GetTextRect(&rc);
    return DrawFocusRect(pCanvas, rc);
}

int DUIWindow::DrawFocusRect(IDMCanvas* pCanvas, RECT rcFocus)
{
    if (!pCanvas)
        return DM_ECODE_FAIL;
    ::InflateRect(&rcFocus, -kFocusInset, -kFocusInset);
    DMSmartPtrT<IDMRender> holder = GetDefaultRender();
    IDMRender* pRender = holder.get();
    DMSmartPtrT<IDMPen> pen;
    if (!pRender || pRender->CreatePen(DMColorValue(kFocusColor), PS_DOT, 1, &pen) != DM_ECODE_OK || !pen)
        return DM_ECODE_FAIL;
    IDMMetaFile* pOld = nullptr;
    pCanvas->SelectObject(pen, &pOld);
    pCanvas->DrawRectangle(&rcFocus);
    // The previous pen goes back on the canvas before its reference is released.
    if (pOld) {
        pCanvas->SelectObject(pOld);
        pOld->Release();
    }
    return DM_ECODE_OK;
}

// ---- drawing outside the paint pass ----

IDMCanvas* DUIWindow::GetDC(const RECT* lpRect, int dcFlags, bool bClient)
{
    // Anything but -1 means a canvas is already out; a second one would overwrite the rectangle
    // and flags that ReleaseDC needs for the first.
    if (m_gdcFlags != -1 || !m_pContainer)
        return nullptr;
    RECT rc = m_rcWindow;
    if (bClient)
        GetClientRect(&rc);
    // Cuts the area down to what every ancestor's client area leaves of it, so the control cannot
    // draw over its surroundings. A detached canvas is not limited this way.
    if (dcFlags != DUIDC_DETACHED) {
        for (DUIWindow* p = m_pParent; p; p = p->m_pParent) {
            RECT rcParent;
            if (p->GetClientRect(&rcParent) == DM_ECODE_OK)
                ::IntersectRect(&rc, &rc, &rcParent);
        }
    }
    m_gdcFlags = dcFlags;
    m_bClipDC = false;
    if (lpRect) {
        ::IntersectRect(&rc, &rc, lpRect);
        // A clip is needed only if part of the request was cut off. In a control {0, 0, 100, 50},
        // asking for {10, 10, 40, 40} needs none, while {80, 0, 120, 50} shrinks to {80, 0, 100,
        // 50} and is clipped.
        m_bClipDC = !::EqualRect(&rc, lpRect);
    }
    m_rcGetDC = rc;

    IDMCanvas* pCanvas = nullptr;
    if (m_pContainer->GetCanvas(&rc, (DWORD)dcFlags, &pCanvas) != DM_ECODE_OK)
        pCanvas = nullptr;
    // Without a canvas from the container the caller gets an empty one of size 0 by 0, so it can
    // still run its drawing calls.
    if (!pCanvas) {
        DMSmartPtrT<IDMRender> holder = GetDefaultRender();
        if (IDMRender* pRender = holder.get())
            pRender->CreateCanvas(0, 0, &pCanvas);
    }
    if (!pCanvas) {
        // The members are reset, or every later GetDC would be refused.
        m_gdcFlags = -1;
        m_bClipDC = false;
        return nullptr;
    }
    if (m_bClipDC)
        pCanvas->PushClipRect(&rc, RGN_COPY);
    if (dcFlags & DUIDC_COMPOSE)
        DrawBackground(pCanvas, &rc);
    if (m_pParent)
        m_pParent->ApplyAncestorDrawState(pCanvas);
    DUIDrawEnviron dropped;
    PushDrawState(pCanvas, &dropped);
    return pCanvas;
}

int DUIWindow::ReleaseDC(IDMCanvas* pCanvas)
{
    if (pCanvas) {
        // The foreground comes before PopClip, so it is held to the same clip as the caller's
        // drawing.
        if (m_gdcFlags != -1 && (m_gdcFlags & DUIDC_COMPOSE))
            DrawForeground(pCanvas, &m_rcGetDC);
        if (m_bClipDC)
            pCanvas->PopClip();
        // The container takes over the reference that GetDC handed out.
        if (m_pContainer)
            m_pContainer->ReleaseCanvas(&m_rcGetDC, (DWORD)m_gdcFlags, pCanvas);
        else
            pCanvas->Release();
        if (IsCached())
            m_bDirty = true;
    }
    m_gdcFlags = -1;
    m_bClipDC = false;
    return DM_ECODE_OK;
}

namespace {

// The host's paint engine and a region holding rect.
bool EngineAndRegion(IDMContainer* pContainer, const RECT* lpRect, DMSmartPtrT<IDMDraw>& draw,
                     DMSmartPtrT<IDMRegion>& rgn)
{
    if (!pContainer)
        return false;
    IDMDraw* pDraw = nullptr;
    if (pContainer->GetDrawObject(&pDraw) != DM_ECODE_OK || !pDraw)
        return false;
    // Attach takes over the reference that GetDrawObject returned. A null rectangle asks for the
    // engine alone, as DrawWindow does with the region it is given.
    draw.Attach(pDraw);
    if (!lpRect)
        return true;
    DMSmartPtrT<IDMRender> holder = GetDefaultRender();
    IDMRender* pRender = holder.get();
    if (!pRender || pRender->CreateRegion(&rgn) != DM_ECODE_OK || !rgn)
        return false;
    rgn->CombineRect(lpRect, RGN_COPY);
    return true;
}

} // namespace

int DUIWindow::DrawBackground(IDMCanvas* pCanvas, const RECT* lpRect)
{
    DMSmartPtrT<IDMDraw> draw;
    DMSmartPtrT<IDMRegion> rgn;
    if (!lpRect || !EngineAndRegion(m_pContainer, lpRect, draw, rgn))
        return DM_ECODE_FAIL;
    draw->DrawBackground(pCanvas, rgn, this);
    return DM_ECODE_OK;
}

int DUIWindow::DrawForeground(IDMCanvas* pCanvas, const RECT* lpRect)
{
    DMSmartPtrT<IDMDraw> draw;
    DMSmartPtrT<IDMRegion> rgn;
    if (!lpRect || !EngineAndRegion(m_pContainer, lpRect, draw, rgn))
        return DM_ECODE_FAIL;
    draw->DrawForeground(pCanvas, rgn, this);
    return DM_ECODE_OK;
}

int DUIWindow::DrawWindow(IDMCanvas* pCanvas, IDMRegion* pRgn)
{
    DMSmartPtrT<IDMDraw> draw;
    DMSmartPtrT<IDMRegion> none;
    if (!EngineAndRegion(m_pContainer, nullptr, draw, none))
        return DM_ECODE_FAIL;
    draw->DrawWindow(pCanvas, pRgn, this);
    return DM_ECODE_OK;
}

} // namespace DM
