// The web element's DWebBrowserEvents2 sink: every browser event goes to the element's
// IDMWebEvent handler with the element's DUI handle first and its arguments unpacked, and the
// back and forward command states are kept for IDUIWeb::CanGoBack and CanGoForward.
//
// A member of its element: AddRef and Release only count (from 1) and never free anything.
#pragma once

#include <oaidl.h>

#include "DMDef.h"
#include "DMIEComBaseT.h"

namespace DM {

class IDMIEOwner;
class IDMWebEvent;

class DMIEEvtDispatch : public DMIEComBaseT<IDispatch>
{
public:
    DMIEEvtDispatch();

    // Set once the element's browser exists.
    void SetOwner(IDMIEOwner* pOwner, DUIWND hDUIWnd)
    {
        m_pOwner = pOwner;
        m_hDUIWnd = hDUIWnd;
    }
    // Borrowed; null drops every event again.
    void SetEvtHandler(IDMWebEvent* pEvtHandler) { m_pEvtHandler = pEvtHandler; }
    bool CanGoForward() const { return m_bCanGoForward; }
    bool CanGoBack() const { return m_bCanGoBack; }

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // E_INVALIDARG for a riid other than IID_NULL and while no handler is set;
    // DISP_E_MEMBERNOTFOUND for an unknown event; DISP_E_BADPARAMCOUNT for fewer arguments
    // than the event has. Otherwise the handler's answer. result, exception and argument
    // error are not touched.
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

protected:
    HRESULT DispatchEvent(DISPID dispIdMember, DISPPARAMS* pDispParams);
    void OnCommandStateChange(LONG command, VARIANT_BOOL enable);

    IDMIEOwner* m_pOwner;
    IDMWebEvent* m_pEvtHandler;
    DUIWND m_hDUIWnd;
    bool m_bCanGoForward;
    bool m_bCanGoBack;
};

} // namespace DM
