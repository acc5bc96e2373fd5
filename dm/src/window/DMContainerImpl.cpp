/*
 * Routes the messages of one host window to the windowless DUIWindow objects drawn inside it.
 * DispatchHostMessage sorts each message to a handler, which picks the target from the capture,
 * hover or focus handle, sends it on, and reports through the root's handled flag whether it was
 * consumed. Windows are remembered as handles and looked up in the pool at each use, so a failed
 * lookup means no target. A root must be set before messages are dispatched. The object also holds
 * a list of timelines and ticks them on request.
 */
#include "DMContainerImpl.h"

#include "DMArrayT.h"
#include "DUIWindow.h"
#include "DUIWndPool.h"

namespace DM {

namespace {

// A zero handle or a missing pool gives null, so callers test the result rather than the handle.
DUIWindow* FindWnd(DUIWND h)
{
    DUIWndPool* pool = DUIWndPool::GetPool();
    return h && pool ? pool->FindWindowByHandle(h) : nullptr;
}

// Client coordinates go negative left of or above the host, so the low word must be sign-extended:
// 0xFFF6 becomes -10, where a plain LOWORD would give 65526.
int SignedLo(LPARAM l)
{
    return (short)LOWORD(l);
}

int SignedHi(LPARAM l)
{
    return (short)HIWORD(l);
}

} // namespace

DMContainerImpl::DMContainerImpl(DUIWindow* pRoot)
    : m_pRoot(pRoot), m_hCapture(0), m_hHover(0), m_bHoverNc(false), m_focusMgr(pRoot), m_timelines(10)
{
}

DMContainerImpl::~DMContainerImpl()
{
    m_timelines.RemoveAll();
}

void DMContainerImpl::SetContainerRoot(DUIWindow* pRoot)
{
    // The focus manager keeps its own root, so both must change together.
    m_pRoot = pRoot;
    m_focusMgr.SetRoot(pRoot);
}

LRESULT DMContainerImpl::DispatchHostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The handlers below use m_pRoot without testing it, so this check has to come first.
    if (!m_pRoot)
        return 0;
    // A handler may release the host; the root stays alive until the dispatch ends.
    DUIWindow* pRoot = m_pRoot;
    pRoot->AddRef();
    // The flag starts as handled; a handler or the final else branch clears it when nothing took
    // the message. A handler that leaves it alone therefore reports the message as handled.
    pRoot->SetMsgHandled(TRUE);
    LRESULT lResult = 0;
    if (uMsg == WM_ACTIVATE) {
        OnActivate(LOWORD(wParam));
    } else if (uMsg == WM_SETFOCUS) {
        m_focusMgr.RestoreFocus();
    } else if (uMsg == WM_KILLFOCUS) {
        m_focusMgr.StoreFocus();
    } else if (uMsg == WM_ACTIVATEAPP) {
        OnActivateApp((BOOL)LOWORD(wParam), LOWORD(lParam));
    } else if (uMsg == WM_SETCURSOR) {
        POINT pt = {SignedLo(lParam), SignedHi(lParam)};
        lResult = OnSetCursor(pt) == DM_ECODE_OK ? 1 : 0;
    } else if (uMsg == WM_KEYDOWN) {
        OnKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
    } else if ((uMsg >= WM_KEYUP && uMsg <= WM_UNICHAR) || (uMsg >= WM_IME_STARTCOMPOSITION && uMsg <= WM_IME_COMPOSITION)
               || uMsg == WM_IME_CHAR) {
        OnKeyMessage(uMsg, wParam, lParam);
    } else if (uMsg == WM_MOUSEMOVE) {
        OnMouseMove(wParam, SignedLo(lParam), SignedHi(lParam));
    } else if ((uMsg >= WM_LBUTTONDOWN && uMsg <= WM_XBUTTONDBLCLK) || uMsg == WM_MOUSEHOVER) {
        OnMouseButton(uMsg, wParam, lParam);
    } else if (uMsg == WM_MOUSELEAVE) {
        OnMouseLeave();
    } else {
        pRoot->SetMsgHandled(FALSE);
    }
    pRoot->Release();
    return lResult;
}

