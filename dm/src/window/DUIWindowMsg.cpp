// DUI messages: delivery, the handlers of the base message map (DUIWindow.h): showing,
// enabling and destroying, events and invalidation, the mouse, focus and capture, cursor, host
// timers and tooltip data.
#include "DUIWindow.h"

#include "DMToolTipInfo.h"

namespace DM {

namespace {

// Calls visit (child) for every child of pParent in order. A visit may change the tree: each
// child stays alive through its own visit, and the walk ends at one that left pParent.
template <class Visit>
void VisitChildren(DUIWindow* pParent, Visit visit)
{
    DUIWindow* pChild = pParent->GetWindow(GDW_FIRSTCHILD);
    while (pChild) {
        DUIWindow* pKeep = pChild;
        // The reference lets the visit destroy the child while its parent and sibling links can
        // still be read afterwards. Because the next sibling is read only then, a control inserted
        // behind the child during the visit is visited too.
        pKeep->AddRef();
        visit(pKeep);
        pChild = pKeep->GetParent() == pParent ? pKeep->GetWindow(GDW_NEXTSIBLING) : nullptr;
        pKeep->Release();
    }
}

} // namespace

LRESULT DUIWindow::SendDuiMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pbHandled)
{
    // A handler may drop the last other reference to this control.
    AddRef();
    // Handlers may send further messages to the same control, so the outer message's record and
    // handled flag are saved here and put back below. The record lives on this stack frame, so
    // m_pCurMsg must not be kept beyond the call.
    DUIMsgRecord* pSavedMsg = m_pCurMsg;
    BOOL bSavedHandled = m_bMsgHandled;
    DUIMsgRecord record = {uMsg, wParam, lParam};
    m_pCurMsg = &record;
    m_bMsgHandled = FALSE;
    LRESULT lResult = 0;
    HandleDuiMessage(uMsg, wParam, lParam, &lResult);
    // Has to be read before the outer flag is restored.
    if (pbHandled)
        *pbHandled = m_bMsgHandled;
    m_pCurMsg = pSavedMsg;
    m_bMsgHandled = bSavedHandled;
    // May destroy the control; after it only the local result is used.
    Release();
    return lResult;
}

BOOL DUIWindow::DefDuiMessage(UINT, WPARAM, LPARAM, LRESULT*)
{
    // The end of the chain: returning FALSE reports the message as not handled.
    return FALSE;
}

// Sends to this control first and then down its subtree. If pbHandled is given and this control
// handles the message, its children do not get it; without pbHandled nothing stops the descent.
// The result is this control's own, not that of a child.
LRESULT DUIWindow::BroadcastMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pbHandled)
{
    AddRef();
    LRESULT lResult = SendDuiMessage(uMsg, wParam, lParam, pbHandled);
    if (!pbHandled || !*pbHandled)
        VisitChildren(this, [&](DUIWindow* p) { p->BroadcastMessage(uMsg, wParam, lParam, pbHandled); });
    Release();
    return lResult;
}

void DUIWindow::OnDestroy()
{
    m_PanelArray.RemoveAll();
    DUIWindow* pChild = m_pFirstChild;
    // The list is detached first, so handlers that run during the loop find this control already
    // without children.
    m_pFirstChild = m_pLastChild = nullptr;
    m_nChildrenCount = 0;
    // Each former child destroys its own subtree before the tree's reference goes.
    while (pChild) {
        // Read before the message and the Release, either of which may end the child's life.
        DUIWindow* pNext = pChild->m_pNextSibling;
        pChild->SendDuiMessage(WM_DESTROY);
        pChild->m_pParent = pChild->m_pPrevSibling = pChild->m_pNextSibling = nullptr;
        pChild->Release();
        pChild = pNext;
    }
}

