// Host window: the handlers of the window's message map (DMHWnd.h): sizing, the frameless
// non-client area, timers and the hand-over of input to the container.
#include "DMHWnd.h"

#include "DMApp.h"
#include "IDUIRealWnd.h"

namespace DM {

namespace {

// The step through short keeps the sign: a low word of 0xFFF6 becomes -10, not 65526. Negative
// values are normal when the mouse is captured and moves left of or above the client area.
inline int SignedX(LPARAM lParam) { return (int)(short)LOWORD(lParam); }
inline int SignedY(LPARAM lParam) { return (int)(short)HIWORD(lParam); }

// Within this many pixels of an edge a resizable host answers the border hit codes.
const int kResizeBorder = 5;
// A maximised host reaches this far beyond each side of the work area, so no border of the
// frameless window shows.
const int kMaxOverhang = 1;

} // namespace

// Paints on behalf of the owner: a translucent host invalidates this window instead of itself, see
// GetPaintTarget.
void DMDummyWnd::OnPaint(HDC)
{
    if (m_pOwner)
        m_pOwner->RenderAndPresent(nullptr);
}

int DMHWnd::OnCreate(LPCREATESTRUCTW)
{
    DUIWindow::SetContainer(this);
    return 0;
}

// Keyboard focus follows the activation; on deactivation no window of the thread keeps it.
void DMHWnd::OnActivate(UINT nState, BOOL, HWND)
{
    ::SetFocus(nState != WA_INACTIVE ? m_hWnd : nullptr);
}

// The parameters are replaced by zeros, so the tree learns of the focus change but not of the
// other window involved.
LRESULT DMHWnd::OnFocusMessage(UINT uMsg, WPARAM, LPARAM)
{
    DispatchHostMessage(uMsg, 0, 0);
    return 0;
}

void DMHWnd::OnSize(UINT nType, int cx, int cy)
{
    // Minimised or without area: canvas and layout keep their last real size.
    if (::IsIconic(m_hWnd) || cx == 0 || cy == 0)
        return;
    // The order counts. The canvas is resized first because InvalidateRect measures against it,
    // and the root is moved before GetWindowRectRef is read, so that the new area is the one
    // invalidated.
    if (m_pDraw)
        m_pDraw->ResizeCanvas(cx, cy);
    m_bNeedRedraw = true;
    RECT rc = {0, 0, cx, cy};
    DUIWindow::Move(&rc);
    if (m_pDraw)
        m_pDraw->InvalidateRect(0, &GetWindowRectRef(), RGN_COPY);
    if (HWND hTarget = GetPaintTarget())
        ::InvalidateRect(hTarget, nullptr, FALSE);
}

// Keeps a maximised frameless host to the work area, less the layout's insets. Without a monitor
// or host attributes the system's values stand.
void DMHWnd::OnGetMinMaxInfo(LPMINMAXINFO lpMMI)
{
    HMONITOR hMon = ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONULL);
    MONITORINFO mi;
    mi.cbSize = sizeof(mi);
    if (!hMon || !::GetMonitorInfoW(hMon, &mi) || !m_pHWndXmlInfo)
        return;
    const RECT& work = mi.rcWork;
    const RECT& mon = mi.rcMonitor;
    const RECT& in = m_pHWndXmlInfo->m_rcMaxInset;
    LONG W = labs(work.right - work.left), H = labs(work.bottom - work.top);
    // The position is relative to the monitor. With a 1920x1080 monitor, a 40 pixel taskbar at the
    // bottom and no insets it is (-1,-1) and the size 1922x1042. A left inset of 10 gives x = 9
    // and a width of 1912.
    lpMMI->ptMaxPosition.x = labs(work.left - mon.left) + in.left - kMaxOverhang;
    lpMMI->ptMaxPosition.y = labs(work.top - mon.top) + in.top - kMaxOverhang;
    lpMMI->ptMaxSize.x = W - in.right - in.left + 2 * kMaxOverhang;
    lpMMI->ptMaxSize.y = H - in.bottom - in.top + 2 * kMaxOverhang;
    lpMMI->ptMinTrackSize.x = m_pHWndXmlInfo->m_szMin.cx;
    lpMMI->ptMinTrackSize.y = m_pHWndXmlInfo->m_szMin.cy;
    // Without limits of its own the host can be dragged no larger than its maximised size.
    lpMMI->ptMaxTrackSize = lpMMI->ptMaxSize;
    if (m_pHWndXmlInfo->m_szMax.cx != DMHWND_NO_LIMIT)
        lpMMI->ptMaxTrackSize.x = m_pHWndXmlInfo->m_szMax.cx;
    if (m_pHWndXmlInfo->m_szMax.cy != DMHWND_NO_LIMIT)
        lpMMI->ptMaxTrackSize.y = m_pHWndXmlInfo->m_szMax.cy;
    for (POINT* pt : {&lpMMI->ptMaxSize, &lpMMI->ptMinTrackSize, &lpMMI->ptMaxTrackSize}) {
        pt->x = DMClampExtent(pt->x);
        pt->y = DMClampExtent(pt->y);
    }
}