int DMContainerImpl::SetFocus(DUIWND hDUIWnd)
{
    // A zero handle only clears the focus inside the container and leaves the system focus where
    // it is. Hosts with WS_EX_TOOLWINDOW do not take the system focus.
    if (hDUIWnd) {
        HWND hWnd = GetHostHwnd();
        if (hWnd && ::GetFocus() != hWnd && !(::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
            ::SetFocus(hWnd);
    }
    // Runs after ::SetFocus, because a host that forwards WM_SETFOCUS triggers RestoreFocus inside
    // that call, and the requested window must win over the restored one.
    m_focusMgr.SetFocusDirect(hDUIWnd);
    return DM_ECODE_OK;
}

int DMContainerImpl::GetFocus(DUIWND* phDUIWnd)
{
    if (phDUIWnd)
        *phDUIWnd = m_focusMgr.GetFocusedHandle();
    return DM_ECODE_OK;
}

int DMContainerImpl::SetCapture(DUIWND hDUIWnd, DUIWND* phOldDUIWnd)
{
    DUIWindow* pWnd = FindWnd(hDUIWnd);
    // A refused request leaves both the current capture and the caller's output untouched.
    if (!pWnd || pWnd->IsDisabled(true))
        return DM_ECODE_FAIL;
    if (phOldDUIWnd)
        *phOldDUIWnd = m_hCapture;
    m_hCapture = hDUIWnd;
    return DM_ECODE_OK;
}

int DMContainerImpl::GetCapture(DUIWND* phDUIWnd)
{
    if (phDUIWnd)
        *phDUIWnd = m_hCapture;
    return DM_ECODE_OK;
}

int DMContainerImpl::ReleaseCapture()
{
    m_hCapture = 0;
    return DM_ECODE_OK;
}

int DMContainerImpl::AddTimeline(IDMTimeline* pTimeline)
{
    // Null and already listed timelines are refused, so one removal is enough to take a timeline
    // out. The list does not delete its entries.
    if (!pTimeline || m_timelines.Find(pTimeline))
        return DM_ECODE_FAIL;
    m_timelines.AddTail(pTimeline);
    return DM_ECODE_OK;
}

int DMContainerImpl::RemoveTimeline(IDMTimeline* pTimeline)
{
    DMPOSITION pos = pTimeline ? m_timelines.Find(pTimeline) : nullptr;
    if (!pos)
        return DM_ECODE_FAIL;
    m_timelines.RemoveAt(pos);
    return DM_ECODE_OK;
}

int DMContainerImpl::TickTimelines()
{
    // A timeline may remove itself or others while it ticks.
    DMArrayT<IDMTimeline*> copy;
    // A timeline added during the pass is not in the copy and first ticks on the next pass.
    for (DMPOSITION pos = m_timelines.GetHeadPosition(); pos;)
        copy.Add(m_timelines.GetNext(pos));
    for (int i = 0; i < (int)copy.GetCount(); ++i)
        copy[i]->OnTimelineTick();
    return DM_ECODE_OK;
}

void DMContainerImpl::OnActivate(UINT nState)
{
    // WA_CLICKACTIVE matches neither branch, so activation by a mouse click changes no focus here.
    if (nState == WA_INACTIVE)
        m_focusMgr.StoreFocus();
    else if (nState == WA_ACTIVE)
        m_focusMgr.RestoreFocus();
}

void DMContainerImpl::OnActivateApp(BOOL bActive, DWORD dwThreadId)
{
    m_pRoot->BroadcastMessage(WM_ACTIVATEAPP, (WPARAM)bActive, (LPARAM)dwThreadId);
}

int DMContainerImpl::OnSetCursor(POINT pt)
{
    // Capture takes precedence over hover, and the disabled test applies to the hovered window
    // only.
    DUIWindow* pWnd = FindWnd(m_hCapture);
    if (!pWnd) {
        pWnd = FindWnd(m_hHover);
        if (pWnd && pWnd->IsDisabled(true))
            pWnd = nullptr;
    }
    if (!pWnd) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return DM_ECODE_FAIL;
    }
    // A nonzero result means the window set no cursor, so the arrow is shown instead.
    int a = pWnd->OnSetCursor(pt);
    if (a)
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return a;
}

void DMContainerImpl::OnKeyDown(UINT vk, UINT nRepeat, UINT nFlags)
{
    // The focus manager sees the key before the focused window does. If it consumes the key, the
    // handled flag keeps the TRUE set by the dispatch.
    if (m_focusMgr.OnKeyDown(vk))
        return;
    DUIWindow* pFocus = FindWnd(m_focusMgr.GetFocusedHandle());
    if (!pFocus) {
        m_pRoot->SetMsgHandled(FALSE);
        return;
    }
    BOOL bHandled = FALSE;
    // MAKELONG rebuilds the original lParam from its halves: repeat count 1 and flags 0x001E give
    // 0x001E0001.
    pFocus->SendDuiMessage(WM_KEYDOWN, vk, MAKELONG(nRepeat, nFlags), &bHandled);
    m_pRoot->SetMsgHandled(bHandled);
}

void DMContainerImpl::OnKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DUIWindow* pFocus = FindWnd(m_focusMgr.GetFocusedHandle());
    if (!pFocus) {
        m_pRoot->SetMsgHandled(FALSE);
        return;
    }
    BOOL bHandled = FALSE;
    pFocus->SendDuiMessage(uMsg, wParam, lParam, &bHandled);
    m_pRoot->SetMsgHandled(bHandled);
}

