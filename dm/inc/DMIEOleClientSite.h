// The client site the web element gives its browser: through it the browser finds the
// element's doc-host UI handler. Everything else of a client site stays with the container.
//
// A member of its element: AddRef and Release only count (from 0) and never free anything.
#pragma once

#include <ole2.h>

#include "DMIEComBaseT.h"

namespace DM {

class IDMIEOwner;

class DMIEOleClientSite : public DMIEComBaseT<IOleClientSite>
{
public:
    DMIEOleClientSite() : DMIEComBaseT<IOleClientSite>(0), m_pOwner(nullptr) {}

    void SetOwner(IDMIEOwner* pOwner) { m_pOwner = pOwner; }

    // IID_IDocHostUIHandler gives the owner's doc-host handler.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer**) override { return E_NOTIMPL; }
    STDMETHODIMP ShowObject() override { return E_NOTIMPL; }
    STDMETHODIMP OnShowWindow(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

protected:
    IDMIEOwner* m_pOwner;
};

} // namespace DM
