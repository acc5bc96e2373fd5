// The input side of a container: turns the host window's mouse, key, focus and cursor
// messages into messages for the controls of its tree (capture, hover and leave tracking with
// a separate non-client state, keys to the focus manager and then the focused control), and
// keeps the objects ticked by the animation timer. Host-specific operations answer
// DM_ECODE_NOTIMPL here; the host supplies them.
#pragma once

#include "DMListT.h"
#include "DUIFocusMgr.h"
#include "IDMContainer.h"
#include "IDMTimeline.h"

namespace DM {

class DUIWindow;

class DMContainerImpl : public IDMContainer
{
public:
    explicit DMContainerImpl(DUIWindow* pRoot);
    ~DMContainerImpl() override;

    LRESULT DispatchHostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    int SetFocus(DUIWND hDUIWnd) override;
    int GetFocus(DUIWND* phDUIWnd) override;
    int SetCapture(DUIWND hDUIWnd, DUIWND* phOldDUIWnd = nullptr) override;
    int GetCapture(DUIWND* phDUIWnd) override;
    int ReleaseCapture() override;
    int RegisterDropTarget(DUIWND, IDropTarget*) override { return DM_ECODE_NOTIMPL; }
    int UnregisterDropTarget(DUIWND) override { return DM_ECODE_NOTIMPL; }
    int DispatchEvent(DMEventArgs*) override { return DM_ECODE_NOTIMPL; }
    int GetDrawObject(IDMDraw**) override { return DM_ECODE_NOTIMPL; }
    int GetCanvas(const RECT*, DWORD, IDMCanvas**) override { return DM_ECODE_NOTIMPL; }
    int ReleaseCanvas(const RECT*, DWORD, IDMCanvas*) override { return DM_ECODE_NOTIMPL; }
    HWND GetHostHwnd() override { return nullptr; }
    int GetContainerRect(RECT*) override { return DM_ECODE_NOTIMPL; }
    int IsOpaque() override { return DM_ECODE_NOTIMPL; }
    int UpdateHostWindow() override { return DM_ECODE_NOTIMPL; }
    int RedrawNow() override { return DM_ECODE_NOTIMPL; }
    int InvalidateRect(const RECT*, DUIWND) override { return DM_ECODE_NOTIMPL; }
    int ClientToScreenRect(RECT*) override { return DM_ECODE_NOTIMPL; }
    int IsCanvasCurrent() override { return DM_ECODE_NOTIMPL; }
    IDMAccelMgr* GetAccelMgr() override { return &m_focusMgr; }
    int AddTimeline(IDMTimeline* pTimeline) override;
    int RemoveTimeline(IDMTimeline* pTimeline) override;
    int TickTimelines() override;

    DUIFocusMgr& GetFocusMgr() { return m_focusMgr; }
    DUIWND GetHoverHandle() const { return m_hHover; }
    bool IsHoverNonClient() const { return m_bHoverNc; }
    int GetTimelineCount() const { return m_timelines.GetCount(); }

protected:
    // For a container that is its own root: the root is given once it exists.
    void SetContainerRoot(DUIWindow* pRoot);

    void OnActivate(UINT nState);
    void OnActivateApp(BOOL bActive, DWORD dwThreadId);
    int OnSetCursor(POINT pt);
    void OnKeyDown(UINT vk, UINT nRepeat, UINT nFlags);
    void OnKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnMouseMove(WPARAM wParam, int x, int y);
    void OnMouseButton(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnMouseLeave();

    DUIWindow* m_pRoot;
    DUIWND m_hCapture;
    DUIWND m_hHover;
    bool m_bHoverNc;
    DUIFocusMgr m_focusMgr;
    DMListT<IDMTimeline*> m_timelines;
};

} // namespace DM
