#include "DMPenImpl.h"

namespace DM {

DMPenImpl::DMPenImpl(DMColorValue clr, int style, int width)
    : m_nStyle(style), m_nWidth(width), m_clr(clr),
      m_hPen(::CreatePen(style, width, clr.ToCOLORREF()))
{
}

DMPenImpl::~DMPenImpl()
{
    if (m_hPen)
        ::DeleteObject(m_hPen);
}

// Nothing in the toolkit changes a pen after it is made, so the GDI pen is not remade: the
// canvas reads width and colour from here for its blending and its temporary surface.
int DMPenImpl::SetWidth(int width)
{
    m_nWidth = width;
    return DM_ECODE_OK;
}

int DMPenImpl::SetColor(DMColorValue clr)
{
    m_clr = clr;
    return DM_ECODE_OK;
}

} // namespace DM
