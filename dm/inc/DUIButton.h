// The push button: a control drawn from its style's skins by state, with a command on a release
// inside, a double click that presses again, an optional icon in place of its text,
// multi-line text, a fade-in on hover and an accelerator key that fires the same command.
#pragma once

#include "DMAttr.h"
#include "DUIFocusMgr.h"
#include "DUIWindow.h"
#include "IDMSkin.h"
#include "IDMTimeline.h"

namespace DM {

DMATTR_GROUP(DUIButtonAttr, bool_banimate, INT_animatesteps, bool_bmultilines, INT_lineinter, SKIN_iconskin,
             ACCEL_accel)

// A button's dialog code: it keeps neither Tab nor the system keys.
const int DUIBUTTON_DLGCODE = 8;

class DUIButton : public DUIWindow, public IDMTimeline, public IDMAccelHandler
{
    DMDECLARE_CLASS_NAME(DUIButton, DUIWindow, L"Button", L"window", REGTYPE_WINDOW)
public:
    typedef DWORD(WINAPI* PFNGETTICKCOUNT)();

    DUIButton();
    ~DUIButton() override;

    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    // DM_ECODE_OK also when the icon skin was reloaded.
    int CheckUpdatedSkin(WPARAM wp, int iType) override;
    int GetDlgCode() override { return DUIBUTTON_DLGCODE; }
    bool NeedRedrawOnStateChange() override;
    // Starts the hover fade, or stops a running one.
    void OnStateChanged(DWORD dwOldState, DWORD dwNewState) override;
    int DrawText(IDMCanvas* pCanvas, const wchar_t* lpszText, int cchText, RECT* lpRect, UINT uFormat) override;

    BEGIN_DUI_MSG_MAP(DUIButton)
        DUI_MSG_WM_PAINT(OnPaint)
        DUI_MSG_WM_NCPAINT(OnNcPaint)
        DUI_MSG_WM_ERASEBKGND(OnEraseBkgnd)
        // A double click presses the button again.
        DUI_MSG_WM_LBUTTONDBLCLK(DUIWindow::OnLButtonDown)
        DUI_MSG_WM_DESTROY(OnButtonDestroy)
        CHAIN_DUI_MSG_MAP(DUIWindow)
    END_DUI_MSG_MAP()

    int OnTimelineTick() override;
    // false for a disabled or hidden button; else the command event fires.
    bool OnAccelPressed(const DUIAccel& accel) override;

    // Parses and stores the accelerator, moving this button's registration to it. DM_ECODE_OK.
    int SetAccel(const wchar_t* lpszAccel);

    // The fade alpha while no fade runs, and where a fade starts.
    static constexpr BYTE kNoFade = 0xFF;
    static constexpr BYTE kFadeStart = 4;
    BYTE GetFadeAlpha() const { return m_byFadeAlpha; }
    int GetFadeStep() const { return m_nFadeStep; }
    DWORD GetAccel() const { return m_dwAccel; }
    IDMSkin* GetIconSkin() const { return m_pIconSkin; }

    // Where the fade reads the time; null restores GetTickCount. Tests drive the fade with a
    // clock of their own.
    static void SetTickSource(PFNGETTICKCOUNT pfn);

protected:
    void OnPaint(IDMCanvas* pCanvas) override;
    BOOL OnEraseBkgnd(IDMCanvas* pCanvas) override;
    void OnNcPaint(IDMCanvas* pCanvas) override;
    void OnButtonDestroy();

    bool IsFading() const { return m_bAnimate && m_byFadeAlpha != kNoFade; }
    void AdvanceFade();
    void StopFade();
    // The style alpha scaled by the fade: the alpha the faded parts are drawn with.
    BYTE FadedAlpha(BYTE styleAlpha) const { return (BYTE)((int)m_byFadeAlpha * styleAlpha / 255); }
    void SetStyleAlpha(BYTE alpha);
    void DrawIcon(IDMCanvas* pCanvas, BYTE alpha);
    static DWORD Now();

    bool m_bAnimate;
    int m_nAnimateSteps;
    int m_nFadeStep;
    BYTE m_byFadeAlpha;
    DWORD m_dwLastAdvance;
    bool m_bMultiLines;
    int m_nLineInter;
    IDMSkin* m_pIconSkin;   // borrowed from the skin pool, which keeps its skins until shutdown
    DWORD m_dwAccel;
};

} // namespace DM
