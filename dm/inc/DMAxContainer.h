// The container faces of a hosted control's container: the OLE container (no enumeration,
// no parsing), the bind host over the URL moniker library, the service provider and an empty
// dispatch interface (no ambient property is offered). Identity and references belong to the
// complete container object (DMAxContainerImpl).
#pragma once

#include <ole2.h>
#include <ocidl.h>
#include <servprov.h>
#include <urlmon.h>

#include "DMDef.h"

namespace DM {

// The dispatch face: no type information and nothing to call.
class MinimumIDispatchImpl : public IDispatch
{
public:
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

protected:
    ~MinimumIDispatchImpl() {}
};

class DMAxContainer : public IOleContainer, public IBindHost, public IServiceProvider, public MinimumIDispatchImpl
{
public:
    // IParseDisplayName and IOleContainer
    STDMETHODIMP ParseDisplayName(IBindCtx* pbc, LPOLESTR pszDisplayName, ULONG* pchEaten, IMoniker** ppmkOut) override;
    STDMETHODIMP EnumObjects(DWORD grfFlags, IEnumUnknown** ppenum) override;
    STDMETHODIMP LockContainer(BOOL fLock) override;

    // IBindHost: URL monikers from "urlmon.dll", loaded on first need and never freed.
    STDMETHODIMP CreateMoniker(LPOLESTR szName, IBindCtx* pBC, IMoniker** ppmk, DWORD dwReserved) override;
    STDMETHODIMP MonikerBindToStorage(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                                      void** ppvObj) override;
    STDMETHODIMP MonikerBindToObject(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                                     void** ppvObj) override;

    // IServiceProvider: the bind host, the browser application and one further service are
    // the container itself; any other service E_FAIL.
    STDMETHODIMP QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

protected:
    ~DMAxContainer() {}
};

// The third service QueryService answers with the container itself, beside the bind host and
// the browser application: {1B36028E-B491-4BB2-8584-8A9E0A677D6E}.
extern const GUID SID_DMAxHostExtra;

} // namespace DM
