// The resource pack service (registry type 7): items found by type and name, read whole.
#pragma once

#include "DMBase.h"

namespace DM {

class IDMRes : public DMBase
{
public:
    // Opens the pack described by wp (the implementation's own parameter block).
    virtual int LoadResourcePack(WPARAM wp, LPARAM lp) = 0;
    // theme null means the current theme.
    virtual int FindItem(const wchar_t* type, const wchar_t* name, const wchar_t* theme = nullptr) = 0;
    virtual int GetItemSize(const wchar_t* type, const wchar_t* name, DWORD* size,
                            const wchar_t* theme = nullptr) = 0;
    virtual int GetItemBuf(const wchar_t* type, const wchar_t* name, void* buffer, DWORD size,
                           const wchar_t* theme = nullptr) = 0;
    virtual int AddTheme(const wchar_t* name, const wchar_t* path) = 0;
    // Makes the named theme current. oldName (may be null) receives the previous theme name
    // with its NUL; oldSize is its room in characters. A name that does not fit answers 1
    // and changes nothing.
    virtual int SetCurrentTheme(const wchar_t* name, wchar_t* oldName = nullptr, int oldSize = 0) = 0;
};

} // namespace DM
