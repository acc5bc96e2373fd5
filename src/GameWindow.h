#pragma once

#include <shobjidl.h>

#include "DMApp.h"
#include "DMHWnd.h"
#include "DMMsgLoop.h"
#include "DMMsgMap.h"
#include "DMStringT.h"
#include "IDMWebEvent.h"

namespace DM {
class IDUIWeb;
}

// The game window: the game page under a title bar of drawn buttons (refresh, clear cache,
// boss key, minimise, maximise and restore, close), shown maximised. F10 is a global boss key
// that hides and shows the window; F11, taken in the thread's loop, toggles full screen; a
// double click on the window's own surface maximises or restores it. Closing asks first.
//
// The browser element gets no event handler: the page's events and window.external calls
// reach no code of this window.
class GameWindow : public DM::DMHWnd, public DM::IDMWebEvent, public DM::IDMMessageFilter
{
public:
    // The boss key, registered for this window.
    static const int kBossKeyId = 0xBFFE;
    static const UINT kBossKeyModifiers = MOD_NOREPEAT;
    static const UINT kBossKeyVk = VK_F10;
    static const UINT kFullScreenVk = VK_F11;
    // What full screen takes from the styles: the caption and the sizing frame, and the four
    // kinds of edge.
    static const DWORD kFullScreenStyleMask = ~(DWORD)(WS_CAPTION | WS_THICKFRAME);
    static const DWORD kFullScreenExStyleMask =
        ~(DWORD)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    // The browser's place below the title bar, and over the whole window in full screen.
    static const wchar_t kBrowserPos[];
    static const wchar_t kFullScreenBrowserPos[];

    explicit GameWindow(const wchar_t* url);
    ~GameWindow() override;
    // What the base does, written where the complete type is known: GCC otherwise warns of a
    // delete through the reference-count base's address.
    void OnFinalRelease() override { delete this; }

    // Creates, initialises and shows the window and runs the thread's loop for it: 1 when the
    // window was created and its run ended, 0 when the layout gave no window (or an empty one).
    int Run(DM::DMApp* app);

    BEGIN_MSG_MAP(GameWindow)
        MSG_WM_INITDIALOG(OnInitDialog)
        MSG_WM_HOTKEY(OnHotKey)
        MSG_WM_DESTROY(OnDestroyMsg)
        MSG_WM_LBUTTONDBLCLK(OnLButtonDblClk)
        MSG_WM_SIZE(OnSizeMsg)
        CHAIN_MSG_MAP(DM::DMHWnd)
    END_MSG_MAP()

    // The boss key, the filter, the two swapping buttons, the icons and the first page: 1 when
    // the page was requested.
    int OnInitDialog();
    // The filter leaves and the boss key is released; the host's own handling follows.
    void OnDestroy();
    // Commands of the title-bar buttons; everything else goes to the host.
    int OnEvent(DM::DMEventArgs* pEvt) override;
    // F11 without Ctrl, Alt or Shift: key-down toggles full screen; both key-down and key-up
    // are taken, so no window sees them.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Between the window's own rectangle and styles and the whole monitor. Always 0.
    int ToggleFullScreen();

    bool IsHotKeyRegistered() const { return m_hotKeyRegistered != 0; }
    bool IsFullScreen() const { return m_fullScreen != 0; }
    const DM::DMString& GetUrl() const { return m_strUrl; }

private:
    // The boss key; other hot keys are not handled.
    void OnHotKey(int nHotKeyID, UINT uModifiers, UINT uVirtKey);
    // OnDestroy, then the host's handling.
    void OnDestroyMsg();
    void OnLButtonDblClk(UINT nFlags, int x, int y);
    // Swaps the maximise and restore buttons, then the host's handling.
    void OnSizeMsg(UINT nType, int cx, int cy);

    // Shows a hidden window, hides a visible one.
    void ToggleVisible();
    // A system command posted to the window, then the window made active.
    void PostSysCommand(WPARAM command, bool bActivate);
    void ConfirmClose();
    // The named control of the tree, without the panels' search.
    DM::DUIWindow* FindNamed(const wchar_t* name) { return FindChildByName(name, false); }
    DM::IDUIWeb* FindBrowser();
    // Tells the taskbar about the full-screen state, once it has a taskbar list.
    void NotifyTaskbar();

    DM::DMString m_strUrl;
    int m_hotKeyRegistered;
    int m_fullScreen;
    DM::DUIWindow* m_pBtnMax;       // borrowed from the tree
    DM::DUIWindow* m_pBtnRestore;   // borrowed from the tree
    LONG m_savedStyle;
    LONG m_savedExStyle;
    RECT m_savedRect;
    ITaskbarList2* m_pTaskbar;      // one reference
};
