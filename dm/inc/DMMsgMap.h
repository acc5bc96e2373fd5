// Message maps: one style for the Win32 messages of the toolkit's windows and for the DUI
// messages of its controls. A map is written in the class body:
//
//   BEGIN_MSG_MAP(MyWnd)                         BEGIN_DUI_MSG_MAP(MyCtrl)
//       MSG_WM_SIZE(OnSize)                          DUI_MSG_WM_PAINT(OnPaint)
//       MESSAGE_HANDLER(WM_USER, OnUser)             MESSAGE_HANDLER(WM_USER, OnUser)
//       CHAIN_MSG_MAP(DMHWnd)                        CHAIN_DUI_MSG_MAP(DUIWindow)
//   END_MSG_MAP()                                END_DUI_MSG_MAP()
//
// Entries run in order. A matching entry sets the message-handled flag, calls its handler and
// stores the handler's result (or the entry's fixed value) in lResult; the map answers TRUE when
// the flag is still set. A handler says "not handled" one way, SetMsgHandled(FALSE): the message
// then goes on to the following entries and, through the chain entry, to the base class's map.
// A map that reaches its end answers FALSE.
//
// Window maps: HandleWindowMessage saves the flag and puts it back on every way out, so a
// message sent from inside a handler leaves the outer handler's flag alone, and runs the
// entries in ProcessWindowMessage. Only map 0 exists. What no map handles goes to the default
// window procedure. The class needs m_bMsgHandled and SetMsgHandled/IsMsgHandled, as DMCWnd has.
//
// Control maps: HandleDuiMessage, the result in *pResult (which may be null). The flag stays as
// the entries leave it: SendDuiMessage saves and restores it around a delivery and reports it to
// its caller. The map of a class without a base map ends in CHAIN_DUI_MSG_DEFAULT(), the
// control's default handling.
//
// Window crackers pass coordinates as two signed ints, control crackers as a POINT in host
// client coordinates, with the canvas of the painting messages and the DUI handles of the focus
// messages. A host window is its own root control: the two shapes keep a window handler from
// overriding a control handler of the same name.
#pragma once

#include "DMDef.h"

namespace DM {

class IDMCanvas;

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

// ---- the map of a window ----

#define BEGIN_MSG_MAP(theClass)                                                                  \
public:                                                                                          \
    BOOL HandleWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                             DWORD dwMsgMapID = 0) override                                      \
    {                                                                                            \
        ::DM::DMMsgHandledScope dmMsgHandledScope_(this->m_bMsgHandled);                         \
        return ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);            \
    }                                                                                            \
                                                                                                 \
protected:                                                                                       \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                              DWORD dwMsgMapID)                                                  \
    {                                                                                            \
        (void)hWnd; (void)uMsg; (void)wParam; (void)lParam; (void)lResult;                       \
        if (dwMsgMapID != 0)                                                                     \
            return FALSE;

#define END_MSG_MAP()                                                                            \
        return FALSE;                                                                            \
    }                                                                                            \
                                                                                                 \
public:

// Runs the map of the base class after this map's own entries.
#define CHAIN_MSG_MAP(theChainClass)                                                              \
    if (theChainClass::HandleWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))              \
        return TRUE;

// Sends child notifications back to the child that sent them, as message + 0x2000. A colour
// message the child answers with no brush (0) is left to the default procedure.
#define REFLECT_NOTIFICATIONS()                                                                   \
    {                                                                                            \
        this->SetMsgHandled(TRUE);                                                               \
        lResult = this->ReflectNotifications(uMsg, wParam, lParam, this->m_bMsgHandled);          \
        if (this->IsMsgHandled()                                                                 \
            && !(lResult == 0 && ::DM::DMMsgInRange(uMsg, WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC)))  \
            return TRUE;                                                                         \
    }

// ---- the map of a control ----

