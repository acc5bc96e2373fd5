// Host window: showing the paint engine's canvas (BitBlt, or the layered update of a
// translucent host), the colour-adjusted cached canvas and the painting side of the container.
#include "DMHWnd.h"

#include "DMApp.h"
#include "DMDC.h"
#include "IDMRender.h"

namespace DM {

namespace {

typedef BOOL(WINAPI* PFNUPDATELAYEREDWINDOWINDIRECT)(HWND, const UPDATELAYEREDWINDOWINFO*);

// The result is empty both when there is no default render and when CreateCanvas hands nothing
// back, so callers need to test only the pointer.
DMSmartPtrT<IDMCanvas> NewCanvas(int cx, int cy)
{
    DMSmartPtrT<IDMCanvas> canvas;
    DMSmartPtrT<IDMRender> render = GetDefaultRender();
    if (render)
        render->CreateCanvas(cx, cy, &canvas);
    return canvas;
}

// Shared edges count as inside, so a rectangle contains itself.
bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
           && inner.bottom <= outer.bottom;
}

} // namespace

void DMHWnd::OnPaint(HDC hdc)
{
    // A translucent host is shown through a layered update, not through the paint DC, so the clip
    // box read below has no use for it.
    if (!IsOpaque()) {
        RenderAndPresent(hdc);
        return;
    }
    // The paint DC is clipped to the system's update region; its box is what must be shown
    // besides what is rendered now.
    RECT rcClip;
    ::GetClipBox(hdc, &rcClip);
    // With work pending, the canvas is rendered first and the clip box is shown along with the new
    // areas. Otherwise the canvas is current and a plain copy is enough.
    if (m_pDraw && m_pDraw->IsPending())
        RenderAndShow(hdc, &rcClip, true);
    else
        DrawCanvasToDC(hdc, &rcClip, true);
}

void DMHWnd::RenderAndPresent(HDC hdc)
{
    // A DC of the window already shows the rest of the canvas; any other gets the whole client
    // area with each rendered rectangle.
    bool bWindowDC = hdc && ::WindowFromDC(hdc) == m_hWnd;
    RenderAndShow(hdc, nullptr, bWindowDC);
}

void DMHWnd::OnPrint(HDC hdc)
{
    if (!m_pDraw)
        return;
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    if (IsOpaque()) {
        // The rendered rectangles lie inside the client area: its one copy covers them.
        RenderAndShow(hdc, &rcClient, true);
        return;
    }
    // The layered image takes what is rendered; the caller's DC gets a plain copy.
    RenderAndShow(nullptr, nullptr, false);
    if (hdc)
        ShowCanvas(hdc, &rcClient, false, false);
}

void DMHWnd::RenderAndShow(HDC hdc, const RECT* lpUpdate, bool bRectOnly)
{
    if (!m_pDraw)
        return;
    // ReleaseCanvas writes back only while this flag is clear, so it is reset before the rendering
    // starts.
    m_bNeedRedraw = false;
    DMArrayT<RECT> rects;
    // Fetched before Render, so that marking and showing below both work on the areas that were
    // invalid when this pass began.
    m_pDraw->GetInvalidateRects(&rects);
    m_pDraw->Render(this);
    // Marking has to come before any DrawCanvasToDC: the colour-adjusted copy is refreshed only
    // where it is marked, and an unmarked area would be shown with its old pixels.
    for (int i = 0; i < rects.GetCount(); ++i)
        MarkCanvasChanged(rects[i]);
    if (!IsOpaque()) {
        // One layered update for all of it: each update has a fixed cost of its own.
        if (rects.GetCount()) {
            RECT rcBox = rects[0];
            for (int i = 1; i < rects.GetCount(); ++i)
                ::UnionRect(&rcBox, &rcBox, &rects[i]);
            DrawCanvasToDC(hdc, &rcBox, false);
        }
        return;
    }
    bool bUpdate = lpUpdate && !::IsRectEmpty(lpUpdate);
    for (int i = 0; i < rects.GetCount(); ++i) {
        // A rectangle inside the update box is skipped, because the box is copied as a whole
        // below. With a box of (0,0,100,100), (10,10,20,20) is skipped, while (90,90,120,120) gets
        // a copy of its own.
        if (!bRectOnly || !bUpdate || !Contains(*lpUpdate, rects[i]))
            DrawCanvasToDC(hdc, &rects[i], bRectOnly);
    }
    if (bUpdate)
        DrawCanvasToDC(hdc, lpUpdate, bRectOnly);
}

