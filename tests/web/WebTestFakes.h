// Fakes shared by the tests of the web element and of the windows that host it.
//
// RecordingWebEvent: an IDMWebEvent that writes every call it receives, with its arguments, as
// one line "Name(handle, value, ...)", answers with a chosen code and can cancel through every
// cancel pointer it is given. Strings print quoted in UTF-8 (null as null), pointers as Ptr()
// prints them, VARIANT_BOOLs as -1 and 0.
//
// RunPageScript: runs JScript text the way a page's script runs, with a window.external
// object visible to it as the named item "external".
//
// FakeWebBrowser: a browser control of the tests' own, for what Wine's WebBrowser cannot
// answer (documents, scripts, its own keys) and for counting what an element asks of it.
// FakeBrowserRegistration registers its class object under kClsidFakeWebBrowser for its
// lifetime; an "ie" element with clsid="{...}" (kClsidFakeWebBrowserText) then hosts it. Every
// call it receives is one line of FakeBrowserState::calls.
#pragma once

#include <windows.h>
#include <activscp.h>
#include <mshtmhst.h>
#include <oaidl.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "IDMWebEvent.h"
#include "TestClassObject.h"
#include "TestText.h"
#include "WebStubs.h"

namespace webtest {

// The id a page's "WEEnterGame" is looked up as.
const DISPID kEnterGame = 0x400102;

// A recorded string argument: quoted, or null.
inline std::string Quoted(const wchar_t* w)
{
    // Quotes keep text apart from a null pointer: the string L"null" is logged with its quotes, a
    // null pointer as the bare word.
    return w ? "\"" + Utf8(w) + "\"" : std::string("null");
}

inline std::string Ptr(const void* p)
{
    if (!p)
        return "null";
    // The digits are those of the C library's %p, so expected text is best built by calling Ptr on
    // the same pointer. At most that is "@", "0x", 16 digits and the terminator, 20 characters,
    // which fits the 24.
    char buf[24];
    snprintf(buf, sizeof(buf), "@%p", p);
    return buf;
}

// One line of a recorded call: Line("Name", h, a, b) gives "Name(h, a, b)".
inline void AppendArg(std::string& s, const std::string& v) { s += ", " + v; }
// The overload decides how a value prints. A const wchar_t* cannot become a BSTR, so it would fall
// to the const void* overload and print as an address; pass it through Quoted first. A plain int
// matches several integer overloads equally well and does not compile without a cast.
inline void AppendArg(std::string& s, const char* v) { s += ", " + std::string(v); }
inline void AppendArg(std::string& s, BSTR v) { s += ", " + Quoted(v); }
inline void AppendArg(std::string& s, long v) { s += ", " + std::to_string(v); }
inline void AppendArg(std::string& s, unsigned long v) { s += ", " + std::to_string(v); }
inline void AppendArg(std::string& s, short v) { s += ", " + std::to_string(v); }
inline void AppendArg(std::string& s, unsigned int v) { s += ", " + std::to_string(v); }
inline void AppendArg(std::string& s, const void* v) { s += ", " + Ptr(v); }

// The comma fold appends the arguments from left to right, so the text keeps the order of the
// call. With handle 7 and the longs 50 and 100, "ProgressChange" becomes "ProgressChange(7, 50,
// 100)"; with no arguments the handle stands alone.
template <typename... A>
std::string Line(const char* name, DM::DUIWND h, A... args)
{
    std::string s = std::string(name) + "(" + std::to_string(h);
    (AppendArg(s, args), ...);
    return s + ")";
}

// The event methods format their arguments with Line and return through Note, which does the
// recording, cancelling and answering. GetIDsOfNames and Invoke also record through Note but drop
// its return value, so answer does not reach them.
class RecordingWebEvent : public DM::IDMWebEvent
{
public:
    std::vector<std::string> calls;
    HRESULT answer = S_OK;            // of every event
    bool cancel = false;              // VARIANT_TRUE through every cancel pointer given
    // Runs synchronously inside the event, so a test can act in the middle of the caller's work;
    // an event raised from here is recorded after the one being handled.
    std::function<void(const std::string&)> onCall;   // after each record

    // window.external: the names it knows, and what a call answers. An unknown name answers
    // DISP_E_UNKNOWNNAME with DISPID_UNKNOWN written.
    std::map<std::wstring, DISPID> names;
    // Invoke returns this and leaves the caller's result, exception and argument-error outputs
    // untouched.
    HRESULT invokeAnswer = S_OK;

