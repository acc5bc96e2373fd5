/*
 * Draws shapes, text and images into a bitmap selected in a memory DC, and gives GDI drawing the
 * alpha it lacks. Shapes and text go through DrawThroughSurface: it finds the visible pieces,
 * AlphaBegin prepares a temporary surface for each, a callback draws there with plain GDI, and
 * AlphaEnd makes the touched pixels opaque and blends them onto the canvas. ClearRect, and
 * FillSolidRect with an opaque colour, write the pixels directly instead. m_ptOrg mirrors the DC's
 * viewport origin, so a RestoreDC that may change the origin is followed by SyncViewportOrg.
 */
#include "DMCanvasImpl.h"

#include "DMBrushImpl.h"
#include "DMFontImpl.h"
#include "DMRegionImpl.h"
#include "DMTextFormat.h"

#include <intrin.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <new>

namespace DM {

namespace {

int RectWidth(const RECT& rc) { return rc.right - rc.left; }
int RectHeight(const RECT& rc) { return rc.bottom - rc.top; }

// The constant alpha is multiplied with each pixel's own alpha, and AC_SRC_ALPHA makes GDI take
// the source colours as already multiplied by theirs. With alpha 128, a pixel of alpha 255 covers
// about half of what lies below it.
BLENDFUNCTION MakeBlend(BYTE alpha)
{
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    return bf;
}

template<class T>
void ReleaseObj(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// Swaps the held reference of one kind for pNew, handing the old one to ppOld when asked.
template<class T>
void SwapObj(T*& held, IDMMetaFile* pNew, IDMMetaFile** ppOld)
{
    // Taken before the old reference goes: selecting the object already held would otherwise
    // destroy it if the canvas had the last reference.
    pNew->AddRef();
    T* pOld = held;
    held = static_cast<T*>(pNew);
    if (ppOld)
        *ppOld = pOld;   // the canvas's reference goes to the caller
    else if (pOld)
        pOld->Release();
}

// GDI's start and end points for an arc or a pie covering [start, start + sweep] degrees,
// clockwise on screen (GDI draws counter-clockwise in logical space, y grows downwards).
void RadialPoints(const RECT& rc, float startAngle, float sweepAngle, POINT* ptStart, POINT* ptEnd)
{
    // The ends are passed swapped: GDI's start is the angle where the sweep ends. For a rect
    // 0,0,100,100 with start 0 and sweep 90, ptEnd is (100, 50) on the right and ptStart lies near
    // the bottom middle; counter-clockwise from bottom to right covers the same quarter as
    // clockwise from right to bottom.
    const float pi = 3.1415925f;
    int cx = (rc.left + rc.right) / 2;
    int cy = (rc.top + rc.bottom) / 2;
    int rx = rc.right - cx;
    int ry = cy - rc.top;
    float a = startAngle * pi / 180.0f;
    float b = (startAngle + sweepAngle) * pi / 180.0f;
    ptStart->x = cx + (int)(cos((double)b) * rx);
    ptStart->y = cy + (int)(sin((double)b) * ry);
    ptEnd->x = cx + (int)(cos((double)a) * rx);
    ptEnd->y = cy + (int)(sin((double)a) * ry);
}

int TextLength(const wchar_t* lpString, int nCount)
{
    return nCount < 0 ? (int)wcslen(lpString) : nCount;
}

// A memory DC compatible with hdc, made on first use; null when none can be made.
DMMemoryDC* KeptDC(std::unique_ptr<DMMemoryDC>& kept, HDC hdc)
{
    if (!kept) {
        kept.reset(new (std::nothrow) DMMemoryDC(hdc));
        if (kept && !kept->m_hDC)
            kept.reset();
    }
    return kept.get();
}

// Calls fn(row pointer, pixel count) for each row of the w x h top-left part of a surface.
template <class Fn>
void ForEachRow(DMDIBHelper& dib, int w, int h, Fn fn)
{
    // Steps by the stride of the surface rather than by w, because the kept surface may be wider
    // than the piece being worked on.
    BYTE* row = static_cast<BYTE*>(dib.GetBits());
    for (int y = 0; y < h; ++y, row += dib.GetStride())
        fn(row, w);
}

} // namespace

// Selects a black one-pixel pen, a black brush, a font and a bitmap of the given size.
// SelectObject takes a reference of its own, so the creation reference is released right after
// each call. Without a renderer none of these exist, which is why other methods test the current
// objects for null.
DMCanvasImpl::DMCanvasImpl(IDMRender* pRender, int nWid, int nHei)
    : m_dcMem(nullptr), m_clrText(0xFF000000), m_pCurBitmap(nullptr), m_pCurPen(nullptr),
      m_pCurBrush(nullptr), m_pCurFont(nullptr), m_pRender(pRender), m_bCopyBkgnd(false),
      m_nTempState(0), m_hClipRgn(nullptr), m_pClipData(nullptr), m_nClipData(0)
{
    m_ptOrg.x = m_ptOrg.y = 0;
    ::SetRectEmpty(&m_rcTemp);
    ::SetBkMode(m_dcMem, TRANSPARENT);
    if (!m_pRender)
        return;

    IDMPen* pPen = nullptr;
    if (DM_ECODE_OK == m_pRender->CreatePen(DMColorValue(0xFF000000), PS_SOLID, 1, &pPen) && pPen) {
        SelectObject(pPen);
        pPen->Release();
    }

    IDMBrush* pBrush = nullptr;
    if (DM_ECODE_OK == m_pRender->CreateSolidBrush(DMColorValue(0xFF000000), &pBrush) && pBrush) {
        SelectObject(pBrush);
        pBrush->Release();
    }

    LOGFONTW lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = 20;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(lf.lfFaceName, L"宋体");
    IDMFont* pFont = nullptr;
    if (DM_ECODE_OK == m_pRender->CreateFont(&lf, &pFont) && pFont) {
        SelectObject(pFont);
        pFont->Release();
    }

    IDMBitmap* pBitmap = nullptr;
    if (DM_ECODE_OK == m_pRender->CreateBitmap(&pBitmap) && pBitmap) {
        // A size the bitmap refuses leaves it empty: the canvas then has no pixels.
        pBitmap->Init(nWid, nHei, nullptr);
        SelectObject(pBitmap);
        pBitmap->Release();
    }
}

DMCanvasImpl::~DMCanvasImpl()
{
    // The DCs go first: GDI does not delete an object that is still selected in a DC, so the pen,
    // brush, font and bitmap are released only once no DC of the canvas holds them. The surface's
    // bitmap waits for its DC in the same way.
    m_dcMem.DeleteDC();
    m_pSurfaceDC.reset();
    m_pImageDC.reset();
    m_dibTemp.DestroyDIB();
    if (m_hClipRgn)
        ::DeleteObject(m_hClipRgn);
    free(m_pClipData);
    ReleaseObj(m_pCurFont);
    ReleaseObj(m_pCurBrush);
    ReleaseObj(m_pCurPen);
    ReleaseObj(m_pCurBitmap);
}

// ---------------------------------------------------------------------------------------------
// State

void DMCanvasImpl::SelectHandle(HGDIOBJ hObj, int iType)
{
    HGDIOBJ hKept = nullptr;
    bool (DMMemoryDC::*pfnSelect)(HGDIOBJ) = nullptr;
    switch (iType) {
    case DMF_PEN: hKept = m_dcMem.m_hOldPen; pfnSelect = &DMMemoryDC::SelectPen; break;
    case DMF_BRUSH: hKept = m_dcMem.m_hOldBrush; pfnSelect = &DMMemoryDC::SelectBrush; break;
    case DMF_BITMAP: hKept = m_dcMem.m_hOldBitmap; pfnSelect = &DMMemoryDC::SelectBitmap; break;
    case DMF_FONT: hKept = m_dcMem.m_hOldFont; pfnSelect = &DMMemoryDC::SelectFont; break;
    default: return;
    }
    if (hObj)
        (m_dcMem.*pfnSelect)(hObj);
    else if (hKept)
        // An object without a handle (an empty bitmap, a font that could not be made): put the
        // DC's own object back so the one released next is not left selected.
        ::SelectObject(m_dcMem, hKept);
}

// Makes pObj the current object of its kind, both as the reference the canvas holds and as the
// handle selected in the DC. When ppOldObj is given, the caller takes over the canvas's reference
// to the old object and has to release it, or gets null if there was none. Brushes and fonts are
// cast by their reported type, so they must be DMBrushImpl and DMFontImpl objects.
int DMCanvasImpl::SelectObject(IDMMetaFile* pObj, IDMMetaFile** ppOldObj)
{
    if (!pObj)
        return DM_ECODE_FAIL;
    switch (pObj->GetObjectType()) {
    case DMF_PEN:
        SwapObj(m_pCurPen, pObj, ppOldObj);
        SelectHandle(m_pCurPen->GetPen(), DMF_PEN);
        break;
    case DMF_BRUSH:
        SwapObj(m_pCurBrush, pObj, ppOldObj);
        SelectHandle(static_cast<DMBrushImpl*>(m_pCurBrush)->GetBrush(), DMF_BRUSH);
        break;
    case DMF_BITMAP:
        SwapObj(m_pCurBitmap, pObj, ppOldObj);
        SelectHandle(m_pCurBitmap->GetBitmap(), DMF_BITMAP);
        break;
    case DMF_FONT:
        SwapObj(m_pCurFont, pObj, ppOldObj);
        SelectHandle(static_cast<DMFontImpl*>(m_pCurFont)->GetFont(), DMF_FONT);
        break;
    default:
        return DM_ECODE_FAIL;
    }
    return DM_ECODE_OK;
}

int DMCanvasImpl::GetCurrentObject(IDMMetaFile** ppObj, int iType)
{
    if (!ppObj)
        return DM_ECODE_FAIL;
    IDMMetaFile* pObj = nullptr;
    switch (iType) {
    case DMF_PEN: pObj = m_pCurPen; break;
    case DMF_BRUSH: pObj = m_pCurBrush; break;
    case DMF_BITMAP: pObj = m_pCurBitmap; break;
    case DMF_FONT: pObj = m_pCurFont; break;
    default: return DM_ECODE_FAIL;
    }
    if (pObj)
        pObj->AddRef();
    *ppObj = pObj;
    return DM_ECODE_OK;
}

int DMCanvasImpl::SetSize(int nWid, int nHei)
{
    return Resize(nWid, nHei);
}

int DMCanvasImpl::Resize(int nWid, int nHei)
{
    // Refused before anything is touched: the canvas keeps its pixels.
    if (!m_pCurBitmap || !DMDIBHelper::IsValidSize(nWid, nHei))
        return DM_ECODE_FAIL;

    // The bitmap cannot be re-created while it is selected.
    HBITMAP hTemp = ::CreateCompatibleBitmap(m_dcMem, 0, 0);
    ::SelectObject(m_dcMem, hTemp);
    // The temporary bitmap can be deleted only after SelectHandle has taken it out of the DC
    // again. If Init fails and leaves no handle, SelectHandle puts the DC's own bitmap there
    // instead.
    int iErr = m_pCurBitmap->Init(nWid, nHei, nullptr);
    SelectHandle(m_pCurBitmap->GetBitmap(), DMF_BITMAP);
    ::DeleteObject(hTemp);
    return iErr ? DM_ECODE_FAIL : DM_ECODE_OK;
}

int DMCanvasImpl::GetSize(SIZE* pSize)
{
    if (!pSize || !m_pCurBitmap)
        return DM_ECODE_FAIL;
    pSize->cx = m_pCurBitmap->GetWidth();
    pSize->cy = m_pCurBitmap->GetHeight();
    return DM_ECODE_OK;
}

// Hands out the canvas's own DC, with its current origin, clip and objects, so there is nothing
// for ReleaseDC to give back.
HDC DMCanvasImpl::GetDC()
{
    return m_dcMem;
}

int DMCanvasImpl::ReleaseDC(HDC hdc)
{
    return DM_ECODE_NOTIMPL;
}

// The number written to pnState is the one RestoreCanvas expects. Restoring it also drops the
// saves made later, including those of PushClipRect and PushClipRegion.
int DMCanvasImpl::SaveCanvas(int* pnState)
{
    int nState = ::SaveDC(m_dcMem);
    if (pnState)
        *pnState = nState;
    return DM_ECODE_OK;
}

int DMCanvasImpl::RestoreCanvas(int nState)
{
    ::RestoreDC(m_dcMem, nState);
    SyncViewportOrg();
    return DM_ECODE_OK;
}

// RestoreDC brings back the saved viewport origin without touching m_ptOrg. With a stale copy,
// clip rects and the alpha methods would shift by the wrong amount.
void DMCanvasImpl::SyncViewportOrg()
{
    POINT pt;
    if (::GetViewportOrgEx(m_dcMem, &pt))
        m_ptOrg = pt;
}

int DMCanvasImpl::AdjustHsl(int H, int S, int L, const RECT* lpRect)
{
    if (!m_pCurBitmap)
        return DM_ECODE_FAIL;
    return m_pCurBitmap->AdjustHsl(H, S, L, lpRect);
}

int DMCanvasImpl::RestoreBackup()
{
    if (!m_pCurBitmap)
        return DM_ECODE_FAIL;
    return m_pCurBitmap->RestoreBackup();
}

void* DMCanvasImpl::GetPixelBits(int* pSize)
{
    if (!m_pCurBitmap)
        return nullptr;
    if (pSize)
        *pSize = m_pCurBitmap->GetByteCount();
    return m_pCurBitmap->GetBits();
}

int DMCanvasImpl::SaveToFile(const wchar_t* pszFileName)
{
    if (!m_pCurBitmap)
        return DM_ECODE_FAIL;
    return m_pCurBitmap->SaveToFile(pszFileName);
}

int DMCanvasImpl::SetAlpha(BYTE alpha, const RECT* lpRect)
{
    if (!lpRect || !m_pCurBitmap)
        return DM_ECODE_FAIL;
    // The caller's rect is relative to the viewport origin, the bitmap's is not: with the origin
    // at (10, 20), 0,0,5,5 becomes 10,20,15,25.
    RECT rc = *lpRect;
    ::OffsetRect(&rc, m_ptOrg.x, m_ptOrg.y);
    return m_pCurBitmap->SetAlpha(alpha, &rc);
}

int DMCanvasImpl::SaveAlpha(const RECT* lpRect)
{
    if (!lpRect || !m_pCurBitmap)
        return DM_ECODE_FAIL;
    RECT rc = *lpRect;
    ::OffsetRect(&rc, m_ptOrg.x, m_ptOrg.y);
    return m_pCurBitmap->SaveAlpha(&rc);
}

int DMCanvasImpl::RestoreAlpha()
{
    if (!m_pCurBitmap)
        return DM_ECODE_FAIL;
    return m_pCurBitmap->RestoreAlpha();
}

// ---------------------------------------------------------------------------------------------
// Viewport and clip

int DMCanvasImpl::OffsetViewportOrg(int dx, int dy, POINT* lpPoint)
{
    return SetViewportOrg(m_ptOrg.x + dx, m_ptOrg.y + dy, lpPoint);
}

// m_ptOrg changes only once GDI has accepted the new origin, so the two stay equal on failure;
// lpPoint gets the old origin either way.
int DMCanvasImpl::SetViewportOrg(int x, int y, POINT* lpPoint)
{
    if (lpPoint)
        *lpPoint = m_ptOrg;
    if (!::SetViewportOrgEx(m_dcMem, x, y, nullptr))
        return DM_ECODE_FAIL;
    m_ptOrg.x = x;
    m_ptOrg.y = y;
    return DM_ECODE_OK;
}

int DMCanvasImpl::GetViewportOrg(POINT* lpPoint)
{
    if (!lpPoint)
        return DM_ECODE_FAIL;
    *lpPoint = m_ptOrg;
    return DM_ECODE_OK;
}

// Each push saves the whole DC state and one PopClip takes it back, so pushes and pops have to be
// balanced. ExtSelectClipRgn works on a copy of the region, which is why the region can be deleted
// straight away.
int DMCanvasImpl::PushClipRect(const RECT* lpRect, int fnCombineMode)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    // Clip regions are in device space.
    RECT rc = *lpRect;
    ::OffsetRect(&rc, m_ptOrg.x, m_ptOrg.y);
    ::SaveDC(m_dcMem);
    HRGN hRgn = ::CreateRectRgnIndirect(&rc);
    ::ExtSelectClipRgn(m_dcMem, hRgn, fnCombineMode);
    ::DeleteObject(hRgn);
    return DM_ECODE_OK;
}

int DMCanvasImpl::PushClipRegion(IDMRegion* pRegion, int fnCombineMode)
{
    if (!pRegion)
        return DM_ECODE_FAIL;
    // The shift into device space is done on a copy, leaving the caller's region where it was.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(hRgn, static_cast<DMRegionImpl*>(pRegion)->GetRegion(), nullptr, RGN_COPY);
    ::OffsetRgn(hRgn, m_ptOrg.x, m_ptOrg.y);
    ::SaveDC(m_dcMem);
    ::ExtSelectClipRgn(m_dcMem, hRgn, fnCombineMode);
    ::DeleteObject(hRgn);
    return DM_ECODE_OK;
}

// Returns to the most recent save; other DC changes made since the matching push, the viewport
// origin included, are undone with the clip.
int DMCanvasImpl::PopClip()
{
    ::RestoreDC(m_dcMem, -1);
    SyncViewportOrg();
    return DM_ECODE_OK;
}

int DMCanvasImpl::GetClipBox(RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    ::GetClipBox(m_dcMem, lpRect);
    return DM_ECODE_OK;
}

// Gives the caller a region to release, in the same origin-relative coordinates that
// PushClipRegion takes. GDI reports the clip in device space, hence the shift back.
int DMCanvasImpl::GetClipRegion(IDMRegion** ppRegion)
{
    if (!ppRegion || !m_pRender)
        return DM_ECODE_FAIL;
    IDMRegion* pRegion = nullptr;
    if (0 != m_pRender->CreateRegion(&pRegion) || !pRegion)
        return DM_ECODE_FAIL;
    HRGN hRgn = static_cast<DMRegionImpl*>(pRegion)->GetRegion();
    // 1 when a clip region is set; otherwise the region stays empty.
    if (1 == ::GetClipRgn(m_dcMem, hRgn))
        ::OffsetRgn(hRgn, -m_ptOrg.x, -m_ptOrg.y);
    *ppRegion = pRegion;
    return DM_ECODE_OK;
}

// GDI takes this rect in logical coordinates, so no shift by m_ptOrg is needed. Nothing is saved
// here: the change lasts until an earlier saved state is restored.
int DMCanvasImpl::ExcludeClipRect(const RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    ::ExcludeClipRect(m_dcMem, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    return DM_ECODE_OK;
}

int DMCanvasImpl::IntersectClipRect(const RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    ::IntersectClipRect(m_dcMem, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    return DM_ECODE_OK;
}

// ---------------------------------------------------------------------------------------------
// Images

int DMCanvasImpl::BitBlt(IDMCanvas* pCanvasSrc, int xSrc, int ySrc, const RECT* lpRectDest, DWORD dwRop)
{
    if (!pCanvasSrc || !lpRectDest)
        return DM_ECODE_FAIL;
    ::BitBlt(m_dcMem, lpRectDest->left, lpRectDest->top, RectWidth(*lpRectDest), RectHeight(*lpRectDest),
             pCanvasSrc->GetDC(), xSrc, ySrc, dwRop);
    return DM_ECODE_OK;
}

int DMCanvasImpl::AlphaBlend(IDMCanvas* pCanvasSrc, const RECT* lpRectSrc, const RECT* lpRectDest, BYTE alpha)
{
    if (!pCanvasSrc || !lpRectSrc || !lpRectDest)
        return DM_ECODE_FAIL;
    BOOL bRet = ::AlphaBlend(m_dcMem, lpRectDest->left, lpRectDest->top, RectWidth(*lpRectDest),
                             RectHeight(*lpRectDest), pCanvasSrc->GetDC(), lpRectSrc->left, lpRectSrc->top,
                             RectWidth(*lpRectSrc), RectHeight(*lpRectSrc), MakeBlend(alpha));
    return bRet ? DM_ECODE_OK : DM_ECODE_FAIL;
}

// Draws through the kept image DC: the bitmap is selected there, blended in the mode named by the
// masked bits of uMode, and taken out again. A missing source rect means the whole bitmap, and a
// missing destination means the bitmap's size at logical (0, 0). A mode other than stretch or tile
// draws nothing and fails.
int DMCanvasImpl::DrawBitmap(IDMBitmap* pBitmap, const RECT* lpRectSrc, const RECT* lpRectDest, BYTE alpha,
                             UINT uMode)
{
    if (!pBitmap)
        return DM_ECODE_FAIL;
    DMMemoryDC* pDC = KeptDC(m_pImageDC, m_dcMem);
    if (!pDC)
        return DM_ECODE_FAIL;
    pBitmap->AddRef();

    RECT rcWhole = {0, 0, pBitmap->GetWidth(), pBitmap->GetHeight()};
    const RECT& rcSrc = lpRectSrc ? *lpRectSrc : rcWhole;
    const RECT& rcDest = lpRectDest ? *lpRectDest : rcWhole;
    int nSrcW = RectWidth(rcSrc), nSrcH = RectHeight(rcSrc);

    DMMemoryDC& dcBitmap = *pDC;
    dcBitmap.SelectBitmap(pBitmap->GetBitmap());
    BLENDFUNCTION bf = MakeBlend(alpha);

    int iErr = DM_ECODE_FAIL;
    switch (uMode & DEM_MODEMASK) {
    case DEM_STRETCH:
        if (::AlphaBlend(m_dcMem, rcDest.left, rcDest.top, RectWidth(rcDest), RectHeight(rcDest), dcBitmap,
                         rcSrc.left, rcSrc.top, nSrcW, nSrcH, bf))
            iErr = DM_ECODE_OK;
        break;
    case DEM_TILE:
        // A source width or height of 0 would keep the loops from ever advancing.
        if (nSrcW > 0 && nSrcH > 0) {
            // The last row and column are cut by the clip, which is put back afterwards.
            int nState = ::SaveDC(m_dcMem);
            ::IntersectClipRect(m_dcMem, rcDest.left, rcDest.top, rcDest.right, rcDest.bottom);
            // Whole tiles are laid from the top left corner: a source 40 wide in a destination
            // from 0 to 100 lands at x = 0, 40 and 80, and the clip cuts the last one after 20
            // pixels. One tile that succeeds is enough for DM_ECODE_OK.
            for (int y = rcDest.top; y < rcDest.bottom; y += nSrcH) {
                for (int x = rcDest.left; x < rcDest.right; x += nSrcW) {
                    if (::AlphaBlend(m_dcMem, x, y, nSrcW, nSrcH, dcBitmap, rcSrc.left, rcSrc.top, nSrcW, nSrcH,
                                     bf))
                        iErr = DM_ECODE_OK;
                }
            }
            ::RestoreDC(m_dcMem, nState);
        }
        break;
    default:
        break;
    }

    // The bitmap must not stay selected: it may be re-created or drawn from another canvas.
    dcBitmap.RestoreObjects();
    pBitmap->Release();
    return iErr;
}

// Cuts source and destination into a 3 by 3 grid along the margins and draws each part with
// DrawBitmap. Corners keep their size, edges change along one direction, and the centre along
// both.
int DMCanvasImpl::DrawBitmapNine(IDMBitmap* pBitmap, const RECT* lpRectSrc, const RECT* lpRectMargin,
                                 const RECT* lpRectDest, BYTE alpha, UINT uMode)
{
    if (!pBitmap || !lpRectSrc || !lpRectMargin || !lpRectDest)
        return DM_ECODE_FAIL;
    const RECT& m = *lpRectMargin;
    int xs[4] = {lpRectSrc->left, lpRectSrc->left + m.left, lpRectSrc->right - m.right, lpRectSrc->right};
    int ys[4] = {lpRectSrc->top, lpRectSrc->top + m.top, lpRectSrc->bottom - m.bottom, lpRectSrc->bottom};
    int xd[4] = {lpRectDest->left, lpRectDest->left + m.left, lpRectDest->right - m.right, lpRectDest->right};
    int yd[4] = {lpRectDest->top, lpRectDest->top + m.top, lpRectDest->bottom - m.bottom, lpRectDest->bottom};
    for (int i = 0; i < 3; ++i) {
        // Margins that overlap or reach beyond the source rect put the cut lines out of order;
        // this is refused before anything is drawn.
        if (xs[i] > xs[i + 1] || ys[i] > ys[i + 1])
            return DM_ECODE_FAIL;
    }

    // A destination smaller than the margins keeps what fits of the outer columns or rows.
    auto narrow = [](int* s, int* d, int nFirst, int nLast) {
        int nSize = d[3] - d[0];
        if (nSize >= nFirst + nLast)
            return;
        if (nFirst >= nSize) {
            s[1] = s[2] = s[3] = s[0] + nSize;
            d[1] = d[2] = d[3] = d[0] + nSize;
        } else if (nLast >= nSize) {
            s[0] = s[1] = s[2] = s[3] - nSize;
            d[0] = d[1] = d[2] = d[3] - nSize;
        } else {
            // Both outer parts show, the first one in full. With margins of 10, a source from 0 to
            // 30 and a destination from 0 to 15, the middle gets no width in the destination (d =
            // 0, 10, 10, 15) and the last part takes its outermost 5 pixels (s = 0, 10, 25, 30).
            d[2] = d[1];
            s[2] = s[3] - (nSize - nFirst);
        }
    };
    narrow(xs, xd, m.left, m.right);
    narrow(ys, yd, m.top, m.bottom);

    // Corners have the same size in source and destination, so the mode bits are cleared for them;
    // the edges and the centre keep the caller's mode.
    UINT uCornerMode = uMode & ~DEM_MODEMASK;
    int iErr = DM_ECODE_FAIL;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0)
                continue;
            RECT rcSrc = {xs[col], ys[row], xs[col + 1], ys[row + 1]};
            RECT rcDest = {xd[col], yd[row], xd[col + 1], yd[row + 1]};
            bool bCorner = (row != 1 && col != 1);
            iErr = DrawBitmap(pBitmap, &rcSrc, &rcDest, alpha, bCorner ? uCornerMode : uMode);
        }
    }
    return iErr;
}

