// DUI messages: delivery, the base message map, showing, enabling and destroying, events and
// invalidation.
#include "DUIWindow.h"

namespace DM {

LRESULT DUIWindow::SendDuiMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pbHandled)
{
    // A handler may drop the last other reference to this control.
    AddRef();
    DUIMsgRecord* pSavedMsg = m_pCurMsg;
    BOOL bSavedHandled = m_bMsgHandled;
    DUIMsgRecord record = {uMsg, wParam, lParam};
    m_pCurMsg = &record;
    m_bMsgHandled = FALSE;
    LRESULT lResult = 0;
    HandleDuiMessage(uMsg, wParam, lParam, &lResult);
    if (pbHandled)
        *pbHandled = m_bMsgHandled;
    m_pCurMsg = pSavedMsg;
    m_bMsgHandled = bSavedHandled;
    Release();
    return lResult;
}

BOOL DUIWindow::HandleDuiMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    SetMsgHandled(TRUE);
    switch (uMsg) {
    case WM_CREATE:
    case WM_NCCALCSIZE:
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SHOWWINDOW:
        OnShowWindow((BOOL)wParam, (int)lParam);
        break;
    case WM_ENABLE:
        OnEnable((BOOL)wParam, (int)lParam);
        break;
    case WM_WINDOWPOSCHANGED:
        lResult = OnWindowPosChanged(reinterpret_cast<const RECT*>(lParam));
        break;
    default:
        SetMsgHandled(FALSE);
        return DefDuiMessage(uMsg, wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = lResult;
    if (IsMsgHandled())
        return TRUE;
    return DefDuiMessage(uMsg, wParam, lParam, pResult);
}

BOOL DUIWindow::DefDuiMessage(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

LRESULT DUIWindow::BroadcastMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pbHandled)
{
    AddRef();
    LRESULT lResult = SendDuiMessage(uMsg, wParam, lParam, pbHandled);
    if (!pbHandled || !*pbHandled) {
        DUIWindow* pChild = m_pFirstChild;
        while (pChild) {
            // Keep the next one alive across a handler that changes the tree.
            DUIWindow* pKeep = pChild;
            pKeep->AddRef();
            pKeep->BroadcastMessage(uMsg, wParam, lParam, pbHandled);
            pChild = pKeep->m_pParent == this ? pKeep->m_pNextSibling : nullptr;
            pKeep->Release();
        }
    }
    Release();
    return lResult;
}

void DUIWindow::OnDestroy()
{
    m_PanelArray.RemoveAll();
    DUIWindow* pChild = m_pFirstChild;
    m_pFirstChild = m_pLastChild = nullptr;
    m_nChildrenCount = 0;
    // Each former child destroys its own subtree before the tree's reference goes.
    while (pChild) {
        DUIWindow* pNext = pChild->m_pNextSibling;
        pChild->SendDuiMessage(WM_DESTROY);
        pChild->m_pParent = pChild->m_pPrevSibling = pChild->m_pNextSibling = nullptr;
        pChild->Release();
        pChild = pNext;
    }
}

bool DUIWindow::HasContainerFocus()
{
    DUIWND hFocus = 0;
    return m_pContainer && m_hDUIWnd && m_pContainer->GetFocus(&hFocus) == DM_ECODE_OK && hFocus == m_hDUIWnd;
}

bool DUIWindow::HasContainerCapture()
{
    DUIWND hCapture = 0;
    return m_pContainer && m_hDUIWnd && m_pContainer->GetCapture(&hCapture) == DM_ECODE_OK
           && hCapture == m_hDUIWnd;
}

void DUIWindow::OnShowWindow(BOOL bShow, int nStatus)
{
    if (nStatus != 1)
        m_pDUIXmlInfo->m_bVisible = bShow != FALSE;

    bool bVisible;
    if (!bShow)
        bVisible = false;
    else if (nStatus == 1 && !m_pDUIXmlInfo->m_bVisible)
        bVisible = false;
    else
        bVisible = !m_pParent || !(m_pParent->m_dwState & DUIWNDSTATE_Invisible);

    DWORD dwNew = bVisible ? (m_dwState & ~DUIWNDSTATE_Invisible) : (m_dwState | DUIWNDSTATE_Invisible);
    OnStateChanged(m_dwState, dwNew);
    m_dwState = dwNew;

    for (DUIWindow* p = m_pFirstChild; p; p = p->m_pNextSibling)
        p->SendDuiMessage(WM_SHOWWINDOW, bVisible ? TRUE : FALSE, 1);
    for (int i = 0; i < m_PanelArray.GetCount(); i++)
        m_PanelArray[i]->SendDuiMessage(WM_SHOWWINDOW, bVisible ? TRUE : FALSE, 1);

    if (!bVisible) {
        if (HasContainerFocus())
            m_pContainer->SetFocus(0);
        if (HasContainerCapture())
            m_pContainer->ReleaseCapture();
    }
    // A hidden control without placeholder occupies no room.
    if (!m_pDUIXmlInfo->m_bPlaceHolder && IsPlaced() && m_pParent)
        m_pParent->LayoutChildren();
}

void DUIWindow::OnEnable(BOOL bEnable, int nStatus)
{
    bool bEnabled;
    if (nStatus != 1) {
        m_pDUIXmlInfo->m_bDisable = bEnable != TRUE;
        bEnabled = bEnable != FALSE;
    } else {
        bEnabled = bEnable != FALSE && !m_pDUIXmlInfo->m_bDisable;
    }

    DWORD dwNew = bEnabled ? (m_dwState & ~DUIWNDSTATE_Disable)
                           : ((m_dwState | DUIWNDSTATE_Disable) & ~DUIWNDSTATE_Hover);
    OnStateChanged(m_dwState, dwNew);
    m_dwState = dwNew;

    for (DUIWindow* p = m_pFirstChild; p; p = p->m_pNextSibling)
        p->SendDuiMessage(WM_ENABLE, bEnabled ? TRUE : FALSE, 1);

    if ((m_dwState & DUIWNDSTATE_Disable) && HasContainerFocus())
        m_pContainer->SetFocus(0);
}

LRESULT DUIWindow::OnWindowPosChanged(const RECT* lpRcParent)
{
    return Reposition(lpRcParent);
}

int DUIWindow::FireEvent(DMEventArgs* pEvt)
{
    if (!pEvt || !pEvt->IsValid())
        return DM_ECODE_FAIL;
    int nHandled = pEvt->m_iHandleCount;
    m_EventMgr.FireEvent(pEvt);
    if (pEvt->m_iHandleCount > nHandled)
        return DM_ECODE_OK;
    // Events go to the owner, never up the parent chain.
    if (m_pOwner)
        return m_pOwner->FireEvent(pEvt);
    if (m_pContainer)
        return m_pContainer->DispatchEvent(pEvt);
    return DM_ECODE_FAIL;
}

int DUIWindow::InvalidateRect(const RECT* lpRect)
{
    if (!lpRect || (m_dwState & DUIWNDSTATE_Invisible))
        return DM_ECODE_FAIL;
    RECT rc = *lpRect;
    if (IsRectEmpty(&rc))
        return DM_ECODE_FAIL;
    m_bDirty = true;
    if (m_pContainer)
        m_pContainer->InvalidateRect(&rc, m_hDUIWnd);
    return DM_ECODE_OK;
}

int DUIWindow::Invalidate()
{
    RECT rcClient;
    if (GetClientRect(&rcClient) == DM_ECODE_OK)
        InvalidateRect(&rcClient);
    return DM_ECODE_OK;
}

} // namespace DM