    // The cancel pointer is passed twice: as void* to be printed as an address, and as itself so
    // that Note can write through it. The post data is also logged by address, not by content.
    HRESULT BeforeNavigate2(DM::DUIWND h, IDispatch* d, BSTR url, LONG flags, BSTR frame, VARIANT* post,
                            BSTR headers, VARIANT_BOOL* c) override
    {
        return Note(Line("BeforeNavigate2", h, (void*)d, url, flags, frame, (void*)post, headers, (void*)c), c);
    }
    // The two sizes are logged as addresses and not changed, so the caller keeps the values it put
    // there.
    HRESULT ClientToHostWindow(DM::DUIWND h, LONG* cx, LONG* cy) override
    {
        return Note(Line("ClientToHostWindow", h, (void*)cx, (void*)cy));
    }
    HRESULT CommandStateChange(DM::DUIWND h, LONG command, VARIANT_BOOL enable) override
    {
        return Note(Line("CommandStateChange", h, command, enable));
    }
    HRESULT DocumentComplete(DM::DUIWND h, IDispatch* d, BSTR url) override
    {
        return Note(Line("DocumentComplete", h, (void*)d, url));
    }
    HRESULT DownloadBegin(DM::DUIWND h) override { return Note(Line("DownloadBegin", h)); }
    HRESULT DownloadComplete(DM::DUIWND h) override { return Note(Line("DownloadComplete", h)); }
    HRESULT FileDownload(DM::DUIWND h, VARIANT_BOOL active, VARIANT_BOOL* c) override
    {
        return Note(Line("FileDownload", h, active, (void*)c), c);
    }
    HRESULT NavigateComplete2(DM::DUIWND h, IDispatch* d, BSTR url) override
    {
        return Note(Line("NavigateComplete2", h, (void*)d, url));
    }
    HRESULT NavigateError(DM::DUIWND h, IDispatch* d, BSTR url, BSTR frame, LONG status, VARIANT_BOOL* c) override
    {
        return Note(Line("NavigateError", h, (void*)d, url, frame, status, (void*)c), c);
    }
    // No browser is supplied for the new window: *pp is left as the caller set it, and only the
    // cancel flag can change.
    HRESULT NewWindow2(DM::DUIWND h, IDispatch** pp, VARIANT_BOOL* c) override
    {
        return Note(Line("NewWindow2", h, (void*)pp, (void*)c), c);
    }
    HRESULT NewWindow3(DM::DUIWND h, IDispatch** pp, VARIANT_BOOL* c, DWORD flags, BSTR context, BSTR url) override
    {
        return Note(Line("NewWindow3", h, (void*)pp, (void*)c, flags, context, url), c);
    }
    HRESULT OnFullScreen(DM::DUIWND h, VARIANT_BOOL b) override { return Note(Line("OnFullScreen", h, b)); }
    HRESULT OnMenuBar(DM::DUIWND h, VARIANT_BOOL b) override { return Note(Line("OnMenuBar", h, b)); }
    HRESULT OnQuit(DM::DUIWND h) override { return Note(Line("OnQuit", h)); }
    HRESULT OnStatusBar(DM::DUIWND h, VARIANT_BOOL b) override { return Note(Line("OnStatusBar", h, b)); }
    HRESULT OnTheaterMode(DM::DUIWND h, VARIANT_BOOL b) override { return Note(Line("OnTheaterMode", h, b)); }
    HRESULT OnToolBar(DM::DUIWND h, VARIANT_BOOL b) override { return Note(Line("OnToolBar", h, b)); }
    HRESULT OnVisible(DM::DUIWND h, VARIANT_BOOL b) override { return Note(Line("OnVisible", h, b)); }
    HRESULT PrintTemplateInstantiation(DM::DUIWND h, IDispatch* d) override
    {
        return Note(Line("PrintTemplateInstantiation", h, (void*)d));
    }
    HRESULT PrintTemplateTeardown(DM::DUIWND h, IDispatch* d) override
    {
        return Note(Line("PrintTemplateTeardown", h, (void*)d));
    }
    HRESULT PrivacyImpactedStateChange(DM::DUIWND h, VARIANT_BOOL b) override
    {
        return Note(Line("PrivacyImpactedStateChange", h, b));
    }
    HRESULT ProgressChange(DM::DUIWND h, LONG progress, LONG max) override
    {
        return Note(Line("ProgressChange", h, progress, max));
    }
    HRESULT PropertyChange(DM::DUIWND h, BSTR property) override { return Note(Line("PropertyChange", h, property)); }
    HRESULT SetPhishingFilterStatus(DM::DUIWND h, LONG status) override
    {
        return Note(Line("SetPhishingFilterStatus", h, status));
    }
    HRESULT SetSecureLockIcon(DM::DUIWND h, LONG icon) override { return Note(Line("SetSecureLockIcon", h, icon)); }
    HRESULT StatusTextChange(DM::DUIWND h, BSTR text) override { return Note(Line("StatusTextChange", h, text)); }
    HRESULT TitleChange(DM::DUIWND h, BSTR text) override { return Note(Line("TitleChange", h, text)); }
    HRESULT WindowClosing(DM::DUIWND h, VARIANT_BOOL child, VARIANT_BOOL* c) override
    {
        return Note(Line("WindowClosing", h, child, (void*)c), c);
    }
    HRESULT WindowSetHeight(DM::DUIWND h, LONG v) override { return Note(Line("WindowSetHeight", h, v)); }
    HRESULT WindowSetLeft(DM::DUIWND h, LONG v) override { return Note(Line("WindowSetLeft", h, v)); }
    HRESULT WindowSetResizable(DM::DUIWND h, VARIANT_BOOL b) override { return Note(Line("WindowSetResizable", h, b)); }
    HRESULT WindowSetTop(DM::DUIWND h, LONG v) override { return Note(Line("WindowSetTop", h, v)); }
    HRESULT WindowSetWidth(DM::DUIWND h, LONG v) override { return Note(Line("WindowSetWidth", h, v)); }
    HRESULT WindowStateChanged(DM::DUIWND h, DWORD flags, DWORD mask) override
    {
        return Note(Line("WindowStateChanged", h, flags, mask));
    }

