/*
 * Runs the game page in a window with a drawn title bar and steers that window from several
 * inputs. Run creates the window, sends WM_INITDIALOG itself and enters the thread's loop;
 * OnInitDialog registers the hot key and the message filter, which OnDestroy takes back. Button
 * commands arrive through OnEvent, F11 through PreTranslateMessage and F10 as WM_HOTKEY. The
 * full-screen state is m_fullScreen together with the saved styles and rectangle, which let
 * ToggleFullScreen return to what it found.
 */
#include "GameWindow.h"

#include <exdisp.h>

#include "CreateFromLayout.h"
#include "DMEventArgs.h"
#include "DMHDialog.h"
#include "DMLayoutImpl.h"
#include "DMSmartPtrT.h"
#include "ShellOpen.h"
#include "WebElement.h"
#include "WindowIcons.h"

using namespace DM;

namespace {

const wchar_t kLayout[] = L"dui_gamewnd";
const wchar_t kPopupLayout[] = L"dui_popup";

// The refresh of the title bar's button: completely, from the server.
const int kRefreshLevel = REFRESH_COMPLETELY;

// The clear-cache button starts the system's Internet-options cache clearing twice, with the
// two sets of what to clear.
const wchar_t kClearCacheProgram[] = L"RunDll32.exe";
const wchar_t* const kClearCacheCommands[] = {
    L"InetCpl.cpl,ClearMyTracksByProcess 2559",
    L"InetCpl.cpl,ClearMyTracksByProcess 4351",
};

const wchar_t kHotKeyFailedTip[] = L"热键注册失败";

// SWP_FRAMECHANGED makes Windows recompute the frame, which SetWindowLongW alone does not do after
// a style change.
const UINT kFullScreenPosFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

bool KeyIsDown(int vk)
{
    // A pressed key sets the high bit of the SHORT, which makes it negative; the toggle bit alone
    // gives 1 and does not count.
    return ::GetKeyState(vk) < 0;
}

bool SenderIs(DMEventArgs* pEvt, const wchar_t* name)
{
    return 0 == _wcsicmp(pEvt->m_szNameFrom, name);
}

} // namespace

const wchar_t GameWindow::kBrowserPos[] = L"0,30,-0,-0";
const wchar_t GameWindow::kFullScreenBrowserPos[] = L"0,0,-0,-0";

GameWindow::GameWindow(const wchar_t* url)
    : m_strUrl(url), m_hotKeyRegistered(0), m_fullScreen(0), m_pBtnMax(nullptr), m_pBtnRestore(nullptr),
      m_savedStyle(0), m_savedExStyle(0), m_savedRect{0, 0, 0, 0}, m_pTaskbar(nullptr)
{
}

GameWindow::~GameWindow()
{
    if (m_pTaskbar)
        m_pTaskbar->Release();
}

int GameWindow::Run(DMApp* app)
{
    if (!app || !CreateFromLayout(this, kLayout, true))
        return 0;
    // Sent, not posted, so OnInitDialog has finished before the window is shown and the loop
    // starts.
    SendMessage(WM_INITDIALOG, 0, 0);
    // Centred before it is maximised, so a later restore brings the window back to the middle.
    CenterWindow(nullptr);
    ::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
    return app->Run(m_hWnd, false) == DM_ECODE_OK ? 1 : 0;
}

int GameWindow::OnInitDialog()
{
    // kBossKeyModifiers is MOD_NOREPEAT: a held key gives one WM_HOTKEY, so the window does not
    // flip between hidden and shown.
    m_hotKeyRegistered = ::RegisterHotKey(m_hWnd, kBossKeyId, kBossKeyModifiers, kBossKeyVk) ? 1 : 0;
    if (!m_hotKeyRegistered) {
        // F10 belongs to another program: say so where the user looks for the boss key.
        if (DUIWindow* boss = FindNamed(L"btn_bosskey")) {
            boss->EnableWindow(false, false);
            boss->SetAttribute(DUIWindowAttr::STRING_tiptext, kHotKeyFailedTip, false);
        }
    }
    if (DMApp* app = DMApp::getSingletonPtr())
        app->AddMessageFilter(this);
    // Until both buttons are known, OnSizeMsg and OnLButtonDblClk leave them alone, which covers
    // WM_SIZE messages that arrive before this point.
    m_pBtnMax = FindNamed(L"btn_max");
    m_pBtnRestore = FindNamed(L"btn_restore");
    SetWindowIcons(m_hWnd);

    IDUIWeb* web = FindBrowser();
    if (!web)
        return 0;
    HRESULT hr = web->OpenUrl(m_strUrl, 0, nullptr, nullptr, nullptr, 0);
    return SUCCEEDED(hr) ? 1 : 0;
}

