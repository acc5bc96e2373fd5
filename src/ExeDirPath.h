#pragma once

#include "DMStringT.h"

// The full path of fileName in the executable's directory; empty when it does not fit.
DM::DMString ExeDirPath(const wchar_t* fileName);