    // "GetIDsOfNames(h, "name", ...)"; "Invoke(h, dispid, flags, arg, ...)" with the arguments in
    // the call's own order (strings quoted, other types as vt=N).
    HRESULT GetIDsOfNames(DM::DUIWND h, REFIID, LPOLESTR* rgNames, UINT count, LCID, DISPID* ids) override
    {
        // Line closes its bracket, so the last character is taken off to let the names follow.
        // With handle 7, "GetIDsOfNames(7)" becomes "GetIDsOfNames(7", then each name is added and
        // the bracket is put back.
        std::string s = Line("GetIDsOfNames", h);
        s.pop_back();
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            AppendArg(s, Quoted(rgNames[i]));
            // The lookup builds a wstring from the pointer, so each name must be non-null here,
            // although Quoted would accept a null.
            auto it = names.find(rgNames[i]);
            // One unknown name fails the whole call, yet the loop goes on and the known ids are
            // still filled in. If names holds only "a" as 1, asking for "a" and "b" gives the ids
            // 1 and -1 with DISP_E_UNKNOWNNAME.
            ids[i] = it == names.end() ? DISPID_UNKNOWN : it->second;
            if (it == names.end())
                hr = DISP_E_UNKNOWNNAME;
        }
        // The record is made after the ids are written, so onCall sees a finished lookup.
        Note(s + ")");
        return hr;
    }
    HRESULT Invoke(DM::DUIWND h, DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override
    {
        // The cast of flags is needed: a WORD matches none of the AppendArg integer overloads
        // exactly and the choice would be ambiguous.
        std::string s = Line("Invoke", h, (long)dispid, (unsigned int)flags);
        s.pop_back();
        // Null params count as no arguments. COM stores arguments last first, so the index is
        // turned round: of three, i = 0 reads rgvarg[2], which is the first one the script wrote.
        for (UINT i = 0; params && i < params->cArgs; ++i) {
            const VARIANT& v = params->rgvarg[params->cArgs - 1 - i];
            AppendArg(s, V_VT(&v) == VT_BSTR ? Quoted(V_BSTR(&v)) : "vt=" + std::to_string(V_VT(&v)));
        }
        Note(s + ")");
        return invokeAnswer;
    }

private:
    // The order matters. The line is stored and the cancel flag written before onCall runs, so
    // changing cancel in the callback takes effect from the next event. answer is read afterwards,
    // so the callback can still choose the code of the event it is looking at. When cancel is
    // false the caller's flag is left alone, not set to VARIANT_FALSE.
    HRESULT Note(const std::string& line, VARIANT_BOOL* c = nullptr)
    {
        calls.push_back(line);
        if (cancel && c)
            *c = VARIANT_TRUE;
        if (onCall)
            onCall(line);
        return answer;
    }
};

// The site of one script run: it hands out "external" and keeps the first error's text.
class PageScriptSite : public IActiveScriptSite
{
public:
    // The pointer is borrowed: the caller of RunPageScript keeps external alive for the run. A
    // null is accepted, and the name is then reported as not found.
    explicit PageScriptSite(IDispatch* external) : m_external(external) {}
    std::string error;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(IActiveScriptSite))) {
            *ppv = static_cast<IActiveScriptSite*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because the site is a local variable of RunPageScript and must not be deleted
    // by a Release. Its lifetime is the scope, so the engine has to let go of it before that ends.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetLCID(LCID* plcid) override
    {
        *plcid = LOCALE_SYSTEM_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** ppunk, ITypeInfo** ppti) override
    {
        // Both outputs are cleared before anything can fail, so the engine does not find stale
        // pointers after an error.
        if (ppti)
            *ppti = nullptr;
        if (ppunk)
            *ppunk = nullptr;
        if (wcscmp(name, L"external") != 0 || !m_external)
            return TYPE_E_ELEMENTNOTFOUND;
        // The engine receives its own reference and releases it later, hence the AddRef. A request
        // for type information alone still succeeds, with a null ITypeInfo.
        if ((mask & SCRIPTINFO_IUNKNOWN) && ppunk) {
            *ppunk = m_external;
            m_external->AddRef();
        }
        return S_OK;
    }
    STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
    STDMETHODIMP OnScriptError(IActiveScriptError* e) override
    {
        // Starts zeroed because the frees below run even when GetExceptionInfo was not called or
        // failed; SysFreeString ignores null.
        EXCEPINFO info = {};
        // Once a text is kept, later errors are skipped without being read. A description is
        // stored in quotes; without one the code is printed in decimal, so 0x80020006 gives "error
        // -2147352570".
        if (error.empty() && e && SUCCEEDED(e->GetExceptionInfo(&info)))
            error = info.bstrDescription ? Quoted(info.bstrDescription) : "error " + std::to_string(info.scode);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        return S_OK;
    }
    STDMETHODIMP OnEnterScript() override { return S_OK; }
    STDMETHODIMP OnLeaveScript() override { return S_OK; }

private:
    IDispatch* m_external;
};

