// The one interface through which a control reaches its host window: focus, capture, drop
// targets, events leaving the tree, drawing canvases, invalidation, the host window handle,
// accelerators and the animation timeline. Handles are DUI window handles (DUIWndPool.h).
// Operations a container does not support answer 5.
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

class IDMContainer
{
public:
    virtual ~IDMContainer() {}

    // Turns a Win32 message of the host window into messages for controls.
    virtual LRESULT DispatchHostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    virtual int SetFocus(DUIWND hDUIWnd) = 0;
    virtual int GetFocus(DUIWND* phDUIWnd) = 0;
    // 1 when the handle names no control or a disabled one.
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
