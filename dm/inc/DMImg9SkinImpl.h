// The "img9" skin: an "imglist" strip whose state image is drawn as a nine-grid. The margin
// gives the widths of the fixed left column, top row, right column and bottom row in source
// pixels; the corners keep their size, the edges and the centre are stretched (or tiled).
#pragma once

#include "DMImgListSkinImpl.h"

namespace DM {

DMATTR_GROUP(DMImg9SkinImplAttr, RECT_margin)

class DMImg9SkinImpl : public DMImgListSkinImpl
{
    DMDECLARE_CLASS_NAME(DMImg9SkinImpl, DMImgListSkinImpl, L"img9", L"imglist", REGTYPE_SKIN)
public:
    DMImg9SkinImpl() {}

    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    // The margin as four 32-bit integers (left, top, right, bottom): 0; 1 for a null buffer.
    int QueryData(void* buffer, int size) override;
    int Draw(IDMCanvas* pCanvas, const RECT* lpRectDraw, int iState, BYTE alpha = 0xFF) override;

protected:
    RECT m_rcMargin = {0, 0, 0, 0};
};

} // namespace DM