// The answer of parsing and running code; a script error's text lands in *error. COM must be
// initialised on the thread.
inline HRESULT RunPageScript(IDispatch* external, const wchar_t* code, std::string* error = nullptr)
{
    static const CLSID kClsidJScript = {0xf414c260, 0x6ac0, 0x11cf, {0xb6, 0xd1, 0x00, 0xaa, 0x00, 0xbb, 0xbb, 0x58}};
    IActiveScript* script = nullptr;
    HRESULT hr = CoCreateInstance(kClsidJScript, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IActiveScript),
                                  (void**)&script);
    // This early return leaves *error as the caller had it; after this point *error is
    // overwritten, with an empty string if the site was told of no error.
    if (FAILED(hr))
        return hr;
    // The site must outlive the engine's use of it, which the Close call further down brings to an
    // end.
    PageScriptSite site(external);
    IActiveScriptParse32* parse = nullptr;
    // The 32-bit parse interface is asked for by name. If the engine does not offer it, parse
    // stays null, the failure code skips the remaining steps, and the cleanup below still runs.
    hr = script->QueryInterface(__uuidof(IActiveScriptParse32), (void**)&parse);
    // Each step runs only if the one before succeeded, and the order is needed: the engine must
    // have its site before it can ask for the named item, and must be initialised and know
    // "external" before the text is parsed.
    if (SUCCEEDED(hr))
        hr = script->SetScriptSite(&site);
    if (SUCCEEDED(hr))
        hr = parse->InitNew();
    if (SUCCEEDED(hr))
        hr = script->AddNamedItem(L"external", SCRIPTITEM_ISVISIBLE);
    // In the started state the engine executes text as it is parsed, so the script has run by the
    // time ParseScriptText returns.
    if (SUCCEEDED(hr))
        hr = script->SetScriptState(SCRIPTSTATE_STARTED);
    if (SUCCEEDED(hr)) {
        EXCEPINFO info = {};
        // No result variant is passed, so a script's value is not available to the caller; what
        // can be observed is the code returned, the site's error text and the calls made on
        // external.
        hr = parse->ParseScriptText(code, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, &info);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
    // Close makes the engine drop its site and named items while both still exist. It comes before
    // the releases and runs after a failed step too.
    script->Close();
    if (parse)
        parse->Release();
    script->Release();
    if (error)
        *error = site.error;
    return hr;
}

// ---- the fake browser ----

inline std::string VariantText(const VARIANT* v)
{
    if (!v)
        return "null";
    // The type must match exactly, so a by-reference value falls to the default: VT_BYREF | VT_I4
    // prints as "vt=16387", not as a number. A null BSTR and a null VARIANT pointer both print as
    // null.
    switch (V_VT(v)) {
    case VT_EMPTY:
        return "empty";
    case VT_BSTR:
        return Quoted(V_BSTR(v));
    case VT_I4:
        return "i4:" + std::to_string(V_I4(v));
    case VT_ARRAY | VT_UI1: {
        SAFEARRAY* a = V_ARRAY(v);
        // These starting bounds describe an empty array, so the length is 0 if the bounds cannot
        // be read.
        LONG lb = 0, ub = -1;
        SafeArrayGetLBound(a, 1, &lb);
        SafeArrayGetUBound(a, 1, &ub);
        // Both ends are included, hence the + 1. Bounds 0 to 2 holding a=1 give three bytes and
        // the text "bytes[0]:a=1". The bytes are copied raw, so a terminating zero in the post
        // data stays in the string and counts in comparisons.
        std::string bytes((size_t)(ub - lb + 1), '\0');
        for (LONG i = lb; i <= ub; ++i)
            SafeArrayGetElement(a, &i, &bytes[(size_t)(i - lb)]);
        return "bytes[" + std::to_string(lb) + "]:" + bytes;
    }
    default:
        return "vt=" + std::to_string(V_VT(v));
    }
}

