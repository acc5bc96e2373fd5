#pragma once

#include "DMApp.h"
#include "DMHWnd.h"
#include "DMMapT.h"
#include "DMMsgMap.h"
#include "DMStringT.h"
#include "IDMWebEvent.h"
#include "TrustedOrigins.h"

namespace DM {
class IDUIWeb;
}

// The login window: a fixed translucent window from the layout "dui_loginwnd" whose browser
// area (a real-window browser element) shows the start page. The page enters the game by
// navigating to a URL that begins with the game-entry prefix, or by calling
// window.external.WEEnterGame (url) from a trusted origin; the window then keeps the URL,
// cancels every later navigation and closes. Minimise and a confirmed close are reported to
// the page through its function "nativeDataReport".
class LoginWindow : public DM::DMHWnd, public DM::IDMWebEvent
{
public:
    // The one method of window.external.
    static constexpr DISPID kDispIdEnterGame = 0x400102;
    static const wchar_t kEnterGameName[];
    static const wchar_t kLayoutName[];
    static const wchar_t kPopupLayoutName[];
    static const wchar_t kReportFunction[];

    // The arguments of a window.external call in call order (the first argument at 0),
    // borrowed from the caller.
    class ExternalArgs
    {
    public:
        ExternalArgs(const VARIANT* rgvarg, UINT count) : m_rgvarg(rgvarg), m_count(count) {}
        UINT GetCount() const { return m_count; }
        const VARIANT& operator[](UINT i) const { return m_rgvarg[m_count - 1 - i]; }

    private:
        const VARIANT* m_rgvarg;   // the caller's, last argument first
        UINT m_count;
    };
    typedef HRESULT (LoginWindow::*ExternalHandler)(DM::DUIWND hWnd, DISPID dispid, const ExternalArgs& args,
                                                    VARIANT* result);

    // trusted: the origins and hosts whose pages may call WEEnterGame (see TrustedOrigins);
    // none trusts the origins of the start page and the prefix.
    LoginWindow(const wchar_t* startUrl, const wchar_t* prefix, const wchar_t* trusted = nullptr);
    ~LoginWindow() override;
    // What the base does, written where the complete type is known: GCC otherwise warns of a
    // delete through the reference-count base's address.
    void OnFinalRelease() override { delete this; }

    // Creates, initialises, centres and shows the window, writes the desktop shortcut and runs
    // the thread's loop for it: 1 when the window was created and its run ended, 0 when the
    // layout gave no window (or an empty one, which is destroyed again).
    int Run(DM::DMApp* app);

    BEGIN_MSG_MAP(LoginWindow)
        MSG_WM_INITDIALOG(OnInitDialog)
        CHAIN_MSG_MAP(DM::DMHWnd)
    END_MSG_MAP()

    // The browser's handler, the external table, the icons and the start page: 1 when the
    // start page was requested.
    int OnInitDialog();
    // The minimise and close buttons; everything else goes to the host.
    int OnEvent(DM::DMEventArgs* pEvt) override;

    // ---- IDMWebEvent ----
    HRESULT BeforeNavigate2(DM::DUIWND hWnd, IDispatch* pDisp, BSTR url, LONG flags, BSTR targetFrame,
                            VARIANT* postData, BSTR headers, VARIANT_BOOL* cancel) override;
    HRESULT GetIDsOfNames(DM::DUIWND hWnd, REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                          DISPID* ids) override;
    HRESULT Invoke(DM::DUIWND hWnd, DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;

    // WEEnterGame (url): a web URL, called while the browser shows a page of a trusted origin.
    HRESULT OnEnterGame(DM::DUIWND hWnd, DISPID dispid, const ExternalArgs& args, VARIANT* result);

    bool IsClosedByUser() const { return m_closedByUser != 0; }
    const DM::DMString& GetGameUrl() const { return m_capturedUrl; }
    const TrustedOrigins& GetTrustedOrigins() const { return m_trusted; }

private:
    DM::IDUIWeb* FindBrowser();
    void Minimise();
    void ConfirmClose();
    // Calls the page's report function with the two texts.
    void ReportToPage(const wchar_t* code, const wchar_t* text);
    // The browser's top-level address; empty when there is none.
    DM::DMString GetPageUrl();

    int m_closedByUser;
    DM::DMString m_startUrl;
    DM::DMString m_capturedUrl;
    DM::DMString m_prefix;
    DM::DMMapT<DM::DMString, DISPID> m_externalNames;   // case-sensitive
    DM::DMMapT<DISPID, ExternalHandler> m_externalHandlers;
    TrustedOrigins m_trusted;
};

// Writes the shortcut "Qorvane.lnk" to the executable on the desktop; false when it could not.
bool CreateDesktopShortcut();