bool DUIWindow::HasContainerFocus()
{
    // A container without focus can report 0, which would match a control that has no handle; the
    // test of m_hDUIWnd rules that out.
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
    // Only a direct call changes the control's own setting. A notice from the parent leaves it
    // alone, so a child hidden on its own account stays hidden when the parent is shown again.
    if (nStatus != DUISTATUS_PARENT)
        m_pDUIXmlInfo->m_bVisible = bShow != FALSE;

    // Effective visibility needs the request, the own setting and a visible parent. Showing a
    // child of a hidden parent records the wish but keeps the Invisible bit; the parent's later
    // WM_SHOWWINDOW then brings the child up.
    bool bVisible;
    if (!bShow)
        bVisible = false;
    else if (nStatus == DUISTATUS_PARENT && !m_pDUIXmlInfo->m_bVisible)
        bVisible = false;
    else
        bVisible = !m_pParent || !(m_pParent->m_dwState & DUIWNDSTATE_Invisible);

    DWORD dwNew = bVisible ? (m_dwState & ~DUIWNDSTATE_Invisible) : (m_dwState | DUIWNDSTATE_Invisible);
    OnStateChanged(m_dwState, dwNew);
    // Must be stored before the children are told, because each of them reads this control's
    // Invisible bit to find its own.
    m_dwState = dwNew;

    for (DUIWindow* p = m_pFirstChild; p; p = p->m_pNextSibling)
        p->SendDuiMessage(WM_SHOWWINDOW, bVisible ? TRUE : FALSE, DUISTATUS_PARENT);
    for (int i = 0; i < m_PanelArray.GetCount(); i++)
        m_PanelArray[i]->SendDuiMessage(WM_SHOWWINDOW, bVisible ? TRUE : FALSE, DUISTATUS_PARENT);

    if (!bVisible) {
        // A control that cannot be seen must not go on receiving keys or captured mouse input.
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
    if (nStatus != DUISTATUS_PARENT) {
        m_pDUIXmlInfo->m_bDisable = bEnable != TRUE;
        bEnabled = bEnable != FALSE;
    } else {
        // A child disabled on its own account stays disabled when its parent is enabled.
        bEnabled = bEnable != FALSE && !m_pDUIXmlInfo->m_bDisable;
    }

    // Disabling also drops Hover, so the control does not come back highlighted when it is enabled
    // later.
    DWORD dwNew = bEnabled ? (m_dwState & ~DUIWNDSTATE_Disable)
                           : ((m_dwState | DUIWNDSTATE_Disable) & ~DUIWNDSTATE_Hover);
    OnStateChanged(m_dwState, dwNew);
    m_dwState = dwNew;

    for (DUIWindow* p = m_pFirstChild; p; p = p->m_pNextSibling)
        p->SendDuiMessage(WM_ENABLE, bEnabled ? TRUE : FALSE, DUISTATUS_PARENT);

    if ((m_dwState & DUIWNDSTATE_Disable) && HasContainerFocus())
        m_pContainer->SetFocus(0);
}

LRESULT DUIWindow::OnWindowPosChanged(const RECT* lpRcParent)
{
    return Reposition(lpRcParent);
}

// Asks the control's own subscribers first, then the owner chain, and the container only from the
// control at its end. The first place that handles the event stops it.
int DUIWindow::FireEvent(DMEventArgs* pEvt)
{
    if (!pEvt || !pEvt->IsValid())
        return DM_ECODE_FAIL;
    // A subscriber or the host may let this control go: it, and so the sender's name in pEvt,
    // lives until the event has been passed on.
    DMSmartPtrT<DUIWindow> keep = KeepAlive();
    // The event may arrive with a count from an earlier receiver, so only an increase shows that
    // it was handled here. An event arriving with 1 must leave with at least 2.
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

// Unlike FireEvent it does not stop at the first handler: the whole subtree gets the event, and
// the total count decides the result.
int DUIWindow::BroadcastEvent(DMEventArgs* pEvt)
{
    if (!pEvt || !pEvt->IsValid())
        return DM_ECODE_FAIL;
    DMSmartPtrT<DUIWindow> keep = KeepAlive();
    FireEvent(pEvt);
    VisitChildren(this, [pEvt](DUIWindow* p) { p->BroadcastEvent(pEvt); });
    return pEvt->m_iHandleCount <= 0 ? DM_ECODE_FAIL : DM_ECODE_OK;
}

// ---- mouse ----

void DUIWindow::OnLButtonDown(UINT, POINT)
{
    if (m_pDUIXmlInfo->m_bFocusable)
        SetFocus();
    if (m_pDUIXmlInfo->m_bDrag) {
        // The system's move loop runs until the button is released.
        if (HWND hWnd = HostHwnd())
            ::SendMessageW(hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        // Leaves before capture and PushDown are set, since the move loop has taken the button's
        // release that would undo them.
        return;
    }
    // With the capture the control also receives a release outside its area, so OnLButtonUp can
    // clear PushDown.
    SetCapture();
    ModifyState(DUIWNDSTATE_PushDown, 0, true);
}

void DUIWindow::OnLButtonUp(UINT, POINT pt)
{
    // Capture and pressed look end wherever the button is released; only the click depends on the
    // position.
    ReleaseCapture();
    ModifyState(0, DUIWNDSTATE_PushDown, true);
    const RECT& rc = m_rcWindow;
    bool bInside = pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
    // Releasing outside cancels the click. A control with neither id nor name fires none, as a
    // receiver could not tell which one it was.
    if (bInside && (GetId() != 0 || !m_pDUIXmlInfo->m_strName.IsEmpty())) {
        DMEventCmdArgs evt(this);
        FireEvent(&evt);
    }
}

LRESULT DUIWindow::OnMouseWheel(UINT, short, POINT)
{
    // The wheel climbs until an ancestor handles it.
    if (!m_pParent || !m_pCurMsg)
        return 0;
    // Passes on the raw parameters from m_pCurMsg, because the decoded arguments would have to be
    // packed again.
    return m_pParent->SendDuiMessage(WM_MOUSEWHEEL, m_pCurMsg->wParam, m_pCurMsg->lParam);
}

void DUIWindow::OnMouseHover(WPARAM, POINT)
{
    // The mouse came back over a pressed control.
    if (HasContainerCapture())
        ModifyState(DUIWNDSTATE_PushDown, 0);
    ModifyState(DUIWNDSTATE_Hover, 0);
    if (NeedRedrawOnStateChange())
        InvalidateRect(&m_rcWindow);
}

void DUIWindow::OnMouseLeave()
{
    // A pressed control looks released while the mouse is outside but keeps the capture, which is
    // how OnMouseHover knows to press it again.
    if (HasContainerCapture())
        ModifyState(0, DUIWNDSTATE_PushDown);
    ModifyState(0, DUIWNDSTATE_Hover);
    if (NeedRedrawOnStateChange())
        InvalidateRect(&m_rcWindow);
}

// ---- focus, capture, cursor, timers ----

void DUIWindow::OnSetFocus(DUIWND)
{
    DMEventSetFocusArgs evt(this);
    FireEvent(&evt);
    InvalidateRect(&m_rcWindow);
}

void DUIWindow::OnKillFocus(DUIWND)
{
    DMEventKillFocusArgs evt(this);
    FireEvent(&evt);
    InvalidateRect(&m_rcWindow);
}

int DUIWindow::SetFocus()
{
    // Goes through the container, so that the previous holder is told as well; without a container
    // there is no focus to take.
    return m_pContainer ? m_pContainer->SetFocus(m_hDUIWnd) : DM_ECODE_FAIL;
}

// Gives up the focus only if this control holds it, so it cannot take it from another one. Not
// holding it counts as success.
int DUIWindow::KillFocus()
{
    if (HasContainerFocus())
        return m_pContainer->SetFocus(0);
    return DM_ECODE_OK;
}

int DUIWindow::SetCapture()
{
    return m_pContainer ? m_pContainer->SetCapture(m_hDUIWnd, nullptr) : DM_ECODE_FAIL;
}

int DUIWindow::ReleaseCapture()
{
    return m_pContainer ? m_pContainer->ReleaseCapture() : DM_ECODE_FAIL;
}

// Gives the handle of whichever control holds the capture, not necessarily this one, or 0 without
// a container.
DUIWND DUIWindow::GetCapture()
{
    DUIWND hCapture = 0;
    if (m_pContainer)
        m_pContainer->GetCapture(&hCapture);
    return hCapture;
}

// Failure means that no cursor was set, because the style is missing or has none; the caller can
// then choose one.
int DUIWindow::OnSetCursor(const POINT&)
{
    IDMStyle* pStyle = GetStyle();
    HCURSOR hCursor = nullptr;
    if (!pStyle || pStyle->GetCursor(&hCursor) != DM_ECODE_OK || !hCursor)
        return DM_ECODE_FAIL;
    ::SetCursor(hCursor);
    return DM_ECODE_OK;
}

int DUIWindow::SetTimer(UINT uTimerId, UINT uElapse)
{
    HWND hWnd = HostHwnd();
    if (!hWnd)
        return DM_ECODE_FAIL;
    // All controls of a host share its window's timers, so the id is built from the timer id and
    // the control's handle. KillTimer must build it the same way to hit the same timer.
    return ::SetTimer(hWnd, DUIMakeTimerId(uTimerId, m_hDUIWnd), uElapse, nullptr) ? DM_ECODE_OK : DM_ECODE_FAIL;
}

int DUIWindow::KillTimer(UINT uTimerId)
{
    if (HWND hWnd = HostHwnd())
        ::KillTimer(hWnd, DUIMakeTimerId(uTimerId, m_hDUIWnd));
    return DM_ECODE_OK;
}

// Fails if there is neither text nor an XML id to show. The screen rectangle is filled in only
// when there is a container to convert it, so without one the caller's old value remains.
int DUIWindow::GetTipInfo(int, int, DMToolTipInfo* pInfo)
{
    if (!pInfo || (m_pDUIXmlInfo->m_strTipText.IsEmpty() && m_pDUIXmlInfo->m_strTipXmlId.IsEmpty()))
        return DM_ECODE_FAIL;
    pInfo->hDUIWnd = m_hDUIWnd;
    pInfo->iDelay = m_pDUIXmlInfo->m_iTipDelay;
    pInfo->iSpan = m_pDUIXmlInfo->m_iTipSpan;
    pInfo->rcTarget = m_rcWindow;
    pInfo->strTip = GetTransText(m_pDUIXmlInfo->m_strTipText);
    pInfo->strXmlId = m_pDUIXmlInfo->m_strTipXmlId;
    pInfo->rcFlags = m_pDUIXmlInfo->m_rcTipFlags;
    if (m_pContainer) {
        // Starts as a copy in client coordinates, which the container then converts in place.
        pInfo->rcScreenTarget = m_rcWindow;
        m_pContainer->ClientToScreenRect(&pInfo->rcScreenTarget);
    }
    return DM_ECODE_OK;
}

int DUIWindow::InvalidateRect(const RECT* lpRect)
{
    if (!lpRect || (m_dwState & DUIWNDSTATE_Invisible))
        return DM_ECODE_FAIL;
    // Callers pass the address of m_rcWindow; the copy keeps the container from writing into it.
    RECT rc = *lpRect;
    if (IsRectEmpty(&rc))
        return DM_ECODE_FAIL;
    // Set even without a container, so the control knows that it must be drawn anew once it has
    // one. Hidden controls and empty rectangles return earlier and stay as they were.
    m_bDirty = true;
    if (m_pContainer)
        m_pContainer->InvalidateRect(&rc, m_hDUIWnd);
    return DM_ECODE_OK;
}

// Covers only the client area, while state changes invalidate the whole window rectangle. It
// reports success even if nothing was invalidated.
int DUIWindow::Invalidate()
{
    RECT rcClient;
    if (GetClientRect(&rcClient) == DM_ECODE_OK)
        InvalidateRect(&rcClient);
    return DM_ECODE_OK;
}

} // namespace DM
