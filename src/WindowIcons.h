#pragma once

#include <windows.h>

#include "LauncherResources.h"

// The sizes at which the launcher's windows take it: the big one for task switching, the
// small one for the taskbar and title.
const int kBigIconSize = 128;
const int kSmallIconSize = 32;

// Loads icon IDI_LAUNCHER of the executable at both sizes and sets them on hWnd.
void SetWindowIcons(HWND hWnd);
