// A host window run modally: DoModal disables the owner, runs a nested loop on the thread's
// loop object and answers how the dialog ended. The controls with id IDOK and IDCANCEL are OK
// and Cancel (clicks, Enter and Esc); WM_CLOSE is Cancel.
#pragma once

#include "DMHWnd.h"

namespace DM {

class DMHDialog : public DMHWnd
{
    DMDECLARE_CLASS_NAME(DMHDialog, DMHWnd, L"hdialog", L"hwnd", REGTYPE_WINDOW)
public:
    // DoModal's answers beside IDOK and IDCANCEL.
    enum {
        kNoResult = -1,   // the nested loop ended otherwise; a WM_QUIT is then posted again so
                          // the enclosing loop ends too
        kNoWindow = 0,    // no window was created
    };

    DMHDialog();

    // IDOK, IDCANCEL, kNoResult or kNoWindow. A non-empty rc sets the size; the dialog is
    // centred over its owner.
    virtual int DoModal(const wchar_t* lpszLayout, HWND hWndOwner = nullptr, bool bShadow = false,
                        RECT rc = RECT{0, 0, 0, 0});
    // Set the result and end the innermost loop (the WM_QUIT goes to the dialog's queue).
    // DM_ECODE_OK.
    virtual int OnOK();
    virtual int OnCancel();

    // Commands from the controls with id IDOK and IDCANCEL; the rest go to the host.
    int OnEvent(DMEventArgs* pEvt) override;

    // A key the tree did not use goes on to the host's map; notifications of child windows go
    // back to them.
    BEGIN_MSG_MAP(DMHDialog)
        MSG_WM_KEYDOWN(OnKeyDown)
        MSG_WM_CLOSE(OnCancel)
        CHAIN_MSG_MAP(DMHWnd)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    int GetResult() const { return m_nResult; }

protected:
    // The tree sees the key first; the flag stays as it left it. Enter and Esc it did not use
    // press the control with id IDOK or IDCANCEL.
    void OnKeyDown(UINT vk, LPARAM lParam);

    int m_nResult;
};

} // namespace DM
