#include "DMTaskRunnerImpl.h"

#include "DMAppData.h"
#include "DMLockGuard.h"

#include <new>

namespace DM {

namespace {

// How long a thread that closes another thread's task window waits for it to go. The handler
// does not depend on it: a window that takes longer still deletes its handler when it goes.
const DWORD kCloseWaitMs = 1000;

// The task's reference goes also when Run throws; the exception itself is the caller's (the
// window wrapper reports it and keeps it from the system's frames).
void RunAndRelease(IDMTask* pTask)
{
    struct ReleaseOnExit {
        IDMTask* p;
        ~ReleaseOnExit() { p->Release(); }
    } release{pTask};
    pTask->Run();
}

LONG volatile g_lLiveHandlers = 0;

// A handle of this process's own to the same object, or null.
HANDLE DuplicateOwnHandle(HANDLE h)
{
    HANDLE hCopy = nullptr;
    if (!h || !::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &hCopy, 0, FALSE,
                                 DUPLICATE_SAME_ACCESS))
        return nullptr;
    return hCopy;
}

void CloseIfSet(HANDLE h)
{
    if (h)
        ::CloseHandle(h);
}

} // namespace

DMUITaskHandler::DMUITaskHandler(DWORD dwOwnerThreadId)
    : m_uTaskMsg(kTaskMsg), m_uMethodTaskMsg(kMethodTaskMsg), m_dwOwnerThreadId(dwOwnerThreadId),
      m_lState(kAlive), m_hGone(nullptr), m_dwWindowThreadId(::GetCurrentThreadId()),
      m_hWindowThread(::OpenThread(SYNCHRONIZE, FALSE, ::GetCurrentThreadId())), m_bAccepting(false)
{
    ::InitializeCriticalSection(&m_postLock);
    ::InterlockedIncrement(&g_lLiveHandlers);
}

DMUITaskHandler::~DMUITaskHandler()
{
    CloseIfSet(m_hGone);
    CloseIfSet(m_hWindowThread);
    ::DeleteCriticalSection(&m_postLock);
    ::InterlockedDecrement(&g_lLiveHandlers);
}

LONG DMUITaskHandler::GetLiveCount()
{
    return g_lLiveHandlers;
}

DMUITaskHandler* DMUITaskHandler::New(DWORD dwOwnerThreadId)
{
    DMAppData* pData = DMAppData::getSingletonPtr();
    ATOM atom = pData ? pData->GetClassAtom(false) : 0;
    if (!atom)
        return nullptr;
    DMUITaskHandler* pHandler = new (std::nothrow) DMUITaskHandler(dwOwnerThreadId);
    if (!pHandler)
        return nullptr;
    if (!pHandler->CreateWindowEx(atom, nullptr, 0, 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr)) {
        // Any final message of the half-made window has run by now and left the handler alone.
        pHandler->m_dwOwnerThreadId = 0;
        delete pHandler;
        return nullptr;
    }
    pHandler->m_bAccepting = true;
    return pHandler;
}

