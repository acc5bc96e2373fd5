#include <gtest/gtest.h>

#include "DMApp.h"
#include "DMTaskRunnerImpl.h"
#include "WinTool.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace DM;

namespace {

// Records where it ran and when it is deleted.
class CountingTask : public IDMTask
{
public:
    // Constructor and destructor keep the balance in alive, so a leaked task leaves it above zero.
    // A null body becomes an empty std::function, which Run skips.
    explicit CountingTask(std::function<void()> body = nullptr) : m_body(body) { ++alive; }
    ~CountingTask() override { --alive; }
    void Run() override
    {
        ++runs;
        ranOn = GetCurrentThreadId();
        if (m_body)
            m_body();
    }
    // Plain, unsynchronised statics: a test that creates a task on a second thread joins it before
    // reading them.
    static int alive;
    static int runs;
    static DWORD ranOn;

private:
    std::function<void()> m_body;
};
int CountingTask::alive = 0;
int CountingTask::runs = 0;
DWORD CountingTask::ranOn = 0;

// Stays in memory after its last release, so that a test can tell how often it was run and
// released, from any thread.
class TrackedTask : public IDMTask
{
public:
    void Run() override
    {
        ++runs;
        ++ranTotal;
    }
    void OnFinalRelease() override { ++finalReleases; }
    std::atomic<int> runs{0};
    std::atomic<int> finalReleases{0};
    static std::atomic<int> ranTotal;
};
std::atomic<int> TrackedTask::ranTotal{0};

// Records the messages that reach the default window procedure.
class ProbeHandler : public DMUITaskHandler
{
public:
    ProbeHandler() : DMUITaskHandler(GetCurrentThreadId()) {}
    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        defaulted.push_back(uMsg);
        return DMUITaskHandler::DefWindowProc(uMsg, wParam, lParam);
    }
    std::vector<UINT> defaulted;
};

bool IsMessageOnlyWindow(HWND hWnd)
{
    // Enumerates the children of HWND_MESSAGE, each call continuing after the previous handle.
    // Ordinary top-level windows are not found this way.
    for (HWND h = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr)) {
        if (h == hWnd)
            return true;
    }
    return false;
}

void Pump()
{
    MSG msg;
    // PeekMessageW does not block, so this returns once the queue is empty. It also lets messages
    // sent from other threads be delivered.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Dispatches this thread's messages one at a time until done answers true, also while another
// thread keeps the queue full.
void PumpUntil(const std::function<bool()>& done)
{
    MSG msg;
    while (!done()) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
}

class TaskRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        liveHandlers = DMUITaskHandler::GetLiveCount(); // the engine data makes one of its own
        app = new DMApp(GetModuleHandleW(nullptr));
        runner = new DMTaskRunnerImpl;
        CountingTask::alive = CountingTask::runs = 0;
        CountingTask::ranOn = 0;
    }
    void TearDown() override
    {
        if (runner)
            runner->Release();
        Pump();
        delete app;
        EXPECT_EQ(0, CountingTask::alive);
        EXPECT_EQ(liveHandlers, DMUITaskHandler::GetLiveCount());
    }
    DMApp* app = nullptr;
    DMTaskRunnerImpl* runner = nullptr;
    LONG liveHandlers = 0;
};

TEST_F(TaskRunnerTest, Identity)
{
    // The registered name differs from the C++ class name, so IsClass refuses the latter below.
    // The comparison ignores case.
    EXPECT_STREQ(L"DMEventImpl", runner->GetClassName());
    EXPECT_EQ(REGTYPE_EVENT, runner->GetRegType());
    EXPECT_TRUE(runner->IsClass(L"dmeventimpl"));
    EXPECT_TRUE(runner->IsClass(L"IDMEVENT"));
    EXPECT_FALSE(runner->IsClass(L"DMTaskRunnerImpl"));
    EXPECT_EQ(DM_ECODE_NOTIMPL, runner->QueryData(nullptr, 0));

    DMRegHelperT<DMTaskRunnerImpl> reg;
    EXPECT_STREQ(L"DMEventImpl", reg.GetClassName());
    EXPECT_STREQ(L"IDMEvent", reg.GetBaseClassName());
    EXPECT_EQ(REGTYPE_EVENT, reg.GetRegType());
}

