/*
 * Shows the login page in a browser element and ends with one of two results: a captured game URL
 * or a close the user confirmed. Run creates the window, has OnInitDialog connect the browser,
 * then stays in the application's loop; button clicks arrive through OnEvent, the page's actions
 * through the browser's callbacks. A navigation that matches the prefix and a script call of the
 * external method both store m_capturedUrl and post WM_CLOSE. A non-empty m_capturedUrl also marks
 * the game as entered, after which BeforeNavigate2 lets no navigation through.
 */
#include "LoginWindow.h"

#include <shlobj.h>
#include <wctype.h>

#include "CreateFromLayout.h"
#include "DMFunctions.h"
#include "DMHDialog.h"
#include "IDUIWeb.h"
#include "WebElement.h"
#include "WindowIcons.h"

using namespace DM;

const wchar_t LoginWindow::kEnterGameName[] = L"WEEnterGame";
const wchar_t LoginWindow::kLayoutName[] = L"dui_loginwnd";
const wchar_t LoginWindow::kPopupLayoutName[] = L"dui_popup";
const wchar_t LoginWindow::kReportFunction[] = L"nativeDataReport";

namespace {

const wchar_t kMinimiseName[] = L"btn_min";
const wchar_t kCloseName[] = L"btn_close";
const wchar_t kShortcutName[] = L"\\Qorvane.lnk";
const wchar_t kShortcutDescription[] = L"Qorvane";
// Buffer sizes for reading the browser's address, in characters: the browser's own URL limit
// first, larger ones only when the address did not fit.
const int kPageUrlSizes[] = {TrustedOrigins::kMaxUrlChars + 1, 1 << 16, 1 << 21};

// Changes A to Z alone, whatever the locale: 'G' is 6 past 'A' and becomes 'g', while an accented
// letter or a digit comes back as it was.
wchar_t AsciiLower(wchar_t ch)
{
    return ch >= L'A' && ch <= L'Z' ? (wchar_t)(ch - L'A' + L'a') : ch;
}

// text begins with prefix, the ASCII letters compared ignoring case.
bool StartsWithIgnoringCase(const wchar_t* text, const wchar_t* prefix, size_t prefixLength)
{
    // The text's NUL ends the comparison, so a text shorter than the prefix is not read past its
    // end. A prefixLength of 0 would match every text, which is why BeforeNavigate2 tests for an
    // empty prefix first.
    for (size_t i = 0; i < prefixLength; i++) {
        if (!text[i] || AsciiLower(text[i]) != AsciiLower(prefix[i]))
            return false;
    }
    return true;
}

void SetTrue(VARIANT* result)
{
    // VariantClear releases what the VARIANT held, so the caller must pass an initialised one.
    VariantClear(result);
    V_VT(result) = VT_BOOL;
    V_BOOL(result) = VARIANT_TRUE;
}

} // namespace

LoginWindow::LoginWindow(const wchar_t* startUrl, const wchar_t* prefix, const wchar_t* trusted)
    : m_closedByUser(0), m_startUrl(startUrl ? startUrl : L""), m_prefix(prefix ? prefix : L""),
      m_trusted(trusted, startUrl, prefix)
{
}

LoginWindow::~LoginWindow()
{
}

int LoginWindow::Run(DMApp* app)
{
    // Nothing below may run without a window, since each step uses m_hWnd or the layout's
    // controls.
    if (!app || !CreateFromLayout(this, kLayoutName, false))
        return 0;
    ::SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
    // The handler and the start page are set up by the message above, before the window is first
    // shown. Its answer is not looked at: the window opens even when the start page could not be
    // requested.
    CenterWindow();
    ShowWindow(SW_SHOW);
    CreateDesktopShortcut();
    return app->Run(m_hWnd, false) == DM_ECODE_OK ? 1 : 0;
}

IDUIWeb* LoginWindow::FindBrowser()
{
    return FindWebElement(this);
}

int LoginWindow::OnInitDialog()
{
    IDUIWeb* web = FindBrowser();
    if (web)
        web->SetEvtHandler(this);
    // The name leads to an id and the id to a method: GetIDsOfNames uses the first table, Invoke
    // the second. Both are filled before OpenUrl, so the first page already finds the method.
    m_externalNames.Add(DMString(kEnterGameName), kDispIdEnterGame);
    m_externalHandlers.Add(kDispIdEnterGame, &LoginWindow::OnEnterGame);
    SetWindowIcons(m_hWnd);
    return web && SUCCEEDED(web->OpenUrl(m_startUrl, 0, nullptr, nullptr, nullptr, 0)) ? 1 : 0;
}

