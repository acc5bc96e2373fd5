#include <gtest/gtest.h>

#include "DMMsgLoop.h"
#include "DMMsgLoopTool.h"

#include <functional>
#include <thread>
#include <vector>

using namespace DM;

namespace {

const UINT kMsgA = WM_APP + 1;
const UINT kMsgB = WM_APP + 2;
const UINT kMsgC = WM_APP + 3;

// A window of the test thread that records what reaches it; OnMessage may act on a message.
class TestWindow
{
public:
    TestWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &TestWindow::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DMMsgLoopTestWnd";
        RegisterClassW(&wc); // a second registration fails harmlessly
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    ~TestWindow() { DestroyWindow(m_hWnd); }

    void Post(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { PostMessageW(m_hWnd, msg, wp, lp); }
    bool Received(UINT msg) const
    {
        for (UINT m : received)
            if (m == msg)
                return true;
        return false;
    }

    HWND m_hWnd;
    std::vector<UINT> received;
    std::function<void(UINT, WPARAM)> OnMessage;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        TestWindow* self = (TestWindow*)GetWindowLongPtrW(hWnd, GWLP_USERDATA);
        if (self && (msg >= WM_APP || msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_TIMER
                     || msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE || msg == WM_PAINT
                     || msg == 0x0118)) {
            self->received.push_back(msg);
            if (self->OnMessage)
                self->OnMessage(msg, wp);
            return 0;
        }
        return DefWindowProcW(hWnd, msg, wp, lp);
    }
};

// A filter that records the messages it sees and consumes those for which Consume says so.
class TestFilter : public IDMMessageFilter
{
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message < WM_APP && pMsg->message != WM_KEYDOWN && pMsg->message != WM_CHAR)
            return FALSE;
        seen.push_back(pMsg->message);
        if (OnSee)
            OnSee(pMsg->message);
        return Consume && Consume(pMsg->message) ? TRUE : FALSE;
    }
    bool Saw(UINT msg) const
    {
        for (UINT m : seen)
            if (m == msg)
                return true;
        return false;
    }

    std::vector<UINT> seen;
    std::function<bool(UINT)> Consume;
    std::function<void(UINT)> OnSee;
};

// Ends the innermost run once the queue has drained.
class QuitWhenIdle : public IDMIdleHandler
{
public:
    explicit QuitWhenIdle(int code) : m_code(code) {}
    BOOL OnIdle() override
    {
        PostQuitMessage(m_code);
        return FALSE;
    }

private:
    int m_code;
};

// The run's idle calls and the counts they were given.
class CountingLoop : public DMMsgLoop
{
public:
    BOOL OnIdle(int nIdleCount) override
    {
        counts.push_back(nIdleCount);
        return DMMsgLoop::OnIdle(nIdleCount);
    }
    std::vector<int> counts;
};

class MsgLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(IsWindow(wnd.m_hWnd));
        loop = new DMMsgLoop;
    }
    void TearDown() override
    {
        if (loop)
            loop->Release();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Posts a key-down of 'A' as the keyboard would.
    void PostKeyDownA()
    {
        UINT scan = MapVirtualKeyW('A', MAPVK_VK_TO_VSC);
        wnd.Post(WM_KEYDOWN, 'A', 1 | (scan << 16));
    }

    TestWindow wnd;
    DMMsgLoop* loop = nullptr;
};

TEST_F(MsgLoopTest, KeyDownTranslatesToCharWithoutFilter)
{
    QuitWhenIdle quit(0);
    loop->AddIdleHandler(&quit);
    PostKeyDownA();
    EXPECT_EQ(0, loop->Run());
    EXPECT_TRUE(wnd.Received(WM_KEYDOWN));
    EXPECT_TRUE(wnd.Received(WM_CHAR));
}

TEST_F(MsgLoopTest, FilterThatConsumesKeyDownStopsTranslationAndDispatch)
{
    QuitWhenIdle quit(0);
    loop->AddIdleHandler(&quit);
    TestFilter first, later;
    first.Consume = [](UINT m) { return m == WM_KEYDOWN; };
    ASSERT_TRUE(loop->AddMessageFilter(&first));
    ASSERT_TRUE(loop->AddMessageFilter(&later));

    PostKeyDownA();
    loop->Run();

    EXPECT_TRUE(first.Saw(WM_KEYDOWN));
    EXPECT_FALSE(later.Saw(WM_KEYDOWN));
    EXPECT_FALSE(wnd.Received(WM_KEYDOWN));
    EXPECT_FALSE(wnd.Received(WM_CHAR));
    EXPECT_FALSE(first.Saw(WM_CHAR));
}