void DMContainerImpl::OnMouseButton(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DUIWindow* pWnd = FindWnd(m_hCapture);
    if (!pWnd) {
        m_hHover = m_pRoot->HitTestPoint(SignedLo(lParam), SignedHi(lParam), false);
        pWnd = FindWnd(m_hHover);
        if (!pWnd || pWnd->IsDisabled(true)) {
            m_pRoot->SetMsgHandled(FALSE);
            return;
        }
    }
    // Over the non-client part the button messages become their non-client forms.
    UINT msg = uMsg;
    // The subtraction is 0x201 - 0xA1 = 0x160, so WM_RBUTTONDOWN (0x204) becomes WM_NCRBUTTONDOWN
    // (0xA4). The wheel lies inside the range but has no non-client form, and WM_MOUSEHOVER lies
    // outside it; both pass unchanged.
    if (m_bHoverNc && uMsg >= WM_LBUTTONDOWN && uMsg <= WM_XBUTTONDBLCLK && uMsg != WM_MOUSEWHEEL)
        msg = uMsg - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN);
    BOOL bHandled = FALSE;
    pWnd->SendDuiMessage(msg, wParam, lParam, &bHandled);
    m_pRoot->SetMsgHandled(bHandled);
}

void DMContainerImpl::OnMouseMove(WPARAM wParam, int x, int y)
{
    LPARAM lParam = MAKELONG(x, y);
    // During capture no other window is hit-tested: the hover handle is either the captured window
    // or zero, depending on whether the point is inside its rectangle.
    if (DUIWindow* pCapture = FindWnd(m_hCapture)) {
        RECT rc = {};
        pCapture->GetOccupiedRect(&rc);
        POINT pt = {x, y};
        DUIWindow* pTarget = ::PtInRect(&rc, pt) ? pCapture : nullptr;
        DUIWND hNew = pTarget ? m_hCapture : 0;
        if (hNew != m_hHover) {
            DUIWindow* pOld = FindWnd(m_hHover);
            // Stored before any message goes out, so a handler that re-enters the container sees
            // the new hover state.
            m_hHover = hNew;
            if (pOld)
                pOld->SendDuiMessage(m_bHoverNc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
            if (pTarget)
                pTarget->SendDuiMessage(m_bHoverNc ? WM_NCMOUSEHOVER : WM_MOUSEHOVER, wParam, lParam);
        }
        // Sent even when the pointer is outside the rectangle, so a drag continues beyond the
        // window's edge.
        pCapture->SendDuiMessage(m_bHoverNc ? WM_NCMOUSEMOVE : WM_MOUSEMOVE, wParam, lParam);
        return;
    }
    DUIWND h = m_pRoot->HitTestPoint(x, y, false);
    DUIWindow* pWnd = FindWnd(h);
    if (h == m_hHover) {
        if (!pWnd || pWnd->IsDisabled(true))
            return;
        // The pointer stayed on the same window but may have crossed between its client and
        // non-client parts; a crossing sends one leave and one hover message.
        bool bNc = !pWnd->IsPointInClient(x, y);
        if (bNc != m_bHoverNc) {
            m_bHoverNc = bNc;
            if (!bNc) {
                pWnd->SendDuiMessage(WM_NCMOUSELEAVE, 0, 0);
                pWnd->SendDuiMessage(WM_MOUSEHOVER, wParam, lParam);
            } else {
                pWnd->SendDuiMessage(WM_MOUSELEAVE, 0, 0);
                pWnd->SendDuiMessage(WM_NCMOUSEHOVER, wParam, lParam);
            }
        }
    } else {
        DUIWindow* pOld = FindWnd(m_hHover);
        m_hHover = h;
        if (pOld) {
            // Leaving from the non-client part sends both leave messages, mirroring the entry
            // below, which sends both hover messages.
            if (m_bHoverNc)
                pOld->SendDuiMessage(WM_NCMOUSELEAVE, 0, 0);
            pOld->SendDuiMessage(WM_MOUSELEAVE, 0, 0);
        }
        if (!pWnd || pWnd->IsDisabled(true))
            return;
        m_bHoverNc = !pWnd->IsPointInClient(x, y);
        if (m_bHoverNc)
            pWnd->SendDuiMessage(WM_NCMOUSEHOVER, wParam, lParam);
        pWnd->SendDuiMessage(WM_MOUSEHOVER, wParam, lParam);
    }
    pWnd->SendDuiMessage(m_bHoverNc ? WM_NCMOUSEMOVE : WM_MOUSEMOVE, wParam, lParam);
}

void DMContainerImpl::OnMouseLeave()
{
    if (DUIWindow* pCapture = FindWnd(m_hCapture)) {
        pCapture->SendDuiMessage(WM_MOUSELEAVE, 0, 0);
    } else {
        DUIWindow* pHover = FindWnd(m_hHover);
        if (pHover && !pHover->IsDisabled(true))
            pHover->SendDuiMessage(m_bHoverNc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    }
    // With the hover cleared, the next move over a window counts as a fresh entry. The capture is
    // kept.
    m_hHover = 0;
}

} // namespace DM
