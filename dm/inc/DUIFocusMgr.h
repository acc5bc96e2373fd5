// Keyboard focus of one host's control tree: which control has it, moving it with Tab and the
// arrows of a radio group, keeping it while the host is inactive, and the accelerator keys
// with the handlers registered for them.
#pragma once

#include "DMDef.h"
#include "DMListT.h"
#include "DMMapT.h"

namespace DM {

class DUIWindow;

// A key with its modifiers. Packed as MAKELONG(vk, modifiers); 0 is no accelerator.
class DUIAccel
{
public:
    enum { MOD_SHIFT_BIT = 1, MOD_CTRL_BIT = 2, MOD_ALT_BIT = 4 };

    DUIAccel(UINT vk, bool bCtrl, bool bAlt, bool bShift)
        : m_wModifier((WORD)((bShift ? MOD_SHIFT_BIT : 0) | (bCtrl ? MOD_CTRL_BIT : 0) | (bAlt ? MOD_ALT_BIT : 0))),
          m_wVk((WORD)vk)
    {
    }
    explicit DUIAccel(DWORD dwAccel) : m_wModifier(HIWORD(dwAccel)), m_wVk(LOWORD(dwAccel)) {}

    WORD GetModifier() const { return m_wModifier; }
    WORD GetKey() const { return m_wVk; }
    DWORD GetAccel() const { return MAKELONG(m_wVk, m_wModifier); }
    bool operator==(const DUIAccel& other) const { return m_wModifier == other.m_wModifier && m_wVk == other.m_wVk; }

    // "ctrl+alt+f5", "shift + a", "num 5" ... as the packed value; 0 for null or empty text.
    static DWORD ParseAccel(const wchar_t* lpszAccel);

private:
    WORD m_wModifier;
    WORD m_wVk;
};

class IDMAccelHandler
{
public:
    virtual ~IDMAccelHandler() {}
    // true: handled, nobody else is asked.
    virtual bool OnAccelPressed(const DUIAccel& accel) = 0;
};

class IDMAccelMgr
{
public:
    virtual ~IDMAccelMgr() {}
    virtual void RegisterAccelerator(const DUIAccel& accel, IDMAccelHandler* pHandler) = 0;
    virtual void UnregisterAccelerator(const DUIAccel& accel, IDMAccelHandler* pHandler) = 0;
    virtual void UnregisterAccelerators(IDMAccelHandler* pHandler) = 0;
};

// One search for the next control that can take the focus in tree order.
class FocusSearch
{
public:
    explicit FocusSearch(DUIWindow* pRoot) : m_pRoot(pRoot), m_bCycle(true) {}
    virtual ~FocusSearch() {}

    DUIWindow* FindNextFocusableView(DUIWindow* pStart, bool bReverse);

    static bool IsFocusable(DUIWindow* pWnd);

protected:
    bool IsViewFocusableCandidate(DUIWindow* pWnd, DUIWindow* pSkip);
    // The control a candidate stands for (its group's selection), when that can take the focus.
    DUIWindow* CandidateTarget(DUIWindow* pWnd);
    // Each tests a control once at most; they recurse only on the way down, so the stack grows
    // with the tree's depth, never with a control's number of children.
    DUIWindow* FindNextFocusableViewImpl(DUIWindow* pWnd, bool bCheck, bool bUp, bool bDown, DUIWindow* pSkip);
    DUIWindow* FindPreviousFocusableViewImpl(DUIWindow* pWnd, bool bCheck, bool bUp, bool bDown, DUIWindow* pSkip);

    DUIWindow* m_pRoot;
    bool m_bCycle;
};

// Focus reasons carried in lParam of WM_SETFOCUS.
enum DUIFocusReason { DUIFOCUS_KEYBOARD = 0, DUIFOCUS_DIRECT = 1, DUIFOCUS_RESTORE = 2 };

class DUIFocusMgr : public IDMAccelMgr
{
public:
    typedef SHORT(WINAPI* PFNGETKEYSTATE)(int nVirtKey);

    explicit DUIFocusMgr(DUIWindow* pRoot);
    ~DUIFocusMgr() override;

    DUIWND GetFocusedHandle() const { return m_hFocus; }
    void SetRoot(DUIWindow* pRoot) { m_pRoot = pRoot; }
    int SetFocus(DUIWND hDUIWnd, int iReason);
    int SetFocusDirect(DUIWND hDUIWnd) { return SetFocus(hDUIWnd, DUIFOCUS_DIRECT); }
    void StoreFocus();
    void RestoreFocus();
    // Tab, the arrows of a radio group and accelerators; true consumes the key.
    bool OnKeyDown(UINT vk);
    int AdvanceFocus(bool bReverse);
    void ValidateFocus();
    bool ProcessAccelerator(const DUIAccel& accel);

    void RegisterAccelerator(const DUIAccel& accel, IDMAccelHandler* pHandler) override;
    void UnregisterAccelerator(const DUIAccel& accel, IDMAccelHandler* pHandler) override;
    void UnregisterAccelerators(IDMAccelHandler* pHandler) override;

    // Where modifier states come from; null restores GetKeyState. The system's key state
    // follows the real focus, so tests put their own here.
    static void SetKeyStateGetter(PFNGETKEYSTATE pfn);

protected:
    bool IsTabTraversalKey(UINT vk);
    static bool IsKeyDown(int vk);

    typedef DMListT<IDMAccelHandler*> HandlerList;
    DUIWND m_hFocus;
    DUIWND m_hStored;
    DUIWindow* m_pRoot;
    DMMapT<DWORD, HandlerList*> m_accels;
};

} // namespace DM