TEST_F(MsgLoopTest, FiltersRunInOrderAndTheFirstThatConsumesWins)
{
    QuitWhenIdle quit(0);
    loop->AddIdleHandler(&quit);
    TestFilter a, b;
    a.Consume = [](UINT m) { return m == kMsgA; };
    b.Consume = [](UINT m) { return m == kMsgB; };
    loop->AddMessageFilter(&a);
    loop->AddMessageFilter(&b);

    wnd.Post(kMsgA);
    wnd.Post(kMsgB);
    wnd.Post(kMsgC);
    loop->Run();

    EXPECT_EQ((std::vector<UINT>{kMsgA, kMsgB, kMsgC}), a.seen);
    EXPECT_EQ((std::vector<UINT>{kMsgB, kMsgC}), b.seen);
    EXPECT_EQ(std::vector<UINT>{kMsgC}, wnd.received);
}

TEST_F(MsgLoopTest, AddAndRemoveRefuseNullDuplicatesAndStrangers)
{
    TestFilter a, stranger;
    EXPECT_FALSE(loop->AddMessageFilter(nullptr));
    EXPECT_TRUE(loop->AddMessageFilter(&a));
    EXPECT_FALSE(loop->AddMessageFilter(&a));
    EXPECT_FALSE(loop->RemoveMessageFilter(nullptr));
    EXPECT_FALSE(loop->RemoveMessageFilter(&stranger));

    MSG msg = {};
    msg.message = kMsgA;
    EXPECT_FALSE(loop->PreTranslateMessage(&msg));
    EXPECT_EQ(std::vector<UINT>{kMsgA}, a.seen); // listed once, called once

    EXPECT_TRUE(loop->RemoveMessageFilter(&a));
    EXPECT_FALSE(loop->RemoveMessageFilter(&a));
    loop->PreTranslateMessage(&msg);
    EXPECT_EQ(1u, a.seen.size());
}

// Filters that change the list while it is being walked.
TEST_F(MsgLoopTest, FilterRemovingTheNextFilterIsNotFollowedOntoItsNode)
{
    TestFilter a, b, c, d;
    loop->AddMessageFilter(&a);
    loop->AddMessageFilter(&b);
    loop->AddMessageFilter(&c);
    // Removing b frees its node; adding d takes that node again from the free chain.
    a.OnSee = [&](UINT) {
        loop->RemoveMessageFilter(&b);
        loop->AddMessageFilter(&d);
    };

    MSG msg = {};
    msg.message = kMsgA;
    EXPECT_FALSE(loop->PreTranslateMessage(&msg));
    EXPECT_TRUE(b.seen.empty());
    EXPECT_EQ(1u, c.seen.size());
    EXPECT_EQ(1u, d.seen.size()); // added at the end, so the walk reaches it once
}

TEST_F(MsgLoopTest, FilterEmptyingTheListEndsTheWalk)
{
    TestFilter a, b;
    loop->AddMessageFilter(&a);
    loop->AddMessageFilter(&b);
    // The list becomes empty, so its node blocks are freed while the walk is inside a.
    a.OnSee = [&](UINT) {
        loop->RemoveMessageFilter(&a);
        loop->RemoveMessageFilter(&b);
    };

    MSG msg = {};
    msg.message = kMsgA;
    EXPECT_FALSE(loop->PreTranslateMessage(&msg));
    EXPECT_TRUE(b.seen.empty());
    EXPECT_EQ(1u, a.seen.size());

    // The loop is still usable.
    EXPECT_TRUE(loop->AddMessageFilter(&b));
    loop->PreTranslateMessage(&msg);
    EXPECT_EQ(1u, b.seen.size());
}

