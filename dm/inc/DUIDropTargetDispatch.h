// The one IDropTarget a host registers with OLE for its window. Drawn controls have no Win32
// windows, so each drag event is handed to the target that the control under the cursor
// registered by its DUI handle, with leave and enter when that control changes.
//
// A member of its host, not reference-counted: AddRef and Release answer 1.
#pragma once

#include <ole2.h>

#include "DMMapT.h"
#include "DUIWndPool.h"

namespace DM {

class DUIWindow;

class DUIDropTargetDispatch : public IDropTarget
{
public:
    explicit DUIDropTargetDispatch(DUIWindow* pRoot);
    virtual ~DUIDropTargetDispatch();
    DUIDropTargetDispatch(const DUIDropTargetDispatch&) = delete;
    DUIDropTargetDispatch& operator=(const DUIDropTargetDispatch&) = delete;

    // false when the handle has a target already (the old one stays); else one reference is
    // held for the entry.
    bool RegisterTarget(DUIWND hDUIWnd, IDropTarget* pDropTarget);
    // false when the handle has none.
    bool UnregisterTarget(DUIWND hDUIWnd);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    STDMETHODIMP DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    STDMETHODIMP DragLeave() override;
    STDMETHODIMP Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

    DUIWND GetCurrent() const { return m_hCurrent; }

protected:
    IDropTarget* TargetOf(DUIWND hDUIWnd) const;
    void ReleaseDataObject();

    DMMapT<DUIWND, IDropTarget*> m_Targets;
    IDataObject* m_pDataObj;
    DUIWindow* m_pRoot;
    DUIWND m_hCurrent;
};

} // namespace DM
