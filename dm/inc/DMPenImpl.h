#pragma once

#include "IDMRender.h"

namespace DM {

// The GDI pen is made once from style, width and colour without its alpha; the canvas applies
// the alpha when it blends.
class DMPenImpl : public IDMPen
{
public:
    DMPenImpl(DMColorValue clr, int style, int width);
    ~DMPenImpl() override;

    int GetObjectType() override { return DMF_PEN; }
    int SetWidth(int width) override;
    int SetColor(DMColorValue clr) override;
    int GetWidth() override { return m_nWidth; }
    DMColorValue GetColor() override { return m_clr; }
    int GetStyle() override { return m_nStyle; }
    HPEN GetPen() override { return m_hPen; }

private:
    int m_nStyle;
    int m_nWidth;
    DMColorValue m_clr;
    HPEN m_hPen;
};

} // namespace DM