TEST_F(MsgLoopTest, RemovalInsideANestedRunMovesTheOuterWalkOn)
{
    TestFilter a, b, c;
    loop->AddMessageFilter(&a);
    loop->AddMessageFilter(&b);
    loop->AddMessageFilter(&c);
    QuitWhenIdle quit(5);
    loop->AddIdleHandler(&quit);
    int nested = -1;
    // The outer walk sits in a (next: b) while a runs the loop again; there c removes b.
    a.OnSee = [&](UINT m) {
        if (m == kMsgA) {
            wnd.Post(kMsgB);
            nested = loop->Run();
        }
    };
    c.OnSee = [&](UINT m) {
        if (m == kMsgB)
            loop->RemoveMessageFilter(&b);
    };

    wnd.Post(kMsgA);
    loop->Run();

    EXPECT_EQ(5, nested);
    EXPECT_EQ(std::vector<UINT>{kMsgB}, b.seen); // not the outer kMsgA
    EXPECT_EQ((std::vector<UINT>{kMsgB, kMsgA}), c.seen);
}

TEST_F(MsgLoopTest, NestedRunEndsAtItsOwnQuitAndTheOuterRunGoesOn)
{
    int nested = -1;
    wnd.OnMessage = [&](UINT m, WPARAM) {
        if (m == kMsgA) {
            wnd.Post(kMsgB);
            nested = loop->Run();
            wnd.Post(kMsgC);
        } else if (m == kMsgB) {
            PostQuitMessage(7);
        } else if (m == kMsgC) {
            PostQuitMessage(3);
        }
    };

    wnd.Post(kMsgA);
    EXPECT_EQ(3, loop->Run());
    EXPECT_EQ(7, nested);
    EXPECT_EQ((std::vector<UINT>{kMsgA, kMsgB, kMsgC}), wnd.received);
}

// After each message the loop goes idle once; the messages listed below do not restart idle
// processing. The window answers the message with a timer, so the loop waits in GetMessageW
// in between: an idle call there would be counted before the timer ends the run.
class IdleRestartTest : public ::testing::TestWithParam<std::pair<UINT, int>>
{
};

TEST_P(IdleRestartTest, IdleCallsPerMessage)
{
    UINT probe = GetParam().first;
    TestWindow wnd;
    CountingLoop* loop = new CountingLoop;
    int idleAtTimer = -1;

    // First idle: post an ordinary message; second idle: post the probe.
    struct Poster : IDMIdleHandler {
        TestWindow* w;
        UINT probe;
        int calls = 0;
        BOOL OnIdle() override
        {
            ++calls;
            if (calls == 1)
                w->Post(kMsgA);
            else if (calls == 2)
                w->Post(probe);
            return FALSE;
        }
    } poster;
    poster.w = &wnd;
    poster.probe = probe;
    loop->AddIdleHandler(&poster);

    wnd.OnMessage = [&](UINT m, WPARAM) {
        if (m == probe) {
            SetTimer(wnd.m_hWnd, 1, 100, nullptr);
        } else if (m == WM_TIMER) {
            KillTimer(wnd.m_hWnd, 1);
            idleAtTimer = poster.calls;
            PostQuitMessage(0);
        }
    };

    EXPECT_EQ(0, loop->Run());
    EXPECT_EQ(GetParam().second, idleAtTimer);
    // Each idle phase starts counting at 0 again.
    for (int c : loop->counts)
        EXPECT_EQ(0, c);
    loop->Release();
}

INSTANTIATE_TEST_SUITE_P(Messages, IdleRestartTest,
                         ::testing::Values(std::make_pair((UINT)WM_MOUSEMOVE, 2),
                                           std::make_pair((UINT)WM_NCMOUSEMOVE, 2),
                                           std::make_pair((UINT)WM_PAINT, 2),
                                           std::make_pair((UINT)0x0118, 2),
                                           std::make_pair((UINT)kMsgB, 3),
                                           std::make_pair((UINT)WM_KEYDOWN, 3)));

