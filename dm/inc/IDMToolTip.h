// The tooltip service (registry type 12): one per host window. The host hands it the hovered
// control's tip on every mouse message and adds it to its thread's message loop, where the
// tooltip watches the thread's mouse messages without ever consuming one.
#pragma once

#include "DMBase.h"
#include "DMMsgLoop.h"
#include "DMToolTipInfo.h"

namespace DM {

class IDMToolTip : public DMBase, public IDMMessageFilter
{
public:
    // 1 for a null record, an empty text or a popup window that cannot be made; else 0.
    virtual int UpdateTip(DMToolTipInfo* pInfo) = 0;
    // Hides the tip and forgets its area and text. 1 when there is no popup window yet.
    virtual int Hide() = 0;
    // Hides the tip and destroys the popup window. 0.
    virtual int DestroyTip() = 0;
    // Shows, arms or hides the tip for one message of the thread. 0.
    virtual int RelayEvent(MSG* pMsg) = 0;
};

} // namespace DM
