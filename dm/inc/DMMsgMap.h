// Message maps of the toolkit's Win32 windows.
//
//   BEGIN_MSG_MAP(MyWnd)
//       MESSAGE_HANDLER(WM_CREATE, OnCreate)         // LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled)
//       MSG_WM_SIZE(OnSize)                          // void OnSize(UINT nType, SIZE size)
//       REFLECT_NOTIFICATIONS()
//       CHAIN_MSG_MAP(DMCWnd)
//   END_MSG_MAP()
//
// Entries run in order. A matching entry sets the message-handled flag, calls its handler and
// stores its result (or the entry's fixed value) in lResult; the map answers TRUE when the flag
// is still set. A handler that clears it (bHandled = FALSE, or SetMsgHandled(FALSE)) lets the
// message go on to the following entries; a map that reaches its end answers FALSE and the
// message goes to the default procedure. Each map saves the flag on entry and restores it on
// every way out, so a message sent from inside a handler leaves the outer handler's flag alone.
// Only map 0 exists. The class needs a BOOL m_bMsgHandled and SetMsgHandled/IsMsgHandled,
// as DMCWnd has.
#pragma once

#include "DMDef.h"

namespace DM {

// The map of a window: answers whether it handled the message, its result in lResult.
class IDMMsgMap
{
public:
    virtual BOOL HandleWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                     DWORD dwMsgMapID = 0) = 0;

protected:
    ~IDMMsgMap() {}
};

// Saves the message-handled flag and puts it back when the map is left, also by an exception.
class DMMsgHandledScope
{
public:
    explicit DMMsgHandledScope(BOOL& bHandled) : m_bHandled(bHandled), m_bSaved(bHandled) {}
    ~DMMsgHandledScope() { m_bHandled = m_bSaved; }
    DMMsgHandledScope(const DMMsgHandledScope&) = delete;
    DMMsgHandledScope& operator=(const DMMsgHandledScope&) = delete;

private:
    BOOL& m_bHandled;
    BOOL m_bSaved;
};

inline bool DMMsgInRange(UINT uMsg, UINT uFirst, UINT uLast)
{
    return uMsg >= uFirst && uMsg <= uLast;
}

} // namespace DM

#define BEGIN_MSG_MAP(theClass)                                                                  \
public:                                                                                          \
    BOOL HandleWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                             DWORD dwMsgMapID = 0) override                                      \
    {                                                                                            \
        (void)hWnd; (void)uMsg; (void)wParam; (void)lParam; (void)lResult;                       \
        if (dwMsgMapID != 0)                                                                     \
            return FALSE;                                                                        \
        ::DM::DMMsgHandledScope dmMsgHandledScope_(this->m_bMsgHandled);

#define END_MSG_MAP()                                                                            \
        return FALSE;                                                                            \
    }

// One entry: cond selects the message, call computes lResult.
#define DM_MSG_ENTRY_(cond, call)                                                                \
    if (cond) {                                                                                  \
        this->SetMsgHandled(TRUE);                                                               \
        call;                                                                                    \
        if (this->IsMsgHandled())                                                                \
            return TRUE;                                                                         \
    }

// LRESULT func(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled); bHandled is the flag.
#define MESSAGE_HANDLER(msg, func) \
    DM_MSG_ENTRY_(uMsg == (UINT)(msg), lResult = func(uMsg, wParam, lParam, this->m_bMsgHandled))
#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                                            \
    DM_MSG_ENTRY_(::DM::DMMsgInRange(uMsg, (UINT)(msgFirst), (UINT)(msgLast)),                  \
                  lResult = func(uMsg, wParam, lParam, this->m_bMsgHandled))

// LRESULT func(UINT uMsg, WPARAM wParam, LPARAM lParam); clears the flag with SetMsgHandled(FALSE).
#define MESSAGE_HANDLER_EX(msg, func) \
    DM_MSG_ENTRY_(uMsg == (UINT)(msg), lResult = func(uMsg, wParam, lParam))
#define MESSAGE_RANGE_HANDLER_EX(msgFirst, msgLast, func) \
    DM_MSG_ENTRY_(::DM::DMMsgInRange(uMsg, (UINT)(msgFirst), (UINT)(msgLast)), lResult = func(uMsg, wParam, lParam))

