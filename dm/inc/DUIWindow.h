// The base drawn control: the tree it forms (parent, children, siblings, owner, panels), its
// state bits, its attribute record, building from XML, DUI messages, painting, focus, host
// timers and its placement.
//
// Controls have no Win32 windows. DUI messages reuse the Win32 message numbers and are
// delivered by a direct call (SendDuiMessage), never through Win32. The parent holds one
// reference to each child; the tree takes over the creator's reference on InsertChild.
#pragma once

#include <unknwn.h>

#include "DMArrayT.h"
#include "DMBase.h"
#include "DMColorValue.h"
#include "DMEventMgr.h"
#include "DMMapT.h"
#include "DMMsgMap.h"
#include "DMSmartPtrT.h"
#include "DUIWindow_XmlInfo.h"
#include "DUIWndPool.h"
#include "IDMCanvas.h"
#include "IDMContainer.h"
#include "IDMLayout.h"

namespace DM {

class IDMRegion;
struct DMToolTipInfo;

// The Win32 timer id of a control's timer on its host window: the top bit marks a DUI timer,
// the next seven bits carry the control's id and the low 24 bits its handle. Unsigned: 0x85 << 24
// does not fit a signed int.
inline UINT_PTR DUIMakeTimerId(UINT uTimerId, DUIWND hDUIWnd)
{
    return (UINT_PTR)((((DWORD)uTimerId | 0x80u) & 0xFFu) << 24 | ((DWORD)hDUIWnd & 0xFFFFFFu));
}
inline bool DUIIsTimerId(UINT_PTR idEvent) { return (idEvent & 0x80000000u) != 0; }
inline UINT DUITimerIdOf(UINT_PTR idEvent) { return (UINT)((idEvent >> 24) & 0x7Fu); }
inline DUIWND DUITimerHandleOf(UINT_PTR idEvent) { return (DUIWND)(idEvent & 0xFFFFFFu); }

// The message being handled.
struct DUIMsgRecord
{
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// The data-only base that holds the message-handled flag.
class DUIMsgHandler
{
public:
    void SetMsgHandled(BOOL bHandled) { m_bMsgHandled = bHandled; }
    BOOL IsMsgHandled() const { return m_bMsgHandled; }

protected:
    BOOL m_bMsgHandled = FALSE;
};

enum DUIWndState : DWORD {
    DUIWNDSTATE_Normal = 0x00,
    DUIWNDSTATE_Hover = 0x01,
    DUIWNDSTATE_PushDown = 0x02,
    DUIWNDSTATE_Check = 0x04,
    DUIWNDSTATE_Invisible = 0x08,   // effective: own "bvisible" or a hidden ancestor
    DUIWNDSTATE_Disable = 0x10,     // effective: own "bdisable" or a disabled ancestor
    DUIWNDSTATE_NoActive = 0x20,
};

// Relation codes of DUIWindow::GetWindow.
enum DUIWndRelation : int {
    GDW_FIRSTCHILD = 0,
    GDW_LASTCHILD = 1,
    GDW_PREVSIBLING = 2,
    GDW_NEXTSIBLING = 3,
    GDW_PARENT = 4,
    GDW_OWNER = 5,
    GDW_PANELPARENT = 6,
};

// The "after" of InsertChild that makes the child the first one.
#define DUIWND_FIRST (reinterpret_cast<::DM::DUIWindow*>(-1))
#define DUIWND_LAST (static_cast<::DM::DUIWindow*>(nullptr))

// The status that WM_SHOWWINDOW and WM_ENABLE carry to a control: a change of its own, or its
// parent's passed down (its own "bvisible" and "bdisable" then still count).
enum DUIShowStatus : int {
    DUISTATUS_SELF = 0,
    DUISTATUS_PARENT = 1,
};

// The sign bit of a dialog code: the focused control takes the system keys (Alt combinations,
// F10) rather than the default window procedure.
const int DUIDLGC_WANTSYSKEYS = (int)0x80000000;

// GetChildLayoutRect's answer for a control whose children are not clipped to it.
const int DM_ECODE_NOCLIPCHILD = 9;

// The most levels a control tree may have, its root the first: far beyond any real layout, and
// shallow enough for every walk of the tree (building, layout, painting, hit tests, focus,
// destruction) to recurse on the thread's stack. Deeper elements of a layout are not built.
const int DUIWND_MAX_NESTING = 256;
// The most elements that "sub" includes may add to one build of a tree, each include counted
// as one: past it, further includes and their elements are skipped.
const int DUIWND_MAX_SUB_ELEMENTS = 4096;

// What PushDrawState replaced on a canvas, for PopDrawState; callers create it empty.
struct DUIDrawEnviron
{
    DMSmartPtrT<IDMFont> pOldFont;
    DMColorValue clrOldText;
    bool bTextColor = false;
};

class DUIWindow : public DMBase, public DUIMsgHandler
{
    DMDECLARE_CLASS_NAME(DUIWindow, DMBase, L"window", nullptr, REGTYPE_WINDOW)
public:
    DUIWindow();
    ~DUIWindow() override;
    DUIWindow(const DUIWindow&) = delete;
    DUIWindow& operator=(const DUIWindow&) = delete;

