#include "DMLayoutImpl.h"

#include <wchar.h>

#include "DMTempBuffer.h"
#include "DUIWindow.h"

namespace DM {

namespace {

// Markers share the type of real coordinates, so an edge has to be tested with this before it is
// used in arithmetic.
bool IsMarker(LONG v)
{
    return v == POS_INIT || v == POS_WAIT;
}

bool HasMarker(const RECT& rc)
{
    return IsMarker(rc.left) || IsMarker(rc.top) || IsMarker(rc.right) || IsMarker(rc.bottom);
}

double ClampValue(double d)
{
    // NaN would fail both comparisons below and slip through to the integer conversion, which has
    // no defined result for it.
    if (d != d)   // NaN
        return 0.0;
    if (d > DMLayoutImpl::kMaxValue)
        return DMLayoutImpl::kMaxValue;
    if (d < -DMLayoutImpl::kMaxValue)
        return -DMLayoutImpl::kMaxValue;
    return d;
}

LONG Trunc(float f)
{
    return (LONG)f;   // toward zero; values are clamped, so it always fits
}

LONG ClampSize(LONG v)
{
    return v > DMLayoutImpl::kMaxValue ? DMLayoutImpl::kMaxValue
                                       : (v < -DMLayoutImpl::kMaxValue ? -DMLayoutImpl::kMaxValue : v);
}

// What a sibling's layout can see of a child: its occupied rectangle, both markers alike.
RECT SeenBySiblings(DUIWindow* pWnd)
{
    RECT rc;
    pWnd->GetOccupiedRect(&rc);
    for (LONG* v : {&rc.left, &rc.top, &rc.right, &rc.bottom}) {
        if (IsMarker(*v))
            *v = POS_WAIT;
    }
    return rc;
}

// One child during a layout pass of its parent.
struct ChildSlot
{
    DUIWindow* pWnd;
    bool bPending;   // not floating and not placed yet; holds a reference while set
    RECT rcSeen;     // SeenBySiblings after its last attempt
};

// One layout pass over the pending children listed in pThisPass (ascending slot indices): each
// tries once, in child order, and a placed one leaves the pending set. A child whose attempt
// changed what its siblings see makes its neighbours try again: the next one later in this same
// pass, the previous one, which has had its turn, in the next pass (listed in pNextPass, in
// ascending order). Answers the number of children placed.
int RunPass(ChildSlot* slots, int nSlots, const RECT& rcParent, const int* pThisPass, int nThisPass, int* pNextPass,
            int* pnNextPass)
{
    int nPlaced = 0;
    int iFollower = -1;
    int q = 0;
    for (;;) {
        int i;
        if (iFollower >= 0) {
            i = iFollower;
            iFollower = -1;
            if (q < nThisPass && pThisPass[q] == i)
                ++q;
        } else if (q < nThisPass) {
            i = pThisPass[q++];
        } else {
            break;
        }
        ChildSlot& slot = slots[i];
        if (!slot.bPending)
            continue;
        bool bPlaced = slot.pWnd->Reposition(&rcParent) == DM_ECODE_OK;
        RECT rcSeen = SeenBySiblings(slot.pWnd);
        bool bChanged = !EqualRect(&rcSeen, &slot.rcSeen);
        slot.rcSeen = rcSeen;
        if (bPlaced) {
            slot.bPending = false;
            slot.pWnd->Release();
            ++nPlaced;
        }
        if (bChanged) {
            if (i > 0 && slots[i - 1].bPending)
                pNextPass[(*pnNextPass)++] = i - 1;
            if (i + 1 < nSlots && slots[i + 1].bPending)
                iFollower = i + 1;
        }
    }
    return nPlaced;
}

// A point on the parent's edge still counts as inside.
bool CornerInside(const RECT& rc, const RECT& rcParent)
{
    return rc.left >= rcParent.left && rc.left <= rcParent.right && rc.top >= rcParent.top
           && rc.top <= rcParent.bottom;
}

} // namespace

// POS_INIT in the two sizes means that no size has been given yet, which ApplyPosSize checks.
DMLayoutImpl::DMLayoutImpl()
    : m_pOwner(nullptr),
      m_nCount(0),
      m_uSizeFlags(0),
      m_nPosWidth(POS_INIT),
      m_nPosHeight(POS_INIT),
      m_nRowGap(2)
{
    for (DMPosItem& item : m_Items)
        item = {POSITEM_NEAR, false, 0.0f};
}

int DMLayoutImpl::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    if (IsAttrName(name, DMLayoutImplAttr::POS_pos)) {
        m_strPos = value ? value : L"";
        bool bParsed = ParsePos();
        // Run even if parsing failed, so it is kept out of the && below, which would skip it. Two
        // items without a size given yet report failure here, although the items are already
        // stored and take part in the layout.
        bool bApplied = ApplyPosSize();
        return bParsed && bApplied ? DM_ECODE_OK : DM_ECODE_FAIL;
    }
    if (IsAttrName(name, DMLayoutImplAttr::SIZE_possize)) {
        SIZE size;
        if (AttrParseSize(value, &size) == DM_ECODE_OK) {
            // Fixed sizes stay clear of the markers; -1 and below keep their meaning.
            m_nPosWidth = size.cx >= 0 ? ClampSize(size.cx) : size.cx;
            m_nPosHeight = size.cy >= 0 ? ClampSize(size.cy) : size.cy;
        }
        // The order matters: for two items ParsePos resets the flags to content size, and
        // ApplyPosSize then puts the given size over that. The other way round a fixed size would
        // be lost.
        ParsePos();
        ApplyPosSize();
        return DM_ECODE_OK;
    }
    return DMBase::SetAttribute(name, value, bLoading);
}

