// An object that the container ticks on its root's animation timer while it is listed
// (IDMContainer::AddTimeline / RemoveTimeline).
#pragma once

#include "DMDef.h"

namespace DM {

// The root control's timer that ticks the timelines while any is listed, and its period. A fade
// also advances at most once a period.
const UINT DUITIMER_TIMELINE = 2;
const UINT DUITIMELINE_PERIOD_MS = 10;

class IDMTimeline
{
public:
    virtual ~IDMTimeline() {}
    virtual int OnTimelineTick() = 0;
};

} // namespace DM
