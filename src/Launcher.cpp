#include "DMDef.h"
