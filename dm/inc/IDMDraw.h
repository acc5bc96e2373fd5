// The paint engine of a host window: it owns the back-buffer canvas, collects the areas that
// controls invalidate and renders the control tree into the canvas in drawing order (a
// control's erase and paint, its children first to last, then its non-client paint).
#pragma once

#include "DMArrayT.h"
#include "DMBase.h"
#include "IDMCanvas.h"

namespace DM {

class DUIWindow;

template<>
struct DMArrayElementTraits<RECT> {
    static bool IsEqual(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }
};

class IDMDraw : public DMBase
{
public:
    // What lies below the window: the tree from its top window up to (not including) the
    // window, its subtree and its later siblings, clipped to the region.
    virtual int DrawBackground(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd) = 0;
    // What lies over the window inside the region; the region is narrowed to the window
    // rectangle. 1 when nothing is drawn after the window.
    virtual int DrawForeground(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd) = 0;
    // The window and its subtree; null region: the window's occupied rectangle. Sets no clip.
    virtual int DrawWindow(IDMCanvas* pCanvas, IDMRegion* pRgn, DUIWindow* pWnd) = 0;
    // Adds rect (null: the whole canvas) to the invalid area with a region combine mode.
    virtual int InvalidateRect(DUIWND hDUIWnd, const RECT* lpRect, int fnCombineMode) = 0;
    // Appends the rectangles that the next Render draws; answers the array's count.
    virtual int GetInvalidateRects(DMArrayT<RECT>* pArray) = 0;
    virtual bool IsPending() = 0;
    // 1 when nothing was pending.
    virtual int Render(DUIWindow* pWndRoot) = 0;
    // The canvas with a reference for the caller.
    virtual int GetCanvas(IDMCanvas** ppCanvas) = 0;
    virtual int ResizeCanvas(int nWid, int nHei) = 0;
};

} // namespace DM
