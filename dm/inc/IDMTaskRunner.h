// The event bus and task runner service (registry type 16): named events with their
// subscribers, and tasks run now, on the UI thread or on a worker thread. The engine data binds
// the default object to the UI thread at start-up, which makes the thread's task window, and
// shuts it down at exit.
#pragma once

#include "DMBase.h"

namespace DM {

// A unit of work. Whoever runs it releases one reference afterwards.
class IDMTask : public DMRefNum
{
public:
    virtual void Run() = 0;
};

// Where PostTask runs a task.
enum DMTaskType : int {
    DMTASK_NOW = 0,    // on the calling thread, before PostTask returns
    DMTASK_UI = 1,     // on the bound UI thread, from its task window
    DMTASK_WORKER = 2, // on the worker thread
};

// The subscriber and argument types of named events; they belong to the event-slot machinery.
class IDMEventDelegate;
class IDMEventBundle;

class IDMTaskRunner : public DMBase
{
public:
    // Makes the task window for tasks posted to the UI thread. 1 for thread id 0 or when the
    // window cannot be made; 0 otherwise, also when it exists already.
    virtual int BindToUiThread(DWORD dwThreadId) = 0;
    // Destroys the task window and stops a started worker. 0.
    virtual int ShutdownEvents() = 0;

    virtual bool HasEvent(const wchar_t* lpszName) = 0;
    virtual int RemoveEvent(const wchar_t* lpszName) = 0;
    virtual void DisconnectObject(void* pObject) = 0;
    virtual void RemoveAllEvents() = 0;
    virtual int AddEventSlot(int iType, const wchar_t* lpszName, IDMEventDelegate* pDelegate, int iGroup) = 0;
    virtual int FireEventWithBundle(const wchar_t* lpszName, IDMEventBundle* pBundle) = 0;
    virtual int FireEvent(const wchar_t* lpszName) = 0;
    // On success (0) the runner takes over the caller's reference of pTask. So it does for a UI
    // task refused once the runner has been bound (its window going or gone, or shut down):
    // that task is released. Other refusals leave the reference with the caller.
    virtual int PostTask(int iType, IDMTask* pTask) = 0;
};

} // namespace DM
