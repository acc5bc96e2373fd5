// The folder-based resource pack: the first default of type 7, replaced at start-up by the
// ZIP pack. It is only created and released; it loads and finds nothing.
#pragma once

#include "IDMRes.h"

namespace DM {

class DMResFolderImpl : public IDMRes
{
    DMDECLARE_CLASS_NAME(DMResFolderImpl, IDMRes, L"DMResFolderImpl", L"IDMRes", REGTYPE_RES)
public:
    int LoadResourcePack(WPARAM wp, LPARAM lp) override { return DM_ECODE_FAIL; }
    int FindItem(const wchar_t* type, const wchar_t* name, const wchar_t* theme) override
    {
        return DM_ECODE_FAIL;
    }
    int GetItemSize(const wchar_t* type, const wchar_t* name, DWORD* size, const wchar_t* theme) override
    {
        return DM_ECODE_FAIL;
    }
    int GetItemBuf(const wchar_t* type, const wchar_t* name, void* buffer, DWORD size,
                   const wchar_t* theme) override
    {
        return DM_ECODE_FAIL;
    }
    int AddTheme(const wchar_t* name, const wchar_t* path) override { return DM_ECODE_NOTIMPL; }
    int SetCurrentTheme(const wchar_t* name, wchar_t* oldName) override { return DM_ECODE_FAIL; }
};

} // namespace DM