// The controls hear of the destruction first, while engine and tooltip still exist. Drop
// registration is revoked while the handle is still valid, and AfterDestroy comes last because it
// may end the message run.
void DMHWnd::OnDestroy()
{
    SendDuiMessage(WM_DESTROY);
    m_pDraw.Release();
    ReleaseToolTip();
    if (m_dummyWnd.IsWindow())
        m_dummyWnd.DestroyWindow();
    ::RevokeDragDrop(m_hWnd);
    ForgetMainWindow();
    AfterDestroy();
}

void DMHWnd::OnTimer(UINT_PTR idEvent)
{
    // One system timer id carries both the control's handle and its own timer number. Ids not of
    // this form belong to others and go to the default procedure.
    if (!DUIIsTimerId(idEvent)) {
        SetMsgHandled(FALSE);
        return;
    }
    DUIWND hDUIWnd = DUITimerHandleOf(idEvent);
    int idTimer = (int)DUITimerIdOf(idEvent);
    DUIWndPool* pool = DUIWndPool::GetPool();
    DUIWindow* pWnd = pool ? pool->FindWindowByHandle(hDUIWnd) : nullptr;
    // The control is gone but its timer still fires, so it is stopped here.
    if (!pWnd)
        ::KillTimer(m_hWnd, idEvent);
    else if (pWnd == static_cast<DUIWindow*>(this))
        OnRootTimer(idTimer);
    else
        pWnd->SendDuiMessage(WM_TIMER, (WPARAM)idTimer, 0);
}

void DMHWnd::OnRootTimer(int idTimer)
{
    if (idTimer == DUITIMER_TIMELINE)
        TickTimelines();
}

void DMHWnd::OnMove(int x, int y)
{
    // Every real-window control follows, whichever host it lives in; the default procedure
    // still sees the move.
    if (DUIWndPool* pool = DUIWndPool::GetPool()) {
        // A control may leave the list while it follows.
        DMArrayT<DUIWND> handles;
        const DMArrayT<DUIWND>& list = pool->GetRealWindows();
        for (int i = 0; i < list.GetCount(); i++)
            handles.Add(list[i]);
        for (int i = 0; i < handles.GetCount(); i++) {
            // Looked up afresh for each handle, so a control that went away during the loop is
            // skipped: the cast of a null pointer gives null.
            if (IDUIRealWnd* pReal = dynamic_cast<IDUIRealWnd*>(pool->FindWindowByHandle(handles[i])))
                pReal->FollowHostMove();
        }
    }
    SetMsgHandled(FALSE);
}

void DMHWnd::OnMouseMove(UINT nFlags, int x, int y)
{
    // TrackMouseEvent reports a single leave and then lapses. The flag saves asking on each move;
    // OnMouseLeave clears it, so the next move asks again.
    if (!m_bTrackFlag) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTrackFlag = ::TrackMouseEvent(&tme) != FALSE;
    }
    OnMouseMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(x, y));
}

LRESULT DMHWnd::OnMouseLeave(UINT, WPARAM, LPARAM)
{
    m_bTrackFlag = false;
    DispatchHostMessage(WM_MOUSELEAVE, 0, 0);
    return 0;
}

// Passes the message to the tree first and then brings the tooltip in line with the control now
// under the mouse.
LRESULT DMHWnd::OnMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DispatchHostMessage(uMsg, wParam, lParam);
    // A handler may have destroyed the window during the dispatch, so it is checked again.
    if (m_pToolTip && ::IsWindow(m_hWnd)) {
        DUIWND hHover = GetHoverWnd();
        DUIWndPool* pool = DUIWndPool::GetPool();
        DUIWindow* pHover = hHover && pool ? pool->FindWindowByHandle(hHover) : nullptr;
        // A disabled control's tip shows too: it may say why the control is disabled.
        if (!pHover) {
            m_pToolTip->Hide();
        } else {
            DMToolTipInfo info;
            info.iDelay = DUITIP_DEFAULT_DELAY_MS;
            info.iSpan = DUITIP_DEFAULT_SPAN_MS;
            info.rcFlags = DUITIP_DEFAULT_FLAGS;
            if (pHover->GetTipInfo(SignedX(lParam), SignedY(lParam), &info) == DM_ECODE_OK)
                m_pToolTip->UpdateTip(&info);
            else
                m_pToolTip->Hide();
        }
    }
    return 0;
}

