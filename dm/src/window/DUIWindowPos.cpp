// Placement: the children's layout, the control's own placement and its rectangles.
#include "DUIWindow.h"

#include "DMApp.h"

namespace DM {

namespace {

// The text's extent is measured in a rectangle this wide and high.
const LONG kMeasureExtent = 0x7FFF;
// The horizontal and vertical alignments of a DrawText format.
const UINT kAlignFormat = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM;

} // namespace

int DUIWindow::LayoutChildren()
{
    // A layout container places its children itself.
    if (GetRegType() == REGTYPE_LAYOUTWND)
        return DM_ECODE_FAIL;
    DMSmartPtrT<DUIWindow> keep = KeepAlive();
    int code = m_pLayout ? m_pLayout->UpdateChildLayout() : DM_ECODE_FAIL;
    if (code == DM_ECODE_OK) {
        DMEventChildLayoutFinishedArgs evt(this);
        FireEvent(&evt);
    }
    Invalidate();
    return code;
}

int DUIWindow::Reposition(const RECT* lpRcParent)
{
    // A floating control, or one inside a layout container, keeps the rectangle that Move or
    // SetWindowRect gave it. Others have m_pLayout compute m_rcWindow, and a failure there leaves
    // the children and the client size unannounced.
    if (!m_bFloat && !(m_pParent && m_pParent->GetRegType() == REGTYPE_LAYOUTWND)) {
        if (!m_pLayout)
            return DM_ECODE_FAIL;
        int code = m_pLayout->CalcPosRect(lpRcParent, &m_rcWindow);
        if (code != DM_ECODE_OK)
            return code;
    }
    AfterRectChanged();
    return DM_ECODE_OK;
}

void DUIWindow::AfterRectChanged()
{
    // The order matters: the non-client size is settled first, then WM_SIZE carries the client
    // size, and the children are laid out last, inside the final rectangle. For an unplaced
    // control GetClientRect fails and the zeroed rectangle reports a size of 0 by 0.
    SendDuiMessage(WM_NCCALCSIZE);
    RECT rcClient = {0, 0, 0, 0};
    GetClientRect(&rcClient);
    SendDuiMessage(WM_SIZE, 0, MAKELONG(rcClient.right - rcClient.left, rcClient.bottom - rcClient.top));
    LayoutChildren();
}

int DUIWindow::SetWindowRect(const RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    // A floating control ignores the new rectangle but still runs AfterRectChanged, so its
    // children are laid out again.
    if (!m_bFloat) {
        RECT rc = *lpRect;
        if (!IsRectEmpty(&rc)) {
            // Clips the rectangle to each ancestor's child area in turn. For example, 0,0,100,50
            // under an ancestor with 20,0,80,40 becomes 20,0,80,40. An ancestor that answers
            // DM_ECODE_NOCLIPCHILD ends the walk, so those above it do not clip either; one that
            // fails otherwise, such as an unplaced one, is passed over.
            for (DUIWindow* p = m_pParent; p; p = p->m_pParent) {
                RECT rcAncestor;
                int code = p->GetChildLayoutRect(&rcAncestor);
                if (code == DM_ECODE_NOCLIPCHILD)
                    break;
                if (code != DM_ECODE_OK)
                    continue;
                // IntersectRect gives zero when nothing overlaps; the control then gets an empty
                // rectangle and further ancestors cannot change that.
                if (!IntersectRect(&rc, &rc, &rcAncestor)) {
                    SetRect(&rc, 0, 0, 0, 0);
                    break;
                }
            }
        }
        m_rcWindow = rc;
        InvalidateRect(&m_rcWindow);
    }
    AfterRectChanged();
    return DM_ECODE_OK;
}

int DUIWindow::Move(const RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    // Set before the comparison, so the control floats even when the rectangle is unchanged and
    // DM_ECODE_FAIL comes back. From then on Reposition and SetWindowRect leave m_rcWindow alone.
    m_bFloat = true;
    if (EqualRect(lpRect, &m_rcWindow))
        return DM_ECODE_FAIL;
    m_rcWindow = *lpRect;
    AfterRectChanged();
    return DM_ECODE_OK;
}

int DUIWindow::GetClientRect(RECT* lpRect)
{
    // POS_INIT in the left edge marks a control that has not been placed. The output is not
    // written then, so callers must check the code or initialise the rectangle.
    if (!lpRect || m_rcWindow.left == POS_INIT)
        return DM_ECODE_FAIL;
    *lpRect = m_rcWindow;
    RECT rcMargin = {0, 0, 0, 0};
    if (IDMStyle* pStyle = GetStyle())
        pStyle->GetNcMargin(&rcMargin);
    // A window at 10,10,110,60 with a margin of 2 on each side has the client rectangle
    // 12,12,108,58.
    lpRect->left += rcMargin.left;
    lpRect->top += rcMargin.top;
    lpRect->right -= rcMargin.right;
    lpRect->bottom -= rcMargin.bottom;
    return DM_ECODE_OK;
}

int DUIWindow::GetChildLayoutRect(RECT* lpRect)
{
    return GetClientRect(lpRect);
}

int DUIWindow::GetOccupiedRect(RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_OK;
    *lpRect = m_rcWindow;
    // A control hidden by its own "bvisible" that does not hold its place takes no room.
    if (!m_pDUIXmlInfo->m_bVisible && !m_pDUIXmlInfo->m_bPlaceHolder) {
        lpRect->right = lpRect->left;
        lpRect->bottom = lpRect->top;
    }
    return DM_ECODE_OK;
}

// Text decides the size when there is any: its measured extent plus the non-client margins.
// Without text the state size of the background skin is used as it is, and without that the call
// fails and pSize is left untouched.
int DUIWindow::GetDesiredSize(const RECT*, SIZE* pSize)
{
    if (!pSize)
        return DM_ECODE_FAIL;
    IDMStyle* pStyle = GetStyle();
    RECT rcMargin = {0, 0, 0, 0};
    if (pStyle)
        pStyle->GetNcMargin(&rcMargin);

    const DMString& strText = m_pDUIXmlInfo->m_strText;
    if (!strText.IsEmpty()) {
        DMSmartPtrT<IDMRender> render = GetDefaultRender();
        IDMRender* pRender = render.get();
        DMSmartPtrT<IDMCanvas> canvas;
        if (!pRender || pRender->CreateCanvas(0, 0, &canvas) != DM_ECODE_OK || !canvas)
            return DM_ECODE_FAIL;
        UINT uFormat = 0;
        if (pStyle)
            pStyle->GetTextAlign(&uFormat);
        // Measured unaligned.
        uFormat = (uFormat & ~kAlignFormat) | DT_CALCRECT;
        RECT rcMeasure = {0, 0, kMeasureExtent, kMeasureExtent};
        // The ancestors' draw state goes onto the canvas before the control's own, so the text is
        // measured under both.
        if (m_pParent)
            m_pParent->ApplyAncestorDrawState(canvas);
        DUIDrawEnviron saved;
        PushDrawState(canvas, &saved);
        DMString strTrans = GetTransText(strText);
        DrawText(canvas, strTrans, strTrans.GetLength(), &rcMeasure, uFormat);
        PopDrawState(canvas, &saved);
        // Text measured at 60 by 16 with margins of 2 on each side gives 64 by 20.
        pSize->cx = rcMeasure.right - rcMeasure.left + rcMargin.left + rcMargin.right;
        pSize->cy = rcMeasure.bottom - rcMeasure.top + rcMargin.top + rcMargin.bottom;
        return DM_ECODE_OK;
    }

    DMSmartPtrT<IDMSkin> skin;
    SIZE size;
    if (pStyle && pStyle->GetBgSkin(&skin) == DM_ECODE_OK && skin && skin->GetStateSize(&size) == DM_ECODE_OK) {
        *pSize = size;
        return DM_ECODE_OK;
    }
    return DM_ECODE_FAIL;
}

void DUIWindow::ClampDesiredSize(SIZE* pSize)
{
    if (!pSize)
        return;
    const DUIWindow_XmlInfo* pInfo = m_pDUIXmlInfo;
    // -1 means that no width or height was set. The value only caps: with a width of 100, a
    // desired 140 becomes 100 and a desired 80 stays 80.
    if (pInfo->m_nWidth != -1 && pSize->cx > pInfo->m_nWidth)
        pSize->cx = pInfo->m_nWidth;
    if (pInfo->m_nHeight != -1 && pSize->cy > pInfo->m_nHeight)
        pSize->cy = pInfo->m_nHeight;
}

} // namespace DM
