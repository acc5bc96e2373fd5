#pragma once

#include "DMApp.h"
#include "DMStringT.h"

// The game window: shows the game page with its title-bar commands.
// Waiting for the host windows and the web element: it cannot create its window yet, so its
// run answers 0.
class GameWindow : public DM::DMRefNum
{
public:
    explicit GameWindow(const wchar_t* url);

    // 1 when the window was created and its run ended normally, 0 otherwise.
    int Run(DM::DMApp* app);

private:
    DM::DMString m_strUrl;
};
