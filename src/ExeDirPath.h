#pragma once

#include "DMStringT.h"

// The full path of fileName in the executable's directory, however deep that lies: a path of
// MAX_PATH characters or more takes the extended-length form, which the file functions open
// beyond MAX_PATH. Empty when the executable's name cannot be read or the path would be longer
// than any Windows can name.
DM::DMString ExeDirPath(const wchar_t* fileName);

// path in the extended-length form ("\\?\C:\..." or "\\?\UNC\server\share\..."); a path
// already in that form stays as it is.
DM::DMString ExtendedLengthPath(const DM::DMString& path);
