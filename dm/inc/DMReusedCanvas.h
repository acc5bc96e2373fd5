// A canvas kept for drawing that passes through an intermediate canvas on every paint: a new
// canvas costs its memory DC, its objects and the first touch of every page of its pixels,
// which for a large one costs more than the drawing itself.
#pragma once

#include "DMSmartPtrT.h"
#include "IDMCanvas.h"
#include "IDMRender.h"

namespace DM {

class DMReusedCanvas
{
public:
    // A canvas of that size as a new one from pRender would be: every pixel transparent black,
    // the viewport at the origin, black text, the canvas's own objects selected. The kept one
    // when it has that size, else a new one kept from now on; null when none can be made.
    // Whoever draws into it leaves its DC state as it found it.
    IDMCanvas* Get(IDMRender* pRender, int nWid, int nHei);
    void Release() { m_pCanvas.Release(); }

private:
    DMSmartPtrT<IDMCanvas> m_pCanvas;
};

} // namespace DM
