// A small in-process ActiveX control of the tests' own, registered with
// CoRegisterClassObject (no registry writes). It can be windowed or windowless, with or
// without IPersistStreamInit and a view object, with chosen misc status bits, a refused
// creation or a failing DoVerb, a fixed extent, and a Close that asks to be activated in place
// again. It records every call it receives, and
// what the site answered to the calls it makes, in one log.
#pragma once

#include <ole2.h>
#include <ocidl.h>

#include <string>
#include <vector>

#include "TestClassObject.h"

namespace axtest {

extern const CLSID CLSID_AxTestControl;

// The result every forwarded window message answers.
const LRESULT kForwardedResult = 0x5A5A;
// What Draw fills the bounds with.
const COLORREF kDrawColor = RGB(255, 0, 0);

// An HRESULT as the log writes it: "0x" and lower-case hexadecimal digits.
std::string Hex(HRESULT hr);

struct AxTestConfig
{
    bool windowless = false;
    bool persistStreamInit = true;
    bool viewObject = true;
    DWORD miscStatus = 0;
    int failCreations = 0;        // CreateInstance refuses this many times first
    HRESULT doVerbResult = S_OK;  // a failure is answered before anything is done
    SIZEL fixedExtent = {0, 0};   // not zero: SetExtent is refused and GetExtent answers this
    bool activateInClose = false; // Close asks the site given first for in-place activation again
};

class AxTestControl : public IOleObject,
                      public IOleInPlaceObjectWindowless,
                      public IViewObject2,
                      public IPersistStreamInit,
                      public IRunnableObject
{
public:
    static AxTestConfig& Config();
    static std::vector<std::string>& Log();
    // The log joined by spaces, from the first entry that begins with from (all when null).
    static std::string LogFrom(const char* from = nullptr);
    static int Live();
    // The most recently made control, while it lives.
    static AxTestControl* Last();

    AxTestControl();
    virtual ~AxTestControl();

    // The control's own window (windowed mode, while in place) and the child inside it that
    // takes the keyboard focus.
    HWND Window() const { return m_hWnd; }
    HWND InnerWindow() const { return m_hInner; }
    IOleClientSite* ClientSite() const { return m_pClientSite; }
    ULONG RefCount() const { return m_cRef; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override;
    STDMETHODIMP GetClientSite(IOleClientSite** ppClientSite) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD dwSaveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                        LPCRECT lprcPosRect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override;
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    STDMETHODIMP GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    STDMETHODIMP Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    STDMETHODIMP Unadvise(DWORD dwConnection) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceObjectWindowless
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override;
    STDMETHODIMP GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }

    // IViewObject, IViewObject2
    STDMETHODIMP Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev,
                      HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds, BOOL(STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR),
                      ULONG_PTR dwContinue) override;
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override;
    STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL) override { return E_NOTIMPL; }

    // IPersist, IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* pClassID) override;
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(LPSTREAM) override;
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override;

    // IRunnableObject: records the running lock that in-place activation takes.
    STDMETHODIMP GetRunningClass(LPCLSID) override { return E_NOTIMPL; }
    STDMETHODIMP Run(LPBINDCTX) override { return S_OK; }
    BOOL STDMETHODCALLTYPE IsRunning() override { return TRUE; }
    STDMETHODIMP LockRunning(BOOL fLock, BOOL fLastUnlockCloses) override;
    STDMETHODIMP SetContainedObject(BOOL) override { return S_OK; }

private:
    ULONG m_cRef;
    IOleClientSite* m_pClientSite = nullptr;
    IAdviseSink* m_pOleSink = nullptr;
    IAdviseSink* m_pViewSink = nullptr;
    IOleInPlaceSite* m_pInPlaceSite = nullptr;
    IOleInPlaceSiteWindowless* m_pWindowlessSite = nullptr;
    IOleInPlaceSiteEx* m_pClosingSite = nullptr;   // activateInClose: kept from the first site
    HWND m_hWnd = nullptr;
    HWND m_hInner = nullptr;
    SIZEL m_extent = {0, 0};
};

// Registers the test control's class object for its lifetime.
class AxTestRegistration
{
public:
    AxTestRegistration();
    bool Ok() const { return m_classObject.Ok(); }

private:
    webtest::TestClassObject m_classObject;
};

} // namespace axtest