    // ---- XML and attributes ----
    // Builds the control from its element: attributes, WM_CREATE, inherited state, children.
    // The control is already linked into its tree. Always answers 1.
    int InitFromXml(DMXmlNode XmlNode) override;
    // The attribute chain: layout object, attribute record (ending in the style object), the
    // default handler; then AfterSetAttribute.
    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    // Acts on codes 2 (repaint), 3 (repaint the parent) and 4 (lay the parent out) when not
    // loading, answering 0 for them; while loading they only become 0.
    int AfterSetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading, int code) override;

    // The handle of the topmost control under the point (this one included); 0 when the point
    // is outside. bAll: also controls with "bmsgnohandle".
    virtual DUIWND HitTestPoint(int x, int y, bool bAll = false);
    // Creates a control per child element ("sub" includes another layout's elements).
    virtual int CreateChildren(DMXmlNode XmlNode);
    // For type 1: 0 when the style's background or non-client skin is on the skin pool's
    // updated list; 1 otherwise.
    virtual int CheckUpdatedSkin(WPARAM wp, int iType);
    virtual int OnActiveXCreated(IUnknown* pUnknown) { return DM_ECODE_NOTIMPL; }

    // ---- events ----
    // The control's own subscribers, then its owner, else the container: 0 when handled.
    virtual int FireEvent(DMEventArgs* pEvt);
    DMEventMgr& GetEventMgr() { return m_EventMgr; }

    // ---- placement ----
    virtual int LayoutChildren();
    // The client rectangle: 0; 1 while not placed; 9 from a control whose children may lie
    // outside it.
    virtual int GetChildLayoutRect(RECT* lpRect);
    // The content size: the text extent plus the non-client margin, else the background skin's
    // state size; 1 (size untouched) without either.
    virtual int GetDesiredSize(const RECT* lpRcHint, SIZE* pSize);
    // Caps the size by the "width" and "height" attributes, each when not -1.
    virtual void ClampDesiredSize(SIZE* pSize);
    // An explicit rectangle, clipped by the ancestors.
    virtual int SetWindowRect(const RECT* lpRect);
    virtual int GetDrawState(int* pState);
    // The window rectangle shrunk by the style's non-client margin; 1 while not placed.
    virtual int GetClientRect(RECT* lpRect);
    // The window rectangle, collapsed to its top-left corner when the control is hidden by its
    // own "bvisible" and does not hold its place.
    virtual int GetOccupiedRect(RECT* lpRect);

    virtual bool IsFocusable() { return m_pDUIXmlInfo->m_bFocusable; }
    // false makes the container deliver the non-client variants of mouse messages.
    virtual bool IsPointInClient(int x, int y) { return true; }
    // Win32 DLGC_ bits (DLGC_WANTTAB keeps Tab for the focused control) and DUIDLGC_WANTSYSKEYS.
    virtual int GetDlgCode() { return 0; }
    virtual bool IsGroupMember() { return false; }
    virtual DUIWindow* GetGroupSelection() { return nullptr; }
    virtual bool IsOnlyDrawClient() { return m_pDUIXmlInfo->m_bOnlyDrawClient; }
    virtual bool NeedRedrawOnStateChange();
    virtual bool CanDrawContent() { return true; }
    // Runs whenever the state bits change, before the new bits are stored.
    virtual void OnStateChanged(DWORD dwOldState, DWORD dwNewState) {}

