// The one interface through which a control reaches its host window: focus, capture, drop
// targets, events leaving the tree, drawing canvases, invalidation, the host window handle,
// accelerators and the animation timeline. Handles are DUI window handles (DUIWndPool.h).
// Operations a container does not support answer DM_ECODE_NOTIMPL.
#pragma once

#include "DMDef.h"
#include "DMStringT.h"

struct IDropTarget;

namespace DM {

class DMEventArgs;
class IDMCanvas;
class IDMDraw;
class IDMAccelMgr;
class IDMTimeline;

// Flags of a canvas for drawing outside the paint pass (DUIWindow::GetDC, GetCanvas and
// ReleaseCanvas). DUIDC_DETACHED: the host neither fills the canvas from its back buffer nor
// shows it, and, as the whole value, the control does not clip it to its ancestors.
// DUIDC_COMPOSE: the paint engine draws what lies below the control first and what lies above
// it at the release.
enum DUIDCFlags : DWORD {
    DUIDC_DETACHED = 0x1,
    DUIDC_COMPOSE = 0x4,
};

class IDMContainer
{
public:
    virtual ~IDMContainer() {}

    // Turns a Win32 message of the host window into messages for controls.
    virtual LRESULT DispatchHostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    virtual int SetFocus(DUIWND hDUIWnd) = 0;
    virtual int GetFocus(DUIWND* phDUIWnd) = 0;
    // DM_ECODE_FAIL when the handle names no control or a disabled one.
    virtual int SetCapture(DUIWND hDUIWnd, DUIWND* phOldDUIWnd = nullptr) = 0;
    virtual int GetCapture(DUIWND* phDUIWnd) = 0;
    virtual int ReleaseCapture() = 0;
    virtual int RegisterDropTarget(DUIWND hDUIWnd, IDropTarget* pDropTarget) = 0;
    virtual int UnregisterDropTarget(DUIWND hDUIWnd) = 0;
    // An event that none of the sender's subscribers or owners handled.
    virtual int DispatchEvent(DMEventArgs* pEvt) = 0;
    virtual int GetDrawObject(IDMDraw** ppDraw) = 0;
    virtual int GetCanvas(const RECT* lpRect, DWORD dcFlags, IDMCanvas** ppCanvas) = 0;
    virtual int ReleaseCanvas(const RECT* lpRect, DWORD dcFlags, IDMCanvas* pCanvas) = 0;
    virtual HWND GetHostHwnd() = 0;
    virtual int GetContainerRect(RECT* lpRect) = 0;
    virtual int IsOpaque() = 0;
    virtual int UpdateHostWindow() = 0;
    virtual int RedrawNow() = 0;
    // Asks the host to repaint rect (host-client coordinates) on behalf of the control.
    virtual int InvalidateRect(const RECT* lpRect, DUIWND hDUIWnd) = 0;
    virtual int ClientToScreenRect(RECT* lpRect) = 0;
    virtual int IsCanvasCurrent() = 0;
    virtual IDMAccelMgr* GetAccelMgr() = 0;
    virtual int AddTimeline(IDMTimeline* pTimeline) = 0;
    virtual int RemoveTimeline(IDMTimeline* pTimeline) = 0;
    virtual int TickTimelines() = 0;
    virtual int GetTransId(DMString* pTransId) = 0;
};

} // namespace DM
