// The paint engine: invalid areas and the render walk of a host's control tree.
#include "DMDrawImpl.h"

#include "DMApp.h"
#include "DUIWindow.h"

namespace DM {

namespace {

// Compared per axis with a strict less-than, and one axis is enough. On an 800 wide canvas a box
// 690 wide counts as fragmented (690 + 100 < 800), one 700 wide does not. GetInvalidateRects and
// Render both make this test and have to agree, or the rectangles reported differ from those
// painted.
const int kFragmentMargin = 100;   // a box this much smaller than the canvas is drawn piecewise
// A single rectangle gains nothing over its own bounding box, so ReadFewRects refuses it.
const int kMinPieces = 2;

inline int Wid(const RECT& rc) { return rc.right - rc.left; }
inline int Hei(const RECT& rc) { return rc.bottom - rc.top; }

// Null while no DMApp exists; SelectDefaultFont then leaves the canvas font as it is.
IDMFont* DefaultFont()
{
    DMApp* app = DMApp::getSingletonPtr();
    return app ? app->GetFont(L"") : nullptr;
}

// Selects the default font, keeping the old one.
void SelectDefaultFont(IDMCanvas* pCanvas, DMSmartPtrT<IDMMetaFile>& old)
{
    if (IDMFont* pFont = DefaultFont()) {
        IDMMetaFile* pOld = nullptr;
        pCanvas->SelectObject(pFont, &pOld);
        old.Attach(pOld);
    }
}

// With no default font selected before, old is empty and the canvas keeps its font.
void RestoreFont(IDMCanvas* pCanvas, DMSmartPtrT<IDMMetaFile>& old)
{
    if (old)
        pCanvas->SelectObject(old);
    old.Release();
}

} // namespace

DMDrawImpl::DMDrawImpl()
    : m_bPending(false), m_bOnlyOneRectEnabled(false), m_rcPending(), m_rcCanvas()
{
    // The canvas starts at 0 by 0 and gets its real size from ResizeCanvas. Without a render
    // object there is no canvas, and Render and GetCanvas fail.
    m_pRender = GetDefaultRender();
    if (m_pRender)
        m_pRender->CreateCanvas(0, 0, &m_pMemCanvas);
}

DMDrawImpl::~DMDrawImpl()
{
    // Canvases and regions go before m_pRender, which created them.
    for (DMReusedCanvas& c : m_PieceCanvas)
        c.Release();
    m_pPieceRegion.Release();
    m_pMemCanvas.Release();
    m_pInvalidRegion.Release();
    m_pRender.Release();
}

// Records damage in two forms at once: m_rcPending, good while one rectangle describes the whole
// area, and m_pInvalidRegion, which takes in each non-empty rectangle. Nothing is painted until
// Render. A null lpRect means the whole canvas.
int DMDrawImpl::InvalidateRect(DUIWND, const RECT* lpRect, int fnCombineMode)
{
    RECT rc = m_rcCanvas;
    if (lpRect) {
        rc = *lpRect;
        if (rc.left < 1)
            rc.left = 0;
        if (rc.top < 1)
            rc.top = 0;
    }
    // An empty rectangle is accepted with DM_ECODE_OK but leaves the area and m_bPending as they
    // were.
    bool bEmpty = ::IsRectEmpty(&rc) != FALSE;

    if (!lpRect) {
        m_rcPending = m_rcCanvas;
        m_bOnlyOneRectEnabled = true;
    } else if (bEmpty) {
    } else if (fnCombineMode == RGN_AND || fnCombineMode == RGN_COPY) {
        m_rcPending = rc;
        m_bOnlyOneRectEnabled = true;
    } else if (m_bOnlyOneRectEnabled) {
        RECT u;
        ::UnionRect(&u, &rc, &m_rcPending);
        // The single rectangle survives if one of the two contains the other. Pending
        // {0,0,100,100} plus {20,20,60,60} stays as it is; plus {50,50,150,150} the union
        // {0,0,150,150} equals neither, so the flag drops and the region describes the area from
        // here on.
        if (::EqualRect(&u, &m_rcPending) || ::EqualRect(&u, &rc))
            m_rcPending = u;
        else
            m_bOnlyOneRectEnabled = false;
    }

    if (!m_pInvalidRegion && m_pRender)
        m_pRender->CreateRegion(&m_pInvalidRegion);
    if (bEmpty)
        return DM_ECODE_OK;
    // Fed even while the single rectangle is valid, so nothing is lost when the flag drops later.
    if (m_pInvalidRegion)
        m_pInvalidRegion->CombineRect(&rc, fnCombineMode);
    m_bPending = true;
    return DM_ECODE_OK;
}

// Appends the region's rectangles if there are between kMinPieces and kMaxPieces of them. On false
// the array is untouched, so a caller can add the bounding box instead.
bool DMDrawImpl::ReadFewRects(IDMRegion* pRgn, DMArrayT<RECT>* pArray)
{
    int nCount = 0;
    if (!pRgn || pRgn->GetRectCount(&nCount) != DM_ECODE_OK || nCount < kMinPieces || nCount > kMaxPieces)
        return false;
    // The upper bound checked above keeps GetRects within this stack array.
    RECT rects[kMaxPieces];
    if (pRgn->GetRects(rects, nCount) != DM_ECODE_OK)
        return false;
    for (int i = 0; i < nCount; i++)
        pArray->Add(rects[i]);
    return true;
}

// Appends to the array without clearing it, so the result counts earlier entries too. Ask before
// Render, which resets the pending state.
int DMDrawImpl::GetInvalidateRects(DMArrayT<RECT>* pArray)
{
    if (!pArray)
        return 0;
    if (!m_bPending)
        return pArray->GetCount();
    if (m_bOnlyOneRectEnabled) {
        if (!::IsRectEmpty(&m_rcPending))
            pArray->Add(m_rcPending);
        return pArray->GetCount();
    }
    RECT rcBox = {0, 0, 0, 0};
    if (!m_pInvalidRegion || !m_pInvalidRegion->GetBox(&rcBox) || ::IsRectEmpty(&rcBox))
        return pArray->GetCount();
    bool bFragmented = Wid(rcBox) + kFragmentMargin < Wid(m_rcCanvas)
                       || Hei(rcBox) + kFragmentMargin < Hei(m_rcCanvas);
    if (!bFragmented || !ReadFewRects(m_pInvalidRegion, pArray))
        pArray->Add(rcBox);
    return pArray->GetCount();
}

// Paints the area gathered by InvalidateRect into the memory canvas, then empties the record of
// it. Callers fetch the pixels through GetCanvas. Fails when nothing is pending or there is no
// canvas.
int DMDrawImpl::Render(DUIWindow* pWndRoot)
{
    if (!m_bPending)
        return DM_ECODE_FAIL;
    m_bPending = false;
    IDMCanvas* pCanvas = m_pMemCanvas;
    if (!pCanvas)
        return DM_ECODE_FAIL;

    if (m_bOnlyOneRectEnabled) {
        RECT rc = m_rcPending;
        if (::IsRectEmpty(&rc))
            return DM_ECODE_FAIL;
        // A rectangle equal to the whole canvas needs no clip; the same flag decides the PopClip,
        // so push and pop stay paired.
        bool bClip = !::EqualRect(&rc, &m_rcCanvas);
        if (bClip)
            pCanvas->PushClipRect(&rc, RGN_COPY);
        // Old pixels would show through wherever a control does not cover its background.
        pCanvas->ClearRect(&rc, DMColorValue(0));
        DMSmartPtrT<IDMMetaFile> oldFont;
        SelectDefaultFont(pCanvas, oldFont);
        DrawWindow(pCanvas, m_pInvalidRegion, pWndRoot);
        if (bClip)
            pCanvas->PopClip();
        RestoreFont(pCanvas, oldFont);
        ::SetRectEmpty(&m_rcPending);
    } else if (m_pInvalidRegion) {
        pCanvas->PushClipRegion(m_pInvalidRegion, RGN_COPY);
        RECT rcBox = {0, 0, 0, 0};
        m_pInvalidRegion->GetBox(&rcBox);
        pCanvas->ClearRect(&rcBox, DMColorValue(0));
        DMSmartPtrT<IDMMetaFile> oldFont;
        SelectDefaultFont(pCanvas, oldFont);

        DMArrayT<RECT> pieces;
        bool bFragmented = Wid(rcBox) + kFragmentMargin < Wid(m_rcCanvas)
                           || Hei(rcBox) + kFragmentMargin < Hei(m_rcCanvas);
        if (!m_pPieceRegion && m_pRender)
            m_pRender->CreateRegion(&m_pPieceRegion);
        if (bFragmented && ReadFewRects(m_pInvalidRegion, &pieces) && m_pPieceRegion) {
            // Small canvases per piece, so that what lies between the pieces is not drawn.
            for (int i = 0; i < pieces.GetCount(); i++) {
                RECT rc = pieces[i];
                IDMCanvas* temp = m_PieceCanvas[i].Get(m_pRender, Wid(rc), Hei(rc));
                if (!temp)
                    continue;
                DMSmartPtrT<IDMMetaFile> tempFont;
                SelectDefaultFont(temp, tempFont);
                // Shifts the origin so that controls go on painting in host coordinates: for a
                // piece at {300,200} the host point (300,200) lands on (0,0) of the small canvas.
                temp->SetViewportOrg(-rc.left, -rc.top);
                // Narrowed to this one piece, so Walk skips controls that do not touch it.
                m_pPieceRegion->CombineRect(&rc, RGN_COPY);
                DrawWindow(temp, m_pPieceRegion, pWndRoot);
                RestoreFont(temp, tempFont);
                pCanvas->BitBlt(temp, rc.left, rc.top, &rc, SRCCOPY);
            }
        } else {
            DrawWindow(pCanvas, m_pInvalidRegion, pWndRoot);
        }
        RestoreFont(pCanvas, oldFont);
        pCanvas->PopClip();
    }
    // Both branches leave an empty region, so the next InvalidateRect starts afresh.
    if (m_pInvalidRegion)
        m_pInvalidRegion->Clear();
    return DM_ECODE_OK;
}

// Hands out a counted reference, which the caller has to release.
int DMDrawImpl::GetCanvas(IDMCanvas** ppCanvas)
{
    if (!ppCanvas || !m_pMemCanvas)
        return DM_ECODE_FAIL;
    *ppCanvas = m_pMemCanvas;
    m_pMemCanvas->AddRef();
    return DM_ECODE_OK;
}

// Also sets m_rcCanvas, the measure for a null InvalidateRect and for the fragment test. It marks
// nothing as pending; the caller invalidates afterwards.
int DMDrawImpl::ResizeCanvas(int nWid, int nHei)
{
    int iErr = DM_ECODE_FAIL;
    if (m_pMemCanvas)
        iErr = m_pMemCanvas->Resize(nWid, nHei);
    else if (m_pRender)
        iErr = m_pRender->CreateCanvas(nWid, nHei, &m_pMemCanvas);
    ::SetRect(&m_rcCanvas, 0, 0, nWid, nHei);
    return iErr;
}

// Depth-first painting: a control's background and content, then its children in sibling order,
// then its non-client part over them. Later siblings therefore lie on top. Controls ahead of
// st.pStart are passed through without painting, and a child loop ends on reaching st.pStop.
void DMDrawImpl::Walk(DUIWindow* pWnd, IDMCanvas* pCanvas, IDMRegion* pRgn, WalkState& st)
{
    if (st.bEnded || !pWnd)
        return;
    if (!pRgn || pRgn->IsEmpty()) {
        st.bEnded = true;
        return;
    }
    RECT rcOccupied;
    pWnd->GetOccupiedRect(&rcOccupied);
    // A control that is invisible or outside the region takes its whole subtree out of the walk.
    if ((pWnd->GetState() & DUIWNDSTATE_Invisible) || ::IsRectEmpty(&rcOccupied) || !pRgn->IntersectsRect(&rcOccupied))
        return;
    if (!st.bDrawing && pWnd == st.pStart)
        st.bDrawing = true;

    bool bClientClip = false;
    RECT rcClient;
    if (st.bDrawing && pWnd->GetClientRect(&rcClient) == DM_ECODE_OK && pRgn->IntersectsRect(&rcClient)) {
        if (pWnd->IsOnlyDrawClient()) {
            // Stays in force for the children too and is popped just before WM_NCPAINT, which may
            // draw outside the client area.
            pCanvas->PushClipRect(&rcClient, RGN_AND);
            bClientClip = true;
        }
        if (pWnd->IsCached()) {
            IDMCanvas* pCache = pWnd->GetCacheCanvas();
            const RECT& rcWnd = pWnd->GetWindowRectRef();
            // A clean cache is copied as it stands; the control gets no paint messages. The
            // children are not part of the cache and are walked onto pCanvas as usual.
            if (pWnd->IsDirty()) {
                pCache->SetViewportOrg(-rcWnd.left, -rcWnd.top);
                // The cache starts from what lies below the control.
                pCache->BitBlt(pCanvas, rcWnd.left, rcWnd.top, &rcWnd, SRCCOPY);
                IDMMetaFile* pFont = nullptr;
                if (pCanvas->GetCurrentObject(&pFont, DMF_FONT) == DM_ECODE_OK && pFont) {
                    // The cache is a separate canvas, so the font and text colour inherited down
                    // the tree have to be carried over by hand.
                    pCache->SelectObject(pFont);
                    pFont->Release();
                }
                pCache->SetTextColor(pCanvas->GetTextColor());
                pWnd->SendDuiMessage(WM_ERASEBKGND, (WPARAM)pCache);
                pWnd->SendDuiMessage(WM_PAINT, (WPARAM)pCache);
                pWnd->SetDirty(false);
            }
            pCanvas->BitBlt(pCache, rcWnd.left, rcWnd.top, &rcWnd, SRCCOPY);
        } else {
            pWnd->SendDuiMessage(WM_ERASEBKGND, (WPARAM)pCanvas);
            pWnd->SendDuiMessage(WM_PAINT, (WPARAM)pCanvas);
        }
    }

    // Fonts and text colours pass down the tree, also before the start control.
    bool bContent = pWnd->CanDrawContent();
    DUIDrawEnviron saved;
    if (bContent)
        pWnd->PushDrawState(pCanvas, &saved);

    DUIWindow* pChild = pWnd->GetWindow(GDW_FIRSTCHILD);
    while (pChild && pChild != st.pStop && !st.bEnded) {
        Walk(pChild, pCanvas, pRgn, st);
        pChild = pChild->GetWindow(GDW_NEXTSIBLING);
    }

    // Undone in reverse order of the pushes: draw state first, then the client clip.
    if (bContent)
        pWnd->PopDrawState(pCanvas, &saved);
    if (bClientClip)
        pCanvas->PopClip();
    // Tested after the children, so an ancestor of the start control still draws its non-client
    // part, though its background and content were skipped.
    if (st.bDrawing)
        pWnd->SendDuiMessage(WM_NCPAINT, (WPARAM)pCanvas);
}

// Paints pWnd and its subtree. With a null region a temporary one covering the occupied rectangle
// stands in, as Walk ends at once without a region.
int DMDrawImpl::DrawWindow(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd)
{
    if (!pCanvas || !pWnd)
        return DM_ECODE_FAIL;
    DMSmartPtrT<IDMRegion> own;
    if (!pRgn) {
        if (!m_pRender || m_pRender->CreateRegion(&own) != DM_ECODE_OK || !own)
            return DM_ECODE_FAIL;
        RECT rc;
        pWnd->GetOccupiedRect(&rc);
        own->CombineRect(&rc, RGN_COPY);
        pRgn = own;
    }
    WalkState st = {pWnd, nullptr, false, false};
    Walk(pWnd, pCanvas, pRgn, st);
    return DM_ECODE_OK;
}

// Walks from the top window with pWnd as the stop, so the loop over its siblings ends before pWnd
// is painted.
int DMDrawImpl::DrawBackground(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd)
{
    if (!pCanvas || !pRgn || !pWnd)
        return DM_ECODE_FAIL;
    DUIWindow* pTop = pWnd->GetTopWindow();
    if (!pTop)
        return DM_ECODE_FAIL;
    pCanvas->PushClipRegion(pRgn, RGN_AND);
    WalkState st = {pTop, pWnd, false, false};
    Walk(pTop, pCanvas, pRgn, st);
    pCanvas->PopClip();
    return DM_ECODE_OK;
}

// Looks for the first visible control overlapping the box among the later siblings of pWnd, then
// those of its parent, and so on upward. With box {10,10,50,50} a sibling at {40,40,90,90}
// matches; one starting at (50,50) just touches and does not.
DUIWindow* DMDrawImpl::FindNextOverlapWindow(DUIWindow* pWnd, const RECT& rcBox)
{
    for (DUIWindow* pLevel = pWnd; pLevel; pLevel = pLevel->GetParent()) {
        for (DUIWindow* p = pLevel->GetWindow(GDW_NEXTSIBLING); p; p = p->GetWindow(GDW_NEXTSIBLING)) {
            RECT rcInter;
            if (p->IsVisible(true) && ::IntersectRect(&rcInter, &p->GetWindowRectRef(), &rcBox))
                return p;
        }
    }
    return nullptr;
}

int DMDrawImpl::DrawForeground(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd)
{
    if (!pCanvas || !pRgn || !pWnd)
        return DM_ECODE_FAIL;
    // Changes the caller's region: it is cut down to the control's rectangle.
    pRgn->CombineRect(&pWnd->GetWindowRectRef(), RGN_AND);
    RECT rcBox = {0, 0, 0, 0};
    pRgn->GetBox(&rcBox);
    DUIWindow* pStart = FindNextOverlapWindow(pWnd, rcBox);
    if (!pStart)
        return DM_ECODE_FAIL;
    pCanvas->PushClipRegion(pRgn, RGN_AND);
    DUIWindow* pTop = pWnd->GetTopWindow();
    // The walk still begins at the top window so that inherited fonts and colours are right by the
    // time pStart is reached.
    WalkState st = {pStart, nullptr, false, false};
    Walk(pTop, pCanvas, pRgn, st);
    pCanvas->PopClip();
    return DM_ECODE_OK;
}

} // namespace DM
