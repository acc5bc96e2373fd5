/*
 * An element that shows an ActiveX control as part of the window tree. Its attributes choose the
 * class and the way of creation, and the container does the hosting. InitActiveXIfDue creates the
 * control when the element is shown, and m_bCreated stays false after a failure, so the next show
 * tries again. Once the control exists, size, paint, mouse and key messages are passed on to it.
 */
#include "DUIActiveX.h"

#include <string.h>

namespace DM {

DUIActiveX::DUIActiveX()
    : m_pAxContainer(new DMAxContainerImpl(this)), m_clsid(GUID_NULL), m_dwClsCtx(CLSCTX_ALL), m_bDelayInit(true),
      m_bCreated(false), m_bSupportMultThread(false)
{
    m_pDUIXmlInfo->m_bFocusable = true;
}

DUIActiveX::~DUIActiveX()
{
    if (m_pAxContainer) {
        // The container is ended through DestroySite rather than deleted here.
        m_pAxContainer->DestroySite();
        m_pAxContainer = nullptr;
    }
}

int DUIActiveX::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    if (IsAttrName(name, DUIActiveXAttr::STRING_clsid)) {
        ParseClsid(value);
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIActiveXAttr::INT_clsctx)) {
        // Parsing starts from the present value, which stays in force if the text is not a number.
        int ctx = (int)m_dwClsCtx;
        if (AttrParseInt(value, &ctx) == DM_ECODE_OK)
            m_dwClsCtx = (DWORD)ctx;
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIActiveXAttr::bool_bdelayinit)) {
        AttrParseBool(value, &m_bDelayInit);
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIActiveXAttr::bool_bsupportmulthread)) {
        AttrParseBool(value, &m_bSupportMultThread);
        return DM_ECODE_OK;
    }
    return DUIWindow::SetAttribute(name, value, bLoading);
}

void DUIActiveX::ParseClsid(const wchar_t* value)
{
    if (!value || !*value)
        return;
    // The limit includes the closing NUL. Text that is too long leaves the class id as it was.
    if (wcslen(value) >= (size_t)DUIAX_CLSID_MAXCHARS)
        return;
    // A leading brace marks a class id in text form. Anything else, such as "Shell.Explorer", is
    // looked up in the registry as a ProgID.
    if (value[0] == L'{')
        ::CLSIDFromString(value, &m_clsid);
    else
        ::CLSIDFromProgID(value, &m_clsid);
}

bool DUIActiveX::InitActiveX()
{
    if (!m_pAxContainer)
        return false;
    if (!m_pAxContainer->CreateControl(&m_clsid, m_dwClsCtx, m_bSupportMultThread))
        return false;
    // The null stream makes the control start from its defaults. Visibility and position follow,
    // because they need the window that activation creates.
    m_pAxContainer->ActivateAx(nullptr);
    SetActiveXVisible(IsVisible(true), false);
    static_cast<IOleInPlaceSite*>(m_pAxContainer)->OnPosRectChange(&m_rcWindow);
    return true;
}

bool DUIActiveX::SetActiveXVisible(bool bShow, bool bFocus)
{
    HWND hWnd = GetControlHwnd();
    if (!hWnd)
        return false;

    // Has to be read before the window is hidden, as hiding it can move the focus.
    const bool bHadFocus = !bShow && IsFocusWithin(hWnd);
    ::ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
    if (bHadFocus) {
        if (!bFocus) {
            // The focus goes back to the host window, so that keys do not end up in a hidden
            // control.
            if (HWND hHost = HostHwnd())
                ::SetFocus(hHost);
        }
    } else if (bFocus) {
        ::SetFocus(hWnd);
    }
    return true;
}

bool DUIActiveX::SetActiveXRect(const RECT& rect)
{
    if (!HasControl())
        return false;
    return SUCCEEDED(static_cast<IOleInPlaceSite*>(m_pAxContainer)->OnPosRectChange(&rect));
}

void DUIActiveX::OnPaint(IDMCanvas* pCanvas)
{
    if (!m_pAxContainer || !pCanvas)
        return;
    HDC hdc = pCanvas->GetDC();
    m_pAxContainer->DrawControl(hdc, &m_rcWindow, false);
    pCanvas->ReleaseDC(hdc);
}

void DUIActiveX::OnShowWindow(BOOL bShow, int nStatus)
{
    DUIWindow::OnShowWindow(bShow, nStatus);
    InitActiveXIfDue();
    SetActiveXVisible(IsVisible(true), false);
}

void DUIActiveX::InitActiveXIfDue()
{
    // With delayed creation a hidden element waits until it is visible. Without it, the first show
    // message creates the control even if the element stays hidden.
    if (!m_bCreated && (!m_bDelayInit || IsVisible(true)))
        m_bCreated = InitActiveX();
}

void DUIActiveX::OnSize(UINT nType, SIZE size)
{
    DUIWindow::OnSize(nType, size);
    // Before the control exists this does nothing, and InitActiveX passes on the rectangle later.
    SetActiveXRect(m_rcWindow);
}

bool DUIActiveX::HasControl()
{
    // GetControlUnknown returns a counted pointer, and the smart pointer gives it back.
    DMSmartPtrT<IUnknown> control(m_pAxContainer ? m_pAxContainer->GetControlUnknown() : nullptr);
    return control != nullptr;
}

bool DUIActiveX::IsFocusWithin(HWND hWnd)
{
    // The walk goes upwards from the focus window, because a control often gives the focus to a
    // window nested deep inside its own.
    for (HWND h = ::GetFocus(); h; h = ::GetParent(h)) {
        if (h == hWnd)
            return true;
    }
    return false;
}

HWND DUIActiveX::GetControlHwnd()
{
    DMSmartPtrT<IUnknown> control(m_pAxContainer ? m_pAxContainer->GetControlUnknown() : nullptr);
    DMSmartPtrT<IOleWindow> oleWindow;
    if (!control || FAILED(control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&oleWindow)))
        || !oleWindow)
        return nullptr;
    HWND hWnd = nullptr;
    // A windowless control fails here, so callers see null just as they do when there is no
    // control.
    if (FAILED(oleWindow->GetWindow(&hWnd)))
        return nullptr;
    return hWnd;
}

LRESULT DUIActiveX::OnMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!HasControl())
        return 0;
    // A click moves the element focus here before the control sees the button message.
    if (uMsg == WM_LBUTTONDOWN)
        DUIWindow::SetFocus();
    return m_pAxContainer->ForwardWindowMessage(uMsg, wParam, lParam);
}

LRESULT DUIActiveX::OnKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return HasControl() ? m_pAxContainer->ForwardWindowMessage(uMsg, wParam, lParam) : 0;
}

} // namespace DM