void GameWindow::OnDestroy()
{
    if (DMApp* app = DMApp::getSingletonPtr())
        app->RemoveMessageFilter(this);
    // The flag limits the release to a key this window registered, and clearing it lets a second
    // call skip the release.
    if (m_hotKeyRegistered) {
        ::UnregisterHotKey(m_hWnd, kBossKeyId);
        m_hotKeyRegistered = 0;
    }
}

void GameWindow::OnHotKey(int nHotKeyID, UINT, UINT)
{
    if (nHotKeyID != kBossKeyId) {
        SetMsgHandled(FALSE);
        return;
    }
    ToggleVisible();
}

void GameWindow::OnDestroyMsg()
{
    OnDestroy();
    SetMsgHandled(FALSE);
}

void GameWindow::OnLButtonDblClk(UINT, int, int)
{
    // Taken here, also over a title-bar button: the controls never see a double click.
    if (m_pBtnMax && m_pBtnRestore) {
        // The button on show tells the window's state. When both or neither are visible, the
        // double click does nothing.
        bool bMaxShown = m_pBtnMax->IsVisible(false);
        bool bRestoreShown = m_pBtnRestore->IsVisible(false);
        if (bMaxShown && !bRestoreShown)
            PostSysCommand(SC_MAXIMIZE, true);
        else if (!bMaxShown && bRestoreShown)
            PostSysCommand(SC_RESTORE, true);
    }
}

void GameWindow::OnSizeMsg(UINT nType, int, int)
{
    // Set before the early return, so the base gets WM_SIZE even while the buttons are unknown.
    SetMsgHandled(FALSE);
    if (!m_pBtnMax || !m_pBtnRestore)
        return;
    // Other types, such as SIZE_MINIMIZED, leave the buttons as they are, so they still fit the
    // state the window comes back to.
    if (nType == SIZE_RESTORED) {
        m_pBtnMax->SetVisible(true, false);
        m_pBtnRestore->SetVisible(false, false);
    } else if (nType == SIZE_MAXIMIZED) {
        m_pBtnMax->SetVisible(false, false);
        m_pBtnRestore->SetVisible(true, false);
    }
}

int GameWindow::OnEvent(DMEventArgs* pEvt)
{
    if (!pEvt || pEvt->GetEventId() != DMEVT_CMD || !pEvt->m_szNameFrom || !pEvt->m_szNameFrom[0])
        return DMHWnd::OnEvent(pEvt);

    if (SenderIs(pEvt, L"btn_min")) {
        // No activation here, unlike restore and maximise: the window is about to leave the
        // foreground.
        PostSysCommand(SC_MINIMIZE, false);
    } else if (SenderIs(pEvt, L"btn_close")) {
        ConfirmClose();
    } else if (SenderIs(pEvt, L"btn_restore")) {
        PostSysCommand(SC_RESTORE, true);
    } else if (SenderIs(pEvt, L"btn_max")) {
        PostSysCommand(SC_MAXIMIZE, true);
    } else if (SenderIs(pEvt, L"btn_refresh")) {
        if (IDUIWeb* web = FindBrowser())
            web->RefreshLevel(kRefreshLevel);
    } else if (SenderIs(pEvt, L"btn_clear_cache")) {
        for (const wchar_t* command : kClearCacheCommands)
            ShellOpen(kClearCacheProgram, command, nullptr, nullptr);
    } else if (SenderIs(pEvt, L"btn_bosskey")) {
        ToggleVisible();
    } else {
        return DMHWnd::OnEvent(pEvt);
    }
    return DM_ECODE_OK;
}