// The page's script engine as the document hands it out: it knows the names in names and
// answers every call with result (a string when not null).
class FakeScript : public IDispatch
{
public:
    // Borrowed, and must be set before the first call, since the methods write through it
    // unchecked; FakeHTMLDocument::SetLog does this.
    std::vector<std::string>* calls = nullptr;
    std::map<std::wstring, DISPID> names;
    const wchar_t* result = nullptr;
    HRESULT invokeAnswer = S_OK;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *ppv = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The script is a member of the document, not a heap object of its own, so reference counts do
    // not govern its life.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgNames, UINT count, LCID lcid, DISPID* ids) override
    {
        // Logged before the lookup, so failed lookups are seen too. The interface id is mentioned
        // only when it is not IID_NULL: a normal lookup may read
        // script.GetIDsOfNames("WEEnterGame", 1, 2048).
        calls->push_back("script.GetIDsOfNames(" + Quoted(rgNames[0]) + ", " + std::to_string(count) + ", " +
                         std::to_string(lcid) + (IsEqualIID(riid, IID_NULL) ? ")" : ", riid)"));
        // Only the first name is looked up, whatever the count. When it is unknown *ids is not
        // written, unlike in RecordingWebEvent, which stores DISPID_UNKNOWN.
        auto it = names.find(rgNames[0] ? rgNames[0] : L"");
        if (it == names.end())
            return DISP_E_UNKNOWNNAME;
        *ids = it->second;
        return S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* p, VARIANT* ret, EXCEPINFO* ex,
                        UINT* argErr) override
    {
        std::string s = "script.Invoke(" + std::to_string(id) + ", " + std::to_string(lcid) + ", " +
                        std::to_string(flags);
        // Printed in the script's order, from the end of rgvarg. The parameter block must be
        // non-null here, unlike in RecordingWebEvent::Invoke.
        for (UINT i = 0; i < p->cArgs; ++i)
            s += ", " + VariantText(&p->rgvarg[p->cArgs - 1 - i]);
        s += ", named=" + std::to_string(p->cNamedArgs);
        // This and the next line record how the caller prepared its outputs: "excep=0" means an
        // EXCEPINFO with no code and no description, "argErr=-1" an index preset to -1. A null
        // pointer or another value prints as "?".
        s += ex && ex->scode == 0 && !ex->bstrDescription ? ", excep=0" : ", excep=?";
        s += argErr && *argErr == (UINT)-1 ? ", argErr=-1)" : ", argErr=?)";
        calls->push_back(s);
        // The string is a fresh allocation that the caller must free. It is written even when
        // invokeAnswer is a failure, so a test can combine an error with a filled result.
        if (ret && result) {
            V_VT(ret) = VT_BSTR;
            V_BSTR(ret) = SysAllocString(result);
        }
        return invokeAnswer;
    }
};

// The document's window: focus and execScript.
class FakeHTMLWindow : public StubHTMLWindow2
{
public:
    std::vector<std::string>* calls = nullptr;
    HRESULT focusAnswer = S_OK;
    HRESULT execAnswer = S_OK;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // IHTMLWindow2 derives from IDispatch, so a single pointer serves all three ids. Anything
        // else is refused.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, __uuidof(IHTMLWindow2))) {
            *ppv = static_cast<IHTMLWindow2*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP focus() override
    {
        calls->push_back("window.focus");
        return focusAnswer;
    }
    STDMETHODIMP execScript(BSTR code, BSTR language, VARIANT* ret) override
    {
        calls->push_back("window.execScript(" + Quoted(code) + ", " + Quoted(language) + ")");
        // The caller gets a string it must clear, whatever execAnswer says.
        if (ret) {
            V_VT(ret) = VT_BSTR;
            V_BSTR(ret) = SysAllocString(L"dropped");
        }
        return execAnswer;
    }
};

// The document: its window and its script engine. Without hasWindow or hasScript the getter
// answers S_OK with null.
class FakeHTMLDocument : public StubHTMLDocument2
{
public:
    // Held by value, so the window and script pointers handed out stay valid just as long as the
    // document does, however many times callers release them.
    FakeHTMLWindow window;
    FakeScript script;
    bool hasWindow = true;
    bool hasScript = true;
    HRESULT windowAnswer = S_OK;
    HRESULT scriptAnswer = S_OK;