// Records where the back buffer is newer than the adjusted copy, for UpdateCachedCanvas to work
// off. When the array is full, its entries and the new one collapse into a single box and counting
// restarts at one: (0,0,10,10) and (90,90,100,100) become (0,0,100,100). That may copy more than
// needed but loses no change.
void DMHWnd::MarkCanvasChanged(const RECT& rc)
{
    if (::IsRectEmpty(&rc))
        return;
    if (m_nChanged < kMaxChangedRects) {
        m_rcChanged[m_nChanged++] = rc;
        return;
    }
    // Too many apart: their box from now on.
    for (int i = 1; i < m_nChanged; ++i)
        ::UnionRect(&m_rcChanged[0], &m_rcChanged[0], &m_rcChanged[i]);
    ::UnionRect(&m_rcChanged[0], &m_rcChanged[0], &rc);
    m_nChanged = 1;
}

void DMHWnd::DrawCanvasToDC(HDC hdc, const RECT* lpRect, bool bRectOnly)
{
    ShowCanvas(hdc, lpRect, bRectOnly, !IsOpaque());
}

void DMHWnd::ShowCanvas(HDC hdc, const RECT* lpRect, bool bRectOnly, bool bLayered)
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    if (!m_pDraw || ::IsRectEmpty(&rcClient) || !lpRect)
        return;
    RECT r;
    ::IntersectRect(&r, &rcClient, lpRect);
    if (UpdateCachedCanvas(&r) != DM_ECODE_OK)
        return;
    IDMCanvas* canvas = m_pHostCanvas;
    HDC hdcCanvas = canvas->GetDC();
    if (bLayered) {
        UpdateLayered(canvas, m_pHWndXmlInfo->m_byAlpha, &r);
    } else {
        const RECT& rc = bRectOnly ? *lpRect : rcClient;
        ::BitBlt(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hdcCanvas, rc.left, rc.top, SRCCOPY);
    }
    canvas->ReleaseDC(hdcCanvas);
}

// Tries the indirect call first, because it accepts a dirty rectangle, and falls back to
// UpdateLayeredWindow when that function is not available or fails. A null lpDirty means the whole
// window.
int DMHWnd::UpdateLayered(IDMCanvas* pCanvas, BYTE alpha, const RECT* lpDirty)
{
    RECT wr;
    ::GetWindowRect(m_hWnd, &wr);
    if (::IsRectEmpty(&wr) || !pCanvas)
        return DM_ECODE_FAIL;
    // The window rectangle is in screen coordinates but the dirty one counts from the window's
    // corner: (100,50,300,250) becomes (0,0,200,200).
    RECT dirty = wr;
    if (lpDirty)
        dirty = *lpDirty;
    else
        ::OffsetRect(&dirty, -wr.left, -wr.top);
    // The constant alpha is applied on top of the alpha of each pixel; 128 shows the whole window
    // at about half strength.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    POINT ptDst = {wr.left, wr.top};
    SIZE sz = {wr.right - wr.left, wr.bottom - wr.top};
    POINT ptSrc = {0, 0};
    HDC hdcCanvas = pCanvas->GetDC();

    DMAppData* data = DMAppData::getSingletonPtr();
    PFNUPDATELAYEREDWINDOWINDIRECT pfn =
        data ? (PFNUPDATELAYEREDWINDOWINDIRECT)(void*)data->GetUpdateLayeredWindowIndirect() : nullptr;
    if (pfn) {
        UPDATELAYEREDWINDOWINFO info = {sizeof(info), nullptr, &ptDst, &sz, hdcCanvas, &ptSrc, 0, &bf, ULW_ALPHA,
                                        &dirty};
        if (pfn(m_hWnd, &info)) {
            pCanvas->ReleaseDC(hdcCanvas);
            return DM_ECODE_OK;
        }
    }
    BOOL bOk;
    {
        DMAutoDC screen;
        bOk = ::UpdateLayeredWindow(m_hWnd, screen, &ptDst, &sz, hdcCanvas, &ptSrc, 0, &bf, ULW_ALPHA);
    }
    pCanvas->ReleaseDC(hdcCanvas);
    return bOk ? DM_ECODE_OK : DM_ECODE_FAIL;
}