int DMLayoutImpl::SetOwner(DUIWindow* pOwner)
{
    m_pOwner = pOwner;
    return DM_ECODE_OK;
}

// Reads an optional kind character, an optional minus and a number. "-10" is 10 before the far
// edge, "|-20" is 20 before the centre, "[5" is 5 past the previous sibling and "@100" is a size.
// Text without a number counts as 0.
bool DMLayoutImpl::ParseItem(const DMString& piece, DMPosItem& item)
{
    const wchar_t* p = piece;
    item = {POSITEM_NEAR, false, 0.0f};
    switch (*p) {
    case L'|': item.kind = POSITEM_CENTER; break;
    case L'%': item.kind = POSITEM_PERCENT; break;
    case L'[': item.kind = POSITEM_PREV_FAR; break;
    case L']': item.kind = POSITEM_NEXT_NEAR; break;
    case L'{': item.kind = POSITEM_PREV_NEAR; break;
    case L'}': item.kind = POSITEM_NEXT_FAR; break;
    case L'@': item.kind = POSITEM_SIZE; break;
    default: break;
    }
    if (item.kind != POSITEM_NEAR)
        ++p;
    // Only the first minus selects the far edge; a second one belongs to the number, so "--5" ends
    // 5 beyond the far edge.
    if (*p == L'-') {
        ++p;
        // A percentage has no far edge: "%-50" is 50 percent.
        if (item.kind != POSITEM_PERCENT)
            item.bFromFar = true;
    }
    // Clamped before it is narrowed to float, so that Trunc can later convert it without overflow.
    item.fValue = (float)ClampValue(wcstod(p, nullptr));
    if (item.kind == POSITEM_SIZE && item.fValue < 0)
        item.fValue = -item.fValue;
    return true;
}

