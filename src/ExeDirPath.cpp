#include "ExeDirPath.h"

#include "DMFunctions.h"

#include <string.h>

namespace {

const wchar_t kExtendedPrefix[] = L"\\\\?\\";
const wchar_t kExtendedUncPrefix[] = L"\\\\?\\UNC\\";
const wchar_t kUncPrefix[] = L"\\\\";

bool StartsWith(const DM::DMString& text, const wchar_t* prefix)
{
    return wcsncmp(text, prefix, wcslen(prefix)) == 0;
}

} // namespace

DM::DMString ExtendedLengthPath(const DM::DMString& path)
{
    if (StartsWith(path, kExtendedPrefix))
        return path;
    const int uncLength = (int)wcslen(kUncPrefix);
    if (StartsWith(path, kUncPrefix))
        return kExtendedUncPrefix + path.Mid(uncLength, path.GetLength() - uncLength);
    return kExtendedPrefix + path;
}

DM::DMString ExeDirPath(const wchar_t* fileName)
{
    if (!fileName)
        return DM::DMString();
    // The directory is cut from the name itself: the shell's path helpers stop at MAX_PATH.
    DM::DMString exe = DM::GetModulePath(NULL);
    int slash = exe.ReverseFind(L'\\');
    if (slash < 0)
        return DM::DMString();
    DM::DMString path = exe.Left(slash + 1) + fileName;
    if (path.GetLength() >= MAX_PATH)
        path = ExtendedLengthPath(path);
    if (path.GetLength() > DM::kMaxLongPath)
        return DM::DMString();
    return path;
}
