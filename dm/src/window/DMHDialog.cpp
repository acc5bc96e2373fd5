// Modal dialog: the owner disabled around a nested run, OK and Cancel from the controls with
// id IDOK and IDCANCEL, Enter and Esc pressing them, WM_CLOSE as Cancel.
#include "DMHDialog.h"

#include "DMApp.h"
#include "DMEventArgs.h"

namespace DM {

DMHDialog::DMHDialog() : m_nResult(kNoResult) {}

int DMHDialog::DoModal(const wchar_t* lpszLayout, HWND hWndOwner, bool bShadow, RECT rc)
{
    if (!hWndOwner)
        hWndOwner = ::GetActiveWindow();
    bool bDisabledOwner = false;
    if (hWndOwner && hWndOwner != ::GetDesktopWindow() && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        bDisabledOwner = true;
    }

    if (!Create(lpszLayout, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hWndOwner, bShadow)) {
        if (bDisabledOwner)
            ::EnableWindow(hWndOwner, TRUE);
        return kNoWindow;
    }

    RECT rcClient = {0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &rcClient);
    if (!::IsRectEmpty(&rcClient))
        CenterWindow(nullptr);
    ::SendMessageW(m_hWnd, WM_INITDIALOG, (WPARAM)m_hWnd, 0);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);

    DMApp* app = DMApp::getSingletonPtr();
    if (app)
        app->Run(m_hWnd, true);

    // The run ended for someone else's WM_QUIT (or the window went away): pass it on outward.
    if (m_nResult == kNoResult)
        ::PostQuitMessage(DMRUN_QUIT_CODE);
    if (bDisabledOwner)
        ::EnableWindow(hWndOwner, TRUE);
    return m_nResult;
}

int DMHDialog::OnOK()
{
    m_nResult = IDOK;
    ::PostMessageW(m_hWnd, WM_QUIT, 0, 0);
    return DM_ECODE_OK;
}

int DMHDialog::OnCancel()
{
    m_nResult = IDCANCEL;
    ::PostMessageW(m_hWnd, WM_QUIT, 0, 0);
    return DM_ECODE_OK;
}

int DMHDialog::OnEvent(DMEventArgs* pEvt)
{
    if (pEvt && pEvt->GetEventId() == DMEVT_CMD && pEvt->m_pSender) {
        int id = pEvt->m_pSender->GetId();
        if (id == IDOK)
            return OnOK();
        if (id == IDCANCEL)
            return OnCancel();
    }
    return DMHWnd::OnEvent(pEvt);
}

void DMHDialog::OnKeyDown(UINT vk, LPARAM lParam)
{
    OnKeyMessage(WM_KEYDOWN, vk, lParam);
    if (IsMsgHandled() || (vk != VK_ESCAPE && vk != VK_RETURN))
        return;
    // As a click on the control would: its command leaves the tree and reaches OnEvent.
    DUIWindow* pCtrl = FindChildById(vk == VK_ESCAPE ? IDCANCEL : IDOK);
    if (pCtrl) {
        DMEventCmdArgs evt(pCtrl);
        pCtrl->FireEvent(&evt);
    }
}

} // namespace DM