bool DMLayoutImpl::ParsePos()
{
    DMStringArray pieces;
    SplitString(m_strPos, L',', pieces);
    m_nCount = pieces.GetCount();
    if (m_nCount != 2 && m_nCount != 4)
        return false;
    // Parsed into a local array first, so a refused string does not leave m_Items half replaced.
    DMPosItem items[4] = {};
    for (int i = 0; i < m_nCount; i++)
        ParseItem(pieces[i], items[i]);
    // A size is counted from the left or top edge, so it can stand only in the third or fourth
    // place.
    if (items[0].kind == POSITEM_SIZE || items[1].kind == POSITEM_SIZE)
        return false;
    for (int i = 0; i < 4; i++)
        m_Items[i] = items[i];
    // Two items give only the corner; the size comes from the content unless ApplyPosSize decides
    // otherwise.
    if (m_nCount == 2) {
        m_uSizeFlags |= DMSIZE_WIDTH_CONTENT | DMSIZE_HEIGHT_CONTENT;
        m_uSizeFlags &= ~(DMSIZE_WIDTH_FIXED | DMSIZE_WIDTH_PARENT | DMSIZE_HEIGHT_FIXED | DMSIZE_HEIGHT_PARENT);
    }
    return true;
}

bool DMLayoutImpl::ApplyPosSize()
{
    // Four items settle all edges by themselves, so the separate size has no say.
    if (m_nCount == 4)
        return true;
    if (m_nPosWidth == POS_INIT || m_nPosHeight == POS_INIT)
        return false;
    struct Dim {
        int value;
        UINT fixed, content, parent;
    };
    const Dim dims[2] = {
        {m_nPosWidth, DMSIZE_WIDTH_FIXED, DMSIZE_WIDTH_CONTENT, DMSIZE_WIDTH_PARENT},
        {m_nPosHeight, DMSIZE_HEIGHT_FIXED, DMSIZE_HEIGHT_CONTENT, DMSIZE_HEIGHT_PARENT},
    };
    for (const Dim& d : dims) {
        UINT all = d.fixed | d.content | d.parent;
        // -1 means content size when there are position items and the parent's size when there are
        // none. With two items, "-1,50" gives a content width and a fixed height of 50. Values
        // below -1 leave the flags as they were.
        if (d.value == -1)
            m_uSizeFlags = (m_uSizeFlags & ~all) | (m_nCount != 0 ? d.content : d.parent);
        else if (d.value >= 0)
            m_uSizeFlags = (m_uSizeFlags & ~all) | d.fixed;
    }
    return true;
}

// Returns the sibling edge an item refers to, or a marker while it is unknown. Without such a
// sibling the parent's edge stands in: a first child with "[5" starts 5 from the parent's left,
// and a last child with "]-5" in third place ends 5 before its right.
LONG DMLayoutImpl::SiblingEdge(int kind, bool bHorz)
{
    DUIWindow* pParent = m_pOwner ? m_pOwner->GetParent() : nullptr;
    if (!pParent)
        return 0;
    bool bPrev = kind == POSITEM_PREV_FAR || kind == POSITEM_PREV_NEAR;
    DUIWindow* pSibling = m_pOwner->GetWindow(bPrev ? GDW_PREVSIBLING : GDW_NEXTSIBLING);
    RECT rc = {POS_INIT, POS_INIT, POS_INIT, POS_INIT};
    bool bFarEdge;
    if (pSibling) {
        pSibling->GetOccupiedRect(&rc);
        bFarEdge = kind == POSITEM_PREV_FAR || kind == POSITEM_NEXT_FAR;
    } else {
        // If the parent cannot give a rectangle, the markers remain and the caller waits.
        if (pParent->GetChildLayoutRect(&rc) == DM_ECODE_FAIL)
            SetRect(&rc, POS_INIT, POS_INIT, POS_INIT, POS_INIT);
        bFarEdge = kind == POSITEM_NEXT_NEAR || kind == POSITEM_PREV_NEAR;
    }
    return bHorz ? (bFarEdge ? rc.right : rc.left) : (bFarEdge ? rc.bottom : rc.top);
}

