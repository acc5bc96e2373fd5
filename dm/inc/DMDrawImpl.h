// The default paint engine. The invalid area is kept as one pending rectangle for as long as
// each new rectangle contains or lies inside it; only then is rendering clipped to a single
// rectangle. A fragmented area is kept as a region.
#pragma once

#include "DMReusedCanvas.h"
#include "DMSmartPtrT.h"
#include "IDMDraw.h"
#include "IDMRender.h"

namespace DM {

class DMDrawImpl : public IDMDraw
{
    DMDECLARE_CLASS_NAME(DMDrawImpl, IDMDraw, L"DMDrawImpl", L"IDMDraw", REGTYPE_DRAW)
public:
    DMDrawImpl();
    ~DMDrawImpl() override;

    int DrawBackground(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd) override;
    int DrawForeground(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd) override;
    int DrawWindow(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd) override;
    int InvalidateRect(DUIWND hDUIWnd, const RECT* lpRect, int fnCombineMode) override;
    int GetInvalidateRects(DMArrayT<RECT>* pArray) override;
    bool IsPending() override { return m_bPending; }
    int Render(DUIWindow* pWndRoot) override;
    int GetCanvas(IDMCanvas** ppCanvas) override;
    int ResizeCanvas(int nWid, int nHei) override;

    // Seen by tests: the invalid area is one rectangle.
    bool IsSingleRect() const { return m_bOnlyOneRectEnabled; }

private:
    struct WalkState
    {
        DUIWindow* pStart;
        DUIWindow* pStop;
        bool bDrawing;
        bool bEnded;
    };
    void Walk(DUIWindow* pWnd, IDMCanvas* pCanvas, IDMRegion* pRgn, WalkState& st);
    // The region's rectangles when it has 2 to 9 of them and they can be read.
    static bool ReadFewRects(IDMRegion* pRgn, DMArrayT<RECT>* pArray);
    static DUIWindow* FindNextOverlapWindow(DUIWindow* pWnd, const RECT& rcBox);

    DMSmartPtrT<IDMRender> m_pRender;
    DMSmartPtrT<IDMRegion> m_pInvalidRegion;
    DMSmartPtrT<IDMCanvas> m_pMemCanvas;
    // A fragmented area is drawn piece by piece when it has at most this many rectangles.
    static const int kMaxPieces = 9;
    // What a fragmented area's rectangles are drawn into, one canvas for each place in the
    // order, kept between renders: the same repaint comes again with the same sizes.
    DMReusedCanvas m_PieceCanvas[kMaxPieces];
    DMSmartPtrT<IDMRegion> m_pPieceRegion;
    bool m_bPending;
    bool m_bOnlyOneRectEnabled;
    RECT m_rcPending;
    RECT m_rcCanvas;
};

} // namespace DM
