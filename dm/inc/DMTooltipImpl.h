// The toolkit's tooltip: a small always-on-top popup, made on the first tip it is handed. A
// mouse move inside the tip's area arms the show timer; the tip then stays for its span, until
// a click, or until the mouse leaves the area.
#pragma once

#include "DMCWnd.h"
#include "IDMToolTip.h"

namespace DM {

class DMTooltipImpl : public IDMToolTip, public DMCWnd
{
    DMDECLARE_CLASS_NAME(DMTooltipImpl, IDMToolTip, L"DMTooltipImpl", L"IDMToolTip", REGTYPE_TOOLTIP)
public:
    enum {
        kTimerDelay = 1,    // timers on the popup window: the show delay
        kTimerSpan = 2,     // and the visible span
        kOffsetY = 24,      // the popup's top below the mouse point
        kPadding = 5,       // between the frame and the text, each side
        kWrapWidth = 500,   // lines wrap here
        kMeasureHeight = 1000, // the text is measured in kWrapWidth by this
        kFontHeight = -12,  // the tip font's character height
    };

    DMTooltipImpl();
    ~DMTooltipImpl() override;

    // Relays the message while the popup window exists; never consumes it.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int UpdateTip(DMToolTipInfo* pInfo) override;
    int Hide() override;
    int DestroyTip() override;
    int RelayEvent(MSG* pMsg) override;

    // The tip being handed in now: text with its escapes replaced, area in host client
    // coordinates; both empty once the tip was hidden.
    const DMString& GetTipText() const { return m_strTip; }
    const RECT& GetTipArea() const { return m_rcTarget; }
    int GetDelay() const { return m_iDelay; }
    int GetSpan() const { return m_iSpan; }
    bool IsShowPending() const { return m_bShowPending; }
    HFONT GetTipFont() const { return m_hFont; }

    BEGIN_MSG_MAP(DMTooltipImpl)
        MSG_WM_PAINT(OnPaint)
        MSG_WM_TIMER(OnTimer)
        CHAIN_MSG_MAP(DMCWnd)
    END_MSG_MAP()

protected:
    void OnPaint(HDC hDC);
    // Timers 1 and 2; any other is not handled.
    void OnTimer(UINT_PTR idEvent);

    bool HasPopup() const { return m_hWnd && ::IsWindow(m_hWnd); }
    bool CreatePopup();
    // Sizes the popup to the text at its current top-left corner, keeps it on the nearest
    // work area and shows it without activating it.
    void ShowTip();
    // What the span's end, a click and leaving the area do.
    void HideTip();

protected:
    int m_iDelay;
    int m_iSpan;
    DMString m_strTip;
    RECT m_rcTarget;
    HFONT m_hFont;
    bool m_bShowPending;   // the delay timer runs
};

} // namespace DM
