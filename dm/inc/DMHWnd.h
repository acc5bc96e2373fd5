// The top-level host window: a hidden-at-birth Win32 popup that carries a tree of drawn
// controls whose root is the host itself, built from a layout. It paints the tree through its
// paint engine into a back buffer and shows it by BitBlt, or by a layered update when the host
// is translucent (an auxiliary window then receives the paint requests). An opaque host
// invalidates and copies only the rectangles that change; the colour-adjusted copy of the back
// buffer is brought up to date only where the back buffer was rendered since.
//
// The host is the container of its tree. Routing of input inside the tree belongs to the
// container: the host hands every mouse, key, focus and cursor message to DispatchHostMessage.
//
// Reference-counted through its control part: the final Release deletes the host.
#pragma once

#include "DMCWnd.h"
#include "DMContainerImpl.h"
#include "DMHWnd_XmlInfo.h"
#include "DMMsgLoop.h"
#include "DMSmartPtrT.h"
#include "DUIDropTargetDispatch.h"
#include "DUIWindow.h"
#include "IDMAnimateOwner.h"
#include "IDMContainer.h"
#include "IDMDraw.h"
#include "IDMToolTip.h"

namespace DM {

class DMHWnd;
class DMEventArgs;

// Receives the paint requests of a translucent host and has the host present its image.
class DMDummyWnd : public DMCWnd
{
public:
    explicit DMDummyWnd(DMHWnd* pOwner) : m_pOwner(pOwner) {}

    BEGIN_MSG_MAP(DMDummyWnd)
        MSG_WM_PAINT(OnPaint)
        CHAIN_MSG_MAP(DMCWnd)
    END_MSG_MAP()

    DMHWnd* m_pOwner;

protected:
    void OnPaint(HDC hdc);
};

class DMHWnd : public DMCWnd, public DMContainerImpl, public DUIWindow, public IDMAnimateOwner
{
    DMDECLARE_CLASS_NAME(DMHWnd, DUIWindow, L"hwnd", L"window", REGTYPE_WINDOW)
public:
    DMHWnd();
    ~DMHWnd() override;

    // Both bases carry a message-handled flag; the window's map uses the wrapper's.
    using DMCWnd::IsMsgHandled;
    using DMCWnd::m_bMsgHandled;
    using DMCWnd::SetMsgHandled;
    using DUIWindow::InvalidateRect;

    // ---- creation ----
    // The existing handle when the host has a window; else CreateEx with "DMWindow",
    // WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, hidden.
    HWND Create(const wchar_t* lpszLayout, int x = 0, int y = 0, int cx = 0, int cy = 0, HWND hWndParent = nullptr,
                bool bShadow = false);
    HWND CreateEx(const wchar_t* lpszLayout, const wchar_t* lpszWindowName, DWORD dwStyle, DWORD dwExStyle, int x,
                  int y, int cx, int cy, HWND hWndParent, PVOID lpParam, bool bShadow = false);
    HWND CreateFromBuffer(const void* pXml, size_t size, const wchar_t* lpszWindowName, DWORD dwStyle,
                          DWORD dwExStyle, int x, int y, int cx, int cy, HWND hWndParent, PVOID lpParam,
                          bool bShadow = false);
    // Build the tree from the pack's layout item or from XML bytes; a missing item, a parse
    // failure or a document without "dm" leaves the tree empty. 0.
    int LoadLayout(const wchar_t* lpszLayout);
    int LoadLayoutFromBuffer(const void* pXml, size_t size);
    // Tooltip, styles, translucency, title, the initial size and the first invalidation. 0.
    int InitHostWindow();

    // The record first, then the root control.
    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;

    // ---- painting ----
    // Points the cached canvas at what the window shows (the paint canvas itself, or a copy
    // with the colour adjustment applied). 0 when ready, 1 when there is nothing to show.
    int UpdateCachedCanvas(const RECT* lpRect);
    void RedrawAll();
    // Renders what is pending and shows it; into a DC of the window only the rendered
    // rectangles are copied.
    void RenderAndPresent(HDC hdc);
    // WM_PRINT: what is pending is rendered and shown as a paint would, and the caller's DC
    // gets the whole client area every time, whether anything was pending or not.
    void OnPrint(HDC hdc);
    virtual void DrawCanvasToDC(HDC hdc, const RECT* lpRect, bool bRectOnly);
    int UpdateLayered(IDMCanvas* pCanvas, BYTE alpha, const RECT* lpDirty);