BOOL GameWindow::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    // The filter runs before messages are dispatched, so F11 works while the page has the focus.
    // FALSE lets a message go on to its window.
    if ((pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP) || pMsg->wParam != kFullScreenVk)
        return FALSE;
    if (KeyIsDown(VK_CONTROL) || KeyIsDown(VK_MENU) || KeyIsDown(VK_SHIFT))
        return FALSE;
    // Every key-down toggles, a held key's repetitions included.
    if (pMsg->message == WM_KEYDOWN)
        ToggleFullScreen();
    return TRUE;
}

int GameWindow::ToggleFullScreen()
{
    // Saved only on the way in; on the way out the window has its full-screen values, which would
    // overwrite the ones to restore.
    if (!m_fullScreen) {
        m_savedStyle = ::GetWindowLongW(m_hWnd, GWL_STYLE);
        m_savedExStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
        ::GetWindowRect(m_hWnd, &m_savedRect);
    }
    // Flips 0 and 1 before the branches, so the code below, NotifyTaskbar included, reads the new
    // state.
    m_fullScreen = 1 - m_fullScreen;
    DUIWindow* browser = FindNamed(kBrowserName);

    if (m_fullScreen) {
        ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)((DWORD)m_savedStyle & kFullScreenStyleMask));
        ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, (LONG)((DWORD)m_savedExStyle & kFullScreenExStyleMask));
        // The whole monitor, the taskbar's place included.
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        // Size is the difference of the edges: a second monitor from 1920,0 to 3840,1080 gives
        // position 1920,0 and size 1920 by 1080.
        const RECT& rc = mi.rcMonitor;
        ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, kFullScreenPosFlags);
        if (browser)
            browser->SetAttribute(DMLayoutImplAttr::POS_pos, kFullScreenBrowserPos, false);
        SetAttribute(DMHWndAttr::bool_bresize, L"0", false);
    } else {
        ::SetWindowLongW(m_hWnd, GWL_STYLE, m_savedStyle);
        ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, m_savedExStyle);
        const RECT& rc = m_savedRect;
        ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, kFullScreenPosFlags);
        if (browser)
            browser->SetAttribute(DMLayoutImplAttr::POS_pos, kBrowserPos, false);
        SetAttribute(DMHWndAttr::bool_bresize, L"1", false);
    }
    NotifyTaskbar();
    return DM_ECODE_OK;
}

void GameWindow::NotifyTaskbar()
{
    if (!m_pTaskbar) {
        // The new reference stays in a local until HrInit succeeds, so m_pTaskbar is either null
        // or initialised.
        ITaskbarList2* taskbar = nullptr;
        if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList2,
                                         reinterpret_cast<void**>(&taskbar)))
            && taskbar) {
            // A list that does not initialise is dropped; the next change tries again.
            if (SUCCEEDED(taskbar->HrInit()))
                m_pTaskbar = taskbar;
            else
                taskbar->Release();
        }
    }
    // Full screen works without the taskbar knowing.
    if (m_pTaskbar)
        m_pTaskbar->MarkFullscreenWindow(m_hWnd, m_fullScreen ? TRUE : FALSE);
}

// A hidden window still receives WM_HOTKEY, so F10 brings it back. Without that key OnInitDialog
// disables the boss-key button, which would otherwise hide the window with no key to return it.
void GameWindow::ToggleVisible()
{
    ::ShowWindow(m_hWnd, ::IsWindowVisible(m_hWnd) ? SW_HIDE : SW_SHOW);
}

void GameWindow::PostSysCommand(WPARAM command, bool bActivate)
{
    // Posted, so the command runs after the current event handler has returned.
    PostMessage(WM_SYSCOMMAND, command, 0);
    if (bActivate)
        SetActiveWindow();
}

void GameWindow::ConfirmClose()
{
    // The popup disables this window for its run and runs the thread's loop nested.
    DMSmartPtrT<DMHDialog> popup(new DMHDialog);
    // Answers other than IDOK leave the window open.
    if (popup->DoModal(kPopupLayout, m_hWnd, true, RECT{0, 0, 0, 0}) == IDOK)
        PostMessage(WM_CLOSE, 0, 0);
}

IDUIWeb* GameWindow::FindBrowser()
{
    return FindWebElement(this);
}