// Makes m_pHostCanvas the canvas to show. Without a colour adjustment that is the back buffer
// itself; with one it is a separate copy, in which the marked areas are copied anew and then
// adjusted. lpRect only decides whether there is anything to do: all marked areas are brought up
// to date, not just those inside it.
int DMHWnd::UpdateCachedCanvas(const RECT* lpRect)
{
    DMSmartPtrT<IDMCanvas> paint;   // the temporary reference, released on every way out
    if (!m_pDraw || m_pDraw->GetCanvas(&paint) != DM_ECODE_OK || !paint)
        return DM_ECODE_FAIL;
    const DMHWnd_XmlInfo* info = m_pHWndXmlInfo;
    if (!info || DMIsHslNone(info->m_H, info->m_S, info->m_L)) {
        // The back buffer is shared here, so there is no copy that could lag behind and the marks
        // can go.
        m_pHostCanvas = paint;
        m_nChanged = 0;
        return DM_ECODE_OK;
    }
    SIZE size = {0, 0};
    paint->GetSize(&size);
    RECT full = {0, 0, size.cx, size.cy};
    RECT r = full;
    if (lpRect)
        ::IntersectRect(&r, lpRect, &full);
    if (::IsRectEmpty(&r))
        return DM_ECODE_FAIL;
    // The pointer still shares the back buffer from a time without adjustment. Adjusting through
    // it would change the engine's own pixels, so it is dropped and a separate canvas is made
    // below.
    if (m_pHostCanvas == paint)
        m_pHostCanvas.Release();
    // The copy follows the back buffer only where that changed since; all of it when the copy
    // is new, of another size, or holds another adjustment.
    bool bWhole = !m_pHostCanvas || m_nHslHeld[0] != info->m_H || m_nHslHeld[1] != info->m_S
                  || m_nHslHeld[2] != info->m_L;
    if (m_pHostCanvas) {
        SIZE cur = {0, 0};
        m_pHostCanvas->GetSize(&cur);
        if (cur.cx != size.cx || cur.cy != size.cy) {
            m_pHostCanvas->Resize(size.cx, size.cy);
            bWhole = true;
        }
    } else {
        m_pHostCanvas = NewCanvas(size.cx, size.cy);
        if (!m_pHostCanvas)
            return DM_ECODE_FAIL;
    }
    if (bWhole) {
        m_rcChanged[0] = full;
        m_nChanged = 1;
    }
    for (int i = 0; i < m_nChanged; ++i) {
        RECT rc;
        // A mark can lie outside the canvas, for example after it has shrunk.
        if (!::IntersectRect(&rc, &m_rcChanged[i], &full))
            continue;
        // Fresh pixels must come in before each adjustment. AdjustHsl works in place, so running
        // it again on adjusted pixels would shift their colours twice.
        m_pHostCanvas->BitBlt(paint, rc.left, rc.top, &rc, SRCCOPY);
        m_pHostCanvas->AdjustHsl(info->m_H, info->m_S, info->m_L, &rc);
    }
    m_nChanged = 0;
    // Remembered so that the next call can tell a changed adjustment, which needs the whole copy
    // rebuilt.
    m_nHslHeld[0] = info->m_H;
    m_nHslHeld[1] = info->m_S;
    m_nHslHeld[2] = info->m_L;
    return DM_ECODE_OK;
}