LONG DMLayoutImpl::ResolveItem(const DMPosItem& item, bool bHorz, const RECT& rcParent)
{
    LONG nearEdge = bHorz ? rcParent.left : rcParent.top;
    LONG farEdge = bHorz ? rcParent.right : rcParent.bottom;
    LONG t = Trunc(item.fValue);
    LONG s = item.bFromFar ? -1 : 1;
    switch (item.kind) {
    case POSITEM_NEAR:
        // In a parent from 10 to 210, "5" gives 15 and "-5" gives 205.
        return item.bFromFar ? farEdge - t : nearEdge + t;
    case POSITEM_CENTER:
        // The half is rounded down: in a parent from 0 to 201 the centre is 100, and "|-20" gives
        // 80.
        return nearEdge + (farEdge - nearEdge) / 2 + s * t;
    case POSITEM_PERCENT: {
        // Width times percentage can exceed the range of LONG, hence the second clamp. 25 percent
        // of 200 is 50, and anything beyond 100 percent stops at the far edge.
        float product = (float)(farEdge - nearEdge) * item.fValue / 100.0f;
        LONG v = nearEdge + Trunc((float)ClampValue(product));
        return v > farEdge ? farEdge : v;
    }
    case POSITEM_PREV_FAR:
    case POSITEM_NEXT_NEAR:
    case POSITEM_PREV_NEAR:
    case POSITEM_NEXT_FAR: {
        // Without a parent there are no siblings to wait for, so the result is 0 and not a marker.
        if (!m_pOwner || !m_pOwner->GetParent())
            return 0;
        LONG ref = SiblingEdge(item.kind, bHorz);
        // Either marker becomes POS_WAIT, the one value CalcPosRect checks for. With a previous
        // right edge at 80, "[5" gives 85 and "[-5" gives 75.
        return IsMarker(ref) ? POS_WAIT : ref + s * t;
    }
    default:
        return 0;
    }
}

SIZE DMLayoutImpl::CalcSize(const RECT& rcParent)
{
    SIZE size = {0, 0};
    if (m_uSizeFlags & DMSIZE_WIDTH_FIXED)
        size.cx = m_nPosWidth;
    else if (m_uSizeFlags & DMSIZE_WIDTH_PARENT)
        size.cx = rcParent.right - rcParent.left;
    if (m_uSizeFlags & DMSIZE_HEIGHT_FIXED)
        size.cy = m_nPosHeight;
    else if (m_uSizeFlags & DMSIZE_HEIGHT_PARENT)
        size.cy = rcParent.bottom - rcParent.top;

    bool bWidth = (m_uSizeFlags & DMSIZE_WIDTH_CONTENT) != 0;
    bool bHeight = (m_uSizeFlags & DMSIZE_HEIGHT_CONTENT) != 0 && m_nCount != 4;
    if ((bWidth || bHeight) && m_pOwner) {
        // Starts from the sizes already found, and only a dimension that depends on the content is
        // taken back from the window's answer.
        SIZE desired = size;
        m_pOwner->GetDesiredSize(&rcParent, &desired);
        m_pOwner->ClampDesiredSize(&desired);
        if (bWidth)
            size.cx = ClampSize(desired.cx);
        if (bHeight)
            size.cy = ClampSize(desired.cy);
    }
    return size;
}

