#include "DMReusedCanvas.h"

namespace DM {

IDMCanvas* DMReusedCanvas::Get(IDMRender* pRender, int nWid, int nHei)
{
    SIZE sz = {0, 0};
    if (m_pCanvas && nWid > 0 && nHei > 0 && m_pCanvas->GetSize(&sz) == DM_ECODE_OK && sz.cx == nWid
        && sz.cy == nHei) {
        m_pCanvas->SetViewportOrg(0, 0);
        RECT rcAll = {0, 0, nWid, nHei};
        m_pCanvas->ClearRect(&rcAll, DMColorValue(0));
    } else {
        // A resize gives zeroed pixels as well, and keeps the canvas's DC and objects.
        if (!m_pCanvas || m_pCanvas->Resize(nWid, nHei) != DM_ECODE_OK) {
            m_pCanvas.Release();
            if (!pRender || pRender->CreateCanvas(nWid, nHei, &m_pCanvas) != DM_ECODE_OK || !m_pCanvas)
                return nullptr;
        }
        m_pCanvas->SetViewportOrg(0, 0);
    }
    m_pCanvas->SetTextColor(DMColorValue(0xFF000000));
    return m_pCanvas;
}

} // namespace DM
