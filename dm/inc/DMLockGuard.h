#pragma once

#include <windows.h>

namespace DM {

// Holds a critical section for a scope. The section is borrowed; a null one is skipped, for
// locks whose allocation failed.
class DMLockGuard
{
public:
    explicit DMLockGuard(CRITICAL_SECTION* pLock) : m_pLock(pLock)
    {
        if (m_pLock)
            ::EnterCriticalSection(m_pLock);
    }
    explicit DMLockGuard(CRITICAL_SECTION& lock) : DMLockGuard(&lock) {}
    ~DMLockGuard()
    {
        if (m_pLock)
            ::LeaveCriticalSection(m_pLock);
    }
    DMLockGuard(const DMLockGuard&) = delete;
    DMLockGuard& operator=(const DMLockGuard&) = delete;

private:
    CRITICAL_SECTION* m_pLock;
};

} // namespace DM
