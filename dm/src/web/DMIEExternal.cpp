/*
 * Passes IDispatch name lookups and calls on to the event handler, adding the element's window
 * handle to each. With no handler set, both simply return S_OK. An exception thrown by the handler
 * becomes E_UNEXPECTED, since it must not cross into the COM caller.
 */
#include "DMIEExternal.h"

#include "IDMWebEvent.h"

namespace DM {

STDMETHODIMP DMIEExternal::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId)
{
    try {
        if (!m_pEvtHandler)
            return S_OK;
        return m_pEvtHandler->GetIDsOfNames(m_hDUIWnd, riid, rgszNames, cNames, lcid, rgDispId);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

STDMETHODIMP DMIEExternal::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                  VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    try {
        if (!m_pEvtHandler)
            return S_OK;
        return m_pEvtHandler->Invoke(m_hDUIWnd, dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult,
                                     pExcepInfo, puArgErr);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace DM
