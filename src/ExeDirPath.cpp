/*
 * Joins a file name to the running executable's directory, giving an empty string when joining
 * fails.
 */
#include "ExeDirPath.h"

#include <shlwapi.h>

DM::DMString ExeDirPath(const wchar_t* fileName)
{
    wchar_t buffer[MAX_PATH] = {0};
    GetModuleFileNameW(NULL, buffer, MAX_PATH);
    PathRemoveFileSpecW(buffer);
    if (!PathAppendW(buffer, fileName))
        return DM::DMString();
    return DM::DMString(buffer);
}
