#include "DMTaskRunnerImpl.h"

#include "DMAppData.h"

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

} // namespace

DMUITaskHandler::DMUITaskHandler(DWORD dwOwnerThreadId)
    : m_uTaskMsg(kTaskMsg), m_uMethodTaskMsg(kMethodTaskMsg), m_dwOwnerThreadId(dwOwnerThreadId),
      m_lState(kAlive), m_hGone(nullptr)
{
}

DMUITaskHandler::~DMUITaskHandler()
{
    if (m_hGone)
        CloseHandle(m_hGone);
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
    return pHandler;
}

void DMUITaskHandler::Destroy(DMUITaskHandler* pHandler)
{
    if (!pHandler)
        return;
    HWND hWnd = pHandler->m_hWnd;
    if (hWnd && ::IsWindow(hWnd)) {
        // The thread that made the window, which may differ from the recorded owner.
        DWORD dwWindowThread = ::GetWindowThreadProcessId(hWnd, nullptr);
        if (dwWindowThread == ::GetCurrentThreadId()) {
            ::DestroyWindow(hWnd);
        } else {
            // The window can only be destroyed on its own thread, which may be busy: hand the
            // deletion over to its final message, then give it a moment.
            HANDLE hGone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
            HANDLE hWait = nullptr;
            if (hGone
                && !::DuplicateHandle(::GetCurrentProcess(), hGone, ::GetCurrentProcess(), &hWait, 0, FALSE,
                                      DUPLICATE_SAME_ACCESS))
                hWait = nullptr;
            pHandler->m_hGone = hGone;
            if (::InterlockedCompareExchange(&pHandler->m_lState, kHandedOver, kAlive) == kAlive) {
                // From here on the handler belongs to its window's thread.
                ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
                if (hWait) {
                    ::WaitForSingleObject(hWait, kCloseWaitMs);
                    ::CloseHandle(hWait);
                }
                return;
            }
            if (hWait)
                ::CloseHandle(hWait);
        }
    }
    // The window is gone unless its final message waits for an outer message of the window to
    // return (a task that shuts the runner down); then that final message deletes the handler.
    if (::InterlockedCompareExchange(&pHandler->m_lState, kHandedOver, kAlive) == kAlive)
        return;
    delete pHandler;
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
    // Tasks still queued would be dropped with the window: they are released unrun.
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

DMTaskRunnerImpl::DMTaskRunnerImpl() : m_pUITaskHandler(nullptr) {}

DMTaskRunnerImpl::~DMTaskRunnerImpl()
{
    DMUITaskHandler* pHandler = m_pUITaskHandler;
    m_pUITaskHandler = nullptr;
    DMUITaskHandler::Destroy(pHandler);
}

int DMTaskRunnerImpl::BindToUiThread(DWORD dwThreadId)
{
    if (!dwThreadId)
        return DM_ECODE_FAIL;
    if (m_pUITaskHandler)
        return DM_ECODE_OK;
    m_pUITaskHandler = DMUITaskHandler::New(dwThreadId);
    return m_pUITaskHandler ? DM_ECODE_OK : DM_ECODE_FAIL;
}

int DMTaskRunnerImpl::ShutdownEvents()
{
    DMUITaskHandler* pHandler = m_pUITaskHandler;
    m_pUITaskHandler = nullptr;
    DMUITaskHandler::Destroy(pHandler);
    return DM_ECODE_OK;
}

HWND DMTaskRunnerImpl::GetUITaskWindow() const
{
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
        HWND hWnd = GetUITaskWindow();
        if (!hWnd || !::PostMessageW(hWnd, DMUITaskHandler::kTaskMsg, (WPARAM)pTask, 0))
            return DM_ECODE_FAIL;
        return DM_ECODE_OK;
    }
    default:
        return DM_ECODE_NOTIMPL; // no worker thread in this toolkit
    }
}

} // namespace DM
