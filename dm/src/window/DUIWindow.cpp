// Construction, the tree, the state bits and hit testing.
#include "DUIWindow.h"

#include <new>

#include "DMApp.h"

namespace DM {

namespace {

// The record of a control whose own record could not be allocated: every control keeps a
// record, so no caller ever checks for one. It holds no style, so nothing of it outlives the
// application object.
DUIWindow_XmlInfo* SharedFallbackInfo()
{
    // AddRef gives each caller a reference to match the Release in ~DUIWindow, so the static
    // record's count does not run out. Controls that fall back to it share one set of settings,
    // and a style set by an earlier user is dropped here. Its owner is null, so no control takes
    // it for its own.
    static DUIWindow_XmlInfo s_info(nullptr);
    s_info.m_pStyle.Release();
    s_info.AddRef();
    return &s_info;
}

// Right and bottom lie outside: a rectangle from 0 to 10 contains 9 but not 10.
bool InRect(const RECT& rc, int x, int y)
{
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

} // namespace

DUIWindow::DUIWindow()
    : m_hDUIWnd(0),
      m_dwState(DUIWNDSTATE_Normal),
      m_pOwner(nullptr),
      m_pParent(nullptr),
      m_pPanelParent(nullptr),
      m_pFirstChild(nullptr),
      m_pLastChild(nullptr),
      m_pNextSibling(nullptr),
      m_pPrevSibling(nullptr),
      m_nChildrenCount(0),
      m_bDirty(true),
      m_pCurMsg(nullptr),
      m_szRemembered{0, 0},
      m_rcGetDC{0, 0, 0, 0},
      m_gdcFlags(-1),
      m_bClipDC(false),
      m_pContainer(nullptr),
      m_bFloat(false)
{
    // POS_INIT marks a control that has not been laid out yet; IsPlaced tests for it.
    SetRect(&m_rcWindow, POS_INIT, POS_INIT, POS_INIT, POS_INIT);

    DUIWindow_XmlInfo* pInfo = new (std::nothrow) DUIWindow_XmlInfo(this);
    m_pDUIXmlInfo = pInfo ? pInfo : SharedFallbackInfo();

    DMApp* app = DMApp::getSingletonPtr();
    DMBase* pObj = nullptr;
    // Without an application object or a registered layout the control simply has no layout, so
    // m_pLayout has to be tested before use.
    if (app && app->CreateRegisteredObject(&pObj, nullptr, REGTYPE_LAYOUT) == DM_ECODE_OK && pObj) {
        // The factory hands back a DMBase, so the type is checked here, and an object that is no
        // layout is released.
        IDMLayout* pLayout = dynamic_cast<IDMLayout*>(pObj);
        if (pLayout) {
            m_pLayout = pLayout;
            m_pLayout->SetOwner(this);
        } else {
            pObj->Release();
        }
    }

    // Without a pool the handle stays 0, which HasContainerFocus and HasContainerCapture treat as
    // holding nothing.
    if (DUIWndPool* pool = DUIWndPool::GetPool())
        m_hDUIWnd = pool->AddWindow(this);
}

DUIWindow::~DUIWindow()
{
    // The handle goes first, so that a lookup during the rest of the teardown cannot return this
    // half-destroyed object.
    if (m_hDUIWnd) {
        if (DUIWndPool* pool = DUIWndPool::GetPool())
            pool->RemoveWindow(m_hDUIWnd);
    }
    // Children that were never destroyed through WM_DESTROY are let go, not leaked.
    DUIWindow* pChild = m_pFirstChild;
    // The list is emptied before any child is released, so code that runs during a release finds
    // no children here. Each next pointer is read before its child may vanish.
    m_pFirstChild = m_pLastChild = nullptr;
    m_nChildrenCount = 0;
    while (pChild) {
        DUIWindow* pNext = pChild->m_pNextSibling;
        // A child that someone else still references lives on, and must not keep pointers to this
        // parent or to its former siblings.
        pChild->m_pParent = pChild->m_pPrevSibling = pChild->m_pNextSibling = nullptr;
        pChild->Release();
        pChild = pNext;
    }
    m_EventMgr.RemoveAllEvents();
    m_PanelArray.FreeBuffer();
    m_StrDataMap.RemoveAll();
    // The layout may be held elsewhere and outlive this control, so its back pointer is cleared
    // before the reference goes.
    if (m_pLayout)
        m_pLayout->SetOwner(nullptr);
    m_pLayout.Release();
    // Clears the back pointer only if it names this control, which leaves the shared fallback
    // record untouched.
    if (m_pDUIXmlInfo->m_pOwner == this)
        m_pDUIXmlInfo->m_pOwner = nullptr;
    m_pDUIXmlInfo.Release();
    m_pCacheCanvas.Release();
}

// ---- tree ----

int DUIWindow::InsertChild(DUIWindow* pChild, DUIWindow* pAfter)
{
    // A foreign window changes nothing: one that still has a parent, or one that would make
    // the tree a cycle.
    if (!pChild || pChild->m_pParent)
        return DM_ECODE_FAIL;
    // One climb does two jobs: it finds pChild among the ancestors, which would close a cycle, and
    // counts the level of this control.
    int level = 0;
    for (const DUIWindow* p = this; p; p = p->m_pParent) {
        if (p == pChild)
            return DM_ECODE_FAIL;
        ++level;
    }
    // The deepest level after insertion is the sum of both: a parent at level 3 taking a subtree
    // of 2 levels reaches level 5.
    if (level + pChild->GetSubtreeLevels() > DUIWND_MAX_NESTING)
        return DM_ECODE_FAIL;
    DUIWindow* pPrev = nullptr;   // the new child goes after this one; null: first
    // The two marker values are compared before pAfter is dereferenced, since they are not real
    // windows. In an empty tree m_pLastChild is null, so a null pAfter is accepted there as well.
    if (pAfter == DUIWND_LAST || pAfter == m_pLastChild) {
        pPrev = m_pLastChild;
    } else if (pAfter == DUIWND_FIRST) {
        pPrev = nullptr;
    } else if (pAfter->m_pParent == this && pAfter->m_pNextSibling) {
        pPrev = pAfter;
    } else {
        return DM_ECODE_FAIL;
    }

    pChild->m_pParent = this;
    pChild->m_pPrevSibling = pPrev;
    // Reads the old successor before pPrev or m_pFirstChild is redirected to the new child; the
    // other way round the rest of the list would be lost.
    pChild->m_pNextSibling = pPrev ? pPrev->m_pNextSibling : m_pFirstChild;
    if (pChild->m_pNextSibling)
        pChild->m_pNextSibling->m_pPrevSibling = pChild;
    else
        m_pLastChild = pChild;
    if (pPrev)
        pPrev->m_pNextSibling = pChild;
    else
        m_pFirstChild = pChild;
    ++m_nChildrenCount;
    // The whole inserted subtree takes over this control's container, so that its focus, capture
    // and invalidation calls reach the same host.
    pChild->SetContainer(m_pContainer);
    return DM_ECODE_OK;
}

// Only unlinks. The tree's reference is not released here, so it passes to the caller;
// DestroyChild releases it itself.
int DUIWindow::RemoveChild(DUIWindow* pChild)
{
    if (!pChild || pChild->m_pParent != this)
        return DM_ECODE_FAIL;
    if (pChild->m_pPrevSibling)
        pChild->m_pPrevSibling->m_pNextSibling = pChild->m_pNextSibling;
    else
        m_pFirstChild = pChild->m_pNextSibling;
    if (pChild->m_pNextSibling)
        pChild->m_pNextSibling->m_pPrevSibling = pChild->m_pPrevSibling;
    else
        m_pLastChild = pChild->m_pPrevSibling;
    pChild->m_pParent = pChild->m_pPrevSibling = pChild->m_pNextSibling = nullptr;
    --m_nChildrenCount;
    return DM_ECODE_OK;
}

int DUIWindow::DestroyChild(DUIWindow* pChild)
{
    if (!pChild || pChild->m_pParent != this)
        return DM_ECODE_FAIL;
    // Must come before WM_DESTROY, while the child still has its container and its area to
    // invalidate.
    pChild->Invalidate();
    pChild->SendDuiMessage(WM_DESTROY);
    // A WM_DESTROY handler may already have unlinked the child, in which case the links must not
    // be touched again.
    if (pChild->m_pParent == this)
        RemoveChild(pChild);
    pChild->Release();
    return DM_ECODE_OK;
}

DUIWindow* DUIWindow::GetWindow(int iCode) const
{
    switch (iCode) {
    case GDW_FIRSTCHILD: return m_pFirstChild;
    case GDW_LASTCHILD: return m_pLastChild;
    case GDW_PREVSIBLING: return m_pPrevSibling;
    case GDW_NEXTSIBLING: return m_pNextSibling;
    case GDW_PARENT: return m_pParent;
    case GDW_OWNER: return m_pOwner;
    case GDW_PANELPARENT: return m_pPanelParent;
    default: return nullptr;
    }
}

// Returns the control itself when it has no parent.
DUIWindow* DUIWindow::GetTopWindow() const
{
    const DUIWindow* p = this;
    while (p->m_pParent)
        p = p->m_pParent;
    return const_cast<DUIWindow*>(p);
}

// Levels count from 1, so a control without a parent is at level 1.
int DUIWindow::GetLevel() const
{
    int level = 1;
    for (const DUIWindow* p = m_pParent; p; p = p->m_pParent)
        ++level;
    return level;
}

int DUIWindow::GetSubtreeLevels() const
{
    // Depth first along the links, without recursion: a tree handed in may be of any depth.
    int deepest = 1, level = 1;
    const DUIWindow* p = this;
    for (;;) {
        if (p->m_pFirstChild) {
            p = p->m_pFirstChild;
            if (++level > deepest)
                deepest = level;
            continue;
        }
        // Climbs until some ancestor has a next sibling, undoing one level per step, and stops at
        // the starting control so that its own siblings are not counted. With this(A(B), C) the
        // level runs 1, 2, 3, back to 2 for C and then to 1, and the result is 3.
        while (p != this && !p->m_pNextSibling) {
            p = p->m_pParent;
            --level;
        }
        if (p == this)
            return deepest;
        p = p->m_pNextSibling;
    }
}

// Refuses an owner whose chain already contains this control, including the control itself,
// because FireEvent would then climb without end. Null removes the owner.
int DUIWindow::SetOwner(DUIWindow* pOwner)
{
    // Events climb the owner chain: it must end.
    for (const DUIWindow* p = pOwner; p; p = p->m_pOwner) {
        if (p == this)
            return DM_ECODE_FAIL;
    }
    m_pOwner = pOwner;
    return DM_ECODE_OK;
}

int DUIWindow::SetContainer(IDMContainer* pContainer)
{
    m_pContainer = pContainer;
    for (DUIWindow* p = m_pFirstChild; p; p = p->m_pNextSibling)
        p->SetContainer(pContainer);
    return DM_ECODE_OK;
}

int DUIWindow::AddPanel(DUIWindow* pPanel)
{
    if (!pPanel)
        return DM_ECODE_FAIL;
    m_PanelArray.Add(pPanel);
    pPanel->m_pPanelParent = this;
    return DM_ECODE_OK;
}

int DUIWindow::RemovePanel(DUIWindow* pPanel)
{
    int at = pPanel ? m_PanelArray.Find(pPanel) : -1;
    if (at < 0)
        return DM_ECODE_FAIL;
    m_PanelArray.RemoveAt(at);
    pPanel->m_pPanelParent = nullptr;
    return DM_ECODE_OK;
}

int DUIWindow::RemoveAllPanels()
{
    m_PanelArray.RemoveAll();
    return DM_ECODE_OK;
}

// Id 0 means that a control has no id, so it finds nothing. Depth first: a child's whole subtree
// is searched before its next sibling.
DUIWindow* DUIWindow::FindChildById(int iId, bool bPanel)
{
    if (iId == 0)
        return nullptr;
    for (DUIWindow* p = m_pFirstChild; p; p = p->m_pNextSibling) {
        if (p->GetId() == iId)
            return p;
        if (DUIWindow* pHit = p->FindChildById(iId, bPanel))
            return pHit;
    }
    if (bPanel) {
        // Panels come after all children. Only what lies inside a panel is compared, not the panel
        // itself, and its own panels are left out.
        for (int i = 0; i < m_PanelArray.GetCount(); i++) {
            if (DUIWindow* pHit = m_PanelArray[i]->FindChildById(iId, false))
                return pHit;
        }
    }
    return nullptr;
}

DUIWindow* DUIWindow::FindChildByName(const wchar_t* lpszName, bool bPanel)
{
    if (!lpszName)
        return nullptr;
    for (DUIWindow* p = m_pFirstChild; p; p = p->m_pNextSibling) {
        const wchar_t* name = p->GetName();
        // Unnamed controls are skipped, so an empty search name matches nothing. Case is ignored.
        if (*name && 0 == _wcsicmp(name, lpszName))
            return p;
        if (DUIWindow* pHit = p->FindChildByName(lpszName, bPanel))
            return pHit;
    }
    return bPanel ? FindPanelChildByName(lpszName, bPanel) : nullptr;
}

// Hands bPanel on, so unlike the search by id this one also enters the panels of panels when it is
// set.
DUIWindow* DUIWindow::FindPanelChildByName(const wchar_t* lpszName, bool bPanel)
{
    for (int i = 0; i < m_PanelArray.GetCount(); i++) {
        if (DUIWindow* pHit = m_PanelArray[i]->FindChildByName(lpszName, bPanel))
            return pHit;
    }
    return nullptr;
}

// ---- state ----

DWORD DUIWindow::ModifyState(DWORD dwAdd, DWORD dwRemove, bool bUpdate)
{
    DWORD dwOld = m_dwState;
    // Removal is applied before addition, so a bit given in both masks ends up set.
    DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    // OnStateChanged runs before the new value is stored: during the call m_dwState still holds
    // the old bits.
    OnStateChanged(dwOld, dwNew);
    m_dwState = dwNew;
    if (bUpdate && NeedRedrawOnStateChange())
        InvalidateRect(&m_rcWindow);
    return dwOld;
}

// InvalidateRect refuses a hidden control, so the call before the message covers hiding and the
// one after it covers showing. The layout may also move the control in between.
int DUIWindow::SetVisible(bool bVisible, bool bUpdate)
{
    if (bUpdate)
        InvalidateRect(&m_rcWindow);
    SendDuiMessage(WM_SHOWWINDOW, bVisible ? TRUE : FALSE, DUISTATUS_SELF);
    // The new area as well as the old one.
    if (bUpdate)
        InvalidateRect(&m_rcWindow);
    return DM_ECODE_OK;
}

int DUIWindow::EnableWindow(bool bEnable, bool bUpdate)
{
    SendDuiMessage(WM_ENABLE, bEnable ? TRUE : FALSE, DUISTATUS_SELF);
    if (bUpdate)
        InvalidateRect(&m_rcWindow);
    return DM_ECODE_OK;
}

// Fails without an event if the state is already as asked, and also if a subscriber cancels the
// change.
int DUIWindow::SetCheck(bool bCheck)
{
    if (bCheck == IsChecked())
        return DM_ECODE_FAIL;
    // A subscriber may release the control during either event; this reference keeps it valid
    // until the method returns.
    DMSmartPtrT<DUIWindow> keep = KeepAlive();
    DMEventCheckChangingCmdArgs changing(this, bCheck);
    FireEvent(&changing);
    if (changing.m_bCancel)
        return DM_ECODE_FAIL;
    // Computed after the first event, so that state bits changed by its subscribers are not
    // overwritten.
    DWORD dwNew = bCheck ? (m_dwState | DUIWNDSTATE_Check) : (m_dwState & ~DUIWNDSTATE_Check);
    OnStateChanged(m_dwState, dwNew);
    m_dwState = dwNew;
    if (NeedRedrawOnStateChange())
        InvalidateRect(&m_rcWindow);
    DMEventCheckChangedCmdArgs changed(this);
    FireEvent(&changed);
    return DM_ECODE_OK;
}

// True asks for the effective state, which OnShowWindow derives from the ancestors too; false asks
// for the control's own setting. A visible child of a hidden parent gives false for the first and
// true for the second.
bool DUIWindow::IsVisible(bool bCheckState) const
{
    return bCheckState ? (m_dwState & DUIWNDSTATE_Invisible) == 0 : m_pDUIXmlInfo->m_bVisible;
}

bool DUIWindow::IsDisabled(bool bCheckState) const
{
    return bCheckState ? (m_dwState & DUIWNDSTATE_Disable) != 0 : m_pDUIXmlInfo->m_bDisable;
}

// A single coordinate still at POS_INIT is enough to count as not placed.
bool DUIWindow::IsPlaced() const
{
    return m_rcWindow.left != POS_INIT && m_rcWindow.top != POS_INIT && m_rcWindow.right != POS_INIT
           && m_rcWindow.bottom != POS_INIT;
}

int DUIWindow::SetDirty(bool bDirty)
{
    m_bDirty = bDirty;
    return DM_ECODE_OK;
}

int DUIWindow::GetDrawState(int* pState)
{
    if (!pState)
        return DM_ECODE_FAIL;
    DWORD dwState = m_dwState;
    // A checked control draws as pressed, but the order below lets inactive and disabled win:
    // checked and hovered gives DMSTATE_PUSH, checked and disabled gives DMSTATE_DISABLE.
    if (dwState & DUIWNDSTATE_Check)
        dwState |= DUIWNDSTATE_PushDown;
    if (dwState & DUIWNDSTATE_NoActive)
        *pState = DMSTATE_NOACTIVE;
    else if (dwState & DUIWNDSTATE_Disable)
        *pState = DMSTATE_DISABLE;
    else if (dwState & DUIWNDSTATE_PushDown)
        *pState = DMSTATE_PUSH;
    else if (dwState & DUIWNDSTATE_Hover)
        *pState = DMSTATE_HOVER;
    else
        *pState = DMSTATE_NORMAL;
    return DM_ECODE_OK;
}

// Returns the deepest control at the point, or 0 if it lies outside. Only children are tested for
// visibility; the control it is called on is not.
DUIWND DUIWindow::HitTestPoint(int x, int y, bool bAll)
{
    if (!InRect(m_rcWindow, x, y))
        return 0;
    RECT rcClient;
    // A point in the frame around the client area belongs to this control, even where a child's
    // rectangle reaches under it.
    if (GetClientRect(&rcClient) != DM_ECODE_OK || !InRect(rcClient, x, y))
        return m_hDUIWnd;
    // Goes from last to first, so where siblings overlap the later one wins.
    for (DUIWindow* p = m_pLastChild; p; p = p->m_pPrevSibling) {
        if (p->m_dwState & DUIWNDSTATE_Invisible)
            continue;
        // Controls marked to take no messages are passed over together with their subtrees, unless
        // bAll is set.
        if (!bAll && p->m_pDUIXmlInfo->m_bMsgNoHandle)
            continue;
        if (DUIWND hHit = p->HitTestPoint(x, y, bAll))
            return hHit;
    }
    return m_hDUIWnd;
}

DMString DUIWindow::GetData(const wchar_t* lpszKey) const
{
    DMString value;
    if (lpszKey)
        m_StrDataMap.Lookup(DMString(lpszKey), value);
    return value;
}

} // namespace DM
