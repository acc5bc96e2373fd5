// The modal popup from the launcher's own skin pack, driven by posted messages inside its
// nested run: how each way of ending it answers, nesting, an outside WM_QUIT, and the owner
// afterwards.
//
//   window_hdialog_test SKIN.zip
#include "DMDrawImpl.h"
#include "DMHDialog.h"
#include "DMImg9SkinImpl.h"
#include "DMImgListSkinImpl.h"
#include "DMResZipImpl.h"
#include "DUIButton.h"
#include "TestMain.h"
#include "WindowTestApp.h"
#include "WinTool.h"

#include <functional>
#include <memory>
#include <string.h>

using namespace wintest;

namespace {

const UINT WM_TEST_NEST = WM_APP + 1;

// A popup that runs a script of its own once it is initialised: whatever the script posts is
// taken by the dialog's nested run.
class ScriptedDialog : public DMHDialog
{
public:
    std::function<void(ScriptedDialog*)> onInit;
    std::function<void(ScriptedDialog*)> onNest;   // on WM_TEST_NEST, inside the run
    HWND hWndAtInit = nullptr;
    bool ownerEnabledInRun = true;

    BEGIN_MSG_MAP(ScriptedDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitRecord)
        MESSAGE_HANDLER(WM_TEST_NEST, OnNest)
        CHAIN_MSG_MAP(DMHDialog)
    END_MSG_MAP()
    // Recorded, then the dialog's.
    LRESULT OnInitRecord(UINT, WPARAM wParam, LPARAM)
    {
        hWndAtInit = (HWND)wParam;
        if (onInit)
            onInit(this);
        SetMsgHandled(FALSE);
        return 0;
    }
    LRESULT OnNest(UINT, WPARAM, LPARAM)
    {
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        ownerEnabledInRun = owner && ::IsWindowEnabled(owner);
        if (onNest)
            onNest(this);
        return 0;
    }

    void Post(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) { ::PostMessageW(m_hWnd, uMsg, wParam, lParam); }
    void Key(UINT vk)
    {
        Post(WM_KEYDOWN, vk, 1);
        Post(WM_KEYUP, vk, 0xC0000001);
    }
    // A press and release at the middle of the named control.
    void Click(const wchar_t* name) { PostClick(m_hWnd, this, name); }
};

class ModalPopup : public PackApp
{
protected:
    void SetUp() override
    {
        PackApp::SetUp();
        if (HasFatalFailure())
            return;

        // The owner: a shown, active host window.
        owner = new DMHWnd;
        std::string xml = Utf8(L"<dm initsize=\"400,300\"><root/></dm>");
        hOwner = owner->CreateFromBuffer(xml.data(), xml.size(), L"owner", WS_POPUP | WS_CLIPCHILDREN, 0, 100, 100,
                                         0, 0, nullptr, nullptr);
        ASSERT_TRUE(hOwner);
        ::ShowWindow(hOwner, SW_SHOW);
        ::SetActiveWindow(hOwner);
        ASSERT_EQ(hOwner, ::GetActiveWindow());
        safety.reset(new RunSafetyNet);
    }
    void TearDown() override
    {
        safety.reset();
        if (owner && owner->IsWindow())
            owner->DestroyWindow();
        owner.Release();
        WindowApp::TearDown();
    }

    // A whole popup's life from the pack; its window is gone when this returns.
    int RunPopup(std::function<void(ScriptedDialog*)> onInit, HWND hWndOwner)
    {
        DMSmartPtrT<ScriptedDialog> dlg(new ScriptedDialog);
        dlg->onInit = std::move(onInit);
        int code = dlg->DoModal(L"dui_popup", hWndOwner, true);
        EXPECT_FALSE(::IsWindow(dlg->hWndAtInit));
        return code;
    }

    DMSmartPtrT<DMHWnd> owner;
    HWND hOwner = nullptr;
    std::unique_ptr<RunSafetyNet> safety;
};

} // namespace

TEST_F(ModalPopup, TheLauncherLayoutIsAFixedPopupWithOkAndCancel)
{
    DMSmartPtrT<ScriptedDialog> dlg(new ScriptedDialog);
    dlg->onInit = [&](ScriptedDialog* d) {
        RECT rc;
        ::GetClientRect(d->m_hWnd, &rc);
        EXPECT_EQ(Str(0, 0, 254, 108), Str(rc));
        EXPECT_TRUE(d->IsClass(L"hdialog"));
        EXPECT_TRUE(d->IsClass(L"HWND"));
        EXPECT_TRUE(d->IsClass(L"window"));
        EXPECT_FALSE(::IsWindowEnabled(hOwner));
        EXPECT_EQ(hOwner, ::GetWindow(d->m_hWnd, GW_OWNER));
        DUIWindow* ok = d->FindChildById(1);
        DUIWindow* cancel = d->FindChildById(2);
        ASSERT_TRUE(ok && cancel);
        EXPECT_STREQ(L"btn_ok", ok->GetName());
        EXPECT_STREQ(L"btn_cancel", cancel->GetName());
        EXPECT_TRUE(ok->IsClass(L"button"));
        EXPECT_EQ(Str(21, 67, 111, 104), RectOf(ok));
        EXPECT_EQ(Str(146, 67, 236, 104), RectOf(cancel));
        // Centred over the owner (400x300 at 100,100).
        RECT wr;
        ::GetWindowRect(d->m_hWnd, &wr);
        EXPECT_EQ(Str(100 + (400 - 254) / 2, 100 + (300 - 108) / 2, 0, 0), Str(wr.left, wr.top, 0, 0));
        d->Key(VK_RETURN);
    };
    EXPECT_EQ(IDOK, dlg->DoModal(L"dui_popup", hOwner, true));
    EXPECT_EQ(IDOK, dlg->GetResult());
}

