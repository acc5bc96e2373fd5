#pragma once

#include "DMHWnd.h"

// Creates host's window (hidden, at no size until the layout gives one) from the pack's
// layout: the window, or null when none can be made or the layout gave it no controls. A
// missing layout, or one that does not parse, still makes a window with an empty tree, which
// would show blank and without a close button: that window is destroyed again.
HWND CreateFromLayout(DM::DMHWnd* host, const wchar_t* layout, bool bShadow);