// The output starts as POS_INIT, so an early failure leaves it unplaced; a failure from waiting
// returns the edges found so far together with POS_WAIT. A given lpRcParent replaces the parent's
// own rectangle, but the parent is still asked, because its return code decides about clipping.
int DMLayoutImpl::CalcPosRect(const RECT* lpRcParent, RECT* lpRcOut)
{
    if (!lpRcOut)
        return DM_ECODE_FAIL;
    SetRect(lpRcOut, POS_INIT, POS_INIT, POS_INIT, POS_INIT);
    DUIWindow* pParent = m_pOwner ? m_pOwner->GetParent() : nullptr;
    RECT rcParent;
    int nParentCode = DM_ECODE_OK;
    if (pParent) {
        // A parent that is not placed yet gives nothing to measure against.
        nParentCode = pParent->GetChildLayoutRect(&rcParent);
        if (nParentCode == DM_ECODE_FAIL && !lpRcParent)
            return DM_ECODE_FAIL;
    } else if (!lpRcParent) {
        return DM_ECODE_FAIL;
    }
    if (lpRcParent)
        rcParent = *lpRcParent;

    RECT rc = *lpRcOut;
    if (m_nCount == 4) {
        // Left and top are resolved first, since a size item adds to them: left at 10 with "@100"
        // puts right at 110.
        rc.left = ResolveItem(m_Items[0], true, rcParent);
        rc.top = ResolveItem(m_Items[1], false, rcParent);
        // A size counts from its edge; from an edge that waits, it waits as well, so no
        // sibling measures from an edge that is not known yet.
        rc.right = m_Items[2].kind != POSITEM_SIZE ? ResolveItem(m_Items[2], true, rcParent)
                   : IsMarker(rc.left)             ? POS_WAIT
                                                   : rc.left + Trunc(m_Items[2].fValue);
        rc.bottom = m_Items[3].kind != POSITEM_SIZE ? ResolveItem(m_Items[3], false, rcParent)
                    : IsMarker(rc.top)              ? POS_WAIT
                                                    : rc.top + Trunc(m_Items[3].fValue);
        if (rc.left == POS_WAIT || rc.top == POS_WAIT || rc.right == POS_WAIT || rc.bottom == POS_WAIT) {
            *lpRcOut = rc;
            return DM_ECODE_FAIL;
        }
    } else if (m_nCount == 2) {
        rc.left = ResolveItem(m_Items[0], true, rcParent);
        rc.top = ResolveItem(m_Items[1], false, rcParent);
        if (rc.left == POS_WAIT || rc.top == POS_WAIT) {
            *lpRcOut = rc;
            return DM_ECODE_FAIL;
        }
        SIZE size = CalcSize(rcParent);
        rc.right = rc.left + size.cx;
        rc.bottom = rc.top + size.cy;
    } else if (m_nCount == 0 && (m_uSizeFlags & DMSIZE_WIDTH_PARENT) && (m_uSizeFlags & DMSIZE_HEIGHT_PARENT)) {
        rc = rcParent;
    } else {
        // One row below the previous sibling; this rule never waits.
        LONG x = rcParent.left;
        LONG y = rcParent.top;
        DUIWindow* pPrev = m_pOwner ? m_pOwner->GetWindow(GDW_PREVSIBLING) : nullptr;
        if (pPrev) {
            RECT rcPrev;
            pPrev->GetOccupiedRect(&rcPrev);
            // A previous sibling without a place is ignored and the row starts at the parent's
            // top. Otherwise a previous bottom of 30 and the default gap of 2 give 32.
            if (!HasMarker(rcPrev))
                y = rcPrev.bottom + m_nRowGap;
        }
        SIZE size = CalcSize(rcParent);
        SetRect(&rc, x, y, x + size.cx, y + size.cy);
    }

    // Edges may be given in reverse: 100 and 40 become 40 and 100. This must happen before
    // clipping, because IntersectRect takes a reversed rectangle as empty.
    if (rc.right < rc.left) {
        LONG t = rc.left;
        rc.left = rc.right;
        rc.right = t;
    }
    if (rc.bottom < rc.top) {
        LONG t = rc.top;
        rc.top = rc.bottom;
        rc.bottom = t;
    }

    // Clipping is left out only when the parent asks for that. In a parent from 0 to 100, a child
    // from 80 to 130 ends at 100. One wholly outside becomes an empty rectangle at 0, yet the call
    // succeeds, so it counts as placed.
    if (nParentCode != DM_ECODE_NOCLIPCHILD) {
        RECT rcClip;
        if (IntersectRect(&rcClip, &rc, &rcParent))
            rc = rcClip;
        else if (!((rc.right == rc.left || rc.bottom == rc.top) && CornerInside(rc, rcParent)))
            SetRect(&rc, 0, 0, 0, 0);
        // A 0-wide or 0-high rectangle whose corner lies in the parent is kept as it is.
    }
    *lpRcOut = rc;
    return DM_ECODE_OK;
}

