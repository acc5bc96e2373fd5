// Intrusive reference count, the base of every shared toolkit object.
#pragma once

#include "DMDef.h"

namespace DM {

class DMRefNum {
public:
    // The creator holds the first reference.
    DMRefNum() : m_nRefCount(1) {}
    DMRefNum(const DMRefNum&) = delete;
    DMRefNum& operator=(const DMRefNum&) = delete;

    // Runs when the last reference goes; the default deletes the object.
    virtual void OnFinalRelease() { delete this; }
    virtual ~DMRefNum() {}

    // Both answer the count after the change.
    long AddRef() { return InterlockedIncrement(&m_nRefCount); }
    long Release()
    {
        long n = InterlockedDecrement(&m_nRefCount);
        if (n == 0)
            OnFinalRelease();
        return n;
    }

    long GetRefCount() const { return m_nRefCount; }

protected:
    LONG m_nRefCount;
};

static_assert(sizeof(DMRefNum) == 8, "table pointer and count");

} // namespace DM
