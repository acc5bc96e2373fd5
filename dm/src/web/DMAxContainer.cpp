/*
 * Gives the ActiveX control the host side of several COM interfaces. IDispatch and IOleContainer
 * are declined with E_NOTIMPL, apart from the type info count, while moniker binding and service
 * lookup do real work. A control asks QueryService for a service, which leads back to the
 * container's own QueryInterface. Through IBindHost it can then create URL monikers and bind them
 * to storage, using functions looked up by name at run time.
 */
#include "DMAxContainer.h"

#include <exdisp.h>

#include "DMSmartPtrT.h"

namespace DM {

// {1B36028E-B491-4BB2-8584-8A9E0A677D6E}
const GUID SID_DMAxHostExtra = {0x1B36028E, 0xB491, 0x4BB2, {0x85, 0x84, 0x8A, 0x9E, 0x0A, 0x67, 0x7D, 0x6E}};

namespace {

typedef HRESULT(WINAPI* PFNCREATEURLMONIKEREX)(IMoniker* pmkContext, LPCWSTR szURL, IMoniker** ppmk, DWORD dwFlags);
typedef HRESULT(WINAPI* PFNREGISTERBINDSTATUSCALLBACK)(IBindCtx* pbc, IBindStatusCallback* pbsc,
                                                       IBindStatusCallback** ppbscPrevious, DWORD dwReserved);

// A function of the URL moniker library, which is loaded on first need and kept for the
// life of the process.
template <class F>
F UrlMonFunction(const char* name)
{
    // GetModuleHandleA adds no reference, so repeated lookups do not pile up load counts.
    HMODULE hModule = ::GetModuleHandleA("urlmon.dll");
    if (!hModule)
        hModule = ::LoadLibraryA("urlmon.dll");
    // A missing library and a missing export both end as null, so callers have one test to make.
    FARPROC proc = hModule ? ::GetProcAddress(hModule, name) : nullptr;
    // Through the generic function type: the export's real type is F.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

} // namespace

// ---- IDispatch ----

STDMETHODIMP MinimumIDispatchImpl::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo)
        *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP MinimumIDispatchImpl::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP MinimumIDispatchImpl::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP MinimumIDispatchImpl::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

// ---- IOleContainer ----

STDMETHODIMP DMAxContainer::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**)
{
    return E_NOTIMPL;
}

STDMETHODIMP DMAxContainer::EnumObjects(DWORD, IEnumUnknown**)
{
    return E_NOTIMPL;
}

STDMETHODIMP DMAxContainer::LockContainer(BOOL)
{
    return E_NOTIMPL;
}

// ---- IBindHost ----

STDMETHODIMP DMAxContainer::CreateMoniker(LPOLESTR szName, IBindCtx*, IMoniker** ppmk, DWORD)
{
    // No context moniker is passed on, so szName has to be a complete URL. The caller's bind
    // context and flags are not used.
    PFNCREATEURLMONIKEREX pfn = UrlMonFunction<PFNCREATEURLMONIKEREX>("CreateURLMonikerEx");
    if (!pfn)
        return E_FAIL;
    return pfn(nullptr, szName, ppmk, URL_MK_UNIFORM);
}

STDMETHODIMP DMAxContainer::MonikerBindToStorage(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC,
                                                 REFIID riid, void** ppvObj)
{
    if (!pMk)
        return E_INVALIDARG;
    // bindCtx releases one reference at the end on either path, so a context lent by the caller is
    // counted first.
    DMSmartPtrT<IBindCtx> bindCtx;
    if (pBC) {
        pBC->AddRef();
        bindCtx = pBC;
    } else {
        HRESULT hr = ::CreateBindCtx(0, &bindCtx);
        if (FAILED(hr))
            return hr;
    }
    // The callback has to be registered before the bind starts, or it would miss the
    // notifications. If the function cannot be found, the bind goes ahead without a callback.
    if (pBSC) {
        PFNREGISTERBINDSTATUSCALLBACK pfn = UrlMonFunction<PFNREGISTERBINDSTATUSCALLBACK>("RegisterBindStatusCallback");
        if (pfn)
            pfn(bindCtx, pBSC, nullptr, 0);
    }
    return pMk->BindToStorage(bindCtx, nullptr, riid, ppvObj);
}

STDMETHODIMP DMAxContainer::MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void**)
{
    return E_NOTIMPL;
}

// ---- IServiceProvider ----

STDMETHODIMP DMAxContainer::QueryService(REFGUID guidService, REFIID riid, void** ppvObject)
{
    // All three service ids lead to this same object, and riid then decides which of its
    // interfaces comes back.
    if (IsEqualGUID(guidService, IID_IBindHost) || IsEqualGUID(guidService, IID_IWebBrowserApp)
        || IsEqualGUID(guidService, SID_DMAxHostExtra))
        return static_cast<IServiceProvider*>(this)->QueryInterface(riid, ppvObject);
    return E_FAIL;
}

} // namespace DM