TEST_F(ModalPopup, EachWayOfEndingAnswersItsCode)
{
    struct Case
    {
        const char* what;
        std::function<void(ScriptedDialog*)> drive;
        int code;
    } cases[] = {
        {"Enter", [](ScriptedDialog* d) { d->Key(VK_RETURN); }, IDOK},
        {"Esc", [](ScriptedDialog* d) { d->Key(VK_ESCAPE); }, IDCANCEL},
        {"WM_CLOSE", [](ScriptedDialog* d) { d->Post(WM_CLOSE); }, IDCANCEL},
        {"click OK", [](ScriptedDialog* d) { d->Click(L"btn_ok"); }, IDOK},
        {"click Cancel", [](ScriptedDialog* d) { d->Click(L"btn_cancel"); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.code, RunPopup(c.drive, hOwner));
        // The owner is usable again and has the activation back; no WM_QUIT is left over.
        EXPECT_TRUE(::IsWindowEnabled(hOwner));
        EXPECT_EQ(hOwner, ::GetActiveWindow());
        MSG msg;
        EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    }
}

TEST_F(ModalPopup, ANestedPopupEndsOnlyItsOwnRun)
{
    DMSmartPtrT<ScriptedDialog> outer(new ScriptedDialog);
    int innerCode = -100;
    bool outerDisabledDuringInner = false;
    outer->onInit = [](ScriptedDialog* d) { d->Post(WM_TEST_NEST); };
    outer->onNest = [&](ScriptedDialog* d) {
        DMSmartPtrT<ScriptedDialog> inner(new ScriptedDialog);
        inner->onInit = [&](ScriptedDialog* i) {
            outerDisabledDuringInner = !::IsWindowEnabled(d->m_hWnd);
            i->Click(L"btn_ok");
        };
        innerCode = inner->DoModal(L"dui_popup", d->m_hWnd, true);
        // Back in the outer run, whose dialog is enabled and active again.
        EXPECT_TRUE(::IsWindowEnabled(d->m_hWnd));
        EXPECT_EQ(d->m_hWnd, ::GetActiveWindow());
        d->Key(VK_ESCAPE);
    };
    EXPECT_EQ(IDCANCEL, outer->DoModal(L"dui_popup", hOwner, true));
    EXPECT_EQ(IDOK, innerCode);
    EXPECT_TRUE(outerDisabledDuringInner);
    EXPECT_FALSE(outer->ownerEnabledInRun);
    EXPECT_TRUE(::IsWindowEnabled(hOwner));
    EXPECT_EQ(hOwner, ::GetActiveWindow());
}

TEST_F(ModalPopup, AnOutsideQuitEndsBothRunsAndIsPassedOn)
{
    DMSmartPtrT<ScriptedDialog> outer(new ScriptedDialog);
    int innerCode = -100;
    outer->onInit = [](ScriptedDialog* d) { d->Post(WM_TEST_NEST); };
    outer->onNest = [&](ScriptedDialog* d) {
        DMSmartPtrT<ScriptedDialog> inner(new ScriptedDialog);
        inner->onInit = [](ScriptedDialog*) { ::PostQuitMessage(5); };
        innerCode = inner->DoModal(L"dui_popup", d->m_hWnd, true);
    };
    EXPECT_EQ(DMHDialog::kNoResult, outer->DoModal(L"dui_popup", hOwner, true));
    EXPECT_EQ(DMHDialog::kNoResult, innerCode);
    // The outer popup passes the quit on to whatever loop runs around it.
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(DMRUN_QUIT_CODE, (int)msg.wParam);
    EXPECT_TRUE(::IsWindowEnabled(hOwner));
    EXPECT_EQ(hOwner, ::GetActiveWindow());
}

// The owner disabled by another popup that is the active window: a second popup over the same
// owner leaves it disabled; only the popup that disabled it enables it.
TEST_F(ModalPopup, AnOwnerDisabledByAnotherPopupStaysDisabled)
{
    DMSmartPtrT<ScriptedDialog> first(new ScriptedDialog);
    bool disabledAfterSecond = false;
    int secondCode = -100;
    first->onInit = [](ScriptedDialog* d) { d->Post(WM_TEST_NEST); };
    first->onNest = [&](ScriptedDialog* d) {
        ASSERT_EQ(d->m_hWnd, ::GetActiveWindow());
        DMSmartPtrT<ScriptedDialog> second(new ScriptedDialog);
        second->onInit = [](ScriptedDialog* s) { s->Post(WM_CLOSE); };
        secondCode = second->DoModal(L"dui_popup", hOwner, true);
        disabledAfterSecond = !::IsWindowEnabled(hOwner);
        d->Key(VK_RETURN);
    };
    EXPECT_EQ(IDOK, first->DoModal(L"dui_popup", hOwner, true));
    EXPECT_EQ(IDCANCEL, secondCode);
    EXPECT_TRUE(disabledAfterSecond);
    EXPECT_TRUE(::IsWindowEnabled(hOwner));
    EXPECT_EQ(hOwner, ::GetActiveWindow());
}

int main(int argc, char** argv)
{
    return RunWithPathArg(argc, argv, PackApp::s_pack, "SKIN.zip");
}
