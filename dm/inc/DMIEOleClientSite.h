// The client site the web element gives its browser: through it the browser finds the
// element's doc-host UI handler. Everything else of a client site stays with the container.
//
// A member of its element: AddRef and Release only count (from 0) and never free anything.
#pragma once

#include <ole2.h>

namespace DM {

class IDMIEOwner;

class DMIEOleClientSite : public IOleClientSite
{
public:
    DMIEOleClientSite() : m_cRef(0), m_pOwner(nullptr) {}
    DMIEOleClientSite(const DMIEOleClientSite&) = delete;
    DMIEOleClientSite& operator=(const DMIEOleClientSite&) = delete;

    void SetOwner(IDMIEOwner* pOwner) { m_pOwner = pOwner; }

    // IID_IDocHostUIHandler gives the owner's doc-host handler.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)++m_cRef; }
    STDMETHODIMP_(ULONG) Release() override { return (ULONG)--m_cRef; }
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer**) override { return E_NOTIMPL; }
    STDMETHODIMP ShowObject() override { return E_NOTIMPL; }
    STDMETHODIMP OnShowWindow(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

protected:
    LONG m_cRef;
    IDMIEOwner* m_pOwner;
};

} // namespace DM
