// The placement service (registry type 5): every control owns one layout object, which holds
// the control's position attributes and computes its window rectangle inside its parent.
// Rectangles are in host-client coordinates. Two coordinate values are markers, never real
// positions: POS_INIT (not placed yet) and POS_WAIT (depends on a sibling not placed yet).
#pragma once

#include "DMBase.h"

namespace DM {

class DUIWindow;

enum : LONG {
    POS_INIT = 0x11000000,
    POS_WAIT = 0x12000000,
};

class IDMLayout : public DMBase
{
public:
    // The control this object positions (borrowed). Answers 0.
    virtual int SetOwner(DUIWindow* pOwner) = 0;
    // The owner's rectangle inside lpRcParent (null: the owner's parent's child-layout
    // rectangle): 0 placed, 1 not placed (waiting, or no parent to measure against).
    virtual int CalcPosRect(const RECT* lpRcParent, RECT* lpRcOut) = 0;
    // Places every child of the owner: 0 all placed, 1 some could not be placed.
    virtual int UpdateChildLayout() = 0;
};

} // namespace DM
