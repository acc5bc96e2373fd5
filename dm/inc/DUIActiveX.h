// The drawn control that hosts one ActiveX control in its host window. It names the control
// by CLSID or ProgID ("clsid"), creates it when the element is first shown (or at once with
// "bdelayinit" off), activates it in place through its container, keeps the control's window
// in step with the element's rectangle and visibility, hands mouse and keys to a windowless
// control and draws it through its view object, and closes the control when it is destroyed.
//
// Not registered by itself: derived elements fix the CLSID and wire the control up in
// OnActiveXCreated, which the container calls once the control has its client site.
#pragma once

#include "DMAttr.h"
#include "DMAxContainerImpl.h"
#include "DUIWindow.h"

namespace DM {

DMATTR_GROUP(DUIActiveXAttr, STRING_clsid, INT_clsctx, bool_bdelayinit, bool_bsupportmulthread)

// Every dialog-code bit: the element wants all keys, Tab included, while it has the focus.
const int DUIAX_DLGCODE_ALL = 0xFFFF;
// "clsid" values of this many characters or more are ignored.
const int DUIAX_CLSID_MAXCHARS = 200;

class DUIActiveX : public DUIWindow
{
    DMDECLARE_CLASS_NAME(DUIActiveX, DUIWindow, L"ActiveX", L"window", REGTYPE_WINDOW)
public:
    DUIActiveX();
    // Releases the control and deletes the container.
    ~DUIActiveX() override;

    // "clsid", "clsctx", "bdelayinit" and "bsupportmulthread" take effect at the next
    // creation and answer 0; the rest go to the base control.
    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    int GetDlgCode() override { return DUIAX_DLGCODE_ALL; }
    // Mouse and key messages are always taken, and forwarded to a windowless control: the base
    // control's hover, push, capture and cursor handling does not apply to the element.
    BEGIN_DUI_MSG_MAP(DUIActiveX)
        DUI_MSG_WM_PAINT(OnPaint)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_XBUTTONDBLCLK, OnMouseMessage)
        MESSAGE_RANGE_HANDLER(WM_KEYFIRST, WM_UNICHAR, OnKeyMessage)
        DUI_MSG_WM_SIZE(OnSize)
        DUI_MSG_WM_SHOWWINDOW(OnShowWindow)
        CHAIN_DUI_MSG_MAP(DUIWindow)
    END_DUI_MSG_MAP()

    // Creates, activates, shows and places the control; false when there is no container or
    // the control cannot be created. A created control that fails to activate still counts.
    bool InitActiveX();
    // Shows or hides the control's own window; hiding a control that holds the keyboard focus
    // gives the focus back to the host window unless bFocus. false without a control window.
    bool SetActiveXVisible(bool bShow, bool bFocus);
    // The control's new position, through the container's in-place site.
    bool SetActiveXRect(const RECT& rect);

    DMAxContainerImpl* GetAxContainer() const { return m_pAxContainer; }
    bool IsActiveXCreated() const { return m_bCreated; }
    const CLSID& GetClsid() const { return m_clsid; }
    DWORD GetClsCtx() const { return m_dwClsCtx; }
    bool IsDelayInit() const { return m_bDelayInit; }
    bool IsSupportMultThread() const { return m_bSupportMultThread; }

protected:
    // An empty value is ignored; "{...}" is a CLSID string, anything else a ProgID. A value that
    // names no class leaves what the conversion wrote (GUID_NULL), found out at creation.
    void ParseClsid(const wchar_t* value);
    // The container holds a control object.
    bool HasControl();
    // The control's own window (IOleWindow::GetWindow); null without one.
    HWND GetControlHwnd();
    // The keyboard focus is on hWnd or on a window whose GetParent chain reaches it.
    static bool IsFocusWithin(HWND hWnd);
    // The delayed creation: once the element is visible, or at once with "bdelayinit" off;
    // a failed creation is tried again next time.
    void InitActiveXIfDue();

    void OnPaint(IDMCanvas* pCanvas) override;
    // The base's visibility update, the delayed creation, then the control's window.
    void OnShowWindow(BOOL bShow, int nStatus);
    void OnSize(UINT nType, SIZE size) override;
    LRESULT OnMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

    DMAxContainerImpl* m_pAxContainer;
    CLSID m_clsid;
    DWORD m_dwClsCtx;
    bool m_bDelayInit;
    bool m_bCreated;
    bool m_bSupportMultThread;
};

} // namespace DM
