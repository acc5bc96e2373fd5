// Holder of one reference of a reference-counted object (DMRefNum or anything with
// AddRef/Release).
//
// Construction from, and assignment of, a raw pointer TAKE OVER the reference the caller holds
// (no AddRef); copies of a DMSmartPtrT add one. Use Attach/Detach to move a reference by hand.
#pragma once

#include "DMDef.h"

namespace DM {

template<class T>
class DMSmartPtrT {
public:
    DMSmartPtrT() : m_ptr(nullptr) {}
    DMSmartPtrT(T* p) : m_ptr(p) {}
    DMSmartPtrT(const DMSmartPtrT& other) : m_ptr(other.m_ptr)
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    ~DMSmartPtrT()
    {
        if (m_ptr)
            m_ptr->Release();
    }

    T* operator=(const DMSmartPtrT& other)
    {
        if (m_ptr != other.m_ptr) {
            T* pOld = m_ptr;
            m_ptr = other.m_ptr;
            if (m_ptr)
                m_ptr->AddRef();
            if (pOld)
                pOld->Release();
        }
        return m_ptr;
    }

    // Takes over the caller's reference of p, like construction.
    T* operator=(T* p)
    {
        if (m_ptr != p) {
            T* pOld = m_ptr;
            m_ptr = p;
            if (pOld)
                pOld->Release();
        }
        return m_ptr;
    }

    void Attach(T* p) { *this = p; }
    T* Detach()
    {
        T* p = m_ptr;
        m_ptr = nullptr;
        return p;
    }
    void Release()
    {
        if (m_ptr) {
            T* p = m_ptr;
            m_ptr = nullptr;
            p->Release();
        }
    }

    T* get() const { return m_ptr; }
    bool isNull() const { return m_ptr == nullptr; }
    operator T*() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }

    // For out-parameters that hand over a new reference: drops the held one first.
    T** operator&()
    {
        Release();
        return &m_ptr;
    }

private:
    T* m_ptr;
};

} // namespace DM
