/*
 * Keeps track of which control of one window tree holds the keyboard focus, and turns key presses
 * into focus moves or accelerator calls. A key goes through OnKeyDown, which tries Tab traversal
 * first, then arrow movement inside a group, then the registered accelerators. Traversal builds a
 * FocusSearch for each move, which walks the tree under the root, and the result goes through
 * SetFocus, which tells both controls. Focus is held as a handle and looked up in the window pool
 * on use, so a control that has been destroyed is simply not found. Accelerator text is parsed
 * into the same packed value that serves as the key of the handler map.
 */
#include "DUIFocusMgr.h"

#include "DUIWindow.h"
#include "DUIWndPool.h"
#include "DMArrayT.h"

#include <wctype.h>

namespace DM {

namespace {

// Shared by every focus manager in the process; while it is null, IsKeyDown asks the system.
DUIFocusMgr::PFNGETKEYSTATE g_pfnGetKeyState = nullptr;

// Gives null for handle 0, for a missing pool and for a window that ~DUIWindow has taken out of
// the pool, so callers must test the result each time.
DUIWindow* FindWnd(DUIWND h)
{
    DUIWndPool* pool = DUIWndPool::GetPool();
    return h && pool ? pool->FindWindowByHandle(h) : nullptr;
}

struct KeyName
{
    const wchar_t* name;
    WORD vk;
};

// Names are in lower case because ParseAccel lowers the text before the exact comparison in Is.
const KeyName kKeyNames[] = {
    {L"esc", VK_ESCAPE}, {L"enter", VK_RETURN}, {L"up", VK_UP},         {L"down", VK_DOWN},
    {L"left", VK_LEFT},  {L"right", VK_RIGHT},  {L"home", VK_HOME},     {L"pageup", VK_PRIOR},
    {L"pagedown", VK_NEXT}, {L"insert", VK_INSERT}, {L"delete", VK_DELETE},
};

// The keys of a US keyboard's punctuation.
const KeyName kPunct[] = {
    {L",", VK_OEM_COMMA}, {L"-", VK_OEM_MINUS}, {L".", VK_OEM_PERIOD}, {L"/", VK_OEM_2},
    {L";", VK_OEM_1},     {L"=", VK_OEM_PLUS},  {L"[", VK_OEM_4},      {L"\\", VK_OEM_5},
    {L"]", VK_OEM_6},     {L"`", VK_OEM_3},     {L"'", VK_OEM_7},
};

const wchar_t kNumPadPrefix[] = L"num ";
// The array size counts the terminating null, hence the minus one: 5 elements, 4 characters.
const int kNumPadPrefixChars = (int)(sizeof(kNumPadPrefix) / sizeof(wchar_t)) - 1;

// Reads digits from start up to the first other character, so "f12" from 1 gives 12; with no digit
// there it gives 0.
int ReadNumber(const DMString& s, int start)
{
    int n = 0;
    for (int i = start; i < s.GetLength() && s[i] >= L'0' && s[i] <= L'9'; ++i)
        n = n * 10 + (s[i] - L'0');
    return n;
}

bool Is(const DMString& s, const wchar_t* lit)
{
    return wcscmp(s.GetString(), lit) == 0;
}

// Strips only spaces. Text made of nothing but spaces comes back empty, which ApplyPiece ignores.
DMString Trim(const DMString& s)
{
    int b = 0, e = s.GetLength();
    while (b < e && s[b] == L' ')
        ++b;
    while (e > b && s[e - 1] == L' ')
        --e;
    return s.Mid(b, e - b);
}

// Applies one piece of a key description.
void ApplyPiece(const DMString& piece, WORD& mods, WORD& key)
{
    // Two '+' in a row, or one at the start, yield an empty piece that changes neither mods nor
    // key.
    if (piece.IsEmpty())
        return;
    if (Is(piece, L"ctrl")) {
        mods |= DUIAccel::MOD_CTRL_BIT;
        return;
    }
    if (Is(piece, L"alt")) {
        mods |= DUIAccel::MOD_ALT_BIT;
        return;
    }
    if (Is(piece, L"shift")) {
        mods |= DUIAccel::MOD_SHIFT_BIT;
        return;
    }
    // Modifiers add up in mods, but key is overwritten, so of several keys in one description the
    // last one counts.
    for (const KeyName& k : kKeyNames) {
        if (Is(piece, k.name)) {
            key = k.vk;
            return;
        }
    }
    int len = piece.GetLength();
    // The length test leaves a lone "f" to the letter branch below. For "f5" the sum is VK_F1 - 1
    // + 5, which is VK_F5.
    if (len > 1 && piece[0] == L'f') {
        key = (WORD)(VK_F1 - 1 + ReadNumber(piece, 1));
        return;
    }
    // The prefix includes its space, so "num 7" becomes VK_NUMPAD0 + 7 while "num7" does not match
    // here.
    if (len > 1 && Is(piece.Left(kNumPadPrefixChars), kNumPadPrefix)) {
        DMString rest = piece.Mid(kNumPadPrefixChars, len - kNumPadPrefixChars);
        if (Is(rest, L"del"))
            key = VK_DECIMAL;
        else if (Is(rest, L"*"))
            key = VK_MULTIPLY;
        else if (Is(rest, L"+"))
            key = VK_ADD;
        else
            key = (WORD)(VK_NUMPAD0 + ReadNumber(rest, 0));
        return;
    }
    // Virtual key codes of letters and digits equal their upper-case ASCII codes, so 'a' maps to
    // 'A'. A character found in no table leaves key as it was.
    if (len == 1) {
        wchar_t c = piece[0];
        if (c >= L'a' && c <= L'z')
            key = (WORD)('A' + (c - L'a'));
        else if (c >= L'0' && c <= L'9')
            key = (WORD)('0' + (c - L'0'));
        else {
            for (const KeyName& k : kPunct) {
                if (c == k.name[0])
                    key = k.vk;
            }
        }
    }
}

} // namespace

// Splits the text at '+' and packs the result with the key in the low word and the modifiers in
// the high word. "Ctrl+F5" gives MOD_CTRL_BIT high and VK_F5 low; null or empty text gives 0.
DWORD DUIAccel::ParseAccel(const wchar_t* lpszAccel)
{
    if (!lpszAccel || !*lpszAccel)
        return 0;
    DMString text(lpszAccel);
    text.MakeLower();
    WORD mods = 0, key = 0;
    int start = 0, len = text.GetLength();
    while (start < len) {
        int plus = text.Find(L'+', start);
        int end = plus < 0 ? len : plus;
        DMString piece = Trim(text.Mid(start, end - start));
        // A '+' right after "num " is the keypad's plus key, not a separator.
        if (plus >= 0 && Is(piece, L"num")) {
            // Trim has removed the space that tells the two cases apart, so the untrimmed text is
            // examined. In "ctrl+num +" the second piece starts at 5 and its '+' is at 9; raw is
            // "num ", so the piece becomes "num +" and end moves to 10, past the sign.
            DMString raw = text.Mid(start, end - start);
            if (raw.GetLength() > 0 && raw[raw.GetLength() - 1] == L' ') {
                piece = L"num +";
                end = plus + 1;
            }
        }
        ApplyPiece(piece, mods, key);
        // Steps over a separator if one stands at end. After a keypad plus, end is already beyond
        // that sign, so a further '+' there is the real separator. Either way start moves forward
        // and the loop ends.
        start = end < len && text[end] == L'+' ? end + 1 : end;
    }
    return MAKELONG(key, mods);
}

// ---- FocusSearch ----

bool FocusSearch::IsFocusable(DUIWindow* pWnd)
{
    // Passing true asks for the state bits, which also reflect hidden or disabled ancestors,
    // rather than the control's own setting.
    return pWnd && pWnd->IsFocusable() && pWnd->IsVisible(true) && !pWnd->IsDisabled(true);
}

// pSkip is the parent of the group that the search started in. Its members are rejected, so Tab
// leaves the group instead of stepping through it.
bool FocusSearch::IsViewFocusableCandidate(DUIWindow* pWnd, DUIWindow* pSkip)
{
    if (!IsFocusable(pWnd))
        return false;
    return !(pSkip && pWnd->IsGroupMember() && pWnd->GetParent() == pSkip);
}

// A group is entered at its selected member, whichever member the walk reached. Null means that
// the target cannot take focus, and the walk goes on.
DUIWindow* FocusSearch::CandidateTarget(DUIWindow* pWnd)
{
    if (pWnd->IsGroupMember()) {
        if (DUIWindow* pSel = pWnd->GetGroupSelection())
            pWnd = pSel;
    }
    return IsFocusable(pWnd) ? pWnd : nullptr;
}

// With a start control, the search begins beside it and does not test it. Without one, it begins
// at the first child, or in reverse at the deepest last descendant, and tests that one too.
DUIWindow* FocusSearch::FindNextFocusableView(DUIWindow* pStart, bool bReverse)
{
    if (!m_pRoot || !m_pRoot->GetWindow(GDW_FIRSTCHILD))
        return nullptr;
    bool bCheck = false;
    DUIWindow* pFrom = pStart;
    if (!pFrom) {
        bCheck = true;
        if (!bReverse) {
            pFrom = m_pRoot->GetWindow(GDW_FIRSTCHILD);
        } else {
            pFrom = m_pRoot->GetWindow(GDW_LASTCHILD);
            while (DUIWindow* pLast = pFrom->GetWindow(GDW_LASTCHILD))
                pFrom = pLast;
        }
    }
    DUIWindow* pSkip = pFrom->IsGroupMember() ? pFrom->GetParent() : nullptr;
    // In reverse a parent comes after its descendants, so stepping back from a focusable start
    // must not enter its own children.
    DUIWindow* pFound = !bReverse
                            ? FindNextFocusableViewImpl(pFrom, bCheck, true, true, pSkip)
                            : FindPreviousFocusableViewImpl(pFrom, bCheck, true, !(pStart && IsFocusable(pStart)), pSkip);
    if (pFound)
        return pFound;
    // Wraps at most once: the flag is cleared and the second call has no start. If the start is
    // the only stop, the wrap finds it again and SetFocus returns early.
    if (pStart && m_bCycle) {
        m_bCycle = false;
        return FindNextFocusableView(nullptr, bReverse);
    }
    return nullptr;
}

// Walks parents before children. bCheck and bDown restrict only the first control; bUp is false in
// nested calls, so each stays in its subtree and only the outermost one climbs.
DUIWindow* FocusSearch::FindNextFocusableViewImpl(DUIWindow* pWnd, bool bCheck, bool bUp, bool bDown,
                                                  DUIWindow* pSkip)
{
    for (;;) {
        // The control and its next siblings, each with its subtree.
        for (DUIWindow* p = pWnd; p; p = p->GetWindow(GDW_NEXTSIBLING)) {
            if (bCheck && IsViewFocusableCandidate(p, pSkip)) {
                if (DUIWindow* pTarget = CandidateTarget(p))
                    return pTarget;
            }
            if (bDown) {
                if (DUIWindow* pChild = p->GetWindow(GDW_FIRSTCHILD)) {
                    if (DUIWindow* pFound = FindNextFocusableViewImpl(pChild, true, false, true, pSkip))
                        return pFound;
                }
            }
            bCheck = bDown = true;
        }
        if (!bUp)
            return nullptr;
        // Climbs to the nearest ancestor with a next sibling, without testing ancestors, since
        // they precede their children in this order. With A(B, C) followed by D, a search from C
        // climbs to A and continues at D.
        DUIWindow* pParent = pWnd->GetParent();
        DUIWindow* pNext = nullptr;
        while (pParent && pParent != m_pRoot) {
            pNext = pParent->GetWindow(GDW_NEXTSIBLING);
            if (pNext)
                break;
            pParent = pParent->GetParent();
        }
        if (!pNext)
            return nullptr;
        pWnd = pNext;
    }
}

// The mirror order: a control's children from last to first, then the control, then its previous
// sibling, then the parent. With A(B, C) followed by D, going back from D visits C, B, A.
DUIWindow* FocusSearch::FindPreviousFocusableViewImpl(DUIWindow* pWnd, bool bCheck, bool bUp, bool bDown,
                                                      DUIWindow* pSkip)
{
    for (;;) {
        if (bDown) {
            if (DUIWindow* pChild = pWnd->GetWindow(GDW_LASTCHILD)) {
                if (DUIWindow* p = FindPreviousFocusableViewImpl(pChild, true, false, true, pSkip))
                    return p;
            }
        }
        if (bCheck && IsViewFocusableCandidate(pWnd, pSkip)) {
            if (DUIWindow* pTarget = CandidateTarget(pWnd))
                return pTarget;
        }
        // A sibling keeps the up it was given: a search of one subtree stays inside it, and
        // whoever searched that subtree goes on from its own place.
        if (DUIWindow* pPrev = pWnd->GetWindow(GDW_PREVSIBLING)) {
            pWnd = pPrev;
            bCheck = bDown = true;
            continue;
        }
        DUIWindow* pParent = pWnd->GetParent();
        if (bUp && pParent && pParent != m_pRoot) {
            // The parent's children have been passed already, so it is tested but not entered
            // again.
            pWnd = pParent;
            bCheck = true;
            bUp = true;
            bDown = false;
            continue;
        }
        return nullptr;
    }
}

// ---- DUIFocusMgr ----

DUIFocusMgr::DUIFocusMgr(DUIWindow* pRoot) : m_hFocus(0), m_hStored(0), m_pRoot(pRoot) {}

// The lists belong to the map and are deleted here; the handlers in them are not.
DUIFocusMgr::~DUIFocusMgr()
{
    for (DMPOSITION pos = m_accels.GetStartPosition(); pos; pos = m_accels.GetNextPosition(pos))
        delete m_accels.GetValueAt(pos);
}

void DUIFocusMgr::SetKeyStateGetter(PFNGETKEYSTATE pfn)
{
    g_pfnGetKeyState = pfn;
}

bool DUIFocusMgr::IsKeyDown(int vk)
{
    SHORT s = g_pfnGetKeyState ? g_pfnGetKeyState(vk) : ::GetKeyState(vk);
    // GetKeyState reports a pressed key in the high bit, which makes the SHORT negative.
    return s < 0;
}

// The old control gets WM_KILLFOCUS while m_hFocus still names it; the new one gets WM_SETFOCUS
// once m_hFocus names it. A target that is unknown or disabled leaves no focus at all, and the old
// control has lost it by then.
int DUIFocusMgr::SetFocus(DUIWND hDUIWnd, int iReason)
{
    if (hDUIWnd == m_hFocus)
        return DM_ECODE_OK;
    DUIWND hOld = m_hFocus;
    DUIWindow* pOld = FindWnd(hOld);
    DUIWindow* pNew = FindWnd(hDUIWnd);
    if (pOld)
        pOld->SendDuiMessage(WM_KILLFOCUS, (WPARAM)hDUIWnd, 0);
    if (pNew && !pNew->IsDisabled(true)) {
        m_hFocus = hDUIWnd;
        return (int)pNew->SendDuiMessage(WM_SETFOCUS, (WPARAM)hOld, (LPARAM)iReason);
    }
    m_hFocus = 0;
    return DM_ECODE_OK;
}

// Validates first so that a control which left the tree is not remembered, and clears m_hFocus
// before the control hears of the loss.
void DUIFocusMgr::StoreFocus()
{
    ValidateFocus();
    m_hStored = m_hFocus;
    m_hFocus = 0;
    if (DUIWindow* p = FindWnd(m_hStored))
        p->SendDuiMessage(WM_KILLFOCUS, 0, 0);
}

// If the stored control is gone or disabled, the current focus stays as it is. The stored handle
// is used up either way, so a second call does nothing.
void DUIFocusMgr::RestoreFocus()
{
    DUIWindow* p = FindWnd(m_hStored);
    if (p && !p->IsDisabled(true)) {
        m_hFocus = m_hStored;
        p->SendDuiMessage(WM_SETFOCUS, 0, DUIFOCUS_RESTORE);
    }
    m_hStored = 0;
}

// Drops the focus of a control that is destroyed or was moved out of this root's tree. No
// WM_KILLFOCUS is sent.
void DUIFocusMgr::ValidateFocus()
{
    if (!m_hFocus)
        return;
    DUIWindow* p = FindWnd(m_hFocus);
    if (!p || p->GetTopWindow() != m_pRoot)
        m_hFocus = 0;
}

// A control that answers DLGC_WANTTAB keeps Tab for itself, and Ctrl+Tab is left for the
// accelerators.
bool DUIFocusMgr::IsTabTraversalKey(UINT vk)
{
    if (vk != VK_TAB)
        return false;
    DUIWindow* p = FindWnd(m_hFocus);
    if (p && (p->GetDlgCode() & DLGC_WANTTAB))
        return false;
    return !IsKeyDown(VK_CONTROL);
}

bool DUIFocusMgr::OnKeyDown(UINT vk)
{
    if (IsTabTraversalKey(vk)) {
        AdvanceFocus(IsKeyDown(VK_SHIFT));
        return true;
    }
    DUIWindow* pFocus = FindWnd(m_hFocus);
    if (pFocus && pFocus->IsGroupMember()
        && (vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN)) {
        bool bPrev = vk == VK_LEFT || vk == VK_UP;
        int step = bPrev ? GDW_PREVSIBLING : GDW_NEXTSIBLING;
        DUIWindow* pFound = nullptr;
        for (DUIWindow* p = pFocus->GetWindow(step); p && !pFound; p = p->GetWindow(step)) {
            if (p->IsGroupMember())
                pFound = p;
        }
        // Past the last member the search restarts at the parent's opposite end: with members R1,
        // R2, R3 and focus on R3, Right finds R1. A lone member finds itself, and SetFocus then
        // does nothing.
        if (!pFound) {
            DUIWindow* pParent = pFocus->GetParent();
            DUIWindow* p = pParent ? pParent->GetWindow(bPrev ? GDW_LASTCHILD : GDW_FIRSTCHILD) : nullptr;
            for (; p && !pFound; p = p->GetWindow(step)) {
                if (p->IsGroupMember())
                    pFound = p;
            }
        }
        if (pFound)
            SetFocus(pFound->GetDUIWnd(), DUIFOCUS_KEYBOARD);
        return true;
    }
    return ProcessAccelerator(DUIAccel(vk, IsKeyDown(VK_CONTROL), IsKeyDown(VK_MENU), IsKeyDown(VK_SHIFT)));
}

// A focus that fails validation becomes a null start, so the search begins at the edge of the
// tree.
int DUIFocusMgr::AdvanceFocus(bool bReverse)
{
    ValidateFocus();
    FocusSearch search(m_pRoot);
    DUIWindow* pNext = search.FindNextFocusableView(FindWnd(m_hFocus), bReverse);
    return pNext ? SetFocus(pNext->GetDUIWnd(), DUIFOCUS_KEYBOARD) : DM_ECODE_OK;
}

// Handlers are asked from the newest registration to the oldest until one returns true. An emptied
// list counts as no registration.
bool DUIFocusMgr::ProcessAccelerator(const DUIAccel& accel)
{
    HandlerList* pList = nullptr;
    if (!m_accels.Lookup(accel.GetAccel(), pList) || !pList || pList->IsEmpty())
        return false;
    // A handler may change the registrations while it runs.
    DMArrayT<IDMAccelHandler*> copy;
    for (DMPOSITION pos = pList->GetHeadPosition(); pos;)
        copy.Add(pList->GetNext(pos));
    for (int i = 0; i < (int)copy.GetCount(); ++i) {
        if (copy[i]->OnAccelPressed(accel))
            return true;
    }
    return false;
}

void DUIFocusMgr::RegisterAccelerator(const DUIAccel& accel, IDMAccelHandler* pHandler)
{
    HandlerList* pList = nullptr;
    if (!m_accels.Lookup(accel.GetAccel(), pList)) {
        pList = new HandlerList(10);
        // The map owns the list only after Add succeeds; until then it has to be freed here.
        if (!m_accels.Add(accel.GetAccel(), pList)) {
            delete pList;
            return;
        }
    }
    pList->AddHead(pHandler);
}

// Removes one entry and leaves the list in the map even when empty, ready for the next
// registration.
void DUIFocusMgr::UnregisterAccelerator(const DUIAccel& accel, IDMAccelHandler* pHandler)
{
    HandlerList* pList = nullptr;
    if (!m_accels.Lookup(accel.GetAccel(), pList) || !pList)
        return;
    if (DMPOSITION pos = pList->Find(pHandler))
        pList->RemoveAt(pos);
}

void DUIFocusMgr::UnregisterAccelerators(IDMAccelHandler* pHandler)
{
    // Only the lists change and no map entry is removed, so pos stays valid through the walk.
    for (DMPOSITION pos = m_accels.GetStartPosition(); pos; pos = m_accels.GetNextPosition(pos)) {
        HandlerList* pList = m_accels.GetValueAt(pos);
        if (DMPOSITION p = pList ? pList->Find(pHandler) : nullptr)
            pList->RemoveAt(p);
    }
}

} // namespace DM