// ---------------------------------------------------------------------------------------------
// The temporary-surface technique

namespace {

// The alpha the surface's pixels start with; GDI drawing sets 0 on the pixels it touches.
const BYTE kPresetAlpha = 1;

} // namespace

RECT DMCanvasImpl::ToDevice(const RECT& rc)
{
    POINT pt[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ::LPtoDP(m_dcMem, pt, 2);
    RECT out = {pt[0].x, pt[0].y, pt[1].x, pt[1].y};
    return out;
}

RECT DMCanvasImpl::ToLogical(const RECT& rc)
{
    POINT pt[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ::DPtoLP(m_dcMem, pt, 2);
    RECT out = {pt[0].x, pt[0].y, pt[1].x, pt[1].y};
    return out;
}

// Lists the parts of rcDev that can actually show, inside both the bitmap and the clip region, in
// device pixels. True with a count of 0 means that nothing is visible; false means that the clip
// could not be read. The list lives in m_pClipData, which belongs to the canvas and is overwritten
// by the next call, so callers use or copy it at once.
bool DMCanvasImpl::DeviceClipRects(const RECT& rcDev, const RECT** ppRects, int* pnCount)
{
    *ppRects = nullptr;
    *pnCount = 0;
    RECT rcBits = {0, 0, m_pCurBitmap ? m_pCurBitmap->GetWidth() : 0, m_pCurBitmap ? m_pCurBitmap->GetHeight() : 0};
    RECT rcAll;
    if (!::IntersectRect(&rcAll, &rcDev, &rcBits))
        return true;

    if (!m_hClipRgn)
        m_hClipRgn = ::CreateRectRgn(0, 0, 0, 0);
    if (!m_hClipRgn)
        return false;
    bool bClip = ::GetClipRgn(m_dcMem, m_hClipRgn) == 1;
    // GetRegionData is asked twice, first for the size and then for the data. Without a clip
    // region, room for the header and a single rect is enough.
    DWORD nSize = bClip ? ::GetRegionData(m_hClipRgn, 0, nullptr) : sizeof(RGNDATAHEADER) + sizeof(RECT);
    if (!nSize)
        return false;
    if (nSize > m_nClipData) {
        // realloc leaves the old block alone when it fails, so m_pClipData is replaced only by a
        // valid pointer.
        BYTE* p = static_cast<BYTE*>(realloc(m_pClipData, nSize));
        if (!p)
            return false;
        m_pClipData = p;
        m_nClipData = nSize;
    }
    RGNDATA* pData = reinterpret_cast<RGNDATA*>(m_pClipData);
    RECT* pRects = reinterpret_cast<RECT*>(pData->Buffer);
    int nCount = 1;
    if (!bClip) {
        // No clip region: the bitmap bounds alone.
        pRects[0] = rcAll;
    } else {
        if (::GetRegionData(m_hClipRgn, nSize, pData) != nSize)
            return false;
        nCount = (int)pData->rdh.nCount;
    }
    // Kept in place: only the parts inside the drawing's rectangle and the bitmap.
    int nKept = 0;
    for (int i = 0; i < nCount; ++i) {
        RECT rc;
        if (::IntersectRect(&rc, &pRects[i], &rcAll))
            pRects[nKept++] = rc;
    }
    *ppRects = pRects;
    *pnCount = nKept;
    return true;
}

// Overwrites pixels, alpha included, without blending. It relies on the top row coming first and
// on rows of 4-byte pixels without padding: in a bitmap 100 wide, the rect 10,2,15,4 fills 5
// values from index 210 and 5 from index 310. Without a current bitmap the list of rects is empty,
// so GetBits is not reached.
bool DMCanvasImpl::WritePixels(const RECT& rc, DWORD value)
{
    const RECT* pRects = nullptr;
    int nCount = 0;
    if (!DeviceClipRects(ToDevice(rc), &pRects, &nCount))
        return false;
    if (!nCount)
        return true;
    // Whatever GDI still has to draw lands before these writes.
    ::GdiFlush();
    DWORD* pBits = static_cast<DWORD*>(m_pCurBitmap->GetBits());
    int nWidth = m_pCurBitmap->GetWidth();
    for (int i = 0; i < nCount; ++i) {
        const RECT& r = pRects[i];
        size_t nRow = (size_t)(r.right - r.left);
        // Whole rows lie one after the other: one run for all of them.
        if (r.left == 0 && r.right == nWidth) {
            __stosd(reinterpret_cast<unsigned long*>(pBits + (size_t)r.top * nWidth), value,
                    nRow * (size_t)(r.bottom - r.top));
            continue;
        }
        for (int y = r.top; y < r.bottom; ++y)
            __stosd(reinterpret_cast<unsigned long*>(pBits + (size_t)y * nWidth + r.left), value, nRow);
    }
    return true;
}

// Prepares the surface for one piece and returns its DC, in which the canvas's logical coordinates
// stay valid. A non-null result must be followed by AlphaEnd before the next AlphaBegin, since the
// saved state, the piece and the background flag sit in members; on null the canvas DC has already
// been put back. With bUseObjects the canvas's pen, brush and font are selected, otherwise a null
// pen and brush, so that only what the callback selects can paint.
HDC DMCanvasImpl::AlphaBegin(const RECT& rcArea, const RECT& rc, bool bUseObjects, bool bCopyBkgnd)
{
    m_nTempState = ::SaveDC(m_dcMem);
    m_rcTemp = rc;
    m_bCopyBkgnd = bCopyBkgnd;
    int nWid = RectWidth(rc), nHei = RectHeight(rc);
    DMMemoryDC* pDC = KeptDC(m_pSurfaceDC, m_dcMem);
    // The kept surface is grown to hold the piece; it is never selected between drawings.
    bool bReady = pDC && m_dibTemp.GetBits() && m_dibTemp.GetWidth() >= nWid && m_dibTemp.GetHeight() >= nHei;
    if (pDC && !bReady) {
        // Neither side shrinks, so drawings of alternating shape do not force a new surface each
        // time: one of 200 by 50 asked for 100 by 80 becomes 200 by 80. If that cannot be made,
        // the exact size is tried.
        int nNewWid = nWid > m_dibTemp.GetWidth() ? nWid : m_dibTemp.GetWidth();
        int nNewHei = nHei > m_dibTemp.GetHeight() ? nHei : m_dibTemp.GetHeight();
        bReady = m_dibTemp.CreateDIB(nNewWid, nNewHei) && m_dibTemp.GetBits();
        if (!bReady)
            bReady = m_dibTemp.CreateDIB(nWid, nHei) && m_dibTemp.GetBits();
    }
    if (!bReady) {
        m_dibTemp.DestroyDIB();
        ::RestoreDC(m_dcMem, m_nTempState);
        SyncViewportOrg();
        return nullptr;
    }

    DMMemoryDC& dcTemp = *pDC;
    ::SetBkMode(dcTemp, TRANSPARENT);
    dcTemp.SelectBitmap(m_dibTemp.GetBitmap());
    // The canvas's logical coordinates address the same places in it.
    ::SetViewportOrgEx(dcTemp, -rc.left, -rc.top, nullptr);
    // Patterns keep the phase they have on a surface of the whole area.
    ::SetBrushOrgEx(dcTemp, rcArea.left - rc.left, rcArea.top - rc.top, nullptr);
    // A surface larger than the piece: GDI draws nothing beyond the piece.
    if (m_dibTemp.GetWidth() > nWid || m_dibTemp.GetHeight() > nHei) {
        HRGN hRgn = ::CreateRectRgn(0, 0, nWid, nHei);
        ::SelectClipRgn(dcTemp, hRgn);
        ::DeleteObject(hRgn);
    }

    if (bUseObjects) {
        if (m_pCurPen)
            dcTemp.SelectPen(m_pCurPen->GetPen());
        if (m_pCurBrush)
            dcTemp.SelectBrush(static_cast<DMBrushImpl*>(m_pCurBrush)->GetBrush());
        if (m_pCurFont)
            dcTemp.SelectFont(static_cast<DMFontImpl*>(m_pCurFont)->GetFont());
        ::SetTextColor(dcTemp, m_clrText.ToCOLORREF());
    } else {
        dcTemp.SelectPen(::GetStockObject(NULL_PEN));
        dcTemp.SelectBrush(::GetStockObject(NULL_BRUSH));
        dcTemp.SelectFont(::GetStockObject(DEFAULT_GUI_FONT));
        ::SetTextColor(dcTemp, RGB(0, 0, 0));
    }

    // Smoothed glyph edges are mixed with the pixels beneath them, so text needs the real
    // background here rather than black.
    if (bCopyBkgnd)
        ::BitBlt(dcTemp, rc.left, rc.top, nWid, nHei, m_dcMem, rc.left, rc.top, SRCCOPY);

    ::GdiFlush();
    if (bCopyBkgnd) {
        ForEachRow(m_dibTemp, nWid, nHei, [](BYTE* p, int n) {
            for (BYTE* pEnd = p + 4 * n; p < pEnd; p += 4)
                p[3] = kPresetAlpha;
        });
    } else {
        // What a new surface holds, with every alpha byte preset.
        ForEachRow(m_dibTemp, nWid, nHei, [](BYTE* p, int n) {
            DWORD* d = reinterpret_cast<DWORD*>(p);
            for (DWORD* dEnd = d + n; d < dEnd; ++d)
                *d = (DWORD)kPresetAlpha << 24;
        });
    }
    return dcTemp;
}

// Separates drawn pixels from the rest with a single decrement, 0 - 1 = 255 in a byte and 1 - 1 =
// 0, then blends the piece with one alpha over the whole drawing. It also undoes AlphaBegin's
// save, which returns the canvas DC to its earlier state.
void DMCanvasImpl::AlphaEnd(BYTE alpha)
{
    ::GdiFlush();
    const RECT& rc = m_rcTemp;
    int nWid = RectWidth(rc), nHei = RectHeight(rc);
    // Touched pixels wrap to 255, untouched ones fall to 0.
    if (m_bCopyBkgnd) {
        ForEachRow(m_dibTemp, nWid, nHei, [](BYTE* p, int n) {
            for (BYTE* pEnd = p + 4 * n; p < pEnd; p += 4) {
                // The colour must go with the alpha, because the blend adds the source colour as
                // it is: a copied background of 100 left at alpha 0 would come out as 100 + 100 =
                // 200. In the other branch untouched pixels are already black.
                if (--p[3] == 0)
                    p[0] = p[1] = p[2] = 0;
            }
        });
    } else {
        ForEachRow(m_dibTemp, nWid, nHei, [](BYTE* p, int n) {
            for (BYTE* pEnd = p + 4 * n; p < pEnd; p += 4)
                --p[3];
        });
    }

    DMMemoryDC& dcTemp = *m_pSurfaceDC;
    ::AlphaBlend(m_dcMem, rc.left, rc.top, nWid, nHei, dcTemp, rc.left, rc.top, nWid, nHei, MakeBlend(alpha));

    // Nothing of this drawing stays selected: the canvas's objects may be released before the
    // next one, and the surface may have to grow.
    dcTemp.RestoreObjects();
    ::SelectClipRgn(dcTemp, nullptr);
    ::RestoreDC(m_dcMem, m_nTempState);
    SyncViewportOrg();
}

// Runs draw once for each visible piece of rcArea, between AlphaBegin and AlphaEnd. draw has to be
// repeatable and must draw the whole figure each time, since only the part inside the current
// piece is kept. When nothing is visible, draw is not called and the result is still DM_ECODE_OK.
// When a surface cannot be made, pieces already blended stay on the canvas.
template <class Draw>
int DMCanvasImpl::DrawThroughSurface(const RECT& rcArea, bool bUseObjects, bool bCopyBkgnd, BYTE alpha, Draw draw)
{
    // The refusal of a surface too large to be made looks at the whole area, clip or not.
    if (!DMDIBHelper::IsValidSize(RectWidth(rcArea), RectHeight(rcArea)))
        return DM_ECODE_FAIL;
    RECT pieces[kMaxSurfacePieces];
    int nPieces = 0;
    const RECT* pRects = nullptr;
    int nCount = 0;
    if (!DeviceClipRects(ToDevice(rcArea), &pRects, &nCount)) {
        // The clip cannot be read: one surface over the whole area, the clip cuts the blend.
        pieces[nPieces++] = rcArea;
    } else if (nCount > kMaxSurfacePieces) {
        // Each piece costs a surface pass of its own, so too many of them are replaced by their
        // bounding box; the canvas's clip still cuts what lies between them out of the blend.
        RECT rcBox = pRects[0];
        for (int i = 1; i < nCount; ++i)
            ::UnionRect(&rcBox, &rcBox, &pRects[i]);
        pieces[nPieces++] = ToLogical(rcBox);
    } else {
        for (int i = 0; i < nCount; ++i)
            pieces[nPieces++] = ToLogical(pRects[i]);
    }
    for (int i = 0; i < nPieces; ++i) {
        HDC hdc = AlphaBegin(rcArea, pieces[i], bUseObjects, bCopyBkgnd);
        if (!hdc)
            return DM_ECODE_FAIL;
        draw(hdc);
        AlphaEnd(alpha);
    }
    return DM_ECODE_OK;
}

bool DMCanvasImpl::ClipToBox(const RECT& rc, RECT* pOut)
{
    RECT rcClip;
    ::GetClipBox(m_dcMem, &rcClip);
    return ::IntersectRect(pOut, &rc, &rcClip) != FALSE;
}

BYTE DMCanvasImpl::PenAlpha()
{
    return m_pCurPen ? m_pCurPen->GetColor().a : 0xFF;
}

int DMCanvasImpl::PenWidth()
{
    return m_pCurPen ? m_pCurPen->GetWidth() : 1;
}

// A GDI brush carries no alpha, so its alpha is applied by the final blend. A pattern made from a
// bitmap has no single colour and counts as opaque.
BYTE DMCanvasImpl::BrushAlpha()
{
    if (!m_pCurBrush)
        return 0xFF;
    DMBrushImpl* pBrush = static_cast<DMBrushImpl*>(m_pCurBrush);
    return pBrush->IsBitmapBrush() ? 0xFF : pBrush->GetColor().a;
}

HBRUSH DMCanvasImpl::CurBrush()
{
    return m_pCurBrush ? static_cast<DMBrushImpl*>(m_pCurBrush)->GetBrush() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Shapes

int DMCanvasImpl::DrawShape(ShapeKind kind, bool bFill, const RECT* lpRect, const POINT* ptCorner,
                            float startAngle, float sweepAngle)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    RECT rcMeet;
    // A shape that misses the clip box is a failure here, whereas DrawThroughSurface succeeds when
    // it finds no visible piece.
    if (!ClipToBox(*lpRect, &rcMeet))
        return DM_ECODE_FAIL;

    // Fills that GDI cannot spill beyond their rect only need the visible part.
    RECT rcTemp = *lpRect;
    // An arc's pen runs centred on the outline, so half of its width falls outside the rect: a
    // width of 3 adds (3 + 1) / 2 = 2 on each side.
    if (kind == SHAPE_PIE || (kind == SHAPE_RECT && bFill))
        rcTemp = rcMeet;
    else if (kind == SHAPE_ARC)
        ::InflateRect(&rcTemp, (PenWidth() + 1) / 2, (PenWidth() + 1) / 2);

    const RECT& rc = *lpRect;
    HBRUSH hBrush = CurBrush();
    HPEN hPen = m_pCurPen ? m_pCurPen->GetPen() : nullptr;
    // Only the brush or only the pen replaces the stock null objects, so a fill gets no outline
    // and an outline no inside. Apart from filled rectangles, the shapes are drawn from the full
    // rect, since a clipped one would change their geometry.
    return DrawThroughSurface(rcTemp, false, false, bFill ? BrushAlpha() : PenAlpha(), [&](HDC hdc) {
        if (bFill && hBrush)
            ::SelectObject(hdc, hBrush);
        else if (!bFill && hPen)
            ::SelectObject(hdc, hPen);
        POINT ptStart, ptEnd;
        switch (kind) {
        case SHAPE_RECT:
            if (bFill)
                ::Rectangle(hdc, rcMeet.left, rcMeet.top, rcMeet.right, rcMeet.bottom);
            else
                ::Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
            break;
        case SHAPE_ROUNDRECT:
            ::RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, ptCorner->x, ptCorner->y);
            break;
        case SHAPE_ELLIPSE:
            ::Ellipse(hdc, rc.left, rc.top, rc.right, rc.bottom);
            break;
        case SHAPE_ARC:
            RadialPoints(rc, startAngle, sweepAngle, &ptStart, &ptEnd);
            ::Arc(hdc, rc.left, rc.top, rc.right, rc.bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
            break;
        case SHAPE_PIE:
            RadialPoints(rc, startAngle, sweepAngle, &ptStart, &ptEnd);
            ::Pie(hdc, rc.left, rc.top, rc.right, rc.bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
            break;
        }
    });
}

int DMCanvasImpl::DrawRectangle(const RECT* lpRect)
{
    return DrawShape(SHAPE_RECT, false, lpRect, nullptr, 0.0f, 0.0f);
}

int DMCanvasImpl::FillRectangle(const RECT* lpRect)
{
    return DrawShape(SHAPE_RECT, true, lpRect, nullptr, 0.0f, 0.0f);
}

int DMCanvasImpl::DrawRoundRect(const RECT* lpRect, const POINT* pt)
{
    if (!pt)
        return DM_ECODE_FAIL;
    return DrawShape(SHAPE_ROUNDRECT, false, lpRect, pt, 0.0f, 0.0f);
}

int DMCanvasImpl::FillRoundRect(const RECT* lpRect, const POINT* pt)
{
    if (!pt)
        return DM_ECODE_FAIL;
    return DrawShape(SHAPE_ROUNDRECT, true, lpRect, pt, 0.0f, 0.0f);
}

int DMCanvasImpl::DrawEllipse(const RECT* lpRect)
{
    return DrawShape(SHAPE_ELLIPSE, false, lpRect, nullptr, 0.0f, 0.0f);
}

int DMCanvasImpl::FillEllipse(const RECT* lpRect)
{
    return DrawShape(SHAPE_ELLIPSE, true, lpRect, nullptr, 0.0f, 0.0f);
}

int DMCanvasImpl::DrawArc(const RECT* lpRect, float startAngle, float sweepAngle)
{
    return DrawShape(SHAPE_ARC, false, lpRect, nullptr, startAngle, sweepAngle);
}

int DMCanvasImpl::FillPie(const RECT* lpRect, float startAngle, float sweepAngle)
{
    return DrawShape(SHAPE_PIE, true, lpRect, nullptr, startAngle, sweepAngle);
}

int DMCanvasImpl::FillSolidRect(const RECT* lpRect, DMColorValue clr)
{
    if (!lpRect || ::IsRectEmpty(lpRect))
        return DM_ECODE_FAIL;
    // What the technique gives for an opaque colour: the colour with alpha 255 on every pixel
    // of the rect the clip lets through, which is what ClearRect writes.
    if (clr.a == 0xFF)
        return ClearRect(lpRect, clr);
    // For a colour with alpha 128, the brush paints opaque into the surface and the blend then
    // lets about half of it through.
    const RECT rc = *lpRect;
    return DrawThroughSurface(rc, false, false, clr.a, [&](HDC hdc) {
        HBRUSH hBrush = ::CreateSolidBrush(clr.ToCOLORREF());
        ::FillRect(hdc, &rc, hBrush);
        ::DeleteObject(hBrush);
    });
}

int DMCanvasImpl::Polyline(const POINT* pt, int cPoints)
{
    if (!pt || cPoints < 1)
        return DM_ECODE_FAIL;
    RECT rcBox = {pt[0].x, pt[0].y, pt[0].x, pt[0].y};
    for (int i = 1; i < cPoints; ++i) {
        rcBox.left = pt[i].x < rcBox.left ? pt[i].x : rcBox.left;
        rcBox.top = pt[i].y < rcBox.top ? pt[i].y : rcBox.top;
        rcBox.right = pt[i].x > rcBox.right ? pt[i].x : rcBox.right;
        rcBox.bottom = pt[i].y > rcBox.bottom ? pt[i].y : rcBox.bottom;
    }
    // A line is thicker than its points, so the box grows by the pen width. A horizontal line's
    // box also has no height of its own, and the intersection with the clip would come out empty.
    int nPen = PenWidth();
    ::InflateRect(&rcBox, nPen, nPen);
    RECT rcTemp;
    if (!ClipToBox(rcBox, &rcTemp))
        return DM_ECODE_FAIL;

    HPEN hPen = m_pCurPen ? m_pCurPen->GetPen() : nullptr;
    return DrawThroughSurface(rcTemp, false, false, PenAlpha(), [&](HDC hdc) {
        if (hPen)
            ::SelectObject(hdc, hPen);
        ::Polyline(hdc, pt, cPoints);
    });
}

// ---------------------------------------------------------------------------------------------
// Outside the technique

int DMCanvasImpl::ClearRect(const RECT* lpRect, DMColorValue clr)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    int nWid = RectWidth(*lpRect), nHei = RectHeight(*lpRect);
    if (nWid <= 0 || nHei <= 0)
        return DM_ECODE_OK;
    // Exactly what a copy of a block of the raw value would give, alpha included.
    if (!DMDIBHelper::IsValidSize(nWid, nHei))
        return DM_ECODE_FAIL;
    return WritePixels(*lpRect, clr.ToDWORD()) ? DM_ECODE_OK : DM_ECODE_FAIL;
}

int DMCanvasImpl::GradientFill(DMColorValue clrBegin, DMColorValue clrEnd, const RECT* lpRect, bool bVert,
                               BYTE alpha)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    TRIVERTEX vert[2];
    const DMColorValue clr[2] = {clrBegin, clrEnd};
    for (int i = 0; i < 2; ++i) {
        // TRIVERTEX channels are 16 bits wide: 0xFF becomes 0xFF00.
        vert[i].Red = (COLOR16)(clr[i].r << 8);
        vert[i].Green = (COLOR16)(clr[i].g << 8);
        vert[i].Blue = (COLOR16)(clr[i].b << 8);
        vert[i].Alpha = (COLOR16)(clr[i].a << 8);
    }
    vert[0].x = lpRect->left;
    vert[0].y = lpRect->top;
    vert[1].x = lpRect->right;
    vert[1].y = lpRect->bottom;
    GRADIENT_RECT gRect = {0, 1};
    ULONG uMode = bVert ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H;

    if (alpha == 0xFF)
        return ::GradientFill(m_dcMem, vert, 2, &gRect, 1, uMode) ? DM_ECODE_OK : DM_ECODE_FAIL;

    int nWid = RectWidth(*lpRect), nHei = RectHeight(*lpRect);
    if (nWid <= 0 || nHei <= 0)
        return DM_ECODE_FAIL;
    // GradientFill takes no overall alpha, so the gradient is first drawn at (0, 0) of a bitmap of
    // its own and then blended onto the canvas.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(m_dcMem, nWid, nHei);
    if (!hBitmap)
        return DM_ECODE_FAIL;
    DMMemoryDC dcTemp(m_dcMem);
    dcTemp.SelectBitmap(hBitmap);
    vert[0].x = 0;
    vert[0].y = 0;
    vert[1].x = nWid;
    vert[1].y = nHei;
    ::GradientFill(dcTemp, vert, 2, &gRect, 1, uMode);
    ::AlphaBlend(m_dcMem, lpRect->left, lpRect->top, nWid, nHei, dcTemp, 0, 0, nWid, nHei, MakeBlend(alpha));
    // The bitmap can be deleted only once the DC that has it selected is gone.
    dcTemp.DeleteDC();
    ::DeleteObject(hBitmap);
    return DM_ECODE_OK;
}

// ---------------------------------------------------------------------------------------------
// Text

DMColorValue DMCanvasImpl::SetTextColor(DMColorValue clr)
{
    // Kept as a DMColorValue as well, because the COLORREF in the DC has no alpha and the text
    // methods need it.
    DMColorValue clrOld = m_clrText;
    m_clrText = clr;
    ::SetTextColor(m_dcMem, clr.ToCOLORREF());
    return clrOld;
}

DMColorValue DMCanvasImpl::GetTextColor()
{
    return m_clrText;
}

int DMCanvasImpl::MeasureText(const wchar_t* lpString, int nCount, SIZE* pSize)
{
    if (!lpString || !pSize)
        return DM_ECODE_FAIL;
    return ::GetTextExtentPoint32W(m_dcMem, lpString, TextLength(lpString, nCount), pSize) ? DM_ECODE_OK
                                                                                          : DM_ECODE_FAIL;
}

// Measures the text, places that box in lpRect by the alignment flags, and draws only the part of
// it inside lpRect. With DT_CALCRECT the measured size goes into lpRect and nothing is drawn.
int DMCanvasImpl::DrawText(const wchar_t* lpString, int nCount, RECT* lpRect, UINT uFormat, BYTE alpha)
{
    if (!lpString || !lpRect)
        return DM_ECODE_FAIL;
    int nLen = TextLength(lpString, nCount);
    if (nLen == 0)
        return DM_ECODE_FAIL;
    uFormat = DMPlatformTextFlags(uFormat);
    if (uFormat & DT_CALCRECT) {
        ::DrawTextW(m_dcMem, lpString, nLen, lpRect, uFormat);
        return DM_ECODE_OK;
    }

    RECT rcCalc = *lpRect;
    ::DrawTextW(m_dcMem, lpString, nLen, &rcCalc, uFormat | DT_CALCRECT);
    int nCalcW = RectWidth(rcCalc), nCalcH = RectHeight(rcCalc);
    int nWid = RectWidth(*lpRect), nHei = RectHeight(*lpRect);

    RECT rcPlace = {lpRect->left, lpRect->top, lpRect->left + nCalcW, lpRect->top + nCalcH};
    // Centring is skipped when the text does not fit, so its start stays visible. A text 40 wide
    // in a rect from 0 to 100 gets left = 30 and right = 70.
    if ((uFormat & DT_CENTER) && nWid > nCalcW) {
        rcPlace.left = lpRect->left + (nWid - nCalcW) / 2;
        rcPlace.right = rcPlace.left + nCalcW;
    }
    // Worked out by hand because GDI honours DT_VCENTER and DT_BOTTOM only for single-line text.
    if ((uFormat & DT_VCENTER) && nHei > nCalcH) {
        rcPlace.top = lpRect->top + (nHei - nCalcH) / 2;
        rcPlace.bottom = rcPlace.top + nCalcH;
    }
    // Right alignment has no test for the fit: a text 120 wide in a rect from 0 to 100 gets left =
    // -20, so its start is cut.
    if (uFormat & DT_RIGHT) {
        rcPlace.right = lpRect->right;
        rcPlace.left = rcPlace.right - nCalcW;
    }
    if (uFormat & DT_BOTTOM) {
        rcPlace.bottom = lpRect->bottom;
        rcPlace.top = rcPlace.bottom - nCalcH;
    }

    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPlace, lpRect))
        return DM_ECODE_FAIL;
    // Multiplied as long long because the product of two int sides can overflow an int.
    if ((long long)RectWidth(rcTemp) * RectHeight(rcTemp) > kMaxTextArea)
        return DM_ECODE_FAIL;

    DMColorValue clr = m_clrText;
    clr.ApplyAlpha(alpha);
    return DrawThroughSurface(rcTemp, true, true, clr.a, [&](HDC hdc) {
        ::SetTextColor(hdc, clr.ToCOLORREF());
        // A fresh copy for each piece, because DrawTextW takes the rect as writable.
        RECT rcText = rcTemp;
        ::DrawTextW(hdc, lpString, nLen, &rcText, uFormat);
    });
}

int DMCanvasImpl::TextOut(const wchar_t* lpString, int nCount, int x, int y, BYTE alpha)
{
    if (!lpString)
        return DM_ECODE_FAIL;
    int nLen = TextLength(lpString, nCount);
    if (nLen == 0)
        return DM_ECODE_FAIL;
    SIZE sz = {0, 0};
    if (MeasureText(lpString, nLen, &sz))
        return DM_ECODE_FAIL;
    RECT rcText = {x, y, x + sz.cx, y + sz.cy};
    RECT rcTemp;
    if (!ClipToBox(rcText, &rcTemp))
        return DM_ECODE_FAIL;

    DMColorValue clr = m_clrText;
    clr.ApplyAlpha(alpha);
    // The string starts at its own x, y in each piece, so clipping never moves the glyphs.
    return DrawThroughSurface(rcTemp, true, true, clr.a, [&](HDC hdc) {
        ::SetTextColor(hdc, clr.ToCOLORREF());
        ::TextOutW(hdc, x, y, lpString, nLen);
    });
}

} // namespace DM
