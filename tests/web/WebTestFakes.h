// Fakes shared by the tests of the web element and of the windows that host it.
//
// RecordingWebEvent: an IDMWebEvent that writes every call it receives, with its arguments, as
// one line "Name(handle, value, ...)", answers with a chosen code and can cancel through every
// cancel pointer it is given. Strings print quoted in UTF-8 (null as null), pointers as Ptr()
// prints them, VARIANT_BOOLs as -1 and 0.
//
// RunPageScript: runs JScript text the way a page's script runs, with a window.external
// object visible to it as the named item "external".
#pragma once

#include <windows.h>
#include <activscp.h>
#include <oaidl.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "IDMWebEvent.h"

namespace webtest {

inline std::string Utf8Of(const wchar_t* w)
{
    if (!w)
        return "null";
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
    return "\"" + s + "\"";
}

inline std::string Ptr(const void* p)
{
    if (!p)
        return "null";
    char buf[24];
    snprintf(buf, sizeof(buf), "@%p", p);
    return buf;
}

// One line of a recorded call: Line("Name", h, a, b) gives "Name(h, a, b)".
inline void AppendArg(std::string& s, const std::string& v) { s += ", " + v; }
inline void AppendArg(std::string& s, const char* v) { s += ", " + std::string(v); }
inline void AppendArg(std::string& s, BSTR v) { s += ", " + Utf8Of(v); }
inline void AppendArg(std::string& s, long v) { s += ", " + std::to_string(v); }
inline void AppendArg(std::string& s, unsigned long v) { s += ", " + std::to_string(v); }
inline void AppendArg(std::string& s, short v) { s += ", " + std::to_string(v); }
inline void AppendArg(std::string& s, unsigned int v) { s += ", " + std::to_string(v); }
inline void AppendArg(std::string& s, const void* v) { s += ", " + Ptr(v); }

template <typename... A>
std::string Line(const char* name, DM::DUIWND h, A... args)
{
    std::string s = std::string(name) + "(" + std::to_string(h);
    (AppendArg(s, args), ...);
    return s + ")";
}

class RecordingWebEvent : public DM::IDMWebEvent
{
public:
    std::vector<std::string> calls;
    HRESULT answer = S_OK;            // of every event
    bool cancel = false;              // VARIANT_TRUE through every cancel pointer given
    std::function<void(const std::string&)> onCall;   // after each record

    // window.external: the names it knows, and what a call answers. An unknown name answers
    // DISP_E_UNKNOWNNAME with DISPID_UNKNOWN written.
    std::map<std::wstring, DISPID> names;
    HRESULT invokeAnswer = S_OK;

    HRESULT BeforeNavigate2(DM::DUIWND h, IDispatch* d, BSTR url, LONG flags, BSTR frame, VARIANT* post,
                            BSTR headers, VARIANT_BOOL* c) override
    {
        return Note(Line("BeforeNavigate2", h, (void*)d, url, flags, frame, (void*)post, headers, (void*)c), c);
    }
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
        std::string s = Line("GetIDsOfNames", h);
        s.pop_back();
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            AppendArg(s, Utf8Of(rgNames[i]));
            auto it = names.find(rgNames[i]);
            ids[i] = it == names.end() ? DISPID_UNKNOWN : it->second;
            if (it == names.end())
                hr = DISP_E_UNKNOWNNAME;
        }
        Note(s + ")");
        return hr;
    }
    HRESULT Invoke(DM::DUIWND h, DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override
    {
        std::string s = Line("Invoke", h, (long)dispid, (unsigned int)flags);
        s.pop_back();
        for (UINT i = 0; params && i < params->cArgs; ++i) {
            const VARIANT& v = params->rgvarg[params->cArgs - 1 - i];
            AppendArg(s, V_VT(&v) == VT_BSTR ? Utf8Of(V_BSTR(&v)) : "vt=" + std::to_string(V_VT(&v)));
        }
        Note(s + ")");
        return invokeAnswer;
    }

private:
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
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetLCID(LCID* plcid) override
    {
        *plcid = LOCALE_SYSTEM_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** ppunk, ITypeInfo** ppti) override
    {
        if (ppti)
            *ppti = nullptr;
        if (ppunk)
            *ppunk = nullptr;
        if (wcscmp(name, L"external") != 0 || !m_external)
            return TYPE_E_ELEMENTNOTFOUND;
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
        EXCEPINFO info = {};
        if (error.empty() && e && SUCCEEDED(e->GetExceptionInfo(&info)))
            error = info.bstrDescription ? Utf8Of(info.bstrDescription) : "error " + std::to_string(info.scode);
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
    if (FAILED(hr))
        return hr;
    PageScriptSite site(external);
    IActiveScriptParse32* parse = nullptr;
    hr = script->QueryInterface(__uuidof(IActiveScriptParse32), (void**)&parse);
    if (SUCCEEDED(hr))
        hr = script->SetScriptSite(&site);
    if (SUCCEEDED(hr))
        hr = parse->InitNew();
    if (SUCCEEDED(hr))
        hr = script->AddNamedItem(L"external", SCRIPTITEM_ISVISIBLE);
    if (SUCCEEDED(hr))
        hr = script->SetScriptState(SCRIPTSTATE_STARTED);
    if (SUCCEEDED(hr)) {
        EXCEPINFO info = {};
        hr = parse->ParseScriptText(code, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, &info);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
    script->Close();
    if (parse)
        parse->Release();
    script->Release();
    if (error)
        *error = site.error;
    return hr;
}

} // namespace webtest