TEST_F(MsgLoopTest, IdleHandlersRunInOrderUntilOneAsksToGoOn)
{
    struct Handler : IDMIdleHandler {
        std::vector<int>* log;
        int id;
        int answersTrue; // how many calls answer TRUE
        BOOL OnIdle() override
        {
            log->push_back(id);
            return answersTrue-- > 0 ? TRUE : FALSE;
        }
    };
    std::vector<int> log;
    Handler first{}, second{};
    first.log = second.log = &log;
    first.id = 1;
    first.answersTrue = 2;
    second.id = 2;
    second.answersTrue = 0;
    CountingLoop* counting = new CountingLoop;
    counting->AddIdleHandler(&first);
    counting->AddIdleHandler(&second);
    QuitWhenIdle quit(0);
    counting->AddIdleHandler(&quit);

    counting->Run();

    // Two TRUE answers from the first handler stop each walk there; the third walk reaches the
    // end, where the quit handler ends the idle phase.
    EXPECT_EQ((std::vector<int>{1, 1, 1, 2}), log);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), counting->counts);
    EXPECT_FALSE(counting->AddIdleHandler(&first));
    EXPECT_TRUE(counting->RemoveIdleHandler(&first));
    EXPECT_FALSE(counting->RemoveIdleHandler(&first));
    counting->Release();
}

TEST(MsgLoopToolTest, OneLoopPerThread)
{
    DMMsgLoopTool tool;
    EXPECT_EQ(GetCurrentThreadId(), tool.GetCreatorThreadId());
    DMMsgLoop* mine = new DMMsgLoop;
    DMMsgLoop* other = new DMMsgLoop;

    EXPECT_FALSE(tool.AddThreadLoop(nullptr));
    EXPECT_TRUE(tool.AddThreadLoop(mine));
    EXPECT_FALSE(tool.AddThreadLoop(other));
    EXPECT_EQ(mine, tool.FindThreadLoop(GetCurrentThreadId()));
    EXPECT_EQ(1, mine->GetRefCount()); // the table borrows

    // A second thread registers its own loop, then removes only its own entry.
    DWORD otherThread = 0;
    bool addedThere = false, removedThere = false;
    HANDLE added = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE goRemove = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread t([&] {
        otherThread = GetCurrentThreadId();
        addedThere = tool.AddThreadLoop(other);
        SetEvent(added);
        WaitForSingleObject(goRemove, INFINITE);
        removedThere = tool.RemoveThreadLoop();
    });
    WaitForSingleObject(added, INFINITE);
    EXPECT_TRUE(addedThere);
    EXPECT_EQ(other, tool.FindThreadLoop(otherThread));
    EXPECT_EQ(mine, tool.FindThreadLoop(GetCurrentThreadId()));

    EXPECT_TRUE(tool.RemoveThreadLoop());
    EXPECT_FALSE(tool.RemoveThreadLoop());
    EXPECT_EQ(nullptr, tool.FindThreadLoop(GetCurrentThreadId()));
    EXPECT_EQ(other, tool.FindThreadLoop(otherThread));

    SetEvent(goRemove);
    t.join();
    CloseHandle(added);
    CloseHandle(goRemove);
    EXPECT_TRUE(removedThere);
    EXPECT_EQ(nullptr, tool.FindThreadLoop(otherThread));
    mine->Release();
    other->Release();
}

TEST(MsgLoopToolTest, DeletedLoopLeavesTheTable)
{
    DMMsgLoopTool tool;
    DMMsgLoop* loop = new DMMsgLoop;
    ASSERT_TRUE(tool.AddThreadLoop(loop));
    loop->Release();
    EXPECT_EQ(nullptr, tool.FindThreadLoop(GetCurrentThreadId()));
    DMMsgLoop* next = new DMMsgLoop;
    EXPECT_TRUE(tool.AddThreadLoop(next));
    next->Release();
}

TEST(MsgLoopToolTest, LoopOutlivingItsTableIsDeletedSafely)
{
    DMMsgLoop* loop = new DMMsgLoop;
    {
        DMMsgLoopTool tool;
        ASSERT_TRUE(tool.AddThreadLoop(loop));
    }
    loop->Release(); // must not reach back into the destroyed table
}

TEST(MsgLoopFilterTest, FilterBelongsToTheThreadThatMadeIt)
{
    TestFilter here;
    EXPECT_EQ(GetCurrentThreadId(), here.GetThreadId());
    DWORD madeThere = 0, threadThere = 0;
    std::thread t([&] {
        TestFilter there;
        madeThere = there.GetThreadId();
        threadThere = GetCurrentThreadId();
    });
    t.join();
    EXPECT_EQ(threadThere, madeThere);
}

} // namespace