// Runs the map of a base class (or of a member object) after this map's own entries.
#define CHAIN_MSG_MAP(theChainClass)                                                              \
    if (theChainClass::HandleWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))              \
        return TRUE;
#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                                      \
    if ((theChainMember).HandleWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))            \
        return TRUE;

// Sends child notifications back to the child that sent them, as message + 0x2000.
#define REFLECT_NOTIFICATIONS() \
    DM_MSG_ENTRY_(true, lResult = this->ReflectNotifications(uMsg, wParam, lParam, this->m_bMsgHandled))

// Cracked entries for the common window messages.
// Signed coordinates from lParam (windowsx.h stays out: its SelectFont-like macros would
// clash with member names).
#define DM_MSG_X_(lp) ((int)(short)LOWORD(lp))
#define DM_MSG_Y_(lp) ((int)(short)HIWORD(lp))
#define DM_MSG_POINT_ ::POINT{DM_MSG_X_(lParam), DM_MSG_Y_(lParam)}

// int func(LPCREATESTRUCTW)
#define MSG_WM_CREATE(func) \
    DM_MSG_ENTRY_(uMsg == WM_CREATE, lResult = (LRESULT)func((LPCREATESTRUCTW)lParam))
// void func()
#define MSG_WM_DESTROY(func) DM_MSG_ENTRY_(uMsg == WM_DESTROY, func(); lResult = 0)
#define MSG_WM_NCDESTROY(func) DM_MSG_ENTRY_(uMsg == WM_NCDESTROY, func(); lResult = 0)
#define MSG_WM_CLOSE(func) DM_MSG_ENTRY_(uMsg == WM_CLOSE, func(); lResult = 0)
#define MSG_WM_MOUSELEAVE(func) DM_MSG_ENTRY_(uMsg == WM_MOUSELEAVE, func(); lResult = 0)
// void func(UINT nType, SIZE size)
#define MSG_WM_SIZE(func) \
    DM_MSG_ENTRY_(uMsg == WM_SIZE, func((UINT)wParam, ::SIZE{(LONG)LOWORD(lParam), (LONG)HIWORD(lParam)}); lResult = 0)
// void func(POINT ptClientOrigin)
#define MSG_WM_MOVE(func) DM_MSG_ENTRY_(uMsg == WM_MOVE, func(DM_MSG_POINT_); lResult = 0)
// void func(HDC) (wParam: a DC or null)
#define MSG_WM_PAINT(func) DM_MSG_ENTRY_(uMsg == WM_PAINT, func((HDC)wParam); lResult = 0)
// void func(HRGN)
#define MSG_WM_NCPAINT(func) DM_MSG_ENTRY_(uMsg == WM_NCPAINT, func((HRGN)wParam); lResult = 0)
// BOOL func(HDC)
#define MSG_WM_ERASEBKGND(func) DM_MSG_ENTRY_(uMsg == WM_ERASEBKGND, lResult = (LRESULT)func((HDC)wParam))
// void func(UINT_PTR idEvent)
#define MSG_WM_TIMER(func) DM_MSG_ENTRY_(uMsg == WM_TIMER, func((UINT_PTR)wParam); lResult = 0)
// void func(BOOL bShow, UINT nStatus)
#define MSG_WM_SHOWWINDOW(func) \
    DM_MSG_ENTRY_(uMsg == WM_SHOWWINDOW, func((BOOL)wParam, (UINT)lParam); lResult = 0)
// void func(UINT nState, BOOL bMinimized, HWND hWndOther)
#define MSG_WM_ACTIVATE(func) \
    DM_MSG_ENTRY_(uMsg == WM_ACTIVATE, func((UINT)LOWORD(wParam), (BOOL)HIWORD(wParam), (HWND)lParam); lResult = 0)
// BOOL func(BOOL bActive)
#define MSG_WM_NCACTIVATE(func) DM_MSG_ENTRY_(uMsg == WM_NCACTIVATE, lResult = (LRESULT)func((BOOL)wParam))
// void func(HWND hWndOther)
#define MSG_WM_SETFOCUS(func) DM_MSG_ENTRY_(uMsg == WM_SETFOCUS, func((HWND)wParam); lResult = 0)
#define MSG_WM_KILLFOCUS(func) DM_MSG_ENTRY_(uMsg == WM_KILLFOCUS, func((HWND)wParam); lResult = 0)
// void func(LPMINMAXINFO)
#define MSG_WM_GETMINMAXINFO(func) \
    DM_MSG_ENTRY_(uMsg == WM_GETMINMAXINFO, func((LPMINMAXINFO)lParam); lResult = 0)
