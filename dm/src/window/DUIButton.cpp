/*
 * Draws a push button that can fade in on hover, show an icon in place of its text and answer an
 * accelerator key. A change from the normal state to hover starts the fade and puts the button on
 * the container's timeline; ticks and paints then raise m_byFadeAlpha step by step until it
 * reaches kNoFade, and the next tick takes the button off again. The paint methods lend the faded
 * alpha to the style for the length of one base class call and then put the old value back. The
 * accelerator is registered with the container's manager and has to be withdrawn before the button
 * goes.
 */
#include "DUIButton.h"

#include "DMApp.h"
#include "DMAttr.h"
#include "DMEventArgs.h"
#include "DMFunctions.h"
#include "DMWideFormat.h"
#include "DMStyleImpl.h"
#include "IDMStyle.h"

namespace DM {

namespace {

// Shared by every button; while it is null, Now() reads the system tick count.
DUIButton::PFNGETTICKCOUNT g_pfnTickCount = nullptr;

// The largest step the alpha can usefully take from its start to full.
const int kMaxFadeSpan = DUIButton::kNoFade - DUIButton::kFadeStart;

} // namespace

void DUIButton::SetTickSource(PFNGETTICKCOUNT pfn) { g_pfnTickCount = pfn; }

DWORD DUIButton::Now() { return g_pfnTickCount ? g_pfnTickCount() : ::GetTickCount(); }

DUIButton::DUIButton()
    : m_bAnimate(false), m_nAnimateSteps(20), m_nFadeStep(3), m_byFadeAlpha(kNoFade), m_dwLastAdvance(0),
      m_bMultiLines(false), m_nLineInter(5), m_pIconSkin(nullptr), m_dwAccel(0)
{
}

DUIButton::~DUIButton() {}

// Attributes that change the current picture go through AfterSetAttribute with a repaint code. The
// two animation settings skip that, since they only matter when the next fade starts. Names not
// matched here fall through to the base class.
int DUIButton::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    if (!name)
        return DUIWindow::SetAttribute(name, value, bLoading);
    if (IsAttrName(name, DUIButtonAttr::bool_banimate)) {
        AttrParseBool(value, &m_bAnimate);
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIButtonAttr::INT_animatesteps)) {
        int steps = 0;
        if (AttrParseInt(value, &steps) == DM_ECODE_OK) {
            // Clamped so that the step is at least 1 and a fade always ends; 0 keeps the
            // previous step.
            m_nAnimateSteps = steps < 0 ? 0 : (steps > kMaxFadeSpan ? kMaxFadeSpan : steps);
        }
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIButtonAttr::bool_bmultilines)) {
        AttrParseBool(value, &m_bMultiLines);
        return AfterSetAttribute(name, value, bLoading, DM_ECODE_ATTR_REPAINT);
    }
    if (IsAttrName(name, DUIButtonAttr::INT_lineinter)) {
        AttrParseInt(value, &m_nLineInter);
        return AfterSetAttribute(name, value, bLoading, DM_ECODE_ATTR_REPAINT);
    }
    if (IsAttrName(name, DUIButtonAttr::SKIN_iconskin)) {
        DMApp* app = DMApp::getSingletonPtr();
        // A null value or a missing application clears the icon, and DrawText then draws the text
        // again.
        m_pIconSkin = app && value ? app->GetSkin(value) : nullptr;
        return AfterSetAttribute(name, value, bLoading, DM_ECODE_ATTR_REPAINT);
    }
    if (IsAttrName(name, DUIButtonAttr::ACCEL_accel))
        return SetAccel(value);
    return DUIWindow::SetAttribute(name, value, bLoading);
}

// Replaces the accelerator. The old key is unregistered before the new one is added, so the button
// does not stay listed under both. Null or empty text parses to 0, which just removes the old key.
// Without a container only the code is stored.
int DUIButton::SetAccel(const wchar_t* lpszAccel)
{
    DWORD dwOld = m_dwAccel;
    m_dwAccel = DUIAccel::ParseAccel(lpszAccel);
    IDMAccelMgr* mgr = m_pContainer ? m_pContainer->GetAccelMgr() : nullptr;
    if (mgr) {
        if (dwOld)
            mgr->UnregisterAccelerator(DUIAccel(dwOld), this);
        if (m_dwAccel)
            mgr->RegisterAccelerator(DUIAccel(m_dwAccel), this);
    }
    return DM_ECODE_OK;
}