void DMUITaskHandler::Destroy(DMUITaskHandler* pHandler)
{
    if (!pHandler)
        return;
    if (pHandler->m_dwWindowThreadId != ::GetCurrentThreadId()) {
        CloseFromOtherThread(pHandler);
        return;
    }
    HWND hWnd = pHandler->m_hWnd;
    if (hWnd && ::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
    // The window is gone and its final message has run, unless that message waits for an outer
    // message of the window to return (a task that shuts the runner down): then it deletes the
    // handler.
    if (::InterlockedCompareExchange(&pHandler->m_lState, kHandedOver, kAlive) == kAlive)
        return;
    delete pHandler;
}

void DMUITaskHandler::CloseFromOtherThread(DMUITaskHandler* pHandler)
{
    // The handler, and the handles it owns, may go at any moment once it is handed over: the
    // wait is on copies.
    HANDLE hGone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE waits[2] = {DuplicateOwnHandle(hGone), DuplicateOwnHandle(pHandler->m_hWindowThread)};
    HWND hWnd = pHandler->m_hWnd;
    pHandler->m_hGone = hGone;
    if (::InterlockedCompareExchange(&pHandler->m_lState, kHandedOver, kAlive) != kAlive) {
        // The final message has run already.
        delete pHandler;
    } else {
        // The window can only be destroyed on its own thread, which may be busy: its final
        // message deletes the handler. Posting fails when the window went with its thread.
        if (hWnd)
            ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
        // A thread that ends first, its close untaken, drops its windows without a final
        // message: nothing else would delete the handler then. The gone event comes first, so
        // a thread that deleted the handler before it ended is never taken for one that did not.
        if (waits[0]) {
            DWORD dwCount = waits[1] ? 2 : 1;
            if (::WaitForMultipleObjects(dwCount, waits, FALSE, kCloseWaitMs) == WAIT_OBJECT_0 + 1)
                delete pHandler;
        }
    }
    CloseIfSet(waits[0]);
    CloseIfSet(waits[1]);
}

bool DMUITaskHandler::PostTask(IDMTask* pTask)
{
    DMLockGuard guard(m_postLock);
    return m_bAccepting && ::PostMessageW(m_hWnd, m_uTaskMsg, (WPARAM)pTask, 0);
}

LRESULT DMUITaskHandler::OnTaskMessage(UINT, WPARAM wParam, LPARAM)
{
    IDMTask* pTask = (IDMTask*)wParam;
    if (pTask)
        RunAndRelease(pTask);
    return 0;
}

void DMUITaskHandler::OnDestroy()
{
    // Tasks still queued would be dropped with the window: they are released unrun. No task
    // is queued after the drain.
    {
        DMLockGuard guard(m_postLock);
        m_bAccepting = false;
    }
    MSG msg;
    while (::PeekMessageW(&msg, m_hWnd, m_uTaskMsg, m_uTaskMsg, PM_REMOVE)
           || ::PeekMessageW(&msg, m_hWnd, m_uMethodTaskMsg, m_uMethodTaskMsg, PM_REMOVE)) {
        if (msg.wParam)
            ((IDMTask*)msg.wParam)->Release();
    }
    SetMsgHandled(FALSE);
}

void DMUITaskHandler::OnFinalMessage(HWND hWnd)
{
    DMCWnd::OnFinalMessage(hWnd);
    if (::InterlockedExchange(&m_lState, kGone) == kHandedOver) {
        if (m_hGone)
            ::SetEvent(m_hGone);
        delete this;
    }
}

DMTaskRunnerImpl::DMTaskRunnerImpl() : m_pUITaskHandler(nullptr), m_bShutDown(false)
{
    ::InitializeCriticalSection(&m_lock);
}

DMTaskRunnerImpl::~DMTaskRunnerImpl()
{
    ShutdownEvents();
    ::DeleteCriticalSection(&m_lock);
}

int DMTaskRunnerImpl::BindToUiThread(DWORD dwThreadId)
{
    if (!dwThreadId)
        return DM_ECODE_FAIL;
    DMLockGuard guard(m_lock);
    if (m_pUITaskHandler)
        return DM_ECODE_OK;
    m_pUITaskHandler = DMUITaskHandler::New(dwThreadId);
    if (!m_pUITaskHandler)
        return DM_ECODE_FAIL;
    m_bShutDown = false;
    return DM_ECODE_OK;
}

int DMTaskRunnerImpl::ShutdownEvents()
{
    DMUITaskHandler* pHandler = nullptr;
    {
        // From here on posts are refused; those already made are in the window's queue.
        DMLockGuard guard(m_lock);
        pHandler = m_pUITaskHandler;
        m_pUITaskHandler = nullptr;
        m_bShutDown = true;
    }
    // Outside the lock: posts meanwhile fail at once instead of waiting for another thread's
    // window to close.
    DMUITaskHandler::Destroy(pHandler);
    return DM_ECODE_OK;
}

HWND DMTaskRunnerImpl::GetUITaskWindow() const
{
    DMLockGuard guard(m_lock);
    return m_pUITaskHandler ? m_pUITaskHandler->m_hWnd : nullptr;
}

bool DMTaskRunnerImpl::HasEvent(const wchar_t* lpszName)
{
    return false;
}

int DMTaskRunnerImpl::RemoveEvent(const wchar_t* lpszName)
{
    return DM_ECODE_NOTIMPL;
}

void DMTaskRunnerImpl::DisconnectObject(void* pObject) {}

void DMTaskRunnerImpl::RemoveAllEvents() {}

int DMTaskRunnerImpl::AddEventSlot(int iType, const wchar_t* lpszName, IDMEventDelegate* pDelegate, int iGroup)
{
    return DM_ECODE_NOTIMPL;
}

int DMTaskRunnerImpl::FireEventWithBundle(const wchar_t* lpszName, IDMEventBundle* pBundle)
{
    return DM_ECODE_NOTIMPL;
}

int DMTaskRunnerImpl::FireEvent(const wchar_t* lpszName)
{
    return DM_ECODE_NOTIMPL;
}

int DMTaskRunnerImpl::PostTask(int iType, IDMTask* pTask)
{
    if (!pTask)
        return DM_ECODE_FAIL;
    switch (iType) {
    case DMTASK_NOW:
        RunAndRelease(pTask);
        return DM_ECODE_OK;
    case DMTASK_UI: {
        bool bRelease = false;
        {
            DMLockGuard guard(m_lock);
            if (m_pUITaskHandler && m_pUITaskHandler->PostTask(pTask))
                return DM_ECODE_OK;
            // Once bound, a task that cannot be queued is the runner's to let go of: the caller
            // cannot tell a window that is going from one that has gone.
            bRelease = m_pUITaskHandler || m_bShutDown;
        }
        // Outside the lock: releasing may run any code.
        if (bRelease)
            pTask->Release();
        return DM_ECODE_FAIL;
    }
    default:
        return DM_ECODE_NOTIMPL; // no worker thread in this toolkit
    }
}

} // namespace DM