    // ---- hooks for derived windows ----
    virtual void OnRootTimer(int idTimer);
    virtual void AfterCreate() {}
    virtual void AfterDestroy();
    // The events that leave the control tree; 1: not handled.
    virtual int OnEvent(DMEventArgs* pEvt);

    // ---- the container ----
    // Input routing, focus and capture belong to the container; the host adds the window's
    // own capture and the root's animation timer.
    using DMContainerImpl::GetFocus;
    using DMContainerImpl::SetFocus;
    int SetCapture(DUIWND hDUIWnd, DUIWND* phOldDUIWnd = nullptr) override;
    using DMContainerImpl::GetCapture;
    int ReleaseCapture() override;
    int RegisterDropTarget(DUIWND hDUIWnd, IDropTarget* pDropTarget) override
    {
        return m_DropTarget.RegisterTarget(hDUIWnd, pDropTarget) ? 0 : 1;
    }
    int UnregisterDropTarget(DUIWND hDUIWnd) override { return m_DropTarget.UnregisterTarget(hDUIWnd) ? 0 : 1; }
    int DispatchEvent(DMEventArgs* pEvt) override { return OnEvent(pEvt); }
    int GetDrawObject(IDMDraw** ppDraw) override;
    int GetCanvas(const RECT* lpRect, DWORD dcFlags, IDMCanvas** ppCanvas) override;
    int ReleaseCanvas(const RECT* lpRect, DWORD dcFlags, IDMCanvas* pCanvas) override;
    HWND GetHostHwnd() override { return m_hWnd; }
    int GetContainerRect(RECT* lpRect) override;
    int IsOpaque() override { return !m_pHWndXmlInfo->m_bTranslucent; }
    int UpdateHostWindow() override;
    int RedrawNow() override;
    int InvalidateRect(const RECT* lpRect, DUIWND hDUIWnd) override;
    int ClientToScreenRect(RECT* lpRect) override;
    int IsCanvasCurrent() override { return !m_bNeedRedraw; }
    int AddTimeline(IDMTimeline* pTimeline) override;
    int RemoveTimeline(IDMTimeline* pTimeline) override;
    int GetTransId(DMString* pTransId) override;
    // The control under the mouse as the container tracks it; 0 for none.
    virtual DUIWND GetHoverWnd() { return m_hHover; }

    // ---- the animation owner: animations play over the root; the host runs none itself ----
    DUIWindow* GetOwnerWindow() override;
    int OnAnimateStart(WPARAM wParam, LPARAM lParam) override;
    int OnAnimateFrame(WPARAM wParam, LPARAM lParam) override;
    int OnAnimateEnd(WPARAM wParam, LPARAM lParam) override;

    // ---- the window's map ----
    // Derived maps run their entries first and chain here. A C++ exception from a handler
    // ends the process through the unhandled-exception filter; none leaves the window procedure.
    BEGIN_MSG_MAP(DMHWnd)
        MSG_WM_PAINT(OnPaint)
        MSG_WM_PRINT(OnPrint)
        MSG_WM_SIZE(OnSize)
        MSG_WM_GETMINMAXINFO(OnGetMinMaxInfo)
        MSG_WM_DESTROY(OnDestroy)
        MSG_WM_ACTIVATE(OnActivate)
        MESSAGE_RESULT(WM_NCACTIVATE, TRUE)
        MESSAGE_HANDLER(WM_SETFOCUS, OnFocusMessage)
        MESSAGE_HANDLER(WM_KILLFOCUS, OnFocusMessage)
        MSG_WM_TIMER(OnTimer)
        MSG_WM_MOVE(OnMove)
        MSG_WM_MOUSEMOVE(OnMouseMove)
        MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
        MSG_WM_MOUSEWHEEL(OnMouseWheel)
        MESSAGE_RESULT(WM_ERASEBKGND, TRUE)
        MSG_WM_SETCURSOR(OnSetCursor)
        MSG_WM_CREATE(OnCreate)
        MESSAGE_RESULT(WM_NCCREATE, TRUE)
        MSG_WM_NCCALCSIZE(OnNcCalcSize)
        MSG_WM_NCHITTEST(OnNcHitTest)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_XBUTTONDBLCLK, OnMouseMessage)
        MESSAGE_RANGE_HANDLER(WM_KEYFIRST, WM_UNICHAR, OnKeyMessage)
        MESSAGE_RANGE_HANDLER(WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, OnKeyMessage)
        MESSAGE_HANDLER(WM_IME_CHAR, OnKeyMessage)
        MESSAGE_HANDLER(WM_ACTIVATEAPP, OnActivateApp)
        CHAIN_MSG_MAP(DMCWnd)
    END_MSG_MAP()

