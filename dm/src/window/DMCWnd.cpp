#include "DMCWnd.h"

#include "DMAppData.h"
#include "DMLog.h"

#include <olectl.h>
#include <string.h>

namespace DM {

namespace {

// The DMCWnd whose window is being created. The start procedure takes it at the window's first
// message, so no later window, even one created from inside that message, can bind to it.
DMCWnd* volatile g_pCreatingWnd = nullptr;

HINSTANCE AppInstance()
{
    DMAppData* data = DMAppData::getSingletonPtr();
    HINSTANCE hInst = data ? data->GetInstanceHandle() : nullptr;
    return hInst ? hInst : ::GetModuleHandleW(nullptr);
}

// Points the object's current-message record at msg for one delivery.
class CurrentMsgScope
{
public:
    CurrentMsgScope(const MSG*& slot, const MSG* msg) : m_slot(slot), m_saved(slot) { m_slot = msg; }
    ~CurrentMsgScope() { m_slot = m_saved; }
    CurrentMsgScope(const CurrentMsgScope&) = delete;
    CurrentMsgScope& operator=(const CurrentMsgScope&) = delete;

private:
    const MSG*& m_slot;
    const MSG* m_saved;
};

// A C++ exception escaping a handler is a crash: it must not unwind into the system's frames,
// and it is never swallowed either. It goes to the process's unhandled-exception filter (which
// writes the crash dump) and the process ends, as for any other fault.
[[noreturn]] void EndOnUncaughtException(UINT uMsg)
{
    const DWORD kCode = 0xE06D7363;   // the code the system gives C++ exceptions
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = kCode;
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = (PVOID)&EndOnUncaughtException;
    record.NumberParameters = 1;
    record.ExceptionInformation[0] = uMsg;
    CONTEXT context = {};
    ::RtlCaptureContext(&context);
    EXCEPTION_POINTERS pointers = {&record, &context};
    LPTOP_LEVEL_EXCEPTION_FILTER filter = ::SetUnhandledExceptionFilter(nullptr);
    ::SetUnhandledExceptionFilter(filter);
    if (filter)
        filter(&pointers);
    ::TerminateProcess(::GetCurrentProcess(), kCode);
    for (;;)
        ::ExitProcess(kCode);
}

[[noreturn]] void ReportException(const wchar_t* where, UINT uMsg)
{
    DMLOG_WRITE(1, where, L"exception in message 0x%04X\n", uMsg);
    EndOnUncaughtException(uMsg);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DMCWndBase

BOOL DMCWndBase::ModifyStyleOf(int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongW(m_hWnd, nIndex);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongW(m_hWnd, nIndex, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, nFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL DMCWndBase::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleOf(GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL DMCWndBase::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleOf(GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL DMCWndBase::CenterWindow(HWND hWndCenter)
{
    DWORD dwStyle = GetStyle();
    if (!hWndCenter)
        hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);

    RECT rcDlg = {};
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea = {};
    RECT rcCenter = {};
    if (dwStyle & WS_CHILD) {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, (LPPOINT)&rcCenter, 2);
    } else {
        if (hWndCenter) {
            DWORD dwCenterStyle = (DWORD)::GetWindowLongW(hWndCenter, GWL_STYLE);
            if (!(dwCenterStyle & WS_VISIBLE) || (dwCenterStyle & WS_MINIMIZE))
                hWndCenter = nullptr;
        }
        HMONITOR hMonitor = ::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        if (!hMonitor)
            return FALSE;
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        if (!::GetMonitorInfoW(hMonitor, &mi))
            return FALSE;
        rcArea = mi.rcWork;
        if (hWndCenter)
            ::GetWindowRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }

    const int dlgWidth = rcDlg.right - rcDlg.left;
    const int dlgHeight = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - dlgWidth / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - dlgHeight / 2;
    if (x + dlgWidth > rcArea.right)
        x = rcArea.right - dlgWidth;
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + dlgHeight > rcArea.bottom)
        y = rcArea.bottom - dlgHeight;
    if (y < rcArea.top)
        y = rcArea.top;
    return ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// DMMsgThunkTool

DMMsgThunkTool::DMMsgThunkTool() : m_hHeap(::HeapCreate(HEAP_CREATE_ENABLE_EXECUTE, 0, 0)), m_pThunk(nullptr)
{
}

DMMsgThunkTool::~DMMsgThunkTool()
{
    FreeThunk();
    if (m_hHeap)
        ::HeapDestroy(m_hHeap);
    m_hHeap = nullptr;
}

bool DMMsgThunkTool::AllocThunk()
{
    if (m_pThunk || !m_hHeap)
        return false;
    m_pThunk = (BYTE*)::HeapAlloc(m_hHeap, HEAP_ZERO_MEMORY, kThunkSize);
    return m_pThunk != nullptr;
}

bool DMMsgThunkTool::InitThunk(HWND hWnd, WNDPROC proc, DMCWnd* owner)
{
    if (!m_pThunk || !owner)
        return false;
    const DWORD object = (DWORD)(UINT_PTR)owner;
    const DWORD displacement = (DWORD)((UINT_PTR)proc - ((UINT_PTR)m_pThunk + kThunkSize));
    // mov dword ptr [esp+4], object
    m_pThunk[0] = 0xC7;
    m_pThunk[1] = 0x44;
    m_pThunk[2] = 0x24;
    m_pThunk[3] = 0x04;
    memcpy(m_pThunk + 4, &object, 4);
    // jmp proc
    m_pThunk[8] = 0xE9;
    memcpy(m_pThunk + 9, &displacement, 4);
    ::FlushInstructionCache(::GetCurrentProcess(), m_pThunk, kThunkSize);
    ::SetWindowLongW(hWnd, GWL_WNDPROC, (LONG)(UINT_PTR)m_pThunk);
    return true;
}

BOOL DMMsgThunkTool::FreeThunk()
{
    if (!m_pThunk)
        return FALSE;
    BOOL bRet = m_hHeap ? ::HeapFree(m_hHeap, 0, m_pThunk) : FALSE;
    m_pThunk = nullptr;
    return bRet;
}

// ---------------------------------------------------------------------------------------------
// DMCWnd

DMCWnd::DMCWnd() : m_pCurrentMsg(nullptr), m_pfnSuperWindowProc(::DefWindowProcW), m_dwState(0), m_bMsgHandled(FALSE)
{
}

DMCWnd::~DMCWnd()
{
    // An object should only go when its window has gone. If the window outlives it all the
    // same, leave it on the default procedure rather than on a thunk into freed memory.
    if (m_hWnd && ::IsWindow(m_hWnd) && m_pThunk
        && (BYTE*)(UINT_PTR)::GetWindowLongW(m_hWnd, GWL_WNDPROC) == m_pThunk)
        ::SetWindowLongW(m_hWnd, GWL_WNDPROC, (LONG)(UINT_PTR)::DefWindowProcW);
    if (g_pCreatingWnd == this)
        g_pCreatingWnd = nullptr;
}

DMCWnd* DMCWnd::GetCreatingWnd()
{
    return g_pCreatingWnd;
}

HWND DMCWnd::CreateWindowEx(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, int x,
                            int y, int nWidth, int nHeight, HWND hWndParent, PVOID lpParam)
{
    // One window per object: a second one would take over the thunk of the first.
    if (m_hWnd)
        return nullptr;

    g_pCreatingWnd = this;
    AllocThunk();
    HWND hWnd = ::CreateWindowExW(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                  hWndParent, nullptr, AppInstance(), lpParam);
    // Not taken when the class is not a toolkit class or no message arrived.
    if (g_pCreatingWnd == this)
        g_pCreatingWnd = nullptr;
    // A failed creation leaves the object untouched: its final message (sent when Windows
    // destroyed the half-made window) may already have disposed of it.
    if (hWnd)
        m_hWnd = hWnd;
    return hWnd;
}

LRESULT CALLBACK DMCWnd::StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DMCWnd* pThis = (DMCWnd*)::InterlockedExchangePointer((PVOID volatile*)&g_pCreatingWnd, nullptr);
    if (pThis) {
        pThis->m_hWnd = hWnd;
        if (pThis->InitThunk(hWnd, ThunkedWindowProc, pThis)) {
            WNDPROC pThunk = (WNDPROC)pThis->GetThunkCode();
            return pThunk(hWnd, uMsg, wParam, lParam);
        }
        // No thunk: the window lives on the default procedure; the handle is stored when the
        // creation returns.
        pThis->m_hWnd = nullptr;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK DMCWnd::ThunkedWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DMCWnd* pThis = (DMCWnd*)hWnd;
    LRESULT lRes = 0;
    BOOL bHandled = FALSE;
    {
        MSG msg = {pThis->m_hWnd, uMsg, wParam, lParam, 0, {0, 0}};
        CurrentMsgScope scope(pThis->m_pCurrentMsg, &msg);
        // No C++ exception may unwind into the system's frames.
        try {
            bHandled = pThis->HandleWindowMessage(pThis->m_hWnd, uMsg, wParam, lParam, lRes, 0);
        } catch (...) {
            ReportException(L"DM::DMCWnd::ThunkedWindowProc", uMsg);
        }
    }

    if (!bHandled) {
        try {
            if (uMsg == WM_NCDESTROY) {
                LONG pfnWndProc = ::GetWindowLongW(pThis->m_hWnd, GWL_WNDPROC);
                lRes = pThis->DefWindowProc(uMsg, wParam, lParam);
                if (pThis->m_pfnSuperWindowProc != ::DefWindowProcW
                    && ::GetWindowLongW(pThis->m_hWnd, GWL_WNDPROC) == pfnWndProc)
                    ::SetWindowLongW(pThis->m_hWnd, GWL_WNDPROC, (LONG)(UINT_PTR)pThis->m_pfnSuperWindowProc);
            } else {
                lRes = pThis->DefWindowProc(uMsg, wParam, lParam);
            }
        } catch (...) {
            ReportException(L"DM::DMCWnd::DefWindowProc", uMsg);
        }
        // The window is gone after this message whatever its default procedure did.
        if (uMsg == WM_NCDESTROY)
            pThis->m_dwState |= kStateDestroyed;
    }

    // Only the outermost delivery lets go of the window.
    if ((pThis->m_dwState & kStateDestroyed) && !pThis->m_pCurrentMsg) {
        HWND hWndThis = pThis->m_hWnd;
        pThis->m_hWnd = nullptr;
        pThis->m_dwState &= ~kStateDestroyed;
        try {
            pThis->OnFinalMessage(hWndThis);
        } catch (...) {
            ReportException(L"DM::DMCWnd::OnFinalMessage", uMsg);
        }
    }
    return lRes;
}

void DMCWnd::OnFinalMessage(HWND hWnd)
{
    FreeThunk();
}

LRESULT DMCWnd::DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(m_pfnSuperWindowProc, m_hWnd, uMsg, wParam, lParam);
}

LRESULT DMCWnd::DefCurrentMessage()
{
    if (!m_pCurrentMsg)
        return 0;
    return DefWindowProc(m_pCurrentMsg->message, m_pCurrentMsg->wParam, m_pCurrentMsg->lParam);
}

BOOL DMCWnd::HandleWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                 DWORD dwMsgMapID)
{
    return FALSE;
}

LRESULT DMCWnd::ReflectNotifications(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    HWND hWndChild = nullptr;
    switch (uMsg) {
    case WM_DRAWITEM:
        if (wParam && lParam)
            hWndChild = ((LPDRAWITEMSTRUCT)lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        if (wParam && lParam)
            hWndChild = ::GetDlgItem(m_hWnd, (int)((LPMEASUREITEMSTRUCT)lParam)->CtlID);
        break;
    case WM_DELETEITEM:
        if (wParam && lParam)
            hWndChild = ((LPDELETEITEMSTRUCT)lParam)->hwndItem;
        break;
    case WM_COMPAREITEM:
        if (wParam && lParam)
            hWndChild = ((LPCOMPAREITEMSTRUCT)lParam)->hwndItem;
        break;
    case WM_NOTIFY:
        if (lParam)
            hWndChild = ((LPNMHDR)lParam)->hwndFrom;
        break;
    case WM_COMMAND:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        hWndChild = (HWND)lParam;
        break;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY)
            hWndChild = (HWND)lParam;
        else
            hWndChild = ::GetDlgItem(m_hWnd, HIWORD(wParam));
        break;
    default:
        break;
    }

    if (!hWndChild) {
        bHandled = FALSE;
        return 1;
    }
    return ::SendMessageW(hWndChild, OCM__BASE + uMsg, wParam, lParam);
}

} // namespace DM
