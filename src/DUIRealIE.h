#pragma once

#include "DMBase.h"

// The browser element of translucent hosts (tag "realie"), kept in an owned opaque popup.
// Waiting for the control tree and the web element: the class can be registered and made,
// and does nothing yet.
class DUIRealIE : public DM::DMBase
{
    DMDECLARE_CLASS_NAME(DUIRealIE, DM::DMBase, L"realie", L"window", DM::REGTYPE_WINDOW)
};