    DMHWnd_XmlInfo* GetHWndXmlInfo() const { return m_pHWndXmlInfo; }
    IDMDraw* GetDraw() const { return m_pDraw; }
    // What the window shows now; null before the first presentation.
    IDMCanvas* GetCachedCanvas() const { return m_pHostCanvas; }
    DMMsgLoop* GetMsgLoop() const { return m_pMsgLoop; }
    DMDummyWnd& GetDummyWnd() { return m_dummyWnd; }
    DUIDropTargetDispatch& GetDropTarget() { return m_DropTarget; }
    // The paint engine named by "regdraw": 1 when no such class can be made.
    int ReplaceDraw(const wchar_t* lpszClassName);
    // The auxiliary window of a translucent host: shown, fully transparent, owned by the host.
    void CreateDummyWnd();
    // Where paint requests go: the auxiliary window of a translucent host (null when it does
    // not exist), else the host.
    HWND GetPaintTarget();

protected:
    void OnPaint(HDC hdc);
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(LPMINMAXINFO lpMMI);
    void OnDestroy();
    void OnActivate(UINT nState, BOOL bMinimized, HWND hWndOther);
    LRESULT OnFocusMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR idEvent);
    void OnMove(int x, int y);
    void OnMouseMove(UINT nFlags, int x, int y);
    // The map's raw form: without parameters it would override the root control's own DUI
    // handler of that name, and the container's leave sent to the hovered root would come back
    // here without end.
    LRESULT OnMouseLeave(UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(UINT nFlags, short zDelta, int x, int y);
    LRESULT OnSetCursor(HWND hWnd, UINT nHitTest, UINT uMsg);
    // The root control's container is set again.
    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    LRESULT OnNcCalcSize(BOOL bCalcValidRects, LPARAM lParam);
    LRESULT OnNcHitTest(int x, int y);
    LRESULT OnMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateApp(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Renders what is pending and shows the rendered rectangles and lpUpdate (null: nothing
    // more); bRectOnly copies only those rectangles to the DC, else the whole client area.
    void RenderAndShow(HDC hdc, const RECT* lpUpdate, bool bRectOnly);
    // DrawCanvasToDC's work: bLayered pushes the layered image (the DC is not used), else the
    // canvas is copied into the DC.
    void ShowCanvas(HDC hdc, const RECT* lpRect, bool bRectOnly, bool bLayered);
    // The back buffer changed in rc: the colour-adjusted copy must follow there.
    void MarkCanvasChanged(const RECT& rc);

    // A creation that made no window leaves the host on no list: the answer is null.
    HWND CreationFailed();
    void ForgetMainWindow();
    // Creation once the layout is loaded (or was not): set-up, drop target, bookkeeping.
    HWND FinishCreate();
    // The old tooltip leaves the loop and its popup goes before the reference does.
    void ReleaseToolTip();
    int BuildFromDocument(DMXmlDocument& doc);

    DMSmartPtrT<IDMCanvas> m_pHostCanvas;   // what the window shows
    DMSmartPtrT<IDMDraw> m_pDraw;
    DMDummyWnd m_dummyWnd;
    bool m_bTrackFlag;
    DMHWnd_XmlInfo* m_pHWndXmlInfo;
    DMSmartPtrT<IDMToolTip> m_pToolTip;
    bool m_bNeedRedraw;
    DMMsgLoop* m_pMsgLoop;
    // Where the back buffer changed since the colour-adjusted copy last followed it: a few
    // rectangles, or their box once there are more; and the adjustment the copy holds.
    enum { kMaxChangedRects = 8 };
    RECT m_rcChanged[kMaxChangedRects];
    int m_nChanged;
    int m_nHslHeld[3];
    // Registered with OLE for the window from creation to WM_DESTROY.
    DUIDropTargetDispatch m_DropTarget;

private:
    friend class DMHWnd_XmlInfo;
};

} // namespace DM
