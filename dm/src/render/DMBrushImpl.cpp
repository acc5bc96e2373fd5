/*
 * Wraps a GDI solid or pattern brush with its colour kept beside it, and deletes the handle on
 * destruction.
 */
#include "DMBrushImpl.h"

namespace DM {

DMBrushImpl::DMBrushImpl(DMColorValue clr)
    : m_hBrush(::CreateSolidBrush(clr.ToCOLORREF())), m_bBitmap(false), m_clr(clr)
{
}

DMBrushImpl::DMBrushImpl(HBITMAP hBitmap)
    : m_hBrush(::CreatePatternBrush(hBitmap)), m_bBitmap(true), m_clr(0xFF000000)
{
}

DMBrushImpl::~DMBrushImpl()
{
    if (m_hBrush)
        ::DeleteObject(m_hBrush);
}

} // namespace DM