TEST_F(TaskRunnerTest, BindMakesOneMessageOnlyWindowAndShutdownDestroysIt)
{
    EXPECT_EQ(DM_ECODE_FAIL, runner->BindToUiThread(0));
    EXPECT_EQ(nullptr, runner->GetUITaskWindow());

    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    HWND hWnd = runner->GetUITaskWindow();
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_TRUE(IsMessageOnlyWindow(hWnd));
    EXPECT_FALSE(IsWindowVisible(hWnd));
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(hWnd, nullptr));
    wchar_t cls[256] = {};
    GetClassNameW(hWnd, cls, 256);
    EXPECT_STREQ(DMAppData::getSingletonPtr()->GetClassName(false), cls);

    // Binding again to the same thread succeeds and keeps the existing window.
    EXPECT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    EXPECT_EQ(hWnd, runner->GetUITaskWindow());

    EXPECT_EQ(DM_ECODE_OK, runner->ShutdownEvents());
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(nullptr, runner->GetUITaskWindow());
    EXPECT_EQ(DM_ECODE_OK, runner->ShutdownEvents());

    // Bound again after a shutdown.
    EXPECT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    EXPECT_TRUE(IsWindow(runner->GetUITaskWindow()));
}

TEST_F(TaskRunnerTest, ReleasingTheRunnerDestroysItsWindow)
{
    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    HWND hWnd = runner->GetUITaskWindow();
    runner->Release();
    runner = nullptr;
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(TaskRunnerTest, TaskMessagesRunTheTaskAndReleaseIt)
{
    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    HWND hWnd = runner->GetUITaskWindow();

    for (UINT msg : {DMUITaskHandler::kTaskMsg, DMUITaskHandler::kMethodTaskMsg}) {
        SendMessageW(hWnd, msg, (WPARAM) new CountingTask, 0);
    }
    EXPECT_EQ(2, CountingTask::runs);
    EXPECT_EQ(0, CountingTask::alive);
    EXPECT_TRUE(IsWindow(hWnd));
}

TEST_F(TaskRunnerTest, TaskMessagesStopAtTheHandler)
{
    ProbeHandler* probe = new ProbeHandler;
    ASSERT_TRUE(probe->CreateWindowEx(DMAppData::getSingletonPtr()->GetClassAtom(false), nullptr, 0, 0, 0, 0, 1, 1,
                                      HWND_MESSAGE, nullptr));
    const UINT kOtherMsg = WM_APP + 1;
    probe->defaulted.clear();
    // Without a task the message is handled all the same: nothing runs, nothing is defaulted.
    EXPECT_EQ(0, SendMessageW(*probe, DMUITaskHandler::kTaskMsg, 0, 0));
    EXPECT_EQ(0, SendMessageW(*probe, DMUITaskHandler::kMethodTaskMsg, (WPARAM) new CountingTask, 0));
    SendMessageW(*probe, kOtherMsg, 0, 0);
    EXPECT_EQ(std::vector<UINT>{kOtherMsg}, probe->defaulted);
    EXPECT_EQ(1, CountingTask::runs);
    DMUITaskHandler::Destroy(probe);
}

TEST_F(TaskRunnerTest, PostTask)
{
    CountingTask* now = new CountingTask;
    EXPECT_EQ(DM_ECODE_OK, runner->PostTask(DMTASK_NOW, now));
    EXPECT_EQ(1, CountingTask::runs);

    // Nowhere to run a UI task before binding, and no worker at all: the caller keeps it.
    CountingTask* kept = new CountingTask;
    EXPECT_EQ(DM_ECODE_FAIL, runner->PostTask(DMTASK_UI, kept));
    EXPECT_EQ(DM_ECODE_NOTIMPL, runner->PostTask(DMTASK_WORKER, kept));
    EXPECT_EQ(DM_ECODE_FAIL, runner->PostTask(DMTASK_UI, nullptr));
    kept->Release();

    // A UI task posted from another thread runs on the bound thread.
    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    int posted = -1;
    std::thread t([&] { posted = runner->PostTask(DMTASK_UI, new CountingTask); });
    t.join();
    EXPECT_EQ(DM_ECODE_OK, posted);
    EXPECT_EQ(1, CountingTask::runs);
    Pump();
    EXPECT_EQ(2, CountingTask::runs);
    EXPECT_EQ(GetCurrentThreadId(), CountingTask::ranOn);

    // Once shut down, a UI task is refused and released.
    runner->ShutdownEvents();
    EXPECT_EQ(DM_ECODE_FAIL, runner->PostTask(DMTASK_UI, new CountingTask));
    EXPECT_EQ(0, CountingTask::alive);
    EXPECT_EQ(2, CountingTask::runs);
}

// Posts a UI task through the runner when the runner's window gets its last message: its queue
// has been drained by then, but its handle is still valid.
struct PostAtLastMessage {
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* cwp = (const CWPSTRUCT*)lParam;
        if (nCode == HC_ACTION && cwp->hwnd == target && cwp->message == WM_NCDESTROY)
            result = runner->PostTask(DMTASK_UI, new CountingTask);
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    static DMTaskRunnerImpl* runner;
    static HWND target;
    static int result;
};
DMTaskRunnerImpl* PostAtLastMessage::runner = nullptr;
HWND PostAtLastMessage::target = nullptr;
int PostAtLastMessage::result = -1;

TEST_F(TaskRunnerTest, TaskPostedAfterTheDrainIsRefusedAndReleased)
{
    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    PostAtLastMessage::runner = runner;
    PostAtLastMessage::target = runner->GetUITaskWindow();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, PostAtLastMessage::Hook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    // Destroyed as a task of its own thread might do it, not through the runner.
    DestroyWindow(PostAtLastMessage::target);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(DM_ECODE_FAIL, PostAtLastMessage::result);
    EXPECT_EQ(0, CountingTask::alive);
    EXPECT_EQ(DM_ECODE_OK, runner->ShutdownEvents());
}

TEST_F(TaskRunnerTest, PostsRacingAShutdownAreEachRunOrReleasedOnce)
{
    const int kRounds = 10;
    const int kRunsBeforeShutdown = 20;
    const int kRefusalsToStop = 20;
    const size_t kMaxTasks = 200000; // a poster that is never refused stops all the same
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
        TrackedTask::ranTotal = 0;
        std::vector<std::unique_ptr<TrackedTask>> tasks;
        int refused = 0;
        std::thread poster([&] {
            while (refused < kRefusalsToStop && tasks.size() < kMaxTasks) {
                tasks.emplace_back(new TrackedTask);
                if (runner->PostTask(DMTASK_UI, tasks.back().get()) != DM_ECODE_OK)
                    ++refused;
            }
        });
        PumpUntil([&] { return TrackedTask::ranTotal >= kRunsBeforeShutdown; });
        EXPECT_EQ(DM_ECODE_OK, runner->ShutdownEvents());
        poster.join();
        Pump();

        EXPECT_EQ(kRefusalsToStop, refused) << "round " << round;
        int wrong = 0;
        for (const auto& task : tasks) {
            if (task->GetRefCount() != 0 || task->finalReleases != 1 || task->runs > 1)
                ++wrong;
        }
        EXPECT_EQ(0, wrong) << "round " << round << " of " << tasks.size() << " tasks";
    }
    EXPECT_TRUE(wintool::AllHeapsValid());
}

