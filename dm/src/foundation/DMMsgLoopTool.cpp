/*
 * Maps thread ids to their message loops under one lock. Each registered loop also points back to
 * the tool, so whichever of the two dies first can detach itself from the other: the tool clears
 * the back pointers, and a dying loop calls ForgetLoop. Adding and removing concern the calling
 * thread's entry.
 */
#include "DMMsgLoopTool.h"

#include "DMLockGuard.h"

namespace DM {

DMMsgLoopTool::DMMsgLoopTool() : m_dwCreatorThreadId(GetCurrentThreadId())
{
    InitializeCriticalSection(&m_Lock);
}

DMMsgLoopTool::~DMMsgLoopTool()
{
    {
        // The inner block ends the guard before the critical section is deleted; unlocking
        // afterwards would touch a dead lock.
        DMLockGuard lock(m_Lock);
        for (DMPOSITION pos = GetStartPosition(); pos; pos = GetNextPosition(pos)) {
            DMMsgLoop* pLoop = GetValueAt(pos);
            if (pLoop && pLoop->m_pTool == this)
                pLoop->m_pTool = nullptr;
        }
        RemoveAll();
    }
    DeleteCriticalSection(&m_Lock);
}

bool DMMsgLoopTool::AddThreadLoop(DMMsgLoop* pLoop)
{
    if (!pLoop)
        return false;
    DMLockGuard lock(m_Lock);
    if (!Add(GetCurrentThreadId(), pLoop))
        return false;
    // Set once the entry exists, so a loop that was refused does not call back into this tool.
    pLoop->m_pTool = this;
    return true;
}

DMMsgLoop* DMMsgLoopTool::FindThreadLoop(DWORD dwThreadId)
{
    DMLockGuard lock(m_Lock);
    DMMsgLoop* pLoop = nullptr;
    if (!Lookup(dwThreadId, pLoop))
        return nullptr;
    return pLoop;
}

bool DMMsgLoopTool::RemoveThreadLoop()
{
    DMLockGuard lock(m_Lock);
    DMMsgLoop* pLoop = nullptr;
    DWORD dwThreadId = GetCurrentThreadId();
    if (!Lookup(dwThreadId, pLoop))
        return false;
    RemoveKey(dwThreadId);
    // The same loop may be listed under another thread id, in which case it still needs its back
    // pointer.
    DetachIfUnlisted(pLoop);
    return true;
}

void DMMsgLoopTool::ForgetLoop(DMMsgLoop* pLoop)
{
    DMLockGuard lock(m_Lock);
    // Normally only the calling thread's entry names the loop; an entry of another thread
    // that still did would dangle, so it goes too.
    for (;;) {
        // The search restarts after each removal, because a position is not carried across
        // RemoveKey.
        DMPOSITION pos = GetStartPosition();
        while (pos && GetValueAt(pos) != pLoop)
            pos = GetNextPosition(pos);
        if (!pos)
            break;
        DWORD dwThreadId = GetKeyAt(pos);
        RemoveKey(dwThreadId);
    }
    pLoop->m_pTool = nullptr;
}

void DMMsgLoopTool::DetachIfUnlisted(DMMsgLoop* pLoop)
{
    if (!pLoop || pLoop->m_pTool != this)
        return;
    for (DMPOSITION pos = GetStartPosition(); pos; pos = GetNextPosition(pos)) {
        if (GetValueAt(pos) == pLoop)
            return;
    }
    pLoop->m_pTool = nullptr;
}

} // namespace DM
