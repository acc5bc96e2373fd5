// The base of the web element's embedded COM objects: one plain reference count that never
// frees anything (the object lives exactly as long as its element), and IUnknown and the
// object's own interface I answered with the object itself.
#pragma once

#include <objbase.h>

namespace DM {

template <class I>
class DMIEComBaseT : public I
{
public:
    explicit DMIEComBaseT(LONG cRef) : m_cRef(cRef) {}
    DMIEComBaseT(const DMIEComBaseT&) = delete;
    DMIEComBaseT& operator=(const DMIEComBaseT&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(I))) {
            *ppvObject = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)++m_cRef; }
    STDMETHODIMP_(ULONG) Release() override { return (ULONG)--m_cRef; }

protected:
    LONG m_cRef;
};

} // namespace DM
