// The render factory: no state of its own, so one instance serves the whole process.
#pragma once

#include "IDMRender.h"

namespace DM {

class DMRenderImpl : public IDMRender
{
    DMDECLARE_CLASS_NAME(DMRenderImpl, IDMRender, L"DMRenderImpl", L"IDMRender", REGTYPE_RENDER)
public:
    int CreateBitmap(IDMBitmap** ppBitmap) override;
    int CreateFont(const LOGFONTW* plf, IDMFont** ppFont) override;
    int CreateRegion(IDMRegion** ppRgn) override;
    int CreatePen(DMColorValue clr, int style, int width, IDMPen** ppPen) override;
    int CreateSolidBrush(DMColorValue clr, IDMBrush** ppBrush) override;
    int CreateBitmapBrush(IDMBitmap* pBitmap, IDMBrush** ppBrush) override;
    int CreateCanvas(int width, int height, IDMCanvas** ppCanvas) override;
};

} // namespace DM
