// The web element as its users see it: open a page, reload, history, scripts and the browser's
// flags. Host windows find a web element by name and use it through this interface; the
// real-window browser element forwards every call to an inner web element.
//
// The default bodies answer 0 (Reserved, GetIEHwnd), false (IsBusy, CanGoBack, CanGoForward) or
// E_NOTIMPL; the web elements replace every one. An element without a browser answers E_FAIL.
#pragma once

#include <oaidl.h>

#include "DMDef.h"
#include "DMStringT.h"

namespace DM {

class IDMWebEvent;

class IDUIWeb
{
public:
    virtual int Reserved() { return DM_ECODE_OK; }
    // The handler (borrowed, may be null) hears the browser's events and the page's
    // window.external calls.
    virtual int SetEvtHandler(IDMWebEvent* pEventHandler) { return E_NOTIMPL; }
    // flags -1 means navNoReadFromCache; target, headers and post data may be null or empty.
    virtual HRESULT OpenUrl(const wchar_t* url, int flags, const wchar_t* target, const wchar_t* headers,
                            const BYTE* postData, int postLength)
    {
        return E_NOTIMPL;
    }
    // The browser's address, with its NUL, only when it fits in size characters.
    virtual HRESULT GetUrl(wchar_t* buffer, int size) { return E_NOTIMPL; }
    virtual HRESULT FocusPage() { return E_NOTIMPL; }
    // The browser control's own window.
    virtual HWND GetIEHwnd() { return nullptr; }
    virtual HRESULT SetWebRect(const RECT* lpRect) { return E_NOTIMPL; }
    virtual bool IsBusy() { return false; }
    virtual HRESULT StopIfBusy() { return E_NOTIMPL; }
    virtual HRESULT Quit() { return E_NOTIMPL; }
    // Nothing is reloaded while the remembered address is empty or "about:blank".
    virtual HRESULT Refresh() { return E_NOTIMPL; }
    virtual HRESULT RefreshLevel(int level) { return E_NOTIMPL; }
    virtual HRESULT GoBack() { return E_NOTIMPL; }
    virtual HRESULT GoForward() { return E_NOTIMPL; }
    virtual HRESULT ExecuteScript(const wchar_t* code) { return E_NOTIMPL; }
    // Calls the page function name with args (element 0 is its first parameter); a string
    // result is copied into result when it fits in size characters.
    virtual HRESULT CallScriptFunction(const wchar_t* name, const DMStringArray* args, wchar_t* result, int size)
    {
        return E_NOTIMPL;
    }
    virtual HRESULT DisableScriptWarn(bool bDisable) { return E_NOTIMPL; }
    virtual int SetShowScrollBar(bool bShow) { return E_NOTIMPL; }
    virtual int SetShowContextMenu(bool bShow) { return E_NOTIMPL; }
    // One of the element's attributes: 0 when it took the value, else 1.
    virtual int SetWebAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) { return E_NOTIMPL; }
    virtual bool CanGoBack() { return false; }
    virtual bool CanGoForward() { return false; }

protected:
    ~IDUIWeb() {}
};

} // namespace DM
