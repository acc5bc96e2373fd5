/*
 * Keeps a web element in a separate popup window and lays that popup over the control's rectangle.
 * CreateRealWnd builds the popup from the built-in layout and finds the inner element in it;
 * ShowRealWnd and MoveRealWnd then keep its visibility and place in step with the control. The web
 * methods share one path: Web() yields the inner element while the popup's window exists, and the
 * call is passed on with its arguments unchanged or answered with a failure value. The popup
 * object can outlive its window, so a set m_pPopup does not prove that there is a window.
 */
#include "DUIRealIE.h"

using namespace DM;

namespace {

// The popup's layout: an opaque host that the inner web element fills. "resizable" and
// "translucent" are no host attributes, so the popup keeps the defaults: fixed and opaque.
const char kPopupLayout[] =
    "<dm name=\"ie\" title=\"ie\" initsize=\"0,0\" resizable=\"0\" translucent=\"0\" alpha=\"0xff\">"
    "<root>"
    "<ie name=\"ieObj\" pos=\"0,0,-0,-0\" bshowscroll=\"1\" delay=\"0\" btranslatekeybordmsg=\"1\" refreshkey=\"f5\""
    " bshowcontext=\"1\" bdisablescriptwarn=\"1\" url=\"about:blank\"/>"
    "</root></dm>";

const wchar_t kPopupWindowName[] = L"realWebWnd";
// Must equal the name attribute in kPopupLayout, since CreateRealWnd finds the inner element by
// it.
const wchar_t kInnerName[] = L"ieObj";
// Owned by the host, so it stays above it and goes with it.
const DWORD kPopupStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

} // namespace

DUIRealIE::IERealWnd::~IERealWnd()
{
}

DUIRealIE::DUIRealIE() : m_hOwner(nullptr)
{
}

DUIRealIE::~DUIRealIE()
{
    DropPopup();
}

void DUIRealIE::DropPopup()
{
    // The window procedure reaches the object until the window is gone.
    if (IsPopupAlive())
        m_pPopup->DestroyWindow();
    m_pPopup.Release();
}

// Completes the new popup before touching the current one: both failure returns leave m_pPopup and
// m_hOwner as they were. The class name argument is not used.
HWND DUIRealIE::CreateRealWnd(const wchar_t*, HWND hHost)
{
    DMSmartPtrT<IERealWnd> popup(new IERealWnd);
    // sizeof counts the layout's terminating NUL, so one is taken off. Position and size start at
    // 0 until MoveRealWnd sets them.
    HWND hPopup = popup->CreateFromBuffer(kPopupLayout, sizeof(kPopupLayout) - 1, kPopupWindowName, kPopupStyle, 0, 0,
                                          0, 0, 0, hHost, nullptr, false);
    if (!hPopup)
        return nullptr;
    // The cast gives null both when no control was found and when the one found is no web element,
    // so one test covers the two.
    popup->web = dynamic_cast<IDUIWeb*>(popup->FindChildByName(kInnerName, false));
    if (!popup->web) {
        popup->DestroyWindow();
        return nullptr;
    }
    // DropPopup works on m_pPopup, so the old popup has to go before the new one is stored there.
    DropPopup();
    m_pPopup = popup;
    m_hOwner = hHost;
    return hPopup;
}

// Destroys the window but keeps the object: GetPopup still returns it, while the web methods
// answer with failures.
int DUIRealIE::DestroyRealWnd()
{
    if (IsPopupAlive())
        m_pPopup->DestroyWindow();
    return DM_ECODE_OK;
}

// Neither argument is read; visibility is asked of the control itself. Having no popup counts as
// success.
int DUIRealIE::ShowRealWnd(BOOL bShow, int nStatus)
{
    if (!IsPopupAlive())
        return DM_ECODE_OK;
    // The control's own state, now updated: a parent shown again does not show the popup of a
    // control hidden by itself.
    if (!IsVisible(true)) {
        m_pPopup->ShowWindow(SW_HIDE);
        return DM_ECODE_OK;
    }
    // MoveRealWnd turns down a popup that is not visible, so showing has to come before placing.
    m_pPopup->ShowWindow(SW_SHOWNORMAL);
    // Moves of the host while it was hidden were not followed.
    SyncRealWndPos();
    return DM_ECODE_OK;
}