// Virtual rather than override: the base control's own map declares it.
#define BEGIN_DUI_MSG_MAP(theClass)                                                              \
public:                                                                                          \
    virtual BOOL HandleDuiMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)     \
    {                                                                                            \
        LRESULT dmDuiResult_ = 0;                                                                \
        LRESULT& lResult = pResult ? *pResult : dmDuiResult_;                                    \
        (void)uMsg; (void)wParam; (void)lParam; (void)lResult;

#define END_DUI_MSG_MAP()                                                                        \
        return FALSE;                                                                            \
    }

#define CHAIN_DUI_MSG_MAP(theChainClass)                                                          \
    if (theChainClass::HandleDuiMessage(uMsg, wParam, lParam, pResult))                          \
        return TRUE;

// The control's default handling (DefDuiMessage) answers what no entry kept.
#define CHAIN_DUI_MSG_DEFAULT()                                                                   \
    this->SetMsgHandled(FALSE);                                                                  \
    return this->DefDuiMessage(uMsg, wParam, lParam, pResult);

// ---- entries of both kinds ----

// cond selects the message, call computes lResult.
#define DM_MSG_ENTRY_(cond, call)                                                                \
    if (cond) {                                                                                  \
        this->SetMsgHandled(TRUE);                                                               \
        call;                                                                                    \
        if (this->IsMsgHandled())                                                                \
            return TRUE;                                                                         \
    }

// LRESULT func(UINT uMsg, WPARAM wParam, LPARAM lParam)
#define MESSAGE_HANDLER(msg, func) \
    DM_MSG_ENTRY_(uMsg == (UINT)(msg), lResult = func(uMsg, wParam, lParam))
#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                                            \
    DM_MSG_ENTRY_(::DM::DMMsgInRange(uMsg, (UINT)(msgFirst), (UINT)(msgLast)),                  \
                  lResult = func(uMsg, wParam, lParam))
// Handled with a fixed result and no handler.
#define MESSAGE_RESULT(msg, result) DM_MSG_ENTRY_(uMsg == (UINT)(msg), lResult = (LRESULT)(result))

// Signed coordinates from lParam (windowsx.h stays out: its SelectFont-like macros would
// clash with member names).
#define DM_MSG_X_(lp) ((int)(short)LOWORD(lp))
#define DM_MSG_Y_(lp) ((int)(short)HIWORD(lp))
#define DM_MSG_POINT_ ::POINT{DM_MSG_X_(lParam), DM_MSG_Y_(lParam)}

// ---- window crackers ----

// int func(LPCREATESTRUCTW)
#define MSG_WM_CREATE(func) \
    DM_MSG_ENTRY_(uMsg == WM_CREATE, lResult = (LRESULT)func((LPCREATESTRUCTW)lParam))
// int func(): wParam and lParam are not used
#define MSG_WM_INITDIALOG(func) DM_MSG_ENTRY_(uMsg == WM_INITDIALOG, lResult = (LRESULT)func())
// void func()
#define MSG_WM_DESTROY(func) DM_MSG_ENTRY_(uMsg == WM_DESTROY, func(); lResult = 0)
#define MSG_WM_CLOSE(func) DM_MSG_ENTRY_(uMsg == WM_CLOSE, func(); lResult = 0)
// void func(UINT nType, int cx, int cy)
#define MSG_WM_SIZE(func) \
    DM_MSG_ENTRY_(uMsg == WM_SIZE, func((UINT)wParam, DM_MSG_X_(lParam), DM_MSG_Y_(lParam)); lResult = 0)
// void func(int x, int y), the client area's origin
#define MSG_WM_MOVE(func) DM_MSG_ENTRY_(uMsg == WM_MOVE, func(DM_MSG_X_(lParam), DM_MSG_Y_(lParam)); lResult = 0)
// void func(HDC hdcPaint): the handler draws between BeginPaint and EndPaint
#define MSG_WM_PAINT(func)                                                                        \
    DM_MSG_ENTRY_(uMsg == WM_PAINT, PAINTSTRUCT dmPs_; HDC dmHdc_ = ::BeginPaint(this->m_hWnd, &dmPs_); \
                  func(dmHdc_); ::EndPaint(this->m_hWnd, &dmPs_); lResult = 0)
