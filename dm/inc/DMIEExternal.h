// The page's window.external: its name look-ups and calls go to the element's IDMWebEvent
// handler with the element's DUI handle first. Without a handler every name is found and every
// call succeeds with no result.
//
// A member of its element: AddRef and Release only count (from 0) and never free anything.
#pragma once

#include <oaidl.h>

#include "DMDef.h"
#include "DMIEComBaseT.h"

namespace DM {

class IDMIEOwner;
class IDMWebEvent;

class DMIEExternal : public DMIEComBaseT<IDispatch>
{
public:
    DMIEExternal() : DMIEComBaseT<IDispatch>(0), m_pOwner(nullptr), m_pEvtHandler(nullptr), m_hDUIWnd(0) {}

    void SetOwner(IDMIEOwner* pOwner, DUIWND hDUIWnd)
    {
        m_pOwner = pOwner;
        m_hDUIWnd = hDUIWnd;
    }
    // Borrowed; may be null.
    void SetEvtHandler(IDMWebEvent* pEvtHandler) { m_pEvtHandler = pEvtHandler; }

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

protected:
    IDMIEOwner* m_pOwner;
    IDMWebEvent* m_pEvtHandler;
    DUIWND m_hDUIWnd;
};

} // namespace DM