    // Joins both parts to one log, which keeps their calls in a single order with the browser's.
    // The vector is borrowed and must stay at its address.
    void SetLog(std::vector<std::string>* calls)
    {
        window.calls = calls;
        script.calls = calls;
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, __uuidof(IHTMLDocument)) || IsEqualIID(riid, __uuidof(IHTMLDocument2))) {
            *ppv = static_cast<IHTMLDocument2*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // The pointer and the code are set independently: with scriptAnswer a failure, *p still holds
    // the script, so a test can check that the caller goes by the code. No AddRef is needed
    // because the counts are fixed; get_parentWindow works the same way.
    STDMETHODIMP get_Script(IDispatch** p) override
    {
        *p = hasScript ? &script : nullptr;
        return scriptAnswer;
    }
    STDMETHODIMP get_parentWindow(IHTMLWindow2** p) override
    {
        *p = hasWindow ? &window : nullptr;
        return windowAnswer;
    }
};

// What every fake browser of one registration shares: the log, the answers it gives, its
// document and the window it made in place.
struct FakeBrowserState
{
    std::vector<std::string> calls;
    FakeHTMLDocument document;
    bool hasDocument = true;
    VARIANT_BOOL busy = VARIANT_FALSE;
    // Borrowed text, copied into a new BSTR at each get_LocationURL; null makes that getter write
    // a null string.
    const wchar_t* locationUrl = L"http://fake.example/now";
    HRESULT locationAnswer = S_OK;
    HRESULT silentAnswer = S_OK;
    HRESULT navigate2Answer = S_OK;
    // S_FALSE is COM's answer for a key that was not used, so keys pass on to the caller unless a
    // test sets S_OK.
    HRESULT acceleratorAnswer = S_FALSE;
    bool persist = true;            // offers IPersistStreamInit, so the element activates it
    bool connectionPoints = true;   // offers the browser-events connection point
    HWND hWnd = nullptr;            // its window, made by in-place activation
    // FakeWebBrowser::SetClientSite counts a reference for this pointer, and the browser's
    // destructor gives it back; code that only reads it must not release it.
    IOleClientSite* site = nullptr; // the client site last set, borrowed
    // The events point releases its reference at once, so use this only while the element is still
    // advised. Unadvise sets it back to null.
    IDispatch* sink = nullptr;      // the events sink advised, borrowed

    // The document keeps the address of calls, so the state has to stay where it was built; a
    // copy's document would go on logging into the original.
    FakeBrowserState() { document.SetLog(&calls); }
    // The lines from the first that begins with from.
    std::vector<std::string> From(const std::string& from) const
    {
        // A prefix is compared, so arguments can be left out. With "SetClientSite(site)",
        // "DoVerb(-5)" and "Stop" logged, From("DoVerb") returns the last two; with no match the
        // list is empty.
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].compare(0, from.size(), from) == 0)
                return std::vector<std::string>(calls.begin() + (long)i, calls.end());
        return {};
    }
    // Compares whole lines, unlike From: Count("DoVerb") does not count "DoVerb(-5)".
    int Count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == line;
        return n;
    }
};

// {5E0C7D2A-3B1F-4C8E-9A6D-2F4B8C1E7D90}
const CLSID kClsidFakeWebBrowser = {0x5e0c7d2a, 0x3b1f, 0x4c8e, {0x9a, 0x6d, 0x2f, 0x4b, 0x8c, 0x1e, 0x7d, 0x90}};
// The same id as kClsidFakeWebBrowser in text form; the two must be changed together, or an
// element would ask for a class that is not registered.
const wchar_t kClsidFakeWebBrowserText[] = L"{5E0C7D2A-3B1F-4C8E-9A6D-2F4B8C1E7D90}";
// Logged in decimal, so the matching line of a proper disconnect is "Unadvise(77)".
const DWORD kFakeBrowserEventsCookie = 0x4D;

