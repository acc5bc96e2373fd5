#pragma once

#include "DMApp.h"
#include "DMStringT.h"
#include "LauncherResources.h"

// Runs the login window and then the game window on the application's thread loop.
class Launcher
{
public:
    explicit Launcher(DM::DMApp* app);

    int RunLogin(const wchar_t* startUrl);
    int RunGame(const wchar_t* url);

private:
    DM::DMApp* m_app;       // borrowed
    DM::DMString m_prefix;  // string IDS_ENTRY_PREFIX, the game-entry prefix
};

// Chooses between the login window and the game window; nonzero when a window ran to its
// normal end.
int AppMain(HINSTANCE hInstance, DM::DMApp* app, const wchar_t* cmdLine);

// A copy of string resource id of module, empty when it is missing or empty.
DM::DMString LoadResString(HINSTANCE module, UINT id);
