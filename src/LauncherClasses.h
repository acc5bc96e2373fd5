#pragma once

#include "DMApp.h"

// Registers the classes the launcher adds to the toolkit's own: the ZIP resource provider and
// the real-window browser element, neither replacing a class of the same name. 0 when both
// are registered, else the registry's answer.
int RegisterLauncherClasses(DM::DMApp& app);
