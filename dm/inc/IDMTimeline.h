// An object that the container ticks on its root's animation timer while it is listed
// (IDMContainer::AddTimeline / RemoveTimeline).
#pragma once

#include "DMDef.h"

namespace DM {

class IDMTimeline
{
public:
    virtual ~IDMTimeline() {}
    virtual int OnTimelineTick() = 0;
};

} // namespace DM
