// Runs of a window's message loop, nested and not. Activation is shared by every process on the
// display, so these run alone.
#include <gtest/gtest.h>

#include <functional>

#include "DMApp.h"
#include "DMMsgLoopTool.h"

using namespace DM;

namespace {

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override { app = new DMApp(GetModuleHandleW(NULL)); }
    void TearDown() override { delete app; }
    DMApp* app = nullptr;
};

} // namespace

namespace {

HWND MakeWindow(DWORD exStyle = 0)
{
    return CreateWindowExW(exStyle, L"STATIC", L"run", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, NULL, NULL,
                           GetModuleHandleW(NULL), NULL);
}

// Runs a callback on a posted message from inside the loop, then ends the run.
struct OnPosted : public IDMMessageFilter
{
    // Lies in the WM_APP range, so no system message can be mistaken for it.
    static const UINT kMsg = WM_APP + 7;
    std::function<void()> body;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // FALSE lets the loop go on to handle other messages as usual; TRUE below keeps this one
        // from being dispatched.
        if (msg->message != kMsg)
            return FALSE;
        body();
        // Posted only after body returns, so a nested run inside body cannot use up the quit meant
        // for the outer run.
        PostQuitMessage(5);
        return TRUE;
    }
};

DMMsgLoop* ThreadLoop()
{
    // Gives null when no loop is registered for the calling thread; the tests use that to see who
    // owns the loop.
    return DMAppData::getSingletonPtr()->GetMsgLoopTool()->FindThreadLoop(GetCurrentThreadId());
}

} // namespace

TEST_F(AppTest, RunCreatesItsLoopWhenNeededAndDestroysTheWindow)
{
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(IsWindow(hwnd));
    ASSERT_EQ(nullptr, ThreadLoop());
    // The quit message is waiting before the run starts, so the loop ends straight away instead of
    // blocking the test.
    PostQuitMessage(1);
    EXPECT_EQ(DM_ECODE_OK, app->Run(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    // The run made the loop itself, so it removed and deleted it.
    EXPECT_EQ(nullptr, ThreadLoop());
}

TEST_F(AppTest, RunKeepsAnExistingLoopAndNestsOnIt)
{
    DMMsgLoop* loop = new DMMsgLoop;
    // With a loop registered beforehand, Run has to use it and leave it in place afterwards.
    ASSERT_TRUE(DMAppData::getSingletonPtr()->GetMsgLoopTool()->AddThreadLoop(loop));
    HWND outer = MakeWindow(), inner = MakeWindow();
    OnPosted filter;
    bool innerRan = false;
    filter.body = [&] {
        EXPECT_EQ(DM_ECODE_OK, app->FindRunWnd(outer));
        // inner already exists as a window but is not being run yet; FindRunWnd knows only windows
        // with a run in progress.
        EXPECT_EQ(DM_ECODE_FAIL, app->FindRunWnd(inner));
        // A nested run on the same loop: the posted WM_QUIT ends only the inner run.
        PostQuitMessage(2);
        EXPECT_EQ(DM_ECODE_OK, app->Run(inner));
        innerRan = true;
        EXPECT_FALSE(IsWindow(inner));
        EXPECT_EQ(DM_ECODE_FAIL, app->FindRunWnd(inner));
        EXPECT_EQ(DM_ECODE_OK, app->FindRunWnd(outer));
    };
    ASSERT_EQ(DM_ECODE_OK, app->AddMessageFilter(&filter));
    // Waits in the queue until Run starts pumping, so the body executes inside the outer run.
    PostMessageW(outer, OnPosted::kMsg, 0, 0);
    EXPECT_EQ(DM_ECODE_OK, app->Run(outer));
    EXPECT_TRUE(innerRan);
    EXPECT_FALSE(IsWindow(outer));
    EXPECT_EQ(DM_ECODE_FAIL, app->FindRunWnd(outer));
    // Still the same loop, so the test has to unregister it and drop its own reference itself.
    EXPECT_EQ(loop, ThreadLoop());
    EXPECT_EQ(DM_ECODE_OK, app->RemoveMessageFilter(&filter));
    EXPECT_EQ(DM_ECODE_FAIL, app->RemoveMessageFilter(&filter));
    DMAppData::getSingletonPtr()->GetMsgLoopTool()->RemoveThreadLoop();
    loop->Release();
}

TEST_F(AppTest, RunOfAToolWindowDoesNotActivateItButRestoresThePrevious)
{
    DMMsgLoop* loop = new DMMsgLoop;
    ASSERT_TRUE(DMAppData::getSingletonPtr()->GetMsgLoopTool()->AddThreadLoop(loop));
    HWND before = MakeWindow();
    SetActiveWindow(before);
    ASSERT_EQ(before, GetActiveWindow());
    HWND tool = MakeWindow(WS_EX_TOOLWINDOW);
    // Creating a visible window may activate it, so the starting state is set again before the
    // run.
    SetActiveWindow(before);
    OnPosted filter;
    HWND activeDuring = NULL;
    filter.body = [&] {
        activeDuring = GetActiveWindow();
        // Clears the activation during the run, so that finding before active afterwards proves
        // Run restored it.
        SetActiveWindow(NULL);
    };
    ASSERT_EQ(DM_ECODE_OK, app->AddMessageFilter(&filter));
    PostMessageW(tool, OnPosted::kMsg, 0, 0);
    EXPECT_EQ(DM_ECODE_OK, app->Run(tool));
    // Had Run activated the tool window, the body would have seen that window here.
    EXPECT_EQ(before, activeDuring);
    EXPECT_EQ(before, GetActiveWindow());
    app->RemoveMessageFilter(&filter);
    DestroyWindow(before);
    DMAppData::getSingletonPtr()->GetMsgLoopTool()->RemoveThreadLoop();
    loop->Release();
}