    // ---- text and draw state ----
    // The text translated for the host's "transid"; outside a host the text itself.
    virtual DMString GetTransText(const DMString& strSrc);
    // Selects the style's font and text colour of the draw state, keeping the old ones.
    virtual int PushDrawState(IDMCanvas* pCanvas, DUIDrawEnviron* pSaved);
    virtual int PopDrawState(IDMCanvas* pCanvas, DUIDrawEnviron* pSaved);
    // The draw states of the parent chain, from the root down to this control, left selected.
    int ApplyAncestorDrawState(IDMCanvas* pCanvas);
    // The canvas's text drawing with the style's alpha.
    virtual int DrawText(IDMCanvas* pCanvas, const wchar_t* lpszText, int cchText, RECT* lpRect, UINT uFormat);
    // Character by character; the two characters backslash and 'n' break the line, and lines
    // wrap at the right edge. With DT_CALCRECT *lpRect becomes the extent and nothing is drawn.
    virtual int DrawMultiLineText(IDMCanvas* pCanvas, const wchar_t* lpszText, int cchText, RECT* lpRect,
                                  UINT uFormat, int nLineInter);
    // The focus rectangle around the text rectangle of a focusable control; 1 otherwise.
    virtual int DrawFocus(IDMCanvas* pCanvas);
    virtual int DrawFocusRect(IDMCanvas* pCanvas, RECT rcFocus);
    virtual int SetText(const wchar_t* lpszText);
    virtual int GetTextRect(RECT* lpRect);
    // true once per change of the window size.
    virtual bool CheckSizeChanged();
    // 1 when the control has neither "tiptext" nor "tipxmlid".
    virtual int GetTipInfo(int x, int y, DMToolTipInfo* pInfo);
    // The style's cursor; 1 when it names none.
    virtual int OnSetCursor(const POINT& pt);

    // ---- focus, capture, timers ----
    int SetFocus();
    int KillFocus();
    bool IsFocused() { return HasContainerFocus(); }
    int SetCapture();
    int ReleaseCapture();
    DUIWND GetCapture();
    // A Win32 timer of the host window; the host hands it back as WM_TIMER (id) to the control.
    int SetTimer(UINT uTimerId, UINT uElapse);
    int KillTimer(UINT uTimerId);

    // ---- drawing outside the paint pass ----
    // At most one canvas per control is out; dcFlags are DUIDCFlags.
    // The canvas carries one reference, which ReleaseDC hands to IDMContainer::ReleaseCanvas.
    IDMCanvas* GetDC(const RECT* lpRect, int dcFlags, bool bClient = true);
    int ReleaseDC(IDMCanvas* pCanvas);
    // Through the host's paint engine; 1 without a container or engine.
    int DrawBackground(IDMCanvas* pCanvas, const RECT* lpRect);
    int DrawForeground(IDMCanvas* pCanvas, const RECT* lpRect);
    int DrawWindow(IDMCanvas* pCanvas, IDMRegion* pRgn);

    // Fires at this control, then at every descendant: 0 when somebody handled it.
    int BroadcastEvent(DMEventArgs* pEvt);