// The browser's one connection point, for DWebBrowserEvents2; its references are the browser's.
class FakeEventsPoint : public IConnectionPoint
{
public:
    // The owner is held without a reference: the point is a member of the browser, and a counted
    // pointer back would keep the browser alive for ever.
    FakeEventsPoint(IUnknown* owner, FakeBrowserState* state) : m_owner(owner), m_state(state) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
            *ppv = static_cast<IConnectionPoint*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Forwarding the count means that whoever holds only the point still keeps the whole browser
    // alive.
    STDMETHODIMP_(ULONG) AddRef() override { return m_owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_owner->Release(); }
    STDMETHODIMP GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override
    {
        // The sink is kept as the IDispatch through which events are sent. One that is null or
        // offers no IDispatch is logged as "Advise(null)", and the call still succeeds with the
        // cookie.
        IDispatch* d = nullptr;
        if (sink)
            sink->QueryInterface(IID_IDispatch, (void**)&d);
        m_state->sink = d;
        if (d)
            d->Release();
        *cookie = kFakeBrowserEventsCookie;
        m_state->calls.push_back(std::string("Advise(") + (d ? "dispatch" : "null") + ")");
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override
    {
        // The cookie is not checked, only logged, so a wrong one disconnects as well and shows up
        // in the line.
        m_state->sink = nullptr;
        m_state->calls.push_back("Unadvise(" + std::to_string(cookie) + ")");
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    IUnknown* m_owner;
    FakeBrowserState* m_state;
};

// A heap object that deletes itself at its last Release and keeps its observable state in
// FakeBrowserState. The connection point is a separate object because IConnectionPoint and
// IOleObject both have Unadvise(DWORD): a single override would answer both, and the log could not
// tell them apart.
class FakeWebBrowser : public StubWebBrowser2,
                       public StubOleObject,
                       public IPersistStreamInit,
                       public IOleInPlaceActiveObject,
                       public IConnectionPointContainer
{
public:
    // The cast picks one of several IUnknown bases; without it the conversion is ambiguous. state
    // is borrowed and must outlive the browser, whose destructor still uses it.
    explicit FakeWebBrowser(FakeBrowserState* state)
        : m_state(state), m_events(static_cast<IWebBrowser2*>(this), state)
    {
    }
    virtual ~FakeWebBrowser()
    {
        // Site and window are cleared in the shared state, so the next browser of the registration
        // starts without them. Two browsers alive together share these fields, and the first to go
        // would clear them for the other.
        if (m_state->site)
            m_state->site->Release();
        m_state->site = nullptr;
        if (m_state->hWnd)
            DestroyWindow(m_state->hWnd);
        m_state->hWnd = nullptr;
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        // IUnknown is answered through the same base each time, as COM's identity rule requires.
        // Each interface needs its own cast, since every base has its own vtable and a pointer to
        // the wrong one would call the wrong methods.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, IID_IWebBrowser2) || IsEqualIID(riid, IID_IWebBrowserApp) ||
            IsEqualIID(riid, IID_IWebBrowser))
            *ppv = static_cast<IWebBrowser2*>(this);
        else if (IsEqualIID(riid, IID_IOleObject))
            *ppv = static_cast<IOleObject*>(this);
        else if (m_state->persist && (IsEqualIID(riid, IID_IPersistStreamInit) || IsEqualIID(riid, IID_IPersist)))
            *ppv = static_cast<IPersistStreamInit*>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject) || IsEqualIID(riid, IID_IOleWindow))
            *ppv = static_cast<IOleInPlaceActiveObject*>(this);
        else if (m_state->connectionPoints && IsEqualIID(riid, IID_IConnectionPointContainer))
            *ppv = static_cast<IConnectionPointContainer*>(this);
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // A plain count without interlocking, so the browser belongs to a single thread.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is copied first because m_refs is gone once the object has deleted itself.
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }

    // IWebBrowser2
    STDMETHODIMP Navigate(BSTR url, VARIANT* flags, VARIANT* target, VARIANT* post, VARIANT* headers) override
    {
        // Optional arguments show how they were passed: a null pointer prints null, an empty
        // variant prints empty.
        Note("Navigate(" + Quoted(url) + ", " + VariantText(flags) + ", " + VariantText(target) + ", " +
             VariantText(post) + ", " + VariantText(headers) + ")");
        return S_OK;
    }
    STDMETHODIMP Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* post, VARIANT* headers) override
    {
        Note("Navigate2(" + VariantText(url) + ", " + VariantText(flags) + ", " + VariantText(target) + ", " +
             VariantText(post) + ", " + VariantText(headers) + ")");
        return m_state->navigate2Answer;
    }
    // This and the next five commands are logged and then fail, so a test can see both that the
    // call arrived and what the caller does with the failure.
    STDMETHODIMP Refresh() override { return Note("Refresh", E_FAIL); }
    STDMETHODIMP Refresh2(VARIANT* level) override { return Note("Refresh2(" + VariantText(level) + ")", E_FAIL); }
    STDMETHODIMP Stop() override { return Note("Stop", E_FAIL); }
    STDMETHODIMP Quit() override { return Note("Quit", E_FAIL); }
    STDMETHODIMP GoBack() override { return Note("GoBack", E_FAIL); }
    STDMETHODIMP GoForward() override { return Note("GoForward", E_FAIL); }
    // The getters here leave no line in the log, so how often they are polled does not disturb
    // comparisons of calls.
    STDMETHODIMP get_Busy(VARIANT_BOOL* busy) override
    {
        *busy = m_state->busy;
        return S_OK;
    }
    STDMETHODIMP get_LocationURL(BSTR* url) override
    {
        *url = m_state->locationUrl ? SysAllocString(m_state->locationUrl) : nullptr;
        return m_state->locationAnswer;
    }
    // The document belongs to the shared state, not to the browser, so it can outlast the browser
    // that handed it out. Its counts are fixed, hence no AddRef.
    STDMETHODIMP get_Document(IDispatch** doc) override
    {
        *doc = m_state->hasDocument ? static_cast<IHTMLDocument2*>(&m_state->document) : nullptr;
        return m_state->hasDocument ? S_OK : S_FALSE;
    }
    STDMETHODIMP put_Silent(VARIANT_BOOL silent) override
    {
        return Note("put_Silent(" + std::to_string(silent) + ")", m_state->silentAnswer);
    }

    // IOleObject: a windowed control that makes its window as a child of the host.
    // Holds a reference to the site, as a control does, and lets the old one go.
    STDMETHODIMP SetClientSite(IOleClientSite* site) override
    {
        // The new site is referenced before the old one is released, so setting the same site
        // again cannot drop its last reference in between.
        if (site)
            site->AddRef();
        IOleClientSite* old = m_state->site;
        m_state->site = site;
        if (old)
            old->Release();
        return Note(std::string("SetClientSite(") + (site ? "site" : "null") + ")");
    }
    STDMETHODIMP Close(DWORD) override { return Note("Close"); }
    // Tells the host to set the client site before it initialises the object, whichever aspect it
    // asks about.
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override
    {
        *status = OLEMISC_SETCLIENTSITEFIRST;
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink*, DWORD* cookie) override
    {
        *cookie = 1;
        return S_OK;
    }
    // The prefix separates this line from the "Unadvise(77)" of the events point.
    STDMETHODIMP Unadvise(DWORD) override { return Note("ole.Unadvise"); }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent, LPCRECT) override
    {
        // The window is made once, and only for in-place activation with a parent. Other verbs are
        // just logged, for example "DoVerb(-1)" against "DoVerb(-5)" for activation. The answer is
        // S_OK even if no window came of it; GetWindow then returns E_FAIL.
        if (verb == OLEIVERB_INPLACEACTIVATE && !m_state->hWnd && parent)
            m_state->hWnd = CreateWindowExW(0, L"STATIC", L"fake browser", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                            parent, nullptr, nullptr, nullptr);
        return Note("DoVerb(" + std::to_string(verb) + ")");
    }

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* clsid) override
    {
        *clsid = kClsidFakeWebBrowser;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(LPSTREAM) override { return E_NOTIMPL; }
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // The one way of initialising that is accepted: loading from a stream is refused, so the host
    // has to start the control afresh.
    STDMETHODIMP InitNew() override { return S_OK; }

    // IOleInPlaceActiveObject
    STDMETHODIMP GetWindow(HWND* hwnd) override
    {
        *hwnd = m_state->hWnd;
        return m_state->hWnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override
    {
        // Only the message and its wParam are logged: a Tab key press, WM_KEYDOWN with VK_TAB,
        // gives "TranslateAccelerator(256, 9)".
        return Note("TranslateAccelerator(" + std::to_string(msg->message) + ", " + std::to_string(msg->wParam) + ")",
                    m_state->acceleratorAnswer);
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override
    {
        *pp = nullptr;
        // *pp is already null for other event interfaces. For the known one the reference is taken
        // on the browser itself, because the point passes its counting there.
        if (!IsEqualIID(riid, DIID_DWebBrowserEvents2))
            return CONNECT_E_NOCONNECTION;
        *pp = &m_events;
        AddRef();
        return S_OK;
    }

private:
    HRESULT Note(const std::string& line, HRESULT hr = S_OK)
    {
        m_state->calls.push_back(line);
        return hr;
    }

    FakeBrowserState* m_state;
    FakeEventsPoint m_events;
    // Starts with the creator's reference, which the maker in FakeBrowserRegistration gives up.
    ULONG m_refs = 1;
};

// Registers the fake browser's class object for its lifetime; every fake it makes shares
// state.
class FakeBrowserRegistration
{
public:
    // Declared before m_classObject, so it is built first and destroyed last: the class is revoked
    // while the state still exists. Browsers still held after this object is gone would point to a
    // dead state, so release them first.
    FakeBrowserState state;

    FakeBrowserRegistration()
        : m_classObject(kClsidFakeWebBrowser, [this](REFIID riid, void** ppv) {
              // The new browser has one reference; a successful QueryInterface makes it two, and
              // Release leaves the caller's one. If the interface is refused, the same Release
              // brings the count to zero and deletes the browser, with *ppv null.
              FakeWebBrowser* browser = new FakeWebBrowser(&state);
              HRESULT hr = browser->QueryInterface(riid, ppv);
              browser->Release();
              return hr;
          })
    {
    }
    // Check this before creating a browser. COM must already be initialised on the thread when the
    // registration is constructed, otherwise it fails and this returns false.
    bool Ok() const { return m_classObject.Ok(); }

private:
    TestClassObject m_classObject;
};

} // namespace webtest
