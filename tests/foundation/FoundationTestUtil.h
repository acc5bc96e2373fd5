// Small helpers shared by the foundation tests.
#pragma once

#include <string>
#include <windows.h>

#include "DMStringT.h"
#include "DMXmlDocument.h"

namespace testutil {

inline std::wstring Str(const DM::DMString& s)
{
    return std::wstring(static_cast<const wchar_t*>(s), s.GetLength());
}

// The test executable's directory, with its trailing backslash.
inline std::wstring ExeDir()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash)
        slash[1] = 0;
    return path;
}

// Attribute names of a node in document order, joined by ','.
inline std::wstring AttrNames(const DM::DMXmlNode& node)
{
    std::wstring out;
    for (DM::DMXmlAttribute a = node.FirstAttribute(); a.IsValid(); a = a.NextAttribute()) {
        if (!out.empty())
            out += L',';
        out += a.GetName();
    }
    return out;
}

} // namespace testutil
