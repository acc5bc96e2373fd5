/*
 * Binds a real window to a control and keeps it over the control's client rectangle through
 * creation, sizing, showing, host moves and destruction. DestroyRealWnd, ShowRealWnd and
 * MoveRealWnd are asked first, and the Win32 call made here is the fallback when they do not
 * answer DM_ECODE_OK.
 */
#include "IDUIRealWnd.h"

namespace DM {

namespace {

// The length of a window class name buffer.
const int kClassNameChars = 260;

} // namespace

IDUIRealWnd::IDUIRealWnd() : m_hRealWnd(nullptr)
{
}

IDUIRealWnd::~IDUIRealWnd()
{
}

int IDUIRealWnd::OnCreate()
{
    HWND hHost = HostHwnd();
    wchar_t className[kClassNameChars] = {};
    if (hHost)
        ::GetClassNameW(hHost, className, kClassNameChars);
    m_hRealWnd = CreateRealWnd(className, hHost);
    if (!m_hRealWnd)
        return DM_ECODE_FAIL;
    // Registered only once the window exists. After a failed creation, the removal in OnDestroy
    // simply finds nothing.
    if (DUIWndPool* pool = DUIWndPool::GetPool())
        pool->AddRealWindow(GetDUIWnd());
    return DM_ECODE_OK;
}

void IDUIRealWnd::OnDestroy()
{
    if (DUIWndPool* pool = DUIWndPool::GetPool())
        pool->RemoveRealWindow(GetDUIWnd());
    if (DestroyRealWnd() != DM_ECODE_OK && IsRealWndAlive())
        ::DestroyWindow(m_hRealWnd);
    // Either way no real window exists any more; a stale handle could name another window.
    m_hRealWnd = nullptr;
    DUIWindow::OnDestroy();
}

void IDUIRealWnd::OnSize(UINT, SIZE)
{
    if (IsRealWndAlive())
        PlaceRealWnd(SWP_NOZORDER);
}

void IDUIRealWnd::OnShowWindow(BOOL bShow, int nStatus)
{
    DUIWindow::OnShowWindow(bShow, nStatus);
    if (ShowRealWnd(bShow, nStatus) == DM_ECODE_OK)
        return;
    // Asks IsVisible rather than bShow, so the real window follows the control's resulting state.
    if (IsRealWndAlive())
        ::ShowWindow(m_hRealWnd, IsVisible(true) ? SW_SHOWNOACTIVATE : SW_HIDE);
    SyncRealWndPos();
}

void IDUIRealWnd::FollowHostMove()
{
    if (OnHostMoved() == DM_ECODE_OK)
        SyncRealWndPos();
}

void IDUIRealWnd::SyncRealWndPos()
{
    // A hidden window is not moved; OnShowWindow calls this after showing it, which catches up.
    if (IsRealWndAlive() && ::IsWindowVisible(m_hRealWnd))
        PlaceRealWnd(SWP_NOACTIVATE | SWP_NOZORDER);
}

void IDUIRealWnd::PlaceRealWnd(UINT uFlags)
{
    RECT rc;
    if (GetClientRect(&rc) != DM_ECODE_OK)
        return;
    if (MoveRealWnd(&rc) != DM_ECODE_OK)
        ::SetWindowPos(m_hRealWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, uFlags);
}

} // namespace DM
