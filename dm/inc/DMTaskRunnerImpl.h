// The toolkit's task runner and its UI task window.
//
// Only the life cycle and the task window run in this toolkit: binding to the UI thread makes
// a message-only window that runs the tasks posted to that thread, shutting down destroys it.
// Named events and the worker thread belong to the event-slot machinery, which the toolkit
// does not carry: those operations answer 5 (not supported) and change nothing.
#pragma once

#include "DMCWnd.h"
#include "IDMTaskRunner.h"

namespace DM {

// The message-only window of one thread's tasks: a task object in wParam of either of its two
// messages is run there, then released.
class DMUITaskHandler : public DMCWnd
{
public:
    enum {
        kTaskMsg = 0xAE8,
        kMethodTaskMsg = 0xAE9,
    };

    // A handler whose window is made on the calling thread with the toolkit's plain host window
    // class; null when the window cannot be made.
    static DMUITaskHandler* New(DWORD dwOwnerThreadId);
    // Destroys the window and deletes the handler. From a thread other than the window's, the
    // window is closed through its queue and the handler is deleted once it is gone, or at once
    // when the window's thread has ended (its windows went with it, without a final message).
    static void Destroy(DMUITaskHandler* pHandler);
    // Handlers made and not yet deleted, in the whole process.
    static LONG GetLiveCount();

    // Queues a task message for the window, from any thread; false once the window is being
    // destroyed (its queue has been drained then) or has gone, and the task is not queued.
    bool PostTask(IDMTask* pTask);

    BEGIN_MSG_MAP(DMUITaskHandler)
        MESSAGE_HANDLER(m_uTaskMsg, OnTaskMessage)
        MESSAGE_HANDLER(m_uMethodTaskMsg, OnTaskMessage)
        MSG_WM_DESTROY(OnDestroy)
        CHAIN_MSG_MAP(DMCWnd)
    END_MSG_MAP()

protected:
    explicit DMUITaskHandler(DWORD dwOwnerThreadId);
    ~DMUITaskHandler() override;

    LRESULT OnTaskMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Stops taking tasks and releases those still queued, unrun; the default procedure follows.
    void OnDestroy();
    void OnFinalMessage(HWND hWnd) override;

    UINT m_uTaskMsg;
    UINT m_uMethodTaskMsg;
    DWORD m_dwOwnerThreadId;

private:
    // Closes the window of another thread and lets the handler go with its final message.
    static void CloseFromOtherThread(DMUITaskHandler* pHandler);

    enum { kAlive = 0, kHandedOver = 1, kGone = 2 };
    LONG m_lState;             // kHandedOver: the final message deletes the handler
    HANDLE m_hGone;            // set by the final message of a handed-over handler, then closed
    DWORD m_dwWindowThreadId;  // the thread that made the window
    HANDLE m_hWindowThread;    // that thread, to see whether it has ended
    CRITICAL_SECTION m_postLock;
    bool m_bAccepting;         // under m_postLock: from creation until the window's WM_DESTROY
};

class DMTaskRunnerImpl : public IDMTaskRunner
{
    DMDECLARE_CLASS_NAME(DMTaskRunnerImpl, IDMTaskRunner, L"DMEventImpl", L"IDMEvent", REGTYPE_EVENT)
public:
    DMTaskRunnerImpl();
    ~DMTaskRunnerImpl() override;

    int BindToUiThread(DWORD dwThreadId) override;
    int ShutdownEvents() override;

    bool HasEvent(const wchar_t* lpszName) override;
    int RemoveEvent(const wchar_t* lpszName) override;
    void DisconnectObject(void* pObject) override;
    void RemoveAllEvents() override;
    int AddEventSlot(int iType, const wchar_t* lpszName, IDMEventDelegate* pDelegate, int iGroup) override;
    int FireEventWithBundle(const wchar_t* lpszName, IDMEventBundle* pBundle) override;
    int FireEvent(const wchar_t* lpszName) override;
    int PostTask(int iType, IDMTask* pTask) override;

    // The UI task window, null until bound.
    HWND GetUITaskWindow() const;

private:
    // Guards the handler pointer and the flag: tasks are posted from any thread, while binding
    // and shutting down may run on another.
    mutable CRITICAL_SECTION m_lock;
    DMUITaskHandler* m_pUITaskHandler; // owned
    bool m_bShutDown;                  // from a shutdown until the next binding
};

} // namespace DM
