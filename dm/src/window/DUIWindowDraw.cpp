// The style's look applied to a canvas: draw state, text and the redraw rule for state changes.
#include "DUIWindow.h"

#include "DMApp.h"

namespace DM {

// Turns a control's style and state bits into canvas settings and decides whether a state change
// shows at all. Pushing a draw state selects the font and text colour for the current state and
// records what they replaced; popping the same record puts that back. Text is translated with the
// container's id, and comes back unchanged without a container or application object.
DMString DUIWindow::GetTransText(const DMString& strSrc)
{
    DMApp* app = DMApp::getSingletonPtr();
    if (!m_pContainer || !app)
        return strSrc;
    DMString strTransId;
    m_pContainer->GetTransId(&strTransId);
    return app->TranslateText(strSrc, strTransId, DMString());
}

int DUIWindow::PushDrawState(IDMCanvas* pCanvas, DUIDrawEnviron* pSaved)
{
    IDMStyle* pStyle = GetStyle();
    if (!pCanvas || !pSaved || !pStyle)
        return DM_ECODE_FAIL;
    int iState = 0;
    GetDrawState(&iState);
    DMSmartPtrT<IDMFont> font;
    if (pStyle->GetTextFont((UINT)iState, &font) == DM_ECODE_OK && font) {
        IDMMetaFile* pOld = nullptr;
        pCanvas->SelectObject(font, &pOld);
        // The reference to the replaced object moves into the record if it is a font; otherwise it
        // is released just below.
        pSaved->pOldFont = pOld ? dynamic_cast<IDMFont*>(pOld) : nullptr;
        if (pOld && !pSaved->pOldFont)
            pOld->Release();
    }
    DMColorValue clr;
    pStyle->GetTextColor((UINT)iState, &clr);
    // An unset colour leaves the canvas alone, so the colour pushed for an ancestor shows through.
    if (clr.ToDWORD() != DMCLR_UNSET) {
        DMColorValue clrOld = pCanvas->SetTextColor(clr);
        // Only the first push into a record keeps what was there before.
        if (!pSaved->bTextColor) {
            pSaved->clrOldText = clrOld;
            pSaved->bTextColor = true;
        }
    }
    return DM_ECODE_OK;
}

int DUIWindow::PopDrawState(IDMCanvas* pCanvas, DUIDrawEnviron* pSaved)
{
    if (!pCanvas || !pSaved)
        return DM_ECODE_FAIL;
    if (pSaved->pOldFont) {
        pCanvas->SelectObject(pSaved->pOldFont);
        pSaved->pOldFont.Release();
    }
    // Clearing the flag makes a second pop with the same record do nothing and leaves the record
    // ready for another push.
    if (pSaved->bTextColor) {
        pCanvas->SetTextColor(pSaved->clrOldText);
        pSaved->bTextColor = false;
    }
    return DM_ECODE_OK;
}

int DUIWindow::ApplyAncestorDrawState(IDMCanvas* pCanvas)
{
    // The root is applied first and this control last, so the nearest style that sets a font or
    // colour wins. The record is dropped on purpose: these settings stay on the canvas.
    if (m_pParent)
        m_pParent->ApplyAncestorDrawState(pCanvas);
    DUIDrawEnviron dropped;
    return PushDrawState(pCanvas, &dropped);
}

int DUIWindow::DrawText(IDMCanvas* pCanvas, const wchar_t* lpszText, int cchText, RECT* lpRect, UINT uFormat)
{
    if (!pCanvas)
        return DM_ECODE_FAIL;
    BYTE alpha = 0xFF;
    if (IDMStyle* pStyle = GetStyle())
        pStyle->GetAlpha(&alpha);
    return pCanvas->DrawText(lpszText, cchText, lpRect, uFormat, alpha);
}

bool DUIWindow::NeedRedrawOnStateChange()
{
    IDMStyle* pStyle = GetStyle();
    if (!pStyle)
        return true;
    DMSmartPtrT<IDMSkin> skin;
    if (pStyle->GetBgSkin(&skin) == DM_ECODE_OK && skin) {
        int nStates = 1;
        skin->GetStates(&nStates);
        return nStates > 1;
    }
    int nTextStates = 1;
    pStyle->GetTextStates(&nTextStates);
    if (nTextStates >= 2)
        return true;
    int nBgStates = 0;
    pStyle->GetBgStates(&nBgStates);
    if (nBgStates <= 0)
        return false;
    if (nBgStates >= 2)
        return true;
    // Exactly one background state is left here. If its colour is set, the control looks the same
    // in every state and needs no redraw; if it is unset, the change is redrawn.
    DMColorValue clr;
    pStyle->GetBgColor(DMSTATE_NORMAL, &clr);
    return clr.ToDWORD() == DMCLR_UNSET;
}

int DUIWindow::CheckUpdatedSkin(WPARAM, int iType)
{
    DMApp* app = DMApp::getSingletonPtr();
    IDMStyle* pStyle = GetStyle();
    if (iType != REGTYPE_SKIN || !app || !pStyle)
        return DM_ECODE_FAIL;
    DMSmartPtrT<IDMSkin> bg, nc;
    pStyle->GetBgSkin(&bg);
    pStyle->GetNcSkin(&nc);
    bool bUpdated = (bg && app->IsSkinUpdated(bg, REGTYPE_SKIN)) || (nc && app->IsSkinUpdated(nc, REGTYPE_SKIN));
    return bUpdated ? DM_ECODE_OK : DM_ECODE_FAIL;
}

} // namespace DM