// Returning false while disabled or hidden lets the focus manager offer the key to the next
// handler registered for it; true ends that search.
bool DUIButton::OnAccelPressed(const DUIAccel&)
{
    if (IsDisabled(true) || !IsVisible(true))
        return false;
    DMEventCmdArgs evt(this);
    FireEvent(&evt);
    return true;
}

// Answers OK as soon as one of the skins in use (background, non-client or icon) is reported as
// updated. Any other resource type fails at once.
int DUIButton::CheckUpdatedSkin(WPARAM, int iType)
{
    if (iType != REGTYPE_SKIN)
        return DM_ECODE_FAIL;
    DMApp* app = DMApp::getSingletonPtr();
    if (!app)
        return DM_ECODE_FAIL;
    DMSmartPtrT<IDMSkin> bg, nc;
    if (IDMStyle* pStyle = GetStyle()) {
        pStyle->GetBgSkin(&bg);
        pStyle->GetNcSkin(&nc);
    }
    bool bUpdated = (bg && app->IsSkinUpdated(bg, REGTYPE_SKIN)) || (nc && app->IsSkinUpdated(nc, REGTYPE_SKIN))
                    || (m_pIconSkin && app->IsSkinUpdated(m_pIconSkin, REGTYPE_SKIN));
    return bUpdated ? DM_ECODE_OK : DM_ECODE_FAIL;
}

// A skin with more than one state looks different after a state change, so it forces a redraw.
// With single-state skins the base class decides.
bool DUIButton::NeedRedrawOnStateChange()
{
    if (IDMStyle* pStyle = GetStyle()) {
        DMSmartPtrT<IDMSkin> bg, nc;
        int nStates = 1;
        if (pStyle->GetBgSkin(&bg) == DM_ECODE_OK && bg && bg->GetStates(&nStates) == DM_ECODE_OK && nStates > 1)
            return true;
        nStates = 1;
        if (pStyle->GetNcSkin(&nc) == DM_ECODE_OK && nc && nc->GetStates(&nStates) == DM_ECODE_OK && nStates > 1)
            return true;
    }
    return DUIWindow::NeedRedrawOnStateChange();
}

// Leaves the timeline and returns to full alpha. It can be called when no fade is running.
void DUIButton::StopFade()
{
    if (m_pContainer)
        m_pContainer->RemoveTimeline(this);
    m_byFadeAlpha = kNoFade;
}

// Starts a fade only for the exact step from state 0 to hover, with animation on and no capture
// held. Every other change just ends a running fade, so pressing the button halfway through shows
// it at full alpha at once.
void DUIButton::OnStateChanged(DWORD dwOldState, DWORD dwNewState)
{
    StopFade();
    if (HasContainerCapture() || !m_bAnimate || dwOldState != 0 || dwNewState != DUIWNDSTATE_Hover)
        return;
    m_byFadeAlpha = kFadeStart;
    if (m_nAnimateSteps != 0)
        m_nFadeStep = kMaxFadeSpan / m_nAnimateSteps;
    // Zero normally lies far more than one period back, so the first tick or paint may step
    // without waiting.
    m_dwLastAdvance = 0;
    if (m_pContainer)
        m_pContainer->AddTimeline(this);
}

// Compares the remaining distance before adding, because the BYTE could wrap past its maximum.
// With 2 left and a step of 3 it lands on kNoFade.
void DUIButton::AdvanceFade()
{
    if (kNoFade - m_byFadeAlpha < m_nFadeStep)
        m_byFadeAlpha = kNoFade;
    else
        m_byFadeAlpha = (BYTE)(m_byFadeAlpha + m_nFadeStep);
}

// Once the alpha is full, this tick unregisters the button and asks for one last repaint of the
// whole window rectangle, which includes the frame that OnNcPaint faded.
int DUIButton::OnTimelineTick()
{
    if (m_byFadeAlpha == kNoFade) {
        if (m_pContainer)
            m_pContainer->RemoveTimeline(this);
        InvalidateRect(&m_rcWindow);
        return DM_ECODE_OK;
    }
    // The unsigned difference stays right when the tick count wraps to 0.
    if (Now() - m_dwLastAdvance >= DUITIMELINE_PERIOD_MS) {
        AdvanceFade();
        RECT rc;
        if (GetClientRect(&rc) == DM_ECODE_OK)
            InvalidateRect(&rc);
    }
    return DM_ECODE_OK;
}

