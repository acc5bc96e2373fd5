// The Win32 window wrapper.
//
//   DMCWndBase      the window handle and one-line Win32 wrappers on it
//   DMMsgThunkTool  a 13-byte executable thunk per object, from the object's own heap
//   DMCWnd          creation, the thunk that turns the window procedure call into a call on
//                   the object, the message map, the current message, and a final hook once
//                   the window is gone
//
// No table from window handle to object exists: the thunk carries the object pointer. The
// toolkit's window classes use DMCWnd::StartWindowProc as their window procedure; the first
// message of a window that a DMCWnd is creating installs the object's thunk.
//
// Note: under UNICODE, windows.h turns names such as SendMessage, PostMessage, CreateWindowEx
// and DefWindowProc into their W forms; the members here follow suit, so include this header
// after windows.h (DMDef.h sees to it) and call the Win32 functions with "::".
#pragma once

#include "DMDef.h"
#include "DMMsgMap.h"

namespace DM {

class DMCWndBase
{
public:
    DMCWndBase() : m_hWnd(nullptr) {}
    explicit DMCWndBase(HWND hWnd) : m_hWnd(hWnd) {}
    virtual ~DMCWndBase() {}

    operator HWND() const { return m_hWnd; }

    BOOL DestroyWindow() { return ::DestroyWindow(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL GetClientRect(LPRECT lpRect) const { return ::GetClientRect(m_hWnd, lpRect); }
    BOOL GetWindowRect(LPRECT lpRect) const { return ::GetWindowRect(m_hWnd, lpRect); }
    HDC GetDC() { return ::GetDC(m_hWnd); }
    int ReleaseDC(HDC hDC) { return ::ReleaseDC(m_hWnd, hDC); }
    DWORD GetStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE); }
    LONG GetWindowLong(int nIndex) const { return ::GetWindowLongW(m_hWnd, nIndex); }
    LONG SetWindowLong(int nIndex, LONG dwNewLong) { return ::SetWindowLongW(m_hWnd, nIndex, dwNewLong); }
    BOOL Invalidate(BOOL bErase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, bErase); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    BOOL MoveWindow(const RECT* lpRect, BOOL bRepaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                            lpRect->bottom - lpRect->top, bRepaint);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL ScreenToClient(LPPOINT lpPoint) const { return ::ScreenToClient(m_hWnd, lpPoint); }
    BOOL ClientToScreen(LPPOINT lpPoint) const { return ::ClientToScreen(m_hWnd, lpPoint); }
    // Both corners; the second only when the first could be mapped.
    BOOL ClientToScreen(LPRECT lpRect) const
    {
        if (!::ClientToScreen(m_hWnd, (LPPOINT)lpRect))
            return FALSE;
        return ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
    }
    HWND SetActiveWindow() { return ::SetActiveWindow(m_hWnd); }
    HWND SetCapture() { return ::SetCapture(m_hWnd); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    HICON SetIcon(HICON hIcon, BOOL bBigIcon = TRUE)
    {
        return (HICON)::SendMessageW(m_hWnd, WM_SETICON, (WPARAM)bBigIcon, (LPARAM)hIcon);
    }
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
    }
    BOOL SetWindowPosRect(HWND hWndInsertAfter, const RECT* lpRect, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, hWndInsertAfter, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                              lpRect->bottom - lpRect->top, nFlags);
    }
    BOOL SetWindowText(LPCWSTR lpszString) { return ::SetWindowTextW(m_hWnd, lpszString); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL UpdateLayeredWindow(HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc, POINT* pptSrc, COLORREF crKey,
                             BLENDFUNCTION* pblend, DWORD dwFlags)
    {
        return ::UpdateLayeredWindow(m_hWnd, hdcDst, pptDst, psize, hdcSrc, pptSrc, crKey, pblend, dwFlags);
    }

    // The style with remove taken out and add put in; FALSE when that changes nothing. A
    // nonzero nFlags also applies the frame change (SetWindowPos without size, move, z-order
    // or activation).
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // Centres over hWndCenter (null: the parent of a child window, else the owner), kept
    // inside the work area of the monitor; a hidden or minimised owner means the monitor's
    // work area. 0 when nothing was moved.
    BOOL CenterWindow(HWND hWndCenter = nullptr);

public:
    HWND m_hWnd;

private:
    BOOL ModifyStyleOf(int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
};

class DMCWnd;

// One thunk per object: MOV [ESP+4], object; JMP procedure.
class DMMsgThunkTool
{
public:
    enum { kThunkSize = 13 };

    DMMsgThunkTool();
    virtual ~DMMsgThunkTool();
    DMMsgThunkTool(const DMMsgThunkTool&) = delete;
    DMMsgThunkTool& operator=(const DMMsgThunkTool&) = delete;

    // 13 zeroed bytes from the private heap; false when they exist already, there is no heap
    // or the heap cannot give them.
    bool AllocThunk();
    // Writes the code for owner and proc and makes it hWnd's window procedure.
    bool InitThunk(HWND hWnd, WNDPROC proc, DMCWnd* owner);
    BOOL FreeThunk();
    void* GetThunkCode() const { return m_pThunk; }

protected:
    HANDLE m_hHeap;
    BYTE* m_pThunk;
};

class DMCWnd : public DMCWndBase, public DMMsgThunkTool, public IDMMsgMap
{
public:
    DMCWnd();
    ~DMCWnd() override;

    // Creates the window with the application's instance handle. Null on failure, and when
    // this object has a window already.
    HWND CreateWindowEx(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, PVOID lpParam);
    HWND CreateWindowEx(ATOM classAtom, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, PVOID lpParam)
    {
        return CreateWindowEx(MAKEINTATOM(classAtom), lpszWindowName, dwStyle, dwExStyle, x, y, nWidth, nHeight,
                              hWndParent, lpParam);
    }

    // The window procedure of the toolkit's window classes.
    static LRESULT CALLBACK StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Where the thunk jumps; its first argument is the object, not the window.
    static LRESULT CALLBACK ThunkedWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Called once after the window is gone, at the end of the outermost message of the
    // object; the default frees the thunk. The object may create a window again afterwards.
    virtual void OnFinalMessage(HWND hWnd);
    virtual LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The default procedure for the message being handled; 0 outside message handling.
    LRESULT DefCurrentMessage();

    // Handles nothing: derived classes bring their own map (BEGIN_MSG_MAP ... END_MSG_MAP).
    BOOL HandleWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                             DWORD dwMsgMapID = 0) override;

    // Sends a child's notification back to the child as uMsg + 0x2000. When no child is
    // found, clears bHandled and answers 1.
    LRESULT ReflectNotifications(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }
    void SetMsgHandled(BOOL bHandled) { m_bMsgHandled = bHandled; }
    BOOL IsMsgHandled() const { return m_bMsgHandled; }

    // The DMCWnd whose creation is in progress (one per process), null otherwise.
    static DMCWnd* GetCreatingWnd();

    enum { kStateDestroyed = 0x00000001 };

protected:
    const MSG* m_pCurrentMsg;
    WNDPROC m_pfnSuperWindowProc;
    DWORD m_dwState;
    BOOL m_bMsgHandled;
};

} // namespace DM
