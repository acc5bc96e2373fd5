/*
 * Answers the browser's questions about its host: context menu, scroll bars, the external object
 * for scripts, and URL and data filters that change nothing. The flags are read at each call, so a
 * new value counts once the browser asks again.
 */
#include "DMIEDocHostUIHandler.h"

#include "IDMIEOwner.h"

namespace DM {

STDMETHODIMP DMIEDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // S_OK says that the host has dealt with the menu, so none appears; E_NOTIMPL lets the browser
    // show its own.
    return m_bShowContextMenu ? E_NOTIMPL : S_OK;
}

STDMETHODIMP DMIEDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
    if (!pInfo)
        return S_OK;
    pInfo->cbSize = sizeof(DOCHOSTUIINFO);
    pInfo->dwFlags = m_bShowScrollBar ? DMIE_HOSTFLAGS_SCROLL : DMIE_HOSTFLAGS_NOSCROLL;
    pInfo->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

STDMETHODIMP DMIEDocHostUIHandler::GetExternal(IDispatch** ppDispatch)
{
    if (!ppDispatch)
        return E_POINTER;
    *ppDispatch = m_pOwner ? m_pOwner->GetExternal() : nullptr;
    if (!*ppDispatch)
        return S_FALSE;
    (*ppDispatch)->AddRef();
    return S_OK;
}

STDMETHODIMP DMIEDocHostUIHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR* ppchURLOut)
{
    if (ppchURLOut)
        *ppchURLOut = nullptr;
    return S_FALSE;
}

STDMETHODIMP DMIEDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject** ppDORet)
{
    if (ppDORet)
        *ppDORet = nullptr;
    return S_FALSE;
}

} // namespace DM
