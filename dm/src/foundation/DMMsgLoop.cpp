/*
 * Runs a thread's message loop, with filters that may swallow a message before dispatch and idle
 * handlers that run when the queue is empty. Both lists share one scheme: an entry is added once,
 * a lock covers each access, and a walk registers its cursor in a chain so that a removal can move
 * it off the dying node. Run takes messages, offers them to the filters, dispatches what is left
 * and decides whether idle work is due again.
 */
#include "DMMsgLoop.h"
#include "DMMsgLoopTool.h"
#include "DMLockGuard.h"

#include <new>

namespace DM {

namespace {

// The system's timer message that blinks the caret (WM_SYSTIMER, which the SDK headers lack).
const UINT kCaretTimerMsg = 0x0118;

CRITICAL_SECTION* NewLock()
{
    CRITICAL_SECTION* pLock = new (std::nothrow) CRITICAL_SECTION;
    if (pLock)
        InitializeCriticalSection(pLock);
    return pLock;
}

void DeleteLock(CRITICAL_SECTION*& pLock)
{
    if (pLock) {
        DeleteCriticalSection(pLock);
        delete pLock;
        pLock = nullptr;
    }
}

} // namespace

DMMsgLoop::DMMsgLoop()
    : m_pFilterLock(NewLock()), m_pIdleLock(NewLock()), m_pFilterWalks(nullptr),
      m_pIdleWalks(nullptr), m_pTool(nullptr)
{
    ZeroMemory(&m_msg, sizeof(m_msg));
}

DMMsgLoop::~DMMsgLoop()
{
    // Comes first, so that the tool stops naming this loop before its locks and lists go.
    if (m_pTool)
        m_pTool->ForgetLoop(this);
    DeleteLock(m_pFilterLock);
    DeleteLock(m_pIdleLock);
    m_FilterList.RemoveAll();
    m_IdleList.RemoveAll();
}

template <class T>
BOOL DMMsgLoop::AddToList(DMListT<T*>& list, CRITICAL_SECTION* pLock, T* p)
{
    if (!p)
        return FALSE;
    DMLockGuard lock(pLock);
    if (list.Find(p))
        return FALSE;
    return list.AddTail(p) ? TRUE : FALSE;
}

template <class T>
BOOL DMMsgLoop::RemoveFromList(DMListT<T*>& list, CRITICAL_SECTION* pLock, WalkCursor* pWalks, T* p)
{
    if (!p)
        return FALSE;
    DMLockGuard lock(pLock);
    DMPOSITION pos = list.Find(p);
    if (!pos)
        return FALSE;
    // A walk of this thread may be about to visit the node (a filter removing another one, or
    // itself from a nested run): move it on before the node goes back to the free chain.
    DMPOSITION next = pos;
    list.GetNext(next);
    // Nested walks can stand on the same node, so the whole chain is checked. With filters A, B, C
    // and A running, the cursor is at B; if A removes B, the cursor moves to C.
    for (WalkCursor* pWalk = pWalks; pWalk; pWalk = pWalk->pOuter) {
        if (pWalk->next == pos)
            pWalk->next = next;
    }
    list.RemoveAt(pos);
    return TRUE;
}

BOOL DMMsgLoop::AddMessageFilter(IDMMessageFilter* pFilter)
{
    return AddToList(m_FilterList, m_pFilterLock, pFilter);
}

BOOL DMMsgLoop::RemoveMessageFilter(IDMMessageFilter* pFilter)
{
    return RemoveFromList(m_FilterList, m_pFilterLock, m_pFilterWalks, pFilter);
}

BOOL DMMsgLoop::AddIdleHandler(IDMIdleHandler* pHandler)
{
    return AddToList(m_IdleList, m_pIdleLock, pHandler);
}

BOOL DMMsgLoop::RemoveIdleHandler(IDMIdleHandler* pHandler)
{
    return RemoveFromList(m_IdleList, m_pIdleLock, m_pIdleWalks, pHandler);
}

// Registers a walk for its scope, innermost first.
class DMMsgLoop::WalkScope
{
public:
    WalkScope(WalkCursor& cursor, WalkCursor*& pChain, DMPOSITION head) : m_pChain(pChain)
    {
        cursor.next = head;
        cursor.pOuter = pChain;
        pChain = &cursor;
    }
    // Scopes end in reverse order of their start, so the head of the chain is this scope's own
    // cursor.
    ~WalkScope() { m_pChain = m_pChain->pOuter; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    WalkCursor*& m_pChain;
};

BOOL DMMsgLoop::PreTranslateMessage(MSG* pMsg)
{
    // Held throughout the filter calls. A critical section can be entered again by its owner, so a
    // filter may add or remove filters, while other threads wait until the walk ends.
    DMLockGuard lock(m_pFilterLock);
    WalkCursor cursor;
    WalkScope scope(cursor, m_pFilterWalks, m_FilterList.GetHeadPosition());
    while (cursor.next) {
        // GetNext moves the cursor on before the filter is called, so the filter can remove
        // itself.
        IDMMessageFilter* pFilter = m_FilterList.GetNext(cursor.next);
        if (pFilter && pFilter->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return FALSE;
}

BOOL DMMsgLoop::OnIdle(int nIdleCount)
{
    DMLockGuard lock(m_pIdleLock);
    WalkCursor cursor;
    WalkScope scope(cursor, m_pIdleWalks, m_IdleList.GetHeadPosition());
    while (cursor.next) {
        IDMIdleHandler* pHandler = m_IdleList.GetNext(cursor.next);
        // The first handler that answers TRUE ends the pass, and the next pass starts at the head
        // again; later handlers wait until the earlier ones answer FALSE.
        if (pHandler && pHandler->OnIdle())
            return TRUE;
    }
    return FALSE;
}

bool DMMsgLoop::IsIdleMessage(const MSG* pMsg)
{
    // These messages arrive in streams or on a timer; if they counted, moving the mouse or a
    // blinking caret would keep restarting idle work.
    switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_PAINT:
    case kCaretTimerMsg:
        return false;
    }
    return true;
}

int DMMsgLoop::Run()
{
    BOOL bDoIdle = TRUE;
    int nIdleCount = 0;
    for (;;) {
        // Peeking leaves the message in the queue for GetMessageW. Idle passes repeat until a
        // message arrives or OnIdle answers FALSE, after which the loop blocks.
        while (bDoIdle && !PeekMessageW(&m_msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(nIdleCount++))
                bDoIdle = FALSE;
        }

        BOOL bRet = GetMessageW(&m_msg, NULL, 0, 0);
        // An error is -1, which is not zero, so without this test a stale m_msg would be
        // dispatched.
        if (bRet == -1)
            continue;
        // GetMessageW answers 0 for WM_QUIT, whose wParam is the exit code.
        if (!bRet)
            return (int)m_msg.wParam;

        // A nested run reuses m_msg; this run keeps working on its own copy.
        MSG msg = m_msg;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }

        if (IsIdleMessage(&msg)) {
            bDoIdle = TRUE;
            nIdleCount = 0;
        }
    }
}

} // namespace DM
