/*
 * Gives controls their handles, maps handles back to controls, and repaints the visible trees
 * whose skins were updated. The map and the handle counter are used under m_Lock. The main and
 * real window lists hold handles rather than pointers, so a control is looked up again when it is
 * needed. GetPool returns null until SetPoolGetter has supplied a getter, so its callers check the
 * result.
 */
#include "DUIWndPool.h"

#include "DMAppData.h"
#include "DMLockGuard.h"
#include "DUIWindow.h"

namespace DM {

namespace {

DUIWndPool::PFNGETWNDPOOL g_pfnGetPool = nullptr;

// Drops one occurrence only: a handle added twice stays on the list once. A handle that is not
// there is ignored.
void RemoveFirst(DMArrayT<DUIWND>& list, DUIWND hDUIWnd)
{
    int at = list.Find(hDUIWnd);
    if (at >= 0)
        list.RemoveAt(at);
}

} // namespace

DUIWndPool::DUIWndPool() : m_hNextWnd(0)
{
    InitializeCriticalSection(&m_Lock);
}

DUIWndPool::~DUIWndPool()
{
    // The controls are not touched: the map only borrows them.
    {
        // The inner block ends the guard's life before DeleteCriticalSection; otherwise the guard
        // would leave a section that no longer exists.
        DMLockGuard lock(m_Lock);
        RemoveAll();
    }
    m_MainWnds.FreeBuffer();
    m_RealWnds.FreeBuffer();
    DeleteCriticalSection(&m_Lock);
}

DUIWND DUIWndPool::AddWindow(DUIWindow* pWnd)
{
    DMLockGuard lock(m_Lock);
    // Incrementing first makes 1 the first handle, so 0 stays free to mean no window.
    DUIWND hDUIWnd = ++m_hNextWnd;
    Add(hDUIWnd, pWnd);
    return hDUIWnd;
}

bool DUIWndPool::RemoveWindow(DUIWND hDUIWnd)
{
    DMLockGuard lock(m_Lock);
    return RemoveKey(hDUIWnd);
}

DUIWindow* DUIWndPool::FindWindowByHandle(DUIWND hDUIWnd)
{
    if (hDUIWnd == 0)
        return nullptr;
    DMLockGuard lock(m_Lock);
    DUIWindow* pWnd = nullptr;
    return Lookup(hDUIWnd, pWnd) ? pWnd : nullptr;
}

int DUIWndPool::AddMainWindow(DUIWND hDUIWnd)
{
    m_MainWnds.Add(hDUIWnd);
    return DM_ECODE_OK;
}

int DUIWndPool::RemoveMainWindow(DUIWND hDUIWnd)
{
    RemoveFirst(m_MainWnds, hDUIWnd);
    return DM_ECODE_OK;
}

int DUIWndPool::AddRealWindow(DUIWND hDUIWnd)
{
    m_RealWnds.Add(hDUIWnd);
    return DM_ECODE_OK;
}

int DUIWndPool::RemoveRealWindow(DUIWND hDUIWnd)
{
    RemoveFirst(m_RealWnds, hDUIWnd);
    return DM_ECODE_OK;
}

int DUIWndPool::RedrawUpdatedSkins(WPARAM, int bClear)
{
    for (int i = 0; i < m_MainWnds.GetCount(); i++) {
        // A main window that has left the map but not the list comes back as null and is skipped.
        DUIWindow* pRoot = FindWindowByHandle(m_MainWnds[i]);
        if (pRoot && pRoot->IsVisible(true))
            RedrawWindowSkins(pRoot);
    }
    // Clearing waits until all the main windows have been walked. A set m_pfnClearUpdatedSkins
    // takes the place of the DMAppData call.
    if (bClear == 1) {
        if (m_pfnClearUpdatedSkins)
            m_pfnClearUpdatedSkins();
        else if (DMAppData* data = DMAppData::getSingletonPtr())
            data->ClearUpdatedSkins();
    }
    return DM_ECODE_OK;
}

// Walks depth first and skips a hidden control with its whole subtree. When no repaint is needed
// here, the result is that of the last child, or the control's own if it has none.
int DUIWndPool::RedrawWindowSkins(DUIWindow* pWnd)
{
    if (!pWnd || !pWnd->IsVisible(true))
        return DM_ECODE_FAIL;
    int r = pWnd->CheckUpdatedSkin(0, REGTYPE_SKIN);
    if (r == DM_ECODE_OK) {
        // The repaint covers the children.
        pWnd->Invalidate();
        return DM_ECODE_OK;
    }
    for (DUIWindow* pChild = pWnd->GetWindow(GDW_FIRSTCHILD); pChild; pChild = pChild->GetWindow(GDW_NEXTSIBLING))
        r = RedrawWindowSkins(pChild);
    return r;
}

void DUIWndPool::SetPoolGetter(PFNGETWNDPOOL pfn)
{
    g_pfnGetPool = pfn;
}

DUIWndPool* DUIWndPool::GetPool()
{
    return g_pfnGetPool ? g_pfnGetPool() : nullptr;
}

} // namespace DM