    // ---- messages ----
    // The message map: answers whether the message was handled, its result in *pResult.
    BEGIN_DUI_MSG_MAP(DUIWindow)
        MESSAGE_RESULT(WM_CREATE, 0)
        DUI_MSG_WM_DESTROY(OnDestroy)
        DUI_MSG_WM_SIZE(OnSize)
        DUI_MSG_WM_SETFOCUS(OnSetFocus)
        DUI_MSG_WM_KILLFOCUS(OnKillFocus)
        DUI_MSG_WM_ENABLE(OnEnable)
        DUI_MSG_WM_PAINT(OnPaint)
        DUI_MSG_WM_ERASEBKGND(OnEraseBkgnd)
        DUI_MSG_WM_SHOWWINDOW(OnShowWindow)
        DUI_MSG_WM_WINDOWPOSCHANGED(OnWindowPosChanged)
        MESSAGE_RESULT(WM_NCCALCSIZE, 0)
        DUI_MSG_WM_NCPAINT(OnNcPaint)
        DUI_MSG_WM_MOUSEMOVE(OnMouseMove)
        DUI_MSG_WM_LBUTTONDOWN(OnLButtonDown)
        DUI_MSG_WM_LBUTTONUP(OnLButtonUp)
        DUI_MSG_WM_MOUSEWHEEL(OnMouseWheel)
        DUI_MSG_WM_MOUSEHOVER(OnMouseHover)
        DUI_MSG_WM_MOUSELEAVE(OnMouseLeave)
        CHAIN_DUI_MSG_DEFAULT()
    END_DUI_MSG_MAP()
    // What no entry kept; the base answers 0, not handled.
    virtual BOOL DefDuiMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Delivers a message to this control; deliveries nest. The control is kept alive for the
    // call.
    LRESULT SendDuiMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0, BOOL* pbHandled = nullptr);
    // Sends to this control and, unless pbHandled is given and it handled the message, to
    // every descendant. Answers this control's result.
    LRESULT BroadcastMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0, BOOL* pbHandled = nullptr);
    const DUIMsgRecord* GetCurMsg() const { return m_pCurMsg; }

    // ---- tree ----
    // 1 for a null child, a child that still has a parent, this control or one of its
    // ancestors, a child whose subtree would reach deeper than DUIWND_MAX_NESTING levels, or
    // an "after" that is not a child followed by another; nothing changes then.
    int InsertChild(DUIWindow* pChild, DUIWindow* pAfter = DUIWND_LAST);
    // The reference goes back to the caller; nothing is sent or repainted.
    int RemoveChild(DUIWindow* pChild);
    // Sends WM_DESTROY to the child and drops the tree's reference.
    int DestroyChild(DUIWindow* pChild);
    DUIWindow* GetWindow(int iCode) const;
    DUIWindow* GetParent() const { return m_pParent; }
    DUIWindow* GetTopWindow() const;
    // The control's level in its tree: 1 for a root.
    int GetLevel() const;
    // The levels of the subtree this control heads: 1 without children.
    int GetSubtreeLevels() const;
    int GetChildrenCount() const { return m_nChildrenCount; }
    // 1 when the owner chain of pOwner leads back here.
    int SetOwner(DUIWindow* pOwner);
    int SetContainer(IDMContainer* pContainer);
    IDMContainer* GetContainer() const { return m_pContainer; }
    // The host's window; null without a container or before it has one.
    HWND HostHwnd() const { return m_pContainer ? m_pContainer->GetHostHwnd() : nullptr; }

    int AddPanel(DUIWindow* pPanel);
    int RemovePanel(DUIWindow* pPanel);
    int RemoveAllPanels();
    int GetPanelCount() const { return m_PanelArray.GetCount(); }

    // Depth-first pre-order over the children; with bPanel the panels come after the
    // children. Null for id 0 and for a null name.
    DUIWindow* FindChildById(int iId, bool bPanel = true);
    DUIWindow* FindChildByName(const wchar_t* lpszName, bool bPanel = true);
    DUIWindow* FindPanelChildByName(const wchar_t* lpszName, bool bPanel);

    // ---- state ----
    // Answers the old bits.
    DWORD ModifyState(DWORD dwAdd, DWORD dwRemove, bool bUpdate = false);
    DWORD GetState() const { return m_dwState; }
    int SetVisible(bool bVisible, bool bUpdate = false);
    int EnableWindow(bool bEnable, bool bUpdate = false);
    // 1 when the value is current or a subscriber cancelled the change.
    int SetCheck(bool bCheck);
    bool IsVisible(bool bCheckState = false) const;
    bool IsDisabled(bool bCheckState = false) const;
    bool IsChecked() const { return (m_dwState & DUIWNDSTATE_Check) != 0; }
    bool IsPlaced() const;
    int SetDirty(bool bDirty);
    bool IsDirty() const { return m_bDirty; }
    bool IsCached() const { return m_pDUIXmlInfo->m_bCache && m_pCacheCanvas; }
    bool IsCacheDirty() const { return IsCached() && m_bDirty; }
    IDMCanvas* GetCacheCanvas() const { return m_pCacheCanvas; }
    // "bcache" switched on after loading: the cache canvas is made and the control repainted.
    int OnCacheSwitchedOn();

    // ---- identity and data ----
    DUIWND GetDUIWnd() const { return m_hDUIWnd; }
    int GetId() const { return m_pDUIXmlInfo->m_iId; }
    int SetId(int iId)
    {
        m_pDUIXmlInfo->m_iId = iId;
        return DM_ECODE_OK;
    }
    const wchar_t* GetName() const { return m_pDUIXmlInfo->m_strName; }
    int SetName(const wchar_t* lpszName)
    {
        m_pDUIXmlInfo->m_strName = lpszName ? lpszName : L"";
        return DM_ECODE_OK;
    }
    DMString GetData(const wchar_t* lpszKey) const;
    DUIWindow_XmlInfo* GetXmlInfo() const { return m_pDUIXmlInfo; }
    IDMStyle* GetStyle() const { return m_pDUIXmlInfo->GetStyle(); }
    IDMLayout* GetLayout() const { return m_pLayout; }

    // ---- geometry ----
    // Places the control inside its parent (parentRect null: the parent's child-layout
    // rectangle): 0, or the layout's answer when it could not be placed.
    int Reposition(const RECT* lpRcParent = nullptr);
    // An explicit rectangle that makes the control floating: "pos" is no longer applied and
    // layout passes leave it alone. 1 for null or the current rectangle.
    int Move(const RECT* lpRect);
    bool IsFloat() const { return m_bFloat; }
    const RECT& GetWindowRectRef() const { return m_rcWindow; }
    void GetWindowRect(RECT* lpRect) const
    {
        if (lpRect)
            *lpRect = m_rcWindow;
    }
    // Every coordinate back to POS_INIT, as at the start of a layout pass.
    void MarkUnplaced() { SetRect(&m_rcWindow, POS_INIT, POS_INIT, POS_INIT, POS_INIT); }

    // ---- repaint ----
    // 1 for a null or empty rect or a hidden control; else the control becomes dirty and the
    // container is asked to repaint the area.
    int InvalidateRect(const RECT* lpRect);
    int Invalidate();

