#include "DMImg9SkinImpl.h"

namespace DM {

int DMImg9SkinImpl::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    if (IsAttrName(name, DMImg9SkinImplAttr::RECT_margin)) {
        AttrParseRect(value ? value : L"", &m_rcMargin);
        return DM_ECODE_OK;
    }
    return DMImgListSkinImpl::SetAttribute(name, value, bLoading);
}

int DMImg9SkinImpl::QueryData(void* buffer, int size)
{
    if (!buffer)
        return DM_ECODE_FAIL;
    INT32 margin[4] = {(INT32)m_rcMargin.left, (INT32)m_rcMargin.top, (INT32)m_rcMargin.right,
                       (INT32)m_rcMargin.bottom};
    memcpy(buffer, margin, sizeof(margin));
    return DM_ECODE_OK;
}

int DMImg9SkinImpl::Draw(IDMCanvas* pCanvas, const RECT* lpRectDraw, int iState, BYTE alpha)
{
    RECT rcSrc;
    if (!pCanvas || !lpRectDraw || !GetStateRect(iState, rcSrc))
        return DM_ECODE_FAIL;
    return pCanvas->DrawBitmapNine(m_pBitmap, &rcSrc, &m_rcMargin, lpRectDraw, alpha, GetDrawMode());
}

} // namespace DM
