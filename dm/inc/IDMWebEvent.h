// What a host window hears from a web element: one operation per browser event, in the
// alphabetical order of their DWebBrowserEvents2 names, each given the DUI window handle of the
// element that relays it first; then the name look-up and call of the page's window.external.
//
// Strings are the BSTRs the browser passed, borrowed for the call. Pointer arguments point into
// the browser's own variants: writing VARIANT_TRUE through a cancel pointer cancels the action.
// Every default body answers S_OK and does nothing, so a handler overrides only what it needs.
#pragma once

#include <oaidl.h>

#include "DMDef.h"

namespace DM {

class IDMWebEvent
{
public:
    virtual HRESULT BeforeNavigate2(DUIWND hWnd, IDispatch* pDisp, BSTR url, LONG flags, BSTR targetFrame,
                                    VARIANT* postData, BSTR headers, VARIANT_BOOL* cancel)
    {
        return S_OK;
    }
    virtual HRESULT ClientToHostWindow(DUIWND hWnd, LONG* cx, LONG* cy) { return S_OK; }
    virtual HRESULT CommandStateChange(DUIWND hWnd, LONG command, VARIANT_BOOL enable) { return S_OK; }
    virtual HRESULT DocumentComplete(DUIWND hWnd, IDispatch* pDisp, BSTR url) { return S_OK; }
    virtual HRESULT DownloadBegin(DUIWND hWnd) { return S_OK; }
    virtual HRESULT DownloadComplete(DUIWND hWnd) { return S_OK; }
    virtual HRESULT FileDownload(DUIWND hWnd, VARIANT_BOOL activeDocument, VARIANT_BOOL* cancel) { return S_OK; }
    virtual HRESULT NavigateComplete2(DUIWND hWnd, IDispatch* pDisp, BSTR url) { return S_OK; }
    virtual HRESULT NavigateError(DUIWND hWnd, IDispatch* pDisp, BSTR url, BSTR frame, LONG statusCode,
                                  VARIANT_BOOL* cancel)
    {
        return S_OK;
    }
    virtual HRESULT NewWindow2(DUIWND hWnd, IDispatch** ppDisp, VARIANT_BOOL* cancel) { return S_OK; }
    virtual HRESULT NewWindow3(DUIWND hWnd, IDispatch** ppDisp, VARIANT_BOOL* cancel, DWORD flags,
                               BSTR urlContext, BSTR url)
    {
        return S_OK;
    }
    virtual HRESULT OnFullScreen(DUIWND hWnd, VARIANT_BOOL fullScreen) { return S_OK; }
    virtual HRESULT OnMenuBar(DUIWND hWnd, VARIANT_BOOL menuBar) { return S_OK; }
    virtual HRESULT OnQuit(DUIWND hWnd) { return S_OK; }
    virtual HRESULT OnStatusBar(DUIWND hWnd, VARIANT_BOOL statusBar) { return S_OK; }
    virtual HRESULT OnTheaterMode(DUIWND hWnd, VARIANT_BOOL theaterMode) { return S_OK; }
    virtual HRESULT OnToolBar(DUIWND hWnd, VARIANT_BOOL toolBar) { return S_OK; }
    virtual HRESULT OnVisible(DUIWND hWnd, VARIANT_BOOL visible) { return S_OK; }
    virtual HRESULT PrintTemplateInstantiation(DUIWND hWnd, IDispatch* pDisp) { return S_OK; }
    virtual HRESULT PrintTemplateTeardown(DUIWND hWnd, IDispatch* pDisp) { return S_OK; }
    virtual HRESULT PrivacyImpactedStateChange(DUIWND hWnd, VARIANT_BOOL impacted) { return S_OK; }
    virtual HRESULT ProgressChange(DUIWND hWnd, LONG progress, LONG progressMax) { return S_OK; }
    virtual HRESULT PropertyChange(DUIWND hWnd, BSTR property) { return S_OK; }
    virtual HRESULT SetPhishingFilterStatus(DUIWND hWnd, LONG status) { return S_OK; }
    virtual HRESULT SetSecureLockIcon(DUIWND hWnd, LONG icon) { return S_OK; }
    virtual HRESULT StatusTextChange(DUIWND hWnd, BSTR text) { return S_OK; }
    virtual HRESULT TitleChange(DUIWND hWnd, BSTR text) { return S_OK; }
    virtual HRESULT WindowClosing(DUIWND hWnd, VARIANT_BOOL isChildWindow, VARIANT_BOOL* cancel) { return S_OK; }
    virtual HRESULT WindowSetHeight(DUIWND hWnd, LONG height) { return S_OK; }
    virtual HRESULT WindowSetLeft(DUIWND hWnd, LONG left) { return S_OK; }
    virtual HRESULT WindowSetResizable(DUIWND hWnd, VARIANT_BOOL resizable) { return S_OK; }
    virtual HRESULT WindowSetTop(DUIWND hWnd, LONG top) { return S_OK; }
    virtual HRESULT WindowSetWidth(DUIWND hWnd, LONG width) { return S_OK; }
    virtual HRESULT WindowStateChanged(DUIWND hWnd, DWORD flags, DWORD validFlagsMask) { return S_OK; }

    // The page's window.external: the name look-up and the call.
    virtual HRESULT GetIDsOfNames(DUIWND hWnd, REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids)
    {
        return S_OK;
    }
    virtual HRESULT Invoke(DUIWND hWnd, DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* excepInfo, UINT* argError)
    {
        return S_OK;
    }

    // No caller.
    virtual HRESULT Reserved() { return E_NOTIMPL; }

protected:
    ~IDMWebEvent() {}
};

} // namespace DM