LRESULT DMHWnd::OnMouseWheel(UINT nFlags, short zDelta, int x, int y)
{
    // While a modal dialog has this host disabled as its owner, the wheel does nothing here.
    if (!::IsWindowEnabled(m_hWnd))
        return 0;
    // Unlike other mouse messages the wheel comes with screen coordinates; the tree expects client
    // ones.
    POINT pt = {x, y};
    ::ScreenToClient(m_hWnd, &pt);
    return DispatchHostMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, zDelta), MAKELPARAM(pt.x, pt.y)) != 0;
}

LRESULT DMHWnd::OnKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SYSKEYDOWN || uMsg == WM_SYSKEYUP) {
        DUIWND hFocus = 0;
        GetFocus(&hFocus);
        DUIWndPool* pool = DUIWndPool::GetPool();
        DUIWindow* pFocus = hFocus && pool ? pool->FindWindowByHandle(hFocus) : nullptr;
        // System keys reach the default procedure unless the focused control asks for them.
        if (!pFocus || !(pFocus->GetDlgCode() & DUIDLGC_WANTSYSKEYS)) {
            SetMsgHandled(FALSE);
            return 0;
        }
    }
    LRESULT r = DispatchHostMessage(uMsg, wParam, lParam);
    // The tree's own handled flag becomes the window's, so a key no control wanted reaches the
    // default procedure. DMHDialog reads this flag to decide about Enter and Esc.
    SetMsgHandled(DUIWindow::IsMsgHandled());
    return r;
}

LRESULT DMHWnd::OnActivateApp(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!::IsWindow(m_hWnd))
        return 0;
    return DispatchHostMessage(uMsg, wParam, lParam);
}

LRESULT DMHWnd::OnSetCursor(HWND hWnd, UINT nHitTest, UINT uMsg)
{
    // The cursor is over a child window; 0 lets that window set its own.
    if (hWnd != m_hWnd)
        return 0;
    // Over the borders reported by OnNcHitTest the default procedure shows the sizing arrows.
    if (nHitTest != HTCLIENT)
        return DefCurrentMessage() ? 1 : 0;
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    return DispatchHostMessage(WM_SETCURSOR, 0, MAKELPARAM(pt.x, pt.y)) ? 1 : 0;
}

LRESULT DMHWnd::OnNcCalcSize(BOOL bCalcValidRects, LPARAM lParam)
{
    if (!bCalcValidRects || !(DMCWndBase::GetStyle() & WS_POPUP))
        return 0;
    NCCALCSIZE_PARAMS* params = (NCCALCSIZE_PARAMS*)lParam;
    WINDOWPOS* pos = params ? params->lppos : nullptr;
    // With SWP_NOSIZE the proposed rectangle is left as it came.
    if (!pos || (pos->flags & SWP_NOSIZE))
        return 0;
    // The whole window is client area: no frame.
    RECT& rc = params->rgrc[0];
    // With SWP_NOMOVE the x and y in WINDOWPOS do not count, so the current origin is used. As
    // there is no frame, the client origin is also the window's corner.
    if (pos->flags & SWP_NOMOVE) {
        POINT pt = {0, 0};
        ::ClientToScreen(m_hWnd, &pt);
        rc.left = pt.x;
        rc.top = pt.y;
    } else {
        rc.left = pos->x;
        rc.top = pos->y;
    }
    // A position of (100,50) and a size of 800x600 give {100,50,900,650}.
    rc.right = rc.left + pos->cx;
    rc.bottom = rc.top + pos->cy;
    return 0;
}

// Gives the frameless window its sizing borders: the system starts a resize from the code
// returned. A maximised or fixed-size host is client area throughout.
LRESULT DMHWnd::OnNcHitTest(int x, int y)
{
    if (!m_pHWndXmlInfo || !m_pHWndXmlInfo->m_bResize || ::IsZoomed(m_hWnd))
        return HTCLIENT;
    POINT pt = {x, y};
    ::ScreenToClient(m_hWnd, &pt);
    const RECT& rc = GetWindowRectRef();
    // In an 800x600 host the point (798,2) is right and top, so HTTOPRIGHT; (400,598) gives
    // HTBOTTOM and (400,300) HTCLIENT.
    bool bBottom = pt.y > rc.bottom - kResizeBorder;
    bool bTop = pt.y < kResizeBorder;
    if (pt.x > rc.right - kResizeBorder)
        return bBottom ? HTBOTTOMRIGHT : bTop ? HTTOPRIGHT : HTRIGHT;
    if (pt.x < kResizeBorder)
        return bBottom ? HTBOTTOMLEFT : bTop ? HTTOPLEFT : HTLEFT;
    return bBottom ? HTBOTTOM : bTop ? HTTOP : HTCLIENT;
}

} // namespace DM
