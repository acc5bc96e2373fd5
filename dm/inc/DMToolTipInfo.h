// What a control hands its host's tooltip: filled by the control from its "tip..." attributes
// when the mouse is over it.
#pragma once

#include "DMDef.h"
#include "DMStringT.h"

namespace DM {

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
