// The window-handle pool: gives every control its DUI window handle and finds the control
// again from it. Handles count up from 1 and are never given twice. The map holds plain
// pointers (no reference). Beside it the pool keeps the root handles of the host windows (the
// main-window list) and the handles of the controls that own a real window (the real-window
// list).
//
// The map and the counter are guarded by the pool's lock, so handles can be taken and looked
// up from any thread; the two lists and the skin redraw belong to the UI thread.
#pragma once

#include "DMArrayT.h"
#include "DMMapT.h"
#include "IDMContainer.h"

namespace DM {

class DUIWindow;

class DUIWndPool : public DMMapT<DUIWND, DUIWindow*>
{
public:
    DUIWndPool();
    ~DUIWndPool() override;
    DUIWndPool(const DUIWndPool&) = delete;
    DUIWndPool& operator=(const DUIWndPool&) = delete;

    // The next handle, with the control registered under it.
    DUIWND AddWindow(DUIWindow* pWnd);
    // false when nothing was registered under the handle.
    bool RemoveWindow(DUIWND hDUIWnd);
    // Borrowed; null for 0 or a handle that is not registered.
    DUIWindow* FindWindowByHandle(DUIWND hDUIWnd);

    // Appending does not check for duplicates; removing takes the first equal entry and does
    // nothing for an absent one.
    int AddMainWindow(DUIWND hDUIWnd);
    int RemoveMainWindow(DUIWND hDUIWnd);
    int AddRealWindow(DUIWND hDUIWnd);
    int RemoveRealWindow(DUIWND hDUIWnd);
    const DMArrayT<DUIWND>& GetMainWindows() const { return m_MainWnds; }
    const DMArrayT<DUIWND>& GetRealWindows() const { return m_RealWnds; }

    // Repaints, in every visible main window, the visible controls whose skins were updated;
    // with bClear 1 the skin pool's updated list is emptied afterwards. Answers 0.
    int RedrawUpdatedSkins(WPARAM wp, int bClear);
    // 1 for a null or hidden control; 0 when the control itself was repainted (its children
    // are then not examined); else the last child's answer.
    int RedrawWindowSkins(DUIWindow* pWnd);

    // Empties the skin pool's updated list; unset, the engine data's list is emptied.
    typedef int (*PFNCLEARUPDATEDSKINS)();
    void SetClearUpdatedSkinsHandler(PFNCLEARUPDATEDSKINS pfn) { m_pfnClearUpdatedSkins = pfn; }

    // The process's pool, which every control registers with: the engine data owns it and
    // installs the getter; without one controls get handle 0 and are not registered.
    typedef DUIWndPool* (*PFNGETWNDPOOL)();
    static void SetPoolGetter(PFNGETWNDPOOL pfn);
    static DUIWndPool* GetPool();

private:
    CRITICAL_SECTION m_Lock;
    DUIWND m_hNextWnd;            // the last handle given
    DMArrayT<DUIWND> m_MainWnds;  // creation order
    DMArrayT<DUIWND> m_RealWnds;  // creation order
    PFNCLEARUPDATEDSKINS m_pfnClearUpdatedSkins = nullptr;
};

} // namespace DM