protected:
    // The children of the "sub" element of the layout item that a "sub" element names.
    int CreateSubChildren(DMXmlNode SubNode);
    void OnDestroy();
    void OnShowWindow(BOOL bShow, int nStatus);
    void OnEnable(BOOL bEnable, int nStatus);
    LRESULT OnWindowPosChanged(const RECT* lpRcParent);
    virtual void OnSize(UINT nType, SIZE size);
    virtual void OnSetFocus(DUIWND hOldWnd);
    virtual void OnKillFocus(DUIWND hNewWnd);
    virtual void OnPaint(IDMCanvas* pCanvas);
    virtual BOOL OnEraseBkgnd(IDMCanvas* pCanvas);
    virtual void OnNcPaint(IDMCanvas* pCanvas);
    virtual void OnMouseMove(UINT nFlags, POINT pt) {}
    virtual void OnLButtonDown(UINT nFlags, POINT pt);
    virtual void OnLButtonUp(UINT nFlags, POINT pt);
    virtual LRESULT OnMouseWheel(UINT nFlags, short zDelta, POINT pt);
    virtual void OnMouseHover(WPARAM wParam, POINT pt);
    virtual void OnMouseLeave();
    // WM_NCCALCSIZE, WM_SIZE with the client size, then the children's layout.
    void AfterRectChanged();
    // The control holds the container's focus or capture.
    bool HasContainerFocus();
    bool HasContainerCapture();
    // One more reference for the caller's scope: code after a firing finds the control alive
    // even when a subscriber or the host let it go (closing its window, say).
    DMSmartPtrT<DUIWindow> KeepAlive()
    {
        AddRef();
        return DMSmartPtrT<DUIWindow>(this);
    }

    DUIWND m_hDUIWnd;
    RECT m_rcWindow;
    DWORD m_dwState;
    DMSmartPtrT<IDMCanvas> m_pCacheCanvas;
    DUIWindow* m_pOwner;
    DUIWindow* m_pParent;
    DUIWindow* m_pPanelParent;
    DUIWindow* m_pFirstChild;
    DUIWindow* m_pLastChild;
    DUIWindow* m_pNextSibling;
    DUIWindow* m_pPrevSibling;
    int m_nChildrenCount;
    DMSmartPtrT<DUIWindow_XmlInfo> m_pDUIXmlInfo;
    bool m_bDirty;
    DUIMsgRecord* m_pCurMsg;
    SIZE m_szRemembered;
    RECT m_rcGetDC;
    int m_gdcFlags;
    bool m_bClipDC;
    DMEventMgr m_EventMgr;
    IDMContainer* m_pContainer;
    DMSmartPtrT<IDMLayout> m_pLayout;
    bool m_bFloat;
    DMMapT<DMString, DMString> m_StrDataMap;
    DMArrayT<DUIWindow*> m_PanelArray;
    DMXmlNode m_XmlNode;
};

} // namespace DM
