/*
 * Lets one OLE drop target serve many windowless child windows. It hit-tests the mouse position
 * under the root window, remembers the window found in m_hCurrent and forwards the drag calls to
 * the target registered for that handle. Child targets see an ordinary sequence of enter, over,
 * and leave or drop, although OLE only knows this one object. The data object is kept from
 * DragEnter until the drag ends, because a child entered later needs it and DragOver does not
 * receive it.
 */
#include "DUIDropTargetDispatch.h"

#include "DUIWindow.h"

namespace DM {

DUIDropTargetDispatch::DUIDropTargetDispatch(DUIWindow* pRoot) : m_pDataObj(nullptr), m_pRoot(pRoot), m_hCurrent(0)
{
}

DUIDropTargetDispatch::~DUIDropTargetDispatch()
{
    ReleaseDataObject();
    DMPOSITION pos = m_Targets.GetStartPosition();
    while (pos) {
        DUIWND h;
        IDropTarget* target;
        m_Targets.GetNextAssoc(pos, h, target);
        if (target)
            target->Release();
    }
    m_Targets.RemoveAll();
}

// Takes one reference on the target, given back by UnregisterTarget or the destructor. A second
// registration for the same handle is refused, even if the first one stored null.
bool DUIDropTargetDispatch::RegisterTarget(DUIWND hDUIWnd, IDropTarget* pDropTarget)
{
    IDropTarget* old = nullptr;
    if (m_Targets.Lookup(hDUIWnd, old))
        return false;
    if (pDropTarget)
        pDropTarget->AddRef();
    m_Targets.Add(hDUIWnd, pDropTarget);
    return true;
}

bool DUIDropTargetDispatch::UnregisterTarget(DUIWND hDUIWnd)
{
    IDropTarget* target = nullptr;
    if (!m_Targets.Lookup(hDUIWnd, target))
        return false;
    // The entry goes before the release, so code run by the target's last release no longer finds
    // it in the map.
    m_Targets.RemoveKey(hDUIWnd);
    if (target)
        target->Release();
    return true;
}

// Returns a borrowed pointer with no added reference. Because each use looks the handle up again,
// a target unregistered in the middle of a drag is simply not found.
IDropTarget* DUIDropTargetDispatch::TargetOf(DUIWND hDUIWnd) const
{
    IDropTarget* target = nullptr;
    if (!hDUIWnd || !m_Targets.Lookup(hDUIWnd, target))
        return nullptr;
    return target;
}

void DUIDropTargetDispatch::ReleaseDataObject()
{
    if (m_pDataObj) {
        // The member is cleared first, so a nested call during Release cannot release the object
        // twice.
        IDataObject* p = m_pDataObj;
        m_pDataObj = nullptr;
        p->Release();
    }
}

STDMETHODIMP DUIDropTargetDispatch::QueryInterface(REFIID riid, void** ppvObject)
{
    try {
        if (!ppvObject)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *ppvObject = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Exceptions must not cross a COM call, so this and the other interface methods turn them into
// E_UNEXPECTED.
STDMETHODIMP DUIDropTargetDispatch::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    try {
        // The new object is referenced before the old one is released, since both may be the same
        // object.
        if (pDataObj)
            pDataObj->AddRef();
        ReleaseDataObject();
        m_pDataObj = pDataObj;
        return DragOver(grfKeyState, pt, pdwEffect);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

STDMETHODIMP DUIDropTargetDispatch::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    try {
        DUIWND h = 0;
        if (m_pRoot) {
            // OLE passes screen coordinates, while the hit test works in the client area of the
            // host window.
            POINT ptClient = {pt.x, pt.y};
            IDMContainer* container = m_pRoot->GetContainer();
            if (container && container->GetHostHwnd())
                ::ScreenToClient(container->GetHostHwnd(), &ptClient);
            h = m_pRoot->HitTestPoint(ptClient.x, ptClient.y, false);
        }
        // Outside the root nothing can take the drop; leaving the source's effect in place
        // would tell it the drop was accepted.
        if (h != 0) {
            if (h == m_hCurrent) {
                if (IDropTarget* target = TargetOf(m_hCurrent))
                    return target->DragOver(grfKeyState, pt, pdwEffect);
            } else {
                // Crossing from one window to another sends DragLeave to the old target and
                // DragEnter to the new one, which gets its first DragOver with the next call. The
                // handle is remembered even if the window has no target.
                if (IDropTarget* target = TargetOf(m_hCurrent))
                    target->DragLeave();
                m_hCurrent = h;
                if (IDropTarget* target = TargetOf(h))
                    return target->DragEnter(m_pDataObj, grfKeyState, pt, pdwEffect);
            }
        }
        if (pdwEffect)
            *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

STDMETHODIMP DUIDropTargetDispatch::DragLeave()
{
    try {
        if (IDropTarget* target = TargetOf(m_hCurrent))
            target->DragLeave();
        m_hCurrent = 0;
        ReleaseDataObject();
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// The drop goes to the window found by the last DragOver, with no new hit test. Clearing the state
// afterwards makes the next drag start with a DragEnter.
STDMETHODIMP DUIDropTargetDispatch::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    try {
        if (IDropTarget* target = TargetOf(m_hCurrent))
            target->Drop(pDataObj, grfKeyState, pt, pdwEffect);
        else if (pdwEffect)
            *pdwEffect = DROPEFFECT_NONE;   // nobody took it
        m_hCurrent = 0;
        ReleaseDataObject();
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace DM
