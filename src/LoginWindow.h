#pragma once

#include "DMApp.h"
#include "DMStringT.h"

// The login window: shows the start page and captures the game entry.
// Waiting for the host windows and the web element: it cannot create its window yet, so its
// run answers 0.
class LoginWindow : public DM::DMRefNum
{
public:
    LoginWindow(const wchar_t* startUrl, const wchar_t* prefix);

    // 1 when the window was created and its run ended normally, 0 otherwise.
    int Run(DM::DMApp* app);

    bool IsClosedByUser() const { return m_bClosedByUser; }
    const DM::DMString& GetGameUrl() const { return m_strGameUrl; }

private:
    DM::DMString m_strStartUrl;
    DM::DMString m_strPrefix;
    DM::DMString m_strGameUrl;   // the captured game entry
    bool m_bClosedByUser = false;
};
