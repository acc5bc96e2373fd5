// A class object of the tests' own, registered in-process for its lifetime (no registry
// writes): CoCreateInstance of its CLSID reaches make, which answers as CreateInstance does.
// Aggregation is refused.
#pragma once

#include <objbase.h>

#include <functional>

namespace webtest {

class TestClassObject : public IClassFactory
{
public:
    typedef std::function<HRESULT(REFIID riid, void** ppv)> Maker;

    TestClassObject(const CLSID& clsid, Maker make) : m_make(make)
    {
        if (FAILED(CoRegisterClassObject(clsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie)))
            m_cookie = 0;
    }
    ~TestClassObject()
    {
        if (m_cookie)
            CoRevokeClassObject(m_cookie);
    }
    TestClassObject(const TestClassObject&) = delete;
    TestClassObject& operator=(const TestClassObject&) = delete;
    bool Ok() const { return m_cookie != 0; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return m_make(riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    Maker m_make;
    DWORD m_cookie = 0;
};

} // namespace webtest
