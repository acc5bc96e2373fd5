#include "DMTooltipImpl.h"

#include "DMApp.h"
#include "DMDC.h"

namespace DM {

namespace {

const DWORD kPopupExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

POINT PointOf(LPARAM lParam)
{
    POINT pt = {(int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam)};
    return pt;
}

// A negative time would make a timer of the system's maximum, and the tip would never come.
UINT TimerElapse(int iMs)
{
    return iMs > 0 ? (UINT)iMs : 0;
}

} // namespace

DMTooltipImpl::DMTooltipImpl()
    : m_iDelay(DUITIP_DEFAULT_DELAY_MS), m_iSpan(DUITIP_DEFAULT_SPAN_MS), m_rcTarget(), m_hFont(nullptr), m_bShowPending(false)
{
}

DMTooltipImpl::~DMTooltipImpl()
{
    // A host should have destroyed the popup; a window left behind must not outlive its object.
    DestroyTip();
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

BOOL DMTooltipImpl::PreTranslateMessage(MSG* pMsg)
{
    if (HasPopup())
        RelayEvent(pMsg);
    return FALSE;
}

int DMTooltipImpl::UpdateTip(DMToolTipInfo* pInfo)
{
    if (!pInfo || pInfo->strTip.IsEmpty())
        return DM_ECODE_FAIL;
    if (!HasPopup() && !CreatePopup())
        return DM_ECODE_FAIL;

    m_rcTarget = pInfo->rcTarget;
    // Layouts cannot hold line breaks in an attribute comfortably: they write "\n" or "\r\n".
    DMString strTip = pInfo->strTip;
    strTip.Replace(L"\\r\\n", L"\r\n");
    strTip.Replace(L"\\n", L"\r\n");
    m_strTip = strTip;
    m_iDelay = pInfo->iDelay;
    m_iSpan = pInfo->iSpan;

    if (IsWindowVisible())
        ShowTip();
    return DM_ECODE_OK;
}

int DMTooltipImpl::Hide()
{
    if (!HasPopup())
        return DM_ECODE_FAIL;
    HideTip();
    return DM_ECODE_OK;
}

int DMTooltipImpl::DestroyTip()
{
    if (HasPopup()) {
        HideTip();
        DestroyWindow();
    }
    return DM_ECODE_OK;
}

int DMTooltipImpl::RelayEvent(MSG* pMsg)
{
    // Without the popup there are no timers to arm, and a timer call on no window would touch
    // the thread's own timers.
    if (!pMsg || !HasPopup())
        return DM_ECODE_OK;

    switch (pMsg->message) {
    case WM_MOUSEMOVE: {
        POINT pt = PointOf(pMsg->lParam);
        if (!::PtInRect(&m_rcTarget, pt)) {
            HideTip();
            break;
        }
        // Resting or moving inside the area keeps the first delay and the first position.
        if (IsWindowVisible() || m_strTip.IsEmpty() || m_bShowPending)
            break;
        KillTimer(kTimerDelay);
        SetTimer(kTimerDelay, TimerElapse(m_iDelay));
        m_bShowPending = true;
        ::ClientToScreen(pMsg->hwnd, &pt);
        SetWindowPos(nullptr, pt.x, pt.y + kOffsetY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        HideTip();
        break;
    case WM_MOUSELEAVE: {
        POINT pt = PointOf(pMsg->lParam);
        if (!::PtInRect(&m_rcTarget, pt))
            HideTip();
        break;
    }
    default:
        break;
    }
    return DM_ECODE_OK;
}

bool DMTooltipImpl::CreatePopup()
{
    DMApp* pApp = DMApp::getSingletonPtr();
    ATOM atom = pApp ? pApp->GetClassAtom(true) : 0;
    if (!atom)
        return false;
    if (!CreateWindowEx(atom, L"tooltip", WS_POPUP, kPopupExStyle, 0, 0, 0, 0, nullptr, nullptr))
        return false;
    if (!m_hFont) {
        LOGFONTW lf = {};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        lf.lfHeight = kFontHeight;
        wcscpy(lf.lfFaceName, L"宋体");
        m_hFont = ::CreateFontIndirectW(&lf);
    }
    return true;
}

void DMTooltipImpl::ShowTip()
{
    if (m_strTip.IsEmpty())
        return;

    RECT rcText = {0, 0, kWrapWidth, kMeasureHeight};
    {
        DMAutoDC dc;
        HGDIOBJ hOldFont = m_hFont ? ::SelectObject(dc, m_hFont) : nullptr;
        ::DrawTextW(dc, m_strTip, m_strTip.GetLength(), &rcText, DT_CALCRECT | DT_WORDBREAK);
        if (hOldFont)
            ::SelectObject(dc, hOldFont);
    }

    RECT rc = {};
    GetWindowRect(&rc);
    rc.right = rc.left + (rcText.right - rcText.left) + 2 * kPadding;
    rc.bottom = rc.top + (rcText.bottom - rcText.top) + 2 * kPadding;

    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    HMONITOR hMonitor = ::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST);
    if (hMonitor && ::GetMonitorInfoW(hMonitor, &mi) && mi.rcWork.left < mi.rcWork.right) {
        const RECT& rcWork = mi.rcWork;
        if (rc.right > rcWork.right)
            ::OffsetRect(&rc, rcWork.right - rc.right, 0);
        if (rc.bottom > rcWork.bottom)
            ::OffsetRect(&rc, 0, rcWork.bottom - rc.bottom);
        if (rc.left < rcWork.left)
            ::OffsetRect(&rc, rcWork.left - rc.left, 0);
        if (rc.top < rcWork.top)
            ::OffsetRect(&rc, 0, rcWork.top - rc.top);
    }

    SetWindowPosRect(HWND_TOPMOST, &rc, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    // A new text of the same size would otherwise keep the old one on screen.
    Invalidate(TRUE);
}

void DMTooltipImpl::HideTip()
{
    m_bShowPending = false;
    ::SetRectEmpty(&m_rcTarget);
    m_strTip.Empty();
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
    // The delay timer goes too while a show is still pending: it would otherwise show the next tip
    // handed in before the mouse has rested in its area.
    KillTimer(kTimerDelay);
    KillTimer(kTimerSpan);
}

void DMTooltipImpl::OnTimer(UINT_PTR idEvent)
{
    if (idEvent == kTimerDelay) {
        m_bShowPending = false;
        KillTimer(kTimerDelay);
        ShowTip();
        SetTimer(kTimerSpan, TimerElapse(m_iSpan));
    } else if (idEvent == kTimerSpan) {
        HideTip();
    } else {
        SetMsgHandled(FALSE);
    }
}

void DMTooltipImpl::OnPaint(HDC hDC)
{
    if (hDC) {
        RECT rc = {};
        GetClientRect(&rc);
        // The DC's default pen gives the one-pixel black frame.
        HBRUSH hBrush = ::CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
        HGDIOBJ hOldBrush = hBrush ? ::SelectObject(hDC, hBrush) : nullptr;
        ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
        if (hOldBrush)
            ::SelectObject(hDC, hOldBrush);
        if (hBrush)
            ::DeleteObject(hBrush);

        ::InflateRect(&rc, -kPadding, -kPadding);
        ::SetBkMode(hDC, TRANSPARENT);
        HGDIOBJ hOldFont = m_hFont ? ::SelectObject(hDC, m_hFont) : nullptr;
        ::DrawTextW(hDC, m_strTip, m_strTip.GetLength(), &rc, DT_WORDBREAK);
        if (hOldFont)
            ::SelectObject(hDC, hOldFont);
    }
}

} // namespace DM