// void func(HDC)
#define MSG_WM_PRINT(func) DM_MSG_ENTRY_(uMsg == WM_PRINT, func((HDC)wParam); lResult = 0)
// void func(UINT_PTR idEvent)
#define MSG_WM_TIMER(func) DM_MSG_ENTRY_(uMsg == WM_TIMER, func((UINT_PTR)wParam); lResult = 0)
// void func(UINT nState, BOOL bMinimized, HWND hWndOther)
#define MSG_WM_ACTIVATE(func) \
    DM_MSG_ENTRY_(uMsg == WM_ACTIVATE, func((UINT)LOWORD(wParam), (BOOL)HIWORD(wParam), (HWND)lParam); lResult = 0)
// void func(LPMINMAXINFO)
#define MSG_WM_GETMINMAXINFO(func) \
    DM_MSG_ENTRY_(uMsg == WM_GETMINMAXINFO, func((LPMINMAXINFO)lParam); lResult = 0)
// LRESULT func(int x, int y), screen coordinates
#define MSG_WM_NCHITTEST(func) \
    DM_MSG_ENTRY_(uMsg == WM_NCHITTEST, lResult = (LRESULT)func(DM_MSG_X_(lParam), DM_MSG_Y_(lParam)))
// LRESULT func(BOOL bCalcValidRects, LPARAM lParam)
#define MSG_WM_NCCALCSIZE(func) DM_MSG_ENTRY_(uMsg == WM_NCCALCSIZE, lResult = func((BOOL)wParam, lParam))
// LRESULT func(HWND hWnd, UINT nHitTest, UINT message)
#define MSG_WM_SETCURSOR(func) \
    DM_MSG_ENTRY_(uMsg == WM_SETCURSOR, lResult = (LRESULT)func((HWND)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)))
// void func(int nHotKeyID, UINT uModifiers, UINT uVirtKey)
#define MSG_WM_HOTKEY(func) \
    DM_MSG_ENTRY_(uMsg == WM_HOTKEY, func((int)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)); lResult = 0)
// void func(UINT vk, LPARAM lKeyData)
#define MSG_WM_KEYDOWN(func) DM_MSG_ENTRY_(uMsg == WM_KEYDOWN, func((UINT)LOWORD(wParam), lParam); lResult = 0)
// void func(UINT nFlags, int x, int y), client coordinates
#define MSG_WM_MOUSEMOVE(func) \
    DM_MSG_ENTRY_(uMsg == WM_MOUSEMOVE, func((UINT)wParam, DM_MSG_X_(lParam), DM_MSG_Y_(lParam)); lResult = 0)
#define MSG_WM_LBUTTONDBLCLK(func) \
    DM_MSG_ENTRY_(uMsg == WM_LBUTTONDBLCLK, func((UINT)wParam, DM_MSG_X_(lParam), DM_MSG_Y_(lParam)); lResult = 0)
// LRESULT func(UINT nFlags, short zDelta, int x, int y), screen coordinates
#define MSG_WM_MOUSEWHEEL(func)                                                                   \
    DM_MSG_ENTRY_(uMsg == WM_MOUSEWHEEL, lResult = (LRESULT)func((UINT)LOWORD(wParam), (short)HIWORD(wParam), \
                                                                DM_MSG_X_(lParam), DM_MSG_Y_(lParam)))

// ---- control crackers ----

