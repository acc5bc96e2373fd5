// The resource pack read from a ZIP archive.
#pragma once

#include "DMResFolderImpl.h"

namespace DM {

// What the ZIP resource pack loads from: a resource of a module, or a file.
struct DMZipPackParam
{
    bool bFromResource;
    const char* password;        // null for none
    union {
        HINSTANCE hInst;         // bFromResource: the module, null for the executable
        const wchar_t* fileName; // otherwise: the archive's file name
    };
    const wchar_t* resName;      // a name, or an id through MAKEINTRESOURCE
    const wchar_t* resType;
};

// Waiting for the ZIP reader: the class can be registered, made the default and asked, and,
// like the folder pack, loads and finds nothing yet.
class DMResZipImpl : public DMResFolderImpl
{
    DMDECLARE_CLASS_NAME(DMResZipImpl, DMResFolderImpl, L"DMResZipImpl", L"IDMRes", REGTYPE_RES)
};

} // namespace DM
