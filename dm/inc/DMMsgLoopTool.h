// The table of the threads' message loops: thread id -> loop. Every operation runs under the
// table's own lock; the loops are borrowed (the table holds no reference).
#pragma once

#include "DMDef.h"
#include "DMMapT.h"
#include "DMMsgLoop.h"

namespace DM {

class DMMsgLoopTool : protected DMMapT<DWORD, DMMsgLoop*>
{
public:
    DMMsgLoopTool();
    ~DMMsgLoopTool() override;

    // false for null or when the calling thread already has a loop.
    bool AddThreadLoop(DMMsgLoop* pLoop);
    // The thread's loop, borrowed; null when it has none.
    DMMsgLoop* FindThreadLoop(DWORD dwThreadId);
    // Removes the calling thread's entry; true when there was one.
    bool RemoveThreadLoop();

    DWORD GetCreatorThreadId() const { return m_dwCreatorThreadId; }

private:
    friend class DMMsgLoop;
    typedef DMMapT<DWORD, DMMsgLoop*> Map;

    // A loop being deleted: the calling thread's entry goes when it is this loop.
    void ForgetLoop(DMMsgLoop* pLoop);
    // The loop no longer points here once no entry holds it. Under the lock.
    void DetachIfUnlisted(DMMsgLoop* pLoop);

    CRITICAL_SECTION m_Lock;
    DWORD m_dwCreatorThreadId;
};

} // namespace DM