// int func(): 0 lets the control be created
#define DUI_MSG_WM_CREATE(func) DM_MSG_ENTRY_(uMsg == WM_CREATE, lResult = (LRESULT)func())
// void func()
#define DUI_MSG_WM_DESTROY(func) DM_MSG_ENTRY_(uMsg == WM_DESTROY, func(); lResult = 0)
#define DUI_MSG_WM_MOUSELEAVE(func) DM_MSG_ENTRY_(uMsg == WM_MOUSELEAVE, func(); lResult = 0)
// void func(UINT nType, SIZE size)
#define DUI_MSG_WM_SIZE(func)                                                                     \
    DM_MSG_ENTRY_(uMsg == WM_SIZE,                                                               \
                  func((UINT)wParam, ::SIZE{(LONG)DM_MSG_X_(lParam), (LONG)DM_MSG_Y_(lParam)}); lResult = 0)
// void func(BOOL bShow, int nStatus), nStatus 1 when an ancestor changed
#define DUI_MSG_WM_SHOWWINDOW(func) \
    DM_MSG_ENTRY_(uMsg == WM_SHOWWINDOW, func((BOOL)wParam, (int)lParam); lResult = 0)
// void func(BOOL bEnable, int nStatus), nStatus 1 when an ancestor changed
#define DUI_MSG_WM_ENABLE(func) DM_MSG_ENTRY_(uMsg == WM_ENABLE, func((BOOL)wParam, (int)lParam); lResult = 0)
// LRESULT func(const RECT* lpRcParent)
#define DUI_MSG_WM_WINDOWPOSCHANGED(func) \
    DM_MSG_ENTRY_(uMsg == WM_WINDOWPOSCHANGED, lResult = func(reinterpret_cast<const ::RECT*>(lParam)))
// void func(DUIWND hOldWnd), void func(DUIWND hNewWnd)
#define DUI_MSG_WM_SETFOCUS(func) DM_MSG_ENTRY_(uMsg == WM_SETFOCUS, func((::DM::DUIWND)wParam); lResult = 0)
#define DUI_MSG_WM_KILLFOCUS(func) DM_MSG_ENTRY_(uMsg == WM_KILLFOCUS, func((::DM::DUIWND)wParam); lResult = 0)
// void func(IDMCanvas*); BOOL func(IDMCanvas*) for the background
#define DM_MSG_CANVAS_ reinterpret_cast<::DM::IDMCanvas*>(wParam)
#define DUI_MSG_WM_PAINT(func) DM_MSG_ENTRY_(uMsg == WM_PAINT, func(DM_MSG_CANVAS_); lResult = 0)
#define DUI_MSG_WM_NCPAINT(func) DM_MSG_ENTRY_(uMsg == WM_NCPAINT, func(DM_MSG_CANVAS_); lResult = 0)
#define DUI_MSG_WM_ERASEBKGND(func) DM_MSG_ENTRY_(uMsg == WM_ERASEBKGND, lResult = (LRESULT)func(DM_MSG_CANVAS_))
// void func(UINT nFlags, POINT pt)
#define DUI_MSG_WM_MOUSEMOVE(func) DM_MSG_ENTRY_(uMsg == WM_MOUSEMOVE, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
#define DUI_MSG_WM_LBUTTONDOWN(func) \
    DM_MSG_ENTRY_(uMsg == WM_LBUTTONDOWN, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
#define DUI_MSG_WM_LBUTTONUP(func) DM_MSG_ENTRY_(uMsg == WM_LBUTTONUP, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
#define DUI_MSG_WM_LBUTTONDBLCLK(func) \
    DM_MSG_ENTRY_(uMsg == WM_LBUTTONDBLCLK, func((UINT)wParam, DM_MSG_POINT_); lResult = 0)
// void func(WPARAM wParam, POINT pt)
#define DUI_MSG_WM_MOUSEHOVER(func) DM_MSG_ENTRY_(uMsg == WM_MOUSEHOVER, func(wParam, DM_MSG_POINT_); lResult = 0)
// LRESULT func(UINT nFlags, short zDelta, POINT pt)
#define DUI_MSG_WM_MOUSEWHEEL(func)                                                               \
    DM_MSG_ENTRY_(uMsg == WM_MOUSEWHEEL,                                                         \
                  lResult = func((UINT)LOWORD(wParam), (short)HIWORD(wParam), DM_MSG_POINT_))