// The system removes the windows of a thread that ends, without a final message.
TEST_F(TaskRunnerTest, ShutdownAfterTheWindowThreadEndedDeletesTheHandler)
{
    const LONG live = DMUITaskHandler::GetLiveCount();
    HWND hWnd = nullptr;
    std::thread([&] {
        if (runner->BindToUiThread(GetCurrentThreadId()) == DM_ECODE_OK)
            hWnd = runner->GetUITaskWindow();
    }).join();
    ASSERT_TRUE(hWnd);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(live + 1, DMUITaskHandler::GetLiveCount());

    // Nowhere to run a task any more.
    EXPECT_EQ(DM_ECODE_FAIL, runner->PostTask(DMTASK_UI, new CountingTask));
    EXPECT_EQ(0, CountingTask::alive);

    EXPECT_EQ(DM_ECODE_OK, runner->ShutdownEvents());
    EXPECT_EQ(nullptr, runner->GetUITaskWindow());
    EXPECT_EQ(live, DMUITaskHandler::GetLiveCount());
}

TEST_F(TaskRunnerTest, WindowThreadEndingWithItsCloseUntakenLetsTheHandlerGo)
{
    const LONG live = DMUITaskHandler::GetLiveCount();
    const DWORD kPollMs = 10;
    const int kMaxPolls = 500; // the thread gives up rather than hang the test
    std::atomic<HWND> hWnd(nullptr);
    std::thread owner([&] {
        if (runner->BindToUiThread(GetCurrentThreadId()) != DM_ECODE_OK)
            return;
        HWND hTaskWnd = runner->GetUITaskWindow();
        hWnd = hTaskWnd;
        // Ends once the close is queued, without taking it.
        MSG msg;
        for (int i = 0; i < kMaxPolls && !PeekMessageW(&msg, hTaskWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE); ++i)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_POSTMESSAGE);
    });
    if (!wintool::WaitUntil([&] { return hWnd.load() != nullptr; }, kMaxPolls * kPollMs)) {
        owner.join();
        FAIL() << "no task window";
    }
    EXPECT_EQ(DM_ECODE_OK, runner->ShutdownEvents());
    owner.join();
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(live, DMUITaskHandler::GetLiveCount());
}

