// A host window that a run was started for ends that run when it is destroyed.
#include "DMHWnd.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {

class RunHost : public DMHWnd
{
public:
    void AfterDestroy() override
    {
        onRunStack = DMApp::getSingletonPtr()->FindRunWnd(m_hWnd) == DM_ECODE_OK;
        DMHWnd::AfterDestroy();
    }
    bool onRunStack = false;
};

class HostRun : public WindowApp
{
};

} // namespace

TEST_F(HostRun, ClosingTheRunWindowEndsTheRun)
{
    DMSmartPtrT<RunHost> host(new RunHost);
    HWND h = host->Create(L"none", 0, 0, 120, 90);
    ASSERT_TRUE(h);
    {
        RunSafetyNet safety;
        ::PostMessageW(h, WM_CLOSE, 0, 0);
        EXPECT_EQ(DM_ECODE_OK, app->Run(h));
    }
    EXPECT_TRUE(host->onRunStack);
    EXPECT_FALSE(::IsWindow(h));

    // A host that no run is for posts nothing.
    DMSmartPtrT<RunHost> other(new RunHost);
    HWND h2 = other->Create(L"none", 0, 0, 50, 50);
    ASSERT_TRUE(h2);
    ::DestroyWindow(h2);
    EXPECT_FALSE(other->onRunStack);
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
