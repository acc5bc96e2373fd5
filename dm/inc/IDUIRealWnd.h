// The base of the controls that own a real Win32 window kept over their rectangle: it creates
// the window when the control is created, destroys it with the control, shows and hides it
// with the control, moves it when the control's size changes and when the host window moves.
// The control is listed in the window pool's real-window list while its window exists; the
// host walks that list on WM_MOVE.
//
// What the window is (a child of the host or an owned popup) and how coordinates convert is
// the derived class's: each of the five operations either does the work itself and answers
// DM_ECODE_OK, or answers another code to let the base do the default.
#pragma once

#include "DUIWindow.h"

namespace DM {

class IDUIRealWnd : public DUIWindow
{
public:
    IDUIRealWnd();
    ~IDUIRealWnd() override;

    // The real window shows the content: the control paints nothing of its own.
    BEGIN_DUI_MSG_MAP(IDUIRealWnd)
        DUI_MSG_WM_CREATE(OnCreate)
        MESSAGE_RESULT(WM_PAINT, 0)
        DUI_MSG_WM_DESTROY(OnDestroy)
        DUI_MSG_WM_SIZE(OnSize)
        DUI_MSG_WM_SHOWWINDOW(OnShowWindow)
        CHAIN_DUI_MSG_MAP(DUIWindow)
    END_DUI_MSG_MAP()

    // The real window for the host window (its class name given), or null to make the
    // control's creation fail.
    virtual HWND CreateRealWnd(const wchar_t* lpszHostClassName, HWND hHost) = 0;
    // Not DM_ECODE_OK: the base destroys the real window.
    virtual int DestroyRealWnd() = 0;
    // Not DM_ECODE_OK: the base shows or hides the real window with the control and repositions it.
    virtual int ShowRealWnd(BOOL bShow, int nStatus) = 0;
    // DM_ECODE_OK: the base repositions the real window after a move of the host.
    virtual int OnHostMoved() = 0;
    // lpRect is the control's client rectangle in host client coordinates. Not DM_ECODE_OK:
    // the base moves the real window there, unconverted.
    virtual int MoveRealWnd(const RECT* lpRect) = 0;

    // Called by the host window on WM_MOVE.
    void FollowHostMove();
    // Repositions a visible real window.
    void SyncRealWndPos();

    // Null while no real window exists.
    HWND GetRealHwnd() const { return m_hRealWnd; }

protected:
    int OnCreate();
    void OnDestroy();
    void OnSize(UINT nType, SIZE size) override;
    void OnShowWindow(BOOL bShow, int nStatus);
    bool IsRealWndAlive() const { return m_hRealWnd && ::IsWindow(m_hRealWnd); }
    // Over the control's client rectangle: MoveRealWnd, or SetWindowPos with uFlags.
    void PlaceRealWnd(UINT uFlags);

    HWND m_hRealWnd;
};

} // namespace DM