void DMHWnd::RedrawAll()
{
    // RGN_COPY replaces the invalid region collected so far, where InvalidateRect below adds to it
    // with RGN_OR.
    if (m_pDraw)
        m_pDraw->InvalidateRect(0, &GetWindowRectRef(), RGN_COPY);
    if (HWND hTarget = GetPaintTarget())
        ::InvalidateRect(hTarget, nullptr, FALSE);
}

// Hands out a separate canvas on which the caller draws in window coordinates. For (10,20,110,70)
// it is 100 by 50 and window point (10,20) falls on its pixel (0,0). The caller receives the
// reference and gives it back through ReleaseCanvas with the same rectangle and flags.
// DUIDC_DETACHED leaves out both the copy of the present content and the later write-back.
int DMHWnd::GetCanvas(const RECT* lpRect, DWORD dcFlags, IDMCanvas** ppCanvas)
{
    if (!ppCanvas || !lpRect || !m_pDraw)
        return DM_ECODE_FAIL;
    DMSmartPtrT<IDMCanvas> canvas = NewCanvas(lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
    if (!canvas)
        return DM_ECODE_FAIL;
    canvas->OffsetViewportOrg(-lpRect->left, -lpRect->top);
    DMApp* app = DMApp::getSingletonPtr();
    if (IDMFont* font = app ? app->GetFont(L"") : nullptr)
        canvas->SelectObject(font);
    canvas->SetTextColor(DMColorValue(0xFF000000));
    if (!(dcFlags & DUIDC_DETACHED)) {
        DMSmartPtrT<IDMCanvas> paint;
        if (m_pDraw->GetCanvas(&paint) == DM_ECODE_OK && paint)
            canvas->BitBlt(paint, lpRect->left, lpRect->top, lpRect, SRCCOPY);
    }
    *ppCanvas = canvas.Detach();
    return DM_ECODE_OK;
}

int DMHWnd::ReleaseCanvas(const RECT* lpRect, DWORD dcFlags, IDMCanvas* pCanvas)
{
    if (lpRect && m_pDraw && !(dcFlags & DUIDC_DETACHED) && !m_bNeedRedraw && pCanvas) {
        DMSmartPtrT<IDMCanvas> paint;
        if (m_pDraw->GetCanvas(&paint) == DM_ECODE_OK && paint)
            paint->BitBlt(pCanvas, lpRect->left, lpRect->top, lpRect, SRCCOPY);
        // Without this mark the adjusted copy would not pick up what was just written to the back
        // buffer.
        MarkCanvasChanged(*lpRect);
        HDC hdc = ::GetDC(m_hWnd);
        DrawCanvasToDC(hdc, lpRect, true);
        ::ReleaseDC(m_hWnd, hdc);
    }
    // The reference handed out by GetCanvas ends here even when nothing was written back, so the
    // caller must not touch the canvas afterwards.
    if (pCanvas)
        pCanvas->Release();
    return DM_ECODE_OK;
}

// Renders and shows within the call, without waiting for a paint message.
int DMHWnd::RedrawNow()
{
    HDC hdc = ::GetDC(m_hWnd);
    RenderAndPresent(hdc);
    ::ReleaseDC(m_hWnd, hdc);
    return DM_ECODE_OK;
}

int DMHWnd::InvalidateRect(const RECT* lpRect, DUIWND hDUIWnd)
{
    if (!m_pDraw || !lpRect)
        return DM_ECODE_FAIL;
    m_pDraw->InvalidateRect(hDUIWnd, lpRect, RGN_OR);
    // The auxiliary window of a translucent host is only a paint request, whatever the rect.
    if (HWND hTarget = GetPaintTarget())
        ::InvalidateRect(hTarget, IsOpaque() ? lpRect : nullptr, FALSE);
    return DM_ECODE_OK;
}

// UpdateWindow sends a pending WM_PAINT at once. For a translucent host the request sits on the
// auxiliary window, so that one has to be updated.
int DMHWnd::UpdateHostWindow()
{
    ::UpdateWindow(m_dummyWnd.IsWindow() ? m_dummyWnd.m_hWnd : m_hWnd);
    return DM_ECODE_OK;
}

} // namespace DM
