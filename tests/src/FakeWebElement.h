// A web element of the tests' own, tag "ie", for the launcher's in-process tests where no
// real browser is wanted: it records every IDUIWeb call as a line of text and answers a code
// of its own for each, so a forwarded answer is told apart. Its address is FakeWeb::PageUrl()
// (copied only when it fits, as the real element does), its browser window the window of the
// host it lives in.
#pragma once

#include <string>
#include <vector>

#include "DUIWindow.h"
#include "IDUIWeb.h"
#include "window/WindowTestApp.h"

namespace fakeweb {

using namespace DM;

class FakeWeb : public DUIWindow, public IDUIWeb
{
    DMDECLARE_CLASS_NAME(FakeWeb, DUIWindow, L"ie", L"window", REGTYPE_WINDOW)
public:
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static std::wstring& PageUrl()
    {
        static std::wstring url = L"http://x/";
        return url;
    }
    // The handler the last SetEvtHandler gave.
    static IDMWebEvent*& Handler()
    {
        static IDMWebEvent* handler = nullptr;
        return handler;
    }
    static std::string W(const wchar_t* s) { return s ? Utf8(s) : std::string("null"); }

    int Reserved() override { return Log("Reserved"), 101; }
    int SetEvtHandler(IDMWebEvent* p) override
    {
        Handler() = p;
        return Log("SetEvtHandler " + Ptr(p)), 102;
    }
    HRESULT OpenUrl(const wchar_t* url, int flags, const wchar_t* target, const wchar_t* headers, const BYTE* post,
                    int len) override
    {
        return Log("OpenUrl " + W(url) + " " + std::to_string(flags) + " " + W(target) + " " + W(headers) + " " +
                   Ptr(post) + " " + std::to_string(len)),
               103;
    }
    HRESULT GetUrl(wchar_t* buffer, int size) override
    {
        const std::wstring& url = PageUrl();
        if ((int)url.size() < size) {
            memset(buffer, 0, size * sizeof(wchar_t));
            memcpy(buffer, url.data(), url.size() * sizeof(wchar_t));
        }
        return Log("GetUrl " + std::to_string(size)), 104;
    }
    HRESULT FocusPage() override { return Log("FocusPage"), 105; }
    HWND GetIEHwnd() override { return Log("GetIEHwnd"), m_pContainer ? m_pContainer->GetHostHwnd() : nullptr; }
    HRESULT SetWebRect(const RECT* rc) override { return Log("SetWebRect " + Str(*rc)), 107; }
    bool IsBusy() override { return Log("IsBusy"), true; }
    HRESULT StopIfBusy() override { return Log("StopIfBusy"), 109; }
    HRESULT Quit() override { return Log("Quit"), 110; }
    HRESULT Refresh() override { return Log("Refresh"), 111; }
    HRESULT RefreshLevel(int level) override { return Log("RefreshLevel " + std::to_string(level)), 112; }
    HRESULT GoBack() override { return Log("GoBack"), 113; }
    HRESULT GoForward() override { return Log("GoForward"), 114; }
    HRESULT ExecuteScript(const wchar_t* code) override { return Log("ExecuteScript " + W(code)), 115; }
    HRESULT CallScriptFunction(const wchar_t* name, const DMStringArray* args, wchar_t* result, int size) override
    {
        std::string s = "CallScriptFunction " + W(name);
        for (int i = 0; i < args->GetCount(); i++)
            s += " " + W((*args)[i]);
        return Log(s + " " + Ptr(result) + " " + std::to_string(size)), 116;
    }
    HRESULT DisableScriptWarn(bool b) override { return Log("DisableScriptWarn " + std::to_string(b)), 117; }
    int SetShowScrollBar(bool b) override { return Log("SetShowScrollBar " + std::to_string(b)), 118; }
    int SetShowContextMenu(bool b) override { return Log("SetShowContextMenu " + std::to_string(b)), 119; }
    int SetWebAttribute(const wchar_t* name, const wchar_t* value, bool loading) override
    {
        return Log("SetWebAttribute " + W(name) + "=" + W(value) + " " + std::to_string(loading)), 120;
    }
    bool CanGoBack() override { return Log("CanGoBack"), true; }
    bool CanGoForward() override { return Log("CanGoForward"), true; }

private:
    static void Log(const std::string& s) { Calls().push_back(s); }
    static std::string Ptr(const void* p) { return p ? "ptr" : "null"; }
};

} // namespace fakeweb