int DUIRealIE::MoveRealWnd(const RECT* lpRect)
{
    RECT rc = *lpRect;
    if (::IsRectEmpty(&rc))
        return DM_ECODE_FAIL;
    if (!IsPopupAlive() || !m_pPopup->IsWindowVisible())
        return DM_ECODE_FAIL;
    // The rectangle is in the owner's client coordinates. With the client origin at screen
    // 200,100, the rectangle 10,20,310,220 gives the corners 210,120 and 510,320, so the popup is
    // 300 by 200 at 210,120.
    POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ::ClientToScreen(m_hOwner, &corners[0]);
    ::ClientToScreen(m_hOwner, &corners[1]);
    ::SetWindowPos(m_pPopup->m_hWnd, nullptr, corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                   corners[1].y - corners[0].y, SWP_NOACTIVATE | SWP_NOZORDER);
    return DM_ECODE_OK;
}

IDUIWeb* DUIRealIE::Web() const
{
    return IsPopupAlive() ? m_pPopup->web : nullptr;
}

int DUIRealIE::Reserved()
{
    IDUIWeb* web = Web();
    return web ? web->Reserved() : DM_ECODE_FAIL;
}

// The handler is not remembered here, so it has to be set again after CreateRealWnd has made a new
// popup.
int DUIRealIE::SetEvtHandler(IDMWebEvent* pEventHandler)
{
    IDUIWeb* web = Web();
    return web ? web->SetEvtHandler(pEventHandler) : DM_ECODE_FAIL;
}

HRESULT DUIRealIE::OpenUrl(const wchar_t* url, int flags, const wchar_t* target, const wchar_t* headers,
                           const BYTE* postData, int postLength)
{
    IDUIWeb* web = Web();
    return web ? web->OpenUrl(url, flags, target, headers, postData, postLength) : E_FAIL;
}

HRESULT DUIRealIE::GetUrl(wchar_t* buffer, int size)
{
    IDUIWeb* web = Web();
    return web ? web->GetUrl(buffer, size) : E_FAIL;
}

HRESULT DUIRealIE::FocusPage()
{
    IDUIWeb* web = Web();
    return web ? web->FocusPage() : E_FAIL;
}

HWND DUIRealIE::GetIEHwnd()
{
    IDUIWeb* web = Web();
    return web ? web->GetIEHwnd() : nullptr;
}

HRESULT DUIRealIE::SetWebRect(const RECT* lpRect)
{
    IDUIWeb* web = Web();
    return web ? web->SetWebRect(lpRect) : E_FAIL;
}

bool DUIRealIE::IsBusy()
{
    IDUIWeb* web = Web();
    return web ? web->IsBusy() : false;
}

HRESULT DUIRealIE::StopIfBusy()
{
    IDUIWeb* web = Web();
    return web ? web->StopIfBusy() : E_FAIL;
}

HRESULT DUIRealIE::Quit()
{
    IDUIWeb* web = Web();
    return web ? web->Quit() : E_FAIL;
}

HRESULT DUIRealIE::Refresh()
{
    IDUIWeb* web = Web();
    return web ? web->Refresh() : E_FAIL;
}

HRESULT DUIRealIE::RefreshLevel(int level)
{
    IDUIWeb* web = Web();
    return web ? web->RefreshLevel(level) : E_FAIL;
}

HRESULT DUIRealIE::GoBack()
{
    IDUIWeb* web = Web();
    return web ? web->GoBack() : E_FAIL;
}

HRESULT DUIRealIE::GoForward()
{
    IDUIWeb* web = Web();
    return web ? web->GoForward() : E_FAIL;
}

HRESULT DUIRealIE::ExecuteScript(const wchar_t* code)
{
    IDUIWeb* web = Web();
    return web ? web->ExecuteScript(code) : E_FAIL;
}

HRESULT DUIRealIE::CallScriptFunction(const wchar_t* name, const DMStringArray* args, wchar_t* result, int size)
{
    IDUIWeb* web = Web();
    return web ? web->CallScriptFunction(name, args, result, size) : E_FAIL;
}

HRESULT DUIRealIE::DisableScriptWarn(bool bDisable)
{
    IDUIWeb* web = Web();
    return web ? web->DisableScriptWarn(bDisable) : E_FAIL;
}

int DUIRealIE::SetShowScrollBar(bool bShow)
{
    IDUIWeb* web = Web();
    return web ? web->SetShowScrollBar(bShow) : DM_ECODE_FAIL;
}

int DUIRealIE::SetShowContextMenu(bool bShow)
{
    IDUIWeb* web = Web();
    return web ? web->SetShowContextMenu(bShow) : DM_ECODE_FAIL;
}

int DUIRealIE::SetWebAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    IDUIWeb* web = Web();
    return web ? web->SetWebAttribute(name, value, bLoading) : DM_ECODE_FAIL;
}

bool DUIRealIE::CanGoBack()
{
    IDUIWeb* web = Web();
    return web ? web->CanGoBack() : false;
}

bool DUIRealIE::CanGoForward()
{
    IDUIWeb* web = Web();
    return web ? web->CanGoForward() : false;
}
