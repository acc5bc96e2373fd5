// Growable arrays: DMArrayT (with the two element hooks) and DMPlainArrayT (without them).
//
// Both keep the same four fields (buffer, count, capacity, grow-by step) and grow by the same
// rule, DMArrayGrowBuffer. Elements are moved bytewise when the buffer grows or an element is
// removed, so T must be relocatable that way: pointers, integers, DMStringT, plain records.
#pragma once

#include "DMDef.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <new>

namespace DM {

// The growth rule of every array of the toolkit, n in elements, compared unsigned.
// Grows pData to hold at least n elements of elemSize bytes; the new part is zeroed.
// Sizes that cannot be represented fail like an allocation failure: false, nothing changed.
inline bool DMArrayGrowBuffer(void*& pData, int nCount, int& nCapacity, int nGrowBy,
                              unsigned n, size_t elemSize)
{
    if ((unsigned)nCapacity >= n)
        return true;
    if (n > (unsigned)INT_MAX)
        return false;

    unsigned long long newCap;
    if (!pData) {
        newCap = n;
        if (nGrowBy > 0 && (unsigned)nGrowBy > n)
            newCap = (unsigned)nGrowBy;
    } else {
        unsigned step;
        if (nGrowBy != 0) {
            step = (unsigned)nGrowBy;
        } else {
            int s = nCount / 8;
            step = (unsigned)(s < 4 ? 4 : (s > 1024 ? 1024 : s));
        }
        newCap = (unsigned long long)(unsigned)nCapacity + step;
        if (newCap < n)
            newCap = n;
    }
    if (newCap > (unsigned long long)INT_MAX)
        newCap = n; // the step alone must not push the capacity past what the field holds
    unsigned long long bytes = newCap * elemSize;
    if (bytes > (unsigned long long)INT_MAX)
        return false;

    void* pNew = calloc((size_t)newCap, elemSize);
    if (!pNew)
        return false;
    if (pData) {
        if (nCount > 0)
            memcpy(pNew, pData, (size_t)nCount * elemSize);
        free(pData);
    }
    pData = pNew;
    nCapacity = (int)newCap;
    return true;
}

// Equality of elements in the plain arrays; DMStringT specialises it to compare characters.
template<class T>
struct DMArrayElementTraits {
    static bool IsEqual(const T& a, const T& b) { return a == b; }
};

// The operations shared by both arrays. Derived supplies IsEqualElement and OnRemoveElement
// (virtual in DMArrayT, plain in DMPlainArrayT).
template<class T, class Derived>
class DMArrayCoreT {
public:
    DMArrayCoreT() : m_pData(nullptr), m_nCount(0), m_nCapacity(0), m_nGrowBy(0) {}
    DMArrayCoreT(const DMArrayCoreT&) = delete;
    DMArrayCoreT& operator=(const DMArrayCoreT&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    int GetCapacity() const { return m_nCapacity; }
    int GetGrowBy() const { return m_nGrowBy; }
    void SetGrowBy(int nGrowBy) { m_nGrowBy = nGrowBy; }
    T* GetData() const { return m_pData; }

    // index must lie in 0..count-1
    T& GetAt(int index) { return m_pData[index]; }
    const T& GetAt(int index) const { return m_pData[index]; }
    T& operator[](int index) { return m_pData[index]; }
    const T& operator[](int index) const { return m_pData[index]; }

    // Appends item; false (nothing stored) when the buffer cannot grow.
    bool Add(const T& item)
    {
        if (m_nCount >= m_nCapacity) {
            if (m_nCount == INT_MAX)
                return false;
            T keep(item); // item may live in the buffer that is about to move
            if (!EnsureCapacity((unsigned)m_nCount + 1))
                return false;
            new (m_pData + m_nCount) T(keep);
        } else {
            new (m_pData + m_nCount) T(item);
        }
        ++m_nCount;
        return true;
    }

    bool AddUnique(const T& item)
    {
        if (Find(item) >= 0)
            return false;
        return Add(item);
    }

    int Find(const T& item) const
    {
        Derived* self = const_cast<Derived*>(static_cast<const Derived*>(this));
        for (int i = 0; i < m_nCount; ++i) {
            if (self->IsEqualElement(item, m_pData[i]))
                return i;
        }
        return -1;
    }

    // index must lie in 0..count-1; false otherwise. Capacity stays.
    bool RemoveAt(int index)
    {
        if (index < 0 || index >= m_nCount)
            return false;
        static_cast<Derived*>(this)->OnRemoveElement(m_pData + index);
        m_pData[index].~T();
        memset((void*)(m_pData + index), 0, sizeof(T));
        if (index < m_nCount - 1)
            memmove((void*)(m_pData + index), (const void*)(m_pData + index + 1),
                    (size_t)(m_nCount - index - 1) * sizeof(T));
        --m_nCount;
        memset((void*)(m_pData + m_nCount), 0, sizeof(T));
        return true;
    }

    // Every element goes to OnRemoveElement, last to first; then the buffer is freed.
    void RemoveAll()
    {
        for (int i = m_nCount - 1; i >= 0; --i) {
            static_cast<Derived*>(this)->OnRemoveElement(m_pData + i);
            m_pData[i].~T();
            memset((void*)(m_pData + i), 0, sizeof(T));
        }
        m_nCount = 0;
        FreeBuffer();
    }

    bool EnsureCapacity(unsigned n)
    {
        void* p = m_pData;
        if (!DMArrayGrowBuffer(p, m_nCount, m_nCapacity, m_nGrowBy, n, sizeof(T)))
            return false;
        m_pData = static_cast<T*>(p);
        return true;
    }

    // Frees the buffer without the element hooks (elements are destroyed in place).
    void FreeBuffer()
    {
        if (m_pData) {
            for (int i = 0; i < m_nCount; ++i)
                m_pData[i].~T();
            free(m_pData);
        }
        m_pData = nullptr;
        m_nCount = 0;
        m_nCapacity = 0;
    }

protected:
    ~DMArrayCoreT() {}

    T* m_pData;
    int m_nCount;
    int m_nCapacity;
    int m_nGrowBy; // 0: automatic step (count / 8, clamped to 4..1024)
};

// The toolkit's array with element hooks. The destructor frees the buffer without
// OnRemoveElement; an owner that owns its elements calls RemoveAll in its own destructor.
template<class T>
class DMArrayT : public DMArrayCoreT<T, DMArrayT<T>> {
public:
    DMArrayT() {}

    virtual bool IsEqualElement(const T& item, const T& element)
    {
        return DMArrayElementTraits<T>::IsEqual(item, element);
    }
    virtual void OnRemoveElement(T* element) {}
    virtual ~DMArrayT() { this->FreeBuffer(); }
};

// The same array without virtual operations: equality is the plain value comparison, nothing
// is called on removal, and the destructor only releases the elements and the buffer.
template<class T>
class DMPlainArrayT : public DMArrayCoreT<T, DMPlainArrayT<T>> {
public:
    DMPlainArrayT() {}
    ~DMPlainArrayT() { this->FreeBuffer(); }

    bool IsEqualElement(const T& item, const T& element) const
    {
        return DMArrayElementTraits<T>::IsEqual(item, element);
    }
    void OnRemoveElement(T*) {}
};

static_assert(sizeof(DMArrayT<void*>) == 20, "table pointer, buffer, count, capacity, step");
static_assert(sizeof(DMPlainArrayT<void*>) == 16, "buffer, count, capacity, step");

} // namespace DM
