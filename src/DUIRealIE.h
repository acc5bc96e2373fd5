#pragma once

#include "DMHWnd.h"
#include "IDUIRealWnd.h"
#include "IDUIWeb.h"

// The browser element of translucent hosts (tag "realie"). A web element cannot live in a
// translucent host, so this control keeps one in an owned, opaque popup host window ("ie" in
// it, named "ieObj") that it holds exactly over its own rectangle, and hands every web call
// to that inner element. The event handler set on it therefore hears the inner element's
// browser events and window.external calls.
class DUIRealIE : public DM::IDUIRealWnd, public DM::IDUIWeb
{
    DMDECLARE_CLASS_NAME(DUIRealIE, DM::IDUIRealWnd, L"realie", L"window", DM::REGTYPE_WINDOW)
public:
    // The popup: a host window built from a built-in layout around one web element.
    class IERealWnd : public DM::DMHWnd
    {
    public:
        ~IERealWnd() override;
        DM::IDUIWeb* web = nullptr;   // borrowed from the popup's own tree
    };

    DUIRealIE();
    ~DUIRealIE() override;

    // The popup itself; null while none exists.
    IERealWnd* GetPopup() const { return m_pPopup; }

    // ---- the real window ----
    HWND CreateRealWnd(const wchar_t* lpszHostClassName, HWND hHost) override;
    int DestroyRealWnd() override;
    int ShowRealWnd(BOOL bShow, int nStatus) override;
    int OnHostMoved() override { return DM::DM_ECODE_OK; }
    int MoveRealWnd(const RECT* lpRect) override;

    // ---- IDUIWeb, forwarded to the inner element ----
    // Without one (before creation, after a failed creation, once the popup is gone) the
    // answers are failures: DM_ECODE_FAIL, E_FAIL, null or false.
    int Reserved() override;
    int SetEvtHandler(DM::IDMWebEvent* pEventHandler) override;
    HRESULT OpenUrl(const wchar_t* url, int flags, const wchar_t* target, const wchar_t* headers,
                    const BYTE* postData, int postLength) override;
    HRESULT GetUrl(wchar_t* buffer, int size) override;
    HRESULT FocusPage() override;
    HWND GetIEHwnd() override;
    HRESULT SetWebRect(const RECT* lpRect) override;
    bool IsBusy() override;
    HRESULT StopIfBusy() override;
    HRESULT Quit() override;
    HRESULT Refresh() override;
    HRESULT RefreshLevel(int level) override;
    HRESULT GoBack() override;
    HRESULT GoForward() override;
    HRESULT ExecuteScript(const wchar_t* code) override;
    HRESULT CallScriptFunction(const wchar_t* name, const DM::DMStringArray* args, wchar_t* result,
                               int size) override;
    HRESULT DisableScriptWarn(bool bDisable) override;
    int SetShowScrollBar(bool bShow) override;
    int SetShowContextMenu(bool bShow) override;
    int SetWebAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    bool CanGoBack() override;
    bool CanGoForward() override;

private:
    // The inner element while the popup's window lives; null otherwise.
    DM::IDUIWeb* Web() const;
    bool IsPopupAlive() const { return m_pPopup && m_pPopup->IsWindow(); }
    void DropPopup();

    DM::DMSmartPtrT<IERealWnd> m_pPopup;
    HWND m_hOwner;   // the host window the popup belongs to
};
