// The registration of one class in the class registry.
#pragma once

#include "DMBase.h"
#include <new>

namespace DM {

class IDMReg
{
public:
    virtual ~IDMReg() {}
    // A new object carrying one reference that belongs to the caller; null when memory runs out.
    virtual DMBase* CreateObject() = 0;
    // A heap copy, owned by whoever keeps it.
    virtual IDMReg* Clone() = 0;
    virtual const wchar_t* GetClassName() = 0;
    virtual const wchar_t* GetBaseClassName() = 0;
    virtual int GetRegType() = 0;
};

// Registration of class T, which declares itself with DMDECLARE_CLASS_NAME. Built on the
// caller's stack; the registry keeps a clone.
template <class T>
class DMRegHelperT : public IDMReg
{
public:
    DMBase* CreateObject() override { return new (std::nothrow) T; }
    IDMReg* Clone() override { return new (std::nothrow) DMRegHelperT<T>; }
    const wchar_t* GetClassName() override { return T::GetClassNameStatic(); }
    const wchar_t* GetBaseClassName() override { return T::GetBaseClassNameStatic(); }
    int GetRegType() override { return T::GetRegTypeStatic(); }
};

} // namespace DM
