#include "DMIEOleClientSite.h"

#include <mshtmhst.h>

#include "IDMIEOwner.h"

namespace DM {

STDMETHODIMP DMIEOleClientSite::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
        *ppvObject = static_cast<IOleClientSite*>(this);
        AddRef();
        return S_OK;
    }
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
