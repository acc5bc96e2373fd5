// What an animation asks of the window it plays on: the control it draws over, and the three
// moments of its run. The host window is one; it plays no animation of its own, so it answers
// the moments with DM_ECODE_NOTIMPL.
#pragma once

#include "DMDef.h"

namespace DM {

class DUIWindow;

class IDMAnimateOwner
{
public:
    // The control the animation draws over, borrowed.
    virtual DUIWindow* GetOwnerWindow() = 0;
    // The animation starts, shows its next frame, ends; wParam and lParam are the animation's.
    virtual int OnAnimateStart(WPARAM wParam, LPARAM lParam) = 0;
    virtual int OnAnimateFrame(WPARAM wParam, LPARAM lParam) = 0;
    virtual int OnAnimateEnd(WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~IDMAnimateOwner() {}
};

} // namespace DM