int LoginWindow::OnEvent(DMEventArgs* pEvt)
{
    // Only commands from a named control are compared; the base class handles the rest, including
    // commands from other names.
    if (pEvt && pEvt->GetEventId() == DMEVT_CMD && pEvt->m_szNameFrom && *pEvt->m_szNameFrom) {
        if (0 == _wcsicmp(pEvt->m_szNameFrom, kMinimiseName)) {
            Minimise();
            return DM_ECODE_OK;
        }
        if (0 == _wcsicmp(pEvt->m_szNameFrom, kCloseName)) {
            ConfirmClose();
            return DM_ECODE_OK;
        }
    }
    return DMHWnd::OnEvent(pEvt);
}

void LoginWindow::Minimise()
{
    ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ReportToPage(L"ZXH", L"最小化");
}

void LoginWindow::ConfirmClose()
{
    DMSmartPtrT<DMHDialog> dialog(new DMHDialog);
    IDUIWeb* web = FindBrowser();
    ::EnableWindow(m_hWnd, FALSE);
    // The window is disabled while the dialog runs, so a second click on its close button cannot
    // open another dialog. It is enabled again whatever the answer was.
    int code = dialog->DoModal(kPopupLayoutName, web ? web->GetIEHwnd() : nullptr, true, RECT{0, 0, 0, 0});
    ::EnableWindow(m_hWnd, TRUE);
    if (code != IDOK)
        return;
    // Launcher::RunLogin tests this flag before it asks for the game URL, so a confirmed close
    // wins even over a URL already captured.
    m_closedByUser = 1;
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    // The page hears of it before the posted close is processed.
    ReportToPage(L"GB", L"关闭");
}

void LoginWindow::ReportToPage(const wchar_t* code, const wchar_t* text)
{
    IDUIWeb* web = FindBrowser();
    // Without a browser element there is no page to tell, and the minimise or close goes on all
    // the same.
    if (!web)
        return;
    DMStringArray args;
    args.Add(DMString(code));
    args.Add(DMString(text));
    web->CallScriptFunction(kReportFunction, &args, nullptr, -1);
}

DMString LoginWindow::GetPageUrl()
{
    IDUIWeb* web = FindBrowser();
    if (!web)
        return DMString();
    // The address is copied only when it fits; an address that did not fit leaves the
    // buffer as it was.
    for (int size : kPageUrlSizes) {
        DMString url;
        wchar_t* buffer = url.GetBuffer(size);
        if (!buffer)
            break;
        // Makes an address that did not fit read as empty, which sends the loop on to the next
        // size. An address of 3000 characters is too long for the 2084 of the first round and is
        // read in the second with 65536.
        buffer[0] = 0;
        HRESULT hr = web->GetUrl(buffer, size);
        url.ReleaseBuffer();
        if (FAILED(hr))
            break;
        if (!url.IsEmpty())
            return url;
    }
    // Reached on a failed read or when every size gave an empty text. OnEnterGame then finds no
    // origin to trust and refuses the call.
    return DMString();
}

HRESULT LoginWindow::BeforeNavigate2(DUIWND, IDispatch*, BSTR url, LONG, BSTR, VARIANT*, BSTR,
                                     VARIANT_BOOL* cancel)
{
    if (!url)
        return DISP_E_NONAMEDARGS;
    // The first match is kept: once a URL is captured, by either way in, this block is skipped and
    // the navigation goes straight to the cancelling below.
    if (m_capturedUrl.IsEmpty()) {
        if (m_prefix.IsEmpty() || !StartsWithIgnoringCase(url, m_prefix, (size_t)m_prefix.GetLength()))
            return S_OK;
        // The matching navigation is itself cancelled below, because the URL is meant for the game
        // window and not for this browser.
        m_capturedUrl = url;
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }
    // Once the game is entered the login page goes nowhere else.
    if (cancel) {
        *cancel = VARIANT_TRUE;
    } else if (IDUIWeb* web = FindBrowser()) {
        web->StopIfBusy();
    }
    return S_OK;
}

