// Small helpers for the tests of the foundation: strings, XML nodes, the test executable's
// directory, and ZIP skin packs loaded as the application's resources.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

#include "DMApp.h"
#include "DMResZipImpl.h"
#include "DMStringT.h"
#include "DMXmlDocument.h"
#include "IDMReg.h"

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

// What a ZIP pack loads: an archive file (the parameter keeps the pointer), or a "ZIP"
// resource of a module.
inline DM::DMZipPackParam ZipFileParam(const wchar_t* path, const char* password = nullptr)
{
    DM::DMZipPackParam param = {};
    param.bFromResource = false;
    param.password = password;
    param.fileName = path;
    return param;
}

inline DM::DMZipPackParam ZipResourceParam(HINSTANCE module, int id)
{
    DM::DMZipPackParam param = {};
    param.bFromResource = true;
    param.hInst = module;
    param.resName = MAKEINTRESOURCEW(id);
    param.resType = L"ZIP";
    return param;
}

// Registers the pack class Pack and loads param through it, which makes it the application's
// default resource object.
template <class Pack = DM::DMResZipImpl>
void LoadZipPack(DM::DMApp* app, const DM::DMZipPackParam& param)
{
    DM::DMRegHelperT<Pack> reg;
    ASSERT_EQ(DM::DM_ECODE_OK, app->Register(reg, true));
    ASSERT_EQ(DM::DM_ECODE_OK,
              app->LoadResourcePack(reinterpret_cast<WPARAM>(&param), 0, Pack::GetClassNameStatic()));
}

} // namespace testutil
