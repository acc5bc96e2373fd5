#pragma once

#include "IDMRender.h"

namespace DM {

// A solid brush of a colour (the alpha stays here for the canvas) or a pattern brush of a
// bitmap, which GDI copies, so the bitmap is not kept.
class DMBrushImpl : public IDMBrush
{
public:
    explicit DMBrushImpl(DMColorValue clr);
    explicit DMBrushImpl(HBITMAP hBitmap);
    ~DMBrushImpl() override;

    int GetObjectType() override { return DMF_BRUSH; }

    HBRUSH GetBrush() const { return m_hBrush; }
    bool IsBitmapBrush() const { return m_bBitmap; }
    // Opaque black for a pattern brush.
    DMColorValue GetColor() const { return m_clr; }

private:
    HBRUSH m_hBrush;
    bool m_bBitmap;
    DMColorValue m_clr;
};

} // namespace DM
