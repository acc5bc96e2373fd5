/*
 * A client site that also answers for IDocHostUIHandler. Requests the base class does not know go
 * to the owner's handler, so the browser finds its UI settings through its site.
 */
#include "DMIEOleClientSite.h"

#include <mshtmhst.h>

#include "IDMIEOwner.h"

namespace DM {

STDMETHODIMP DMIEOleClientSite::QueryInterface(REFIID riid, void** ppvObject)
{
    HRESULT hr = DMIEComBaseT<IOleClientSite>::QueryInterface(riid, ppvObject);
    if (hr != E_NOINTERFACE)
        return hr;
    if (IsEqualIID(riid, IID_IDocHostUIHandler) && m_pOwner) {
        if (IDocHostUIHandler* handler = m_pOwner->GetDocHostUIHandler()) {
            *ppvObject = handler;
            handler->AddRef();
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

} // namespace DM
