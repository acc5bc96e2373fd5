// Scratch buffer for short-lived data: 128 bytes in place, the heap beyond.
#pragma once

#include "DMDef.h"

#include <string.h>
#include <new>

namespace DM {

class DMTempBuffer {
public:
    enum { kInPlaceBytes = 128 };

    DMTempBuffer() : m_pBuffer(nullptr) {}
    DMTempBuffer(const DMTempBuffer&) = delete;
    DMTempBuffer& operator=(const DMTempBuffer&) = delete;
    ~DMTempBuffer() { FreeHeap(); }

    // Zeroed storage of at least bytes bytes; null when the heap cannot give it. A new request
    // gives up what an earlier one took.
    void* Allocate(size_t bytes)
    {
        FreeHeap();
        if (bytes <= kInPlaceBytes) {
            memset(m_inPlace, 0, sizeof(m_inPlace));
            m_pBuffer = m_inPlace;
        } else {
            m_pBuffer = new (std::nothrow) BYTE[bytes]();
        }
        return m_pBuffer;
    }

    void* Get() const { return m_pBuffer; }
    bool IsInPlace() const { return m_pBuffer == m_inPlace; }

private:
    void FreeHeap()
    {
        if (m_pBuffer && m_pBuffer != m_inPlace)
            delete[] m_pBuffer;
        m_pBuffer = nullptr;
    }

    BYTE* m_pBuffer;
    BYTE m_inPlace[kInPlaceBytes];
};

static_assert(sizeof(DMTempBuffer) == 4 + 128, "a pointer and the storage in place");

} // namespace DM