HRESULT LoginWindow::GetIDsOfNames(DUIWND, REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (count == 0 || !names || !ids)
        return DISP_E_UNKNOWNNAME;
    DISPID id = DISPID_UNKNOWN;
    // Only the first name is looked up; further names, which would be those of arguments, get no
    // id.
    if (!names[0] || !m_externalNames.Lookup(DMString(names[0]), id)) {
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    ids[0] = id;
    return S_OK;
}

HRESULT LoginWindow::Invoke(DUIWND hWnd, DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO*, UINT*)
{
    // Stays null when the lookup finds nothing, and a null handler is refused as well, so the call
    // through it below has a target.
    ExternalHandler handler = nullptr;
    if (!m_externalHandlers.Lookup(dispid, handler) || !handler)
        return DISP_E_MEMBERNOTFOUND;
    bool bMethod = (flags & DISPATCH_METHOD) != 0;
    bool bGet = (flags & DISPATCH_PROPERTYGET) != 0;
    if (!bMethod && !bGet)
        return DISP_E_NONAMEDARGS;
    UINT count = params ? params->cArgs : 0;
    if (count && !params->rgvarg)
        return E_INVALIDARG;
    // With both flags the caller could not tell a read from a call: arguments make it a call.
    if (bGet && !(bMethod && count > 0)) {
        if (!result)
            return DISP_E_PARAMNOTOPTIONAL;
        // Reading the member as a property answers true without entering the game, so a page can
        // test for the method. With both flags set, no arguments take this path and one argument
        // goes to the handler.
        SetTrue(result);
        return S_OK;
    }
    return (this->*handler)(hWnd, dispid, ExternalArgs(count ? params->rgvarg : nullptr, count), result);
}

HRESULT LoginWindow::OnEnterGame(DUIWND, DISPID, const ExternalArgs& args, VARIANT* result)
{
    if (args.GetCount() == 0)
        return DISP_E_BADPARAMCOUNT;
    const VARIANT& arg = args[0];
    // Only the first character is tested for a blank. An empty string passes here and is refused
    // below with E_ACCESSDENIED, as it is no web URL.
    if (V_VT(&arg) != VT_BSTR || !V_BSTR(&arg) || iswblank(V_BSTR(&arg)[0]))
        return DISP_E_BADVARTYPE;
    // Only a page of a trusted origin may send the game window anywhere, and only to the web.
    DMString url(V_BSTR(&arg));
    if (!TrustedOrigins::IsWebUrl(url) || !m_trusted.IsTrustedPage(GetPageUrl()))
        return E_ACCESSDENIED;
    // Stored before the close is posted, because RunLogin reads it once the window's run has
    // ended.
    m_capturedUrl = url;
    if (result)
        SetTrue(result);
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return S_OK;
}

bool CreateDesktopShortcut()
{
    // Zeroed so that a failed folder lookup leaves an empty text, which the test below turns into
    // false.
    wchar_t desktop[MAX_PATH] = {};
    LPITEMIDLIST pidl = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(NULL, CSIDL_DESKTOPDIRECTORY, &pidl)) && pidl) {
        SHGetPathFromIDListW(pidl, desktop);
        CoTaskMemFree(pidl);
    }
    if (!desktop[0])
        return false;
    // The shell link takes targets of fewer than MAX_PATH characters: a deeper install gets none.
    DMString exe = GetModulePath(NULL);
    // MAX_PATH is 260, so a path of 259 characters is still accepted and one of 260 is not.
    if (exe.IsEmpty() || exe.GetLength() >= MAX_PATH)
        return false;

    IShellLinkW* link = nullptr;
    // Needs COM initialised on the calling thread; when it is not, this fails and no shortcut is
    // written.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&link)) || !link)
        return false;
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, (void**)&file)) || !file) {
        link->Release();
        return false;
    }
    link->SetPath(exe);
    link->SetDescription(kShortcutDescription);
    link->SetShowCmd(SW_SHOWNORMAL);
    DMString path(desktop);
    path += kShortcutName;
    // An existing shortcut of the same name is overwritten, so repeated starts leave one file.
    HRESULT hr = file->Save(path, TRUE);
    file->Release();
    link->Release();
    return SUCCEEDED(hr);
}
