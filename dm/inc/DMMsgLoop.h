// The per-thread message pump: message filters see every message of the thread before it is
// translated and dispatched, idle handlers run while the queue is empty. Runs nest (a modal
// dialog runs the same loop again from inside a dispatched message); each WM_QUIT ends the
// innermost run only.
#pragma once

#include "DMDef.h"
#include "DMListT.h"
#include "DMRefNum.h"

namespace DM {

class DMMsgLoopTool;

// Sees every message of its thread's loop before dispatch; TRUE consumes it.
class IDMMessageFilter
{
public:
    // The filter belongs to the loop of the thread that creates it.
    IDMMessageFilter() : m_dwThreadId(GetCurrentThreadId()) {}

    virtual BOOL PreTranslateMessage(MSG* pMsg) = 0;

    DWORD GetThreadId() const { return m_dwThreadId; }

protected:
    ~IDMMessageFilter() {}

public:
    DWORD m_dwThreadId; // the thread whose loop the filter is added to
};

// Called while the thread's queue is empty; TRUE asks to be called again while it stays empty.
class IDMIdleHandler
{
public:
    virtual BOOL OnIdle() = 0;

protected:
    ~IDMIdleHandler() {}
};

class DMMsgLoop : public DMRefNum
{
public:
    DMMsgLoop();
    ~DMMsgLoop() override;

    // Answers the wParam of the WM_QUIT that ends this run.
    virtual int Run();
    // The filters in the order they were added; the first that answers TRUE consumes the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The idle handlers in order; the first that answers TRUE is the answer.
    virtual BOOL OnIdle(int nIdleCount);

    // The lists borrow the objects: nothing is released when they leave.
    BOOL AddMessageFilter(IDMMessageFilter* pFilter);
    BOOL RemoveMessageFilter(IDMMessageFilter* pFilter);
    BOOL AddIdleHandler(IDMIdleHandler* pHandler);
    BOOL RemoveIdleHandler(IDMIdleHandler* pHandler);

    // False for the messages that leave idle processing as it is: mouse moves and repaints
    // never restart it.
    static bool IsIdleMessage(const MSG* pMsg);

private:
    friend class DMMsgLoopTool;

    // One active walk over a list; a removal moves it past the node that goes away.
    struct WalkCursor {
        DMPOSITION next;
        WalkCursor* pOuter;
    };
    class WalkScope;

    template <class T>
    static BOOL AddToList(DMListT<T*>& list, CRITICAL_SECTION* pLock, T* p);
    template <class T>
    static BOOL RemoveFromList(DMListT<T*>& list, CRITICAL_SECTION* pLock, WalkCursor* pWalks, T* p);

    DMListT<IDMMessageFilter*> m_FilterList;
    DMListT<IDMIdleHandler*> m_IdleList;
    MSG m_msg;                      // every message taken lands here
    CRITICAL_SECTION* m_pFilterLock; // null when it could not be made: the list runs unlocked
    CRITICAL_SECTION* m_pIdleLock;
    WalkCursor* m_pFilterWalks;     // active walks of each list, innermost first (under its lock)
    WalkCursor* m_pIdleWalks;
    DMMsgLoopTool* m_pTool;         // the table this loop is registered in, null when none
};

} // namespace DM
