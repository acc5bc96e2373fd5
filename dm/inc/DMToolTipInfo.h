// What a control hands its host's tooltip: filled by the control from its "tip..." attributes
// when the mouse is over it.
#pragma once

#include "DMDef.h"
#include "DMStringT.h"

namespace DM {

// A tip's delay before it shows and its span on screen, unless the control says otherwise
// ("tipdelay", "tipspan").
const int DUITIP_DEFAULT_DELAY_MS = 500;
const int DUITIP_DEFAULT_SPAN_MS = 5000;
// "tipflags" unless the control gives its own; the tooltip does not read them.
const RECT DUITIP_DEFAULT_FLAGS = {-1, 0, 0, 0};

struct DMToolTipInfo
{
    DMToolTipInfo()
        : hDUIWnd(0), iDelay(0), iSpan(0), rcTarget(), rcFlags(), rcScreenTarget()
    {
    }

    DWORD hDUIWnd;          // the control's DUI handle
    int iDelay;             // "tipdelay", ms before the tip shows
    int iSpan;              // "tipspan", ms the tip stays
    RECT rcTarget;          // the control's window rectangle, host client coordinates
    DMString strTip;        // "tiptext", translated
    DMString strXmlId;      // "tipxmlid"
    RECT rcFlags;           // "tipflags"
    RECT rcScreenTarget;    // rcTarget in screen coordinates; unfilled without a container
};

} // namespace DM