// UINT func(POINT ptScreen)
#define MSG_WM_NCHITTEST(func) DM_MSG_ENTRY_(uMsg == WM_NCHITTEST, lResult = (LRESULT)func(DM_MSG_POINT_))
// LRESULT func(BOOL bCalcValidRects, LPARAM lParam)
#define MSG_WM_NCCALCSIZE(func) DM_MSG_ENTRY_(uMsg == WM_NCCALCSIZE, lResult = func((BOOL)wParam, lParam))
// BOOL func(HWND hWnd, UINT nHitTest, UINT message)
#define MSG_WM_SETCURSOR(func) \
    DM_MSG_ENTRY_(uMsg == WM_SETCURSOR, lResult = (LRESULT)func((HWND)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)))
// void func(UINT uNotifyCode, int nID, HWND wndCtl)
#define MSG_WM_COMMAND(func) \
    DM_MSG_ENTRY_(uMsg == WM_COMMAND, func((UINT)HIWORD(wParam), (int)LOWORD(wParam), (HWND)lParam); lResult = 0)
// LRESULT func(int idCtrl, LPNMHDR pnmh)
#define MSG_WM_NOTIFY(func) DM_MSG_ENTRY_(uMsg == WM_NOTIFY, lResult = func((int)wParam, (LPNMHDR)lParam))
// void func(UINT nID, POINT pt)
#define MSG_WM_SYSCOMMAND(func) \
    DM_MSG_ENTRY_(uMsg == WM_SYSCOMMAND, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
// void func(int nHotKeyID, UINT uModifiers, UINT uVirtKey)
#define MSG_WM_HOTKEY(func) \
    DM_MSG_ENTRY_(uMsg == WM_HOTKEY, func((int)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)); lResult = 0)
// void func(UINT nFlags, POINT pt), client coordinates
#define MSG_WM_MOUSEMOVE(func) DM_MSG_ENTRY_(uMsg == WM_MOUSEMOVE, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
#define MSG_WM_LBUTTONDOWN(func) DM_MSG_ENTRY_(uMsg == WM_LBUTTONDOWN, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
#define MSG_WM_LBUTTONUP(func) DM_MSG_ENTRY_(uMsg == WM_LBUTTONUP, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
#define MSG_WM_LBUTTONDBLCLK(func) \
    DM_MSG_ENTRY_(uMsg == WM_LBUTTONDBLCLK, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
#define MSG_WM_RBUTTONDOWN(func) DM_MSG_ENTRY_(uMsg == WM_RBUTTONDOWN, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
#define MSG_WM_RBUTTONUP(func) DM_MSG_ENTRY_(uMsg == WM_RBUTTONUP, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
// BOOL func(UINT nFlags, short zDelta, POINT ptScreen)
#define MSG_WM_MOUSEWHEEL(func)                                                                   \
    DM_MSG_ENTRY_(uMsg == WM_MOUSEWHEEL,                                                         \
                  lResult = (LRESULT)func((UINT)LOWORD(wParam), (short)HIWORD(wParam), DM_MSG_POINT_))
// void func(UINT nChar, UINT nRepCnt, UINT nFlags)
#define DM_MSG_KEY_(msg, func) \
    DM_MSG_ENTRY_(uMsg == (msg), func((UINT)wParam, (UINT)(lParam & 0xFFFF), (UINT)((lParam & 0xFFFF0000) >> 16)); lResult = 0)
#define MSG_WM_KEYDOWN(func) DM_MSG_KEY_(WM_KEYDOWN, func)
#define MSG_WM_KEYUP(func) DM_MSG_KEY_(WM_KEYUP, func)
#define MSG_WM_CHAR(func) DM_MSG_KEY_(WM_CHAR, func)
#define MSG_WM_SYSKEYDOWN(func) DM_MSG_KEY_(WM_SYSKEYDOWN, func)
#define MSG_WM_SYSKEYUP(func) DM_MSG_KEY_(WM_SYSKEYUP, func)