TEST_F(TaskRunnerTest, TasksStillQueuedAtShutdownAreReleasedUnrun)
{
    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    runner->PostTask(DMTASK_UI, new CountingTask);
    runner->PostTask(DMTASK_UI, new CountingTask);
    EXPECT_EQ(2, CountingTask::alive);
    runner->ShutdownEvents();
    EXPECT_EQ(0, CountingTask::alive);
    EXPECT_EQ(0, CountingTask::runs);
}

TEST_F(TaskRunnerTest, TaskThatShutsTheRunnerDown)
{
    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    HWND hWnd = runner->GetUITaskWindow();
    // The window is destroyed from inside one of its own messages.
    SendMessageW(hWnd, DMUITaskHandler::kTaskMsg, (WPARAM) new CountingTask([&] { runner->ShutdownEvents(); }), 0);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(nullptr, runner->GetUITaskWindow());
    // The task is released even though its window went away while it was running.
    EXPECT_EQ(0, CountingTask::alive);
}

TEST_F(TaskRunnerTest, ShutdownFromAnotherThreadWhileTheWindowThreadPumps)
{
    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    HWND hWnd = runner->GetUITaskWindow();
    std::atomic<bool> done(false);
    int result = -1;
    std::thread t([&] {
        result = runner->ShutdownEvents();
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    Pump();
    t.join();
    EXPECT_EQ(DM_ECODE_OK, result);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(nullptr, runner->GetUITaskWindow());
}

TEST_F(TaskRunnerTest, ShutdownFromAnotherThreadOutlastedByABusyWindowThread)
{
    ASSERT_EQ(DM_ECODE_OK, runner->BindToUiThread(GetCurrentThreadId()));
    HWND hWnd = runner->GetUITaskWindow();
    ASSERT_EQ(DM_ECODE_OK, runner->PostTask(DMTASK_UI, new CountingTask));
    // This thread does not pump until the other one has given up waiting.
    int result = -1;
    std::thread t([&] { result = runner->ShutdownEvents(); });
    // Blocks without pumping, so the test finishes only because ShutdownEvents limits its wait.
    t.join();
    EXPECT_EQ(DM_ECODE_OK, result);
    EXPECT_EQ(nullptr, runner->GetUITaskWindow());
    EXPECT_TRUE(IsWindow(hWnd)); // its close is still queued

    // The handler still serves its window: the queued task runs, then the close destroys it.
    Pump();
    // Unlike a shutdown on the window's own thread, which releases queued tasks unrun, this one
    // leaves them to run.
    EXPECT_EQ(1, CountingTask::runs);
    EXPECT_EQ(0, CountingTask::alive);
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST(TaskRunnerWithoutEngineTest, NoWindowClassLeavesTheRunnerUnbound)
{
    // Uses no fixture, because a DMApp would supply the window class. It also requires that
    // earlier tests deleted theirs.
    ASSERT_EQ(nullptr, DMAppData::getSingletonPtr());
    DMTaskRunnerImpl* runner = new DMTaskRunnerImpl;
    EXPECT_EQ(DM_ECODE_FAIL, runner->BindToUiThread(GetCurrentThreadId()));
    EXPECT_EQ(nullptr, runner->GetUITaskWindow());
    EXPECT_EQ(DM_ECODE_OK, runner->ShutdownEvents());
    runner->Release();
}

} // namespace
