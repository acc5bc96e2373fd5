// Small helpers for the tests of the foundation: strings, XML nodes, the test executable's
// directory, ZIP skin packs loaded as the application's resources, and a resource pack held in
// memory.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>
#include <windows.h>

#include "DMApp.h"
#include "DMResZipImpl.h"
#include "DMStringT.h"
#include "DMXmlDocument.h"
#include "IDMReg.h"
#include "IDMRes.h"
#include "TestText.h"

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

// A resource pack of the test's own: items kept as UTF-8 text under "type:name".
class MemRes : public DM::IDMRes
{
    DMDECLARE_CLASS_NAME(MemRes, DM::IDMRes, L"MemRes", L"IDMRes", DM::REGTYPE_RES)
public:
    static std::map<std::wstring, std::string>& Items()
    {
        static std::map<std::wstring, std::string> items;
        return items;
    }
    // Every item asked for, in order, "type|name".
    static std::vector<std::wstring>& Asked()
    {
        static std::vector<std::wstring> asked;
        return asked;
    }
    static void Put(const std::wstring& type, const std::wstring& name, const std::wstring& xml)
    {
        Items()[type + L":" + name] = Utf8(xml);
    }

    int LoadResourcePack(WPARAM, LPARAM) override { return DM::DM_ECODE_OK; }
    int FindItem(const wchar_t* type, const wchar_t* name, const wchar_t*) override
    {
        return Items().count(Key(type, name)) ? DM::DM_ECODE_OK : DM::DM_ECODE_FAIL;
    }
    int GetItemSize(const wchar_t* type, const wchar_t* name, DWORD* size, const wchar_t*) override
    {
        Asked().push_back(std::wstring(type) + L"|" + name);
        auto it = Items().find(Key(type, name));
        if (it == Items().end())
            return DM::DM_ECODE_FAIL;
        *size = (DWORD)it->second.size();
        return DM::DM_ECODE_OK;
    }
    int GetItemBuf(const wchar_t* type, const wchar_t* name, void* buffer, DWORD size, const wchar_t*) override
    {
        auto it = Items().find(Key(type, name));
        if (it == Items().end() || size < it->second.size())
            return DM::DM_ECODE_FAIL;
        memcpy(buffer, it->second.data(), it->second.size());
        return DM::DM_ECODE_OK;
    }
    int AddTheme(const wchar_t*, const wchar_t*) override { return DM::DM_ECODE_NOTIMPL; }
    int SetCurrentTheme(const wchar_t*, wchar_t*, int) override { return DM::DM_ECODE_FAIL; }

private:
    static std::wstring Key(const wchar_t* type, const wchar_t* name) { return std::wstring(type) + L":" + name; }
};

} // namespace testutil