int DMLayoutImpl::UpdateChildLayout()
{
    if (!m_pOwner)
        return DM_ECODE_FAIL;
    DUIWindow* pOwner = m_pOwner;
    pOwner->AddRef();

    // Children are tried in passes, each pass trying the pending ones in child order, until all
    // are placed or a pass places nobody. An attempt reads only the parent rectangle and the two
    // neighbours' occupied rectangles, so a pass tries again only the children whose parent
    // rectangle or neighbour changed since their last attempt: the others would write the same
    // rectangle and fail again. A chain of references then costs a few attempts per child.
    int nSlots = pOwner->GetChildrenCount();
    DMTempBuffer slotBuffer, queueBuffer;
    ChildSlot* slots = static_cast<ChildSlot*>(slotBuffer.Allocate(sizeof(ChildSlot) * (nSlots + 1)));
    int* queues = static_cast<int*>(queueBuffer.Allocate(sizeof(int) * 2 * (nSlots + 1)));
    if (!slots || !queues) {
        pOwner->Release();
        return DM_ECODE_FAIL;
    }
    int nPending = 0;
    nSlots = 0;
    for (DUIWindow* p = pOwner->GetWindow(GDW_FIRSTCHILD); p && nSlots < pOwner->GetChildrenCount();
         p = p->GetWindow(GDW_NEXTSIBLING)) {
        ChildSlot& slot = slots[nSlots++];
        slot.pWnd = p;
        slot.bPending = !p->IsFloat();   // floating children keep their rectangles
        if (slot.bPending) {
            p->MarkUnplaced();
            p->AddRef();
            slot.rcSeen = SeenBySiblings(p);
            ++nPending;
        }
    }

    int* pThisPass = queues;
    int* pNextPass = queues + nSlots + 1;
    int nThisPass = 0;
    RECT rcLastPass = {0, 0, 0, 0};
    bool bFirstPass = true;
    int code = DM_ECODE_OK;
    while (nPending > 0) {
        // Taken anew for each pass; when it changes, every pending child tries again.
        RECT rcParent;
        if (pOwner->GetChildLayoutRect(&rcParent) == DM_ECODE_FAIL) {
            code = DM_ECODE_FAIL;
            break;
        }
        if (bFirstPass || !EqualRect(&rcParent, &rcLastPass)) {
            nThisPass = 0;
            for (int i = 0; i < nSlots; i++) {
                if (slots[i].bPending)
                    pThisPass[nThisPass++] = i;
            }
        }
        bFirstPass = false;
        rcLastPass = rcParent;

        int nNextPass = 0;
        int nPlaced = RunPass(slots, nSlots, rcParent, pThisPass, nThisPass, pNextPass, &nNextPass);
        nPending -= nPlaced;
        // Nobody placed: a cycle, or a reference to a sibling that is never placed.
        if (nPlaced == 0) {
            code = DM_ECODE_FAIL;
            break;
        }
        int* pSwap = pThisPass;
        pThisPass = pNextPass;
        pNextPass = pSwap;
        nThisPass = nNextPass;
    }

    // What the last attempts wrote is no rectangle: whoever is left is not placed at all.
    for (int i = 0; i < nSlots; i++) {
        if (slots[i].bPending) {
            slots[i].pWnd->MarkUnplaced();
            slots[i].pWnd->Release();
        }
    }
    pOwner->Release();
    return code;
}

} // namespace DM