// The style takes its alpha as attribute text, so the number is printed first; three digits and
// the terminator fit the buffer. Without a style nothing happens.
void DUIButton::SetStyleAlpha(BYTE alpha)
{
    IDMStyle* pStyle = GetStyle();
    if (!pStyle)
        return;
    wchar_t text[8];
    DMSwprintf(text, _countof(text), L"%d", (int)alpha);
    pStyle->SetAttribute(DUIStyleAttr::BYTE_alpha, text, true);   // loading: no repaint asked
}

BOOL DUIButton::OnEraseBkgnd(IDMCanvas* pCanvas)
{
    if (!IsFading())
        return DUIWindow::OnEraseBkgnd(pCanvas);
    // The style's own alpha is read before it is overwritten, and restored after the base class
    // has painted. Without the restore, the next paint would fade an already faded value.
    BYTE a = 0xFF;
    if (IDMStyle* pStyle = GetStyle())
        pStyle->GetAlpha(&a);
    SetStyleAlpha(FadedAlpha(a));
    BOOL bRet = DUIWindow::OnEraseBkgnd(pCanvas);
    SetStyleAlpha(a);
    return bRet;
}

void DUIButton::OnNcPaint(IDMCanvas* pCanvas)
{
    if (!IsFading()) {
        DUIWindow::OnNcPaint(pCanvas);
        return;
    }
    BYTE a = 0xFF;
    if (IDMStyle* pStyle = GetStyle())
        pStyle->GetAlpha(&a);
    SetStyleAlpha(FadedAlpha(a));
    DUIWindow::OnNcPaint(pCanvas);
    SetStyleAlpha(a);
}

// The icon is drawn here and not by the base class, so it is given the alpha explicitly. The step
// comes after drawing, so this frame still shows the alpha it began with.
void DUIButton::OnPaint(IDMCanvas* pCanvas)
{
    BYTE a = 0xFF;
    if (IDMStyle* pStyle = GetStyle())
        pStyle->GetAlpha(&a);
    if (!IsFading()) {
        DUIWindow::OnPaint(pCanvas);
        DrawIcon(pCanvas, a);
        return;
    }
    BYTE faded = FadedAlpha(a);
    SetStyleAlpha(faded);
    DUIWindow::OnPaint(pCanvas);
    DrawIcon(pCanvas, faded);
    SetStyleAlpha(a);
    DWORD now = Now();
    if (now - m_dwLastAdvance > DUITIMELINE_PERIOD_MS) {
        m_dwLastAdvance = now;
        AdvanceFade();
    }
}

void DUIButton::DrawIcon(IDMCanvas* pCanvas, BYTE alpha)
{
    if (!m_pIconSkin || !pCanvas)
        return;
    RECT rc;
    if (GetClientRect(&rc) != DM_ECODE_OK)
        return;
    SIZE sz = {0, 0};
    m_pIconSkin->GetStateSize(&sz, 0);
    CenterFitRect(&rc, sz.cx, sz.cy);
    m_pIconSkin->Draw(pCanvas, &rc, 0, alpha);
}

// An icon replaces the text entirely, yet the call still reports success.
int DUIButton::DrawText(IDMCanvas* pCanvas, const wchar_t* lpszText, int cchText, RECT* lpRect, UINT uFormat)
{
    if (m_pIconSkin)
        return DM_ECODE_OK;
    if (m_bMultiLines)
        DUIWindow::DrawMultiLineText(pCanvas, lpszText, cchText, lpRect, uFormat, m_nLineInter);
    else
        DUIWindow::DrawText(pCanvas, lpszText, cchText, lpRect, uFormat);
    return DM_ECODE_OK;
}

// The timeline and the accelerator manager both hold a pointer to this button, so both are told to
// drop it before the base class handles the destruction.
void DUIButton::OnButtonDestroy()
{
    StopFade();
    if (m_dwAccel) {
        if (IDMAccelMgr* mgr = m_pContainer ? m_pContainer->GetAccelMgr() : nullptr)
            mgr->UnregisterAccelerator(DUIAccel(m_dwAccel), this);
    }
    DUIWindow::OnDestroy();
}

} // namespace DM
