// The container of one hosted ActiveX control, owned by its DUIActiveX element: one COM
// object whose faces are the OLE container, bind host, service provider and dispatch
// (DMAxContainer), the client, control and in-place sites and advise sink (DMActiveXSite), and
// the owner link (IAxHostDelegate) through which it reaches the element.
//
// Its reference count never frees it: the element deletes it with DestroySite. Besides the
// COM faces it carries out the element's management of the control: creation, activation,
// drawing, message forwarding and teardown.
#pragma once

#include "DMActiveXSite.h"
#include "DMAxContainer.h"

namespace DM {

class DUIActiveX;

// The owner link as the container carries it out: every operation reaches the owner element.
class DMAxHostDelegateImpl : public IAxHostDelegate
{
public:
    explicit DMAxHostDelegateImpl(DUIActiveX* pOwner) : m_pOwner(pOwner) {}

    HWND GetHostHwnd() override;
    int OnAxCreated(IUnknown* pControl) override;
    int InvalidateRect(const RECT* lpRect, BOOL bErase) override;
    int SetCapture(BOOL bCapture) override;
    // No device context is given to a windowless control: S_FALSE.
    HRESULT GetDC(const RECT* lpRect, DWORD dwFlags, HDC* phDC) override;
    HRESULT ReleaseDC(HDC hDC) override;

protected:
    ~DMAxHostDelegateImpl() {}

    DUIActiveX* m_pOwner;
};

class DMAxContainerImpl : public DMActiveXSite<DMAxContainer>, public DMAxHostDelegateImpl
{
public:
    explicit DMAxContainerImpl(DUIActiveX* pOwner);
    ~DMAxContainerImpl() override;

    // ---- IUnknown, shared by every face ----
    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // ---- management of the control ----
    // CoCreateInstance, then SetControl with the new object; false when creation failed.
    bool CreateControl(const CLSID* pClsid, DWORD dwClsCtx, bool bMultiThread);
    // Multi-thread: the object goes into the holder; otherwise it is kept with its IOleObject
    // and IOleInPlaceObject (each replacing what was kept, empty when missing).
    void SetControl(IUnknown* pControl, bool bMultiThread);
    // Client site, persistence and connection, in the order the misc status asks for.
    HRESULT ActivateAx(IStream* pStream);
    HRESULT InitPersistence(IStream* pStream);
    // The created hook, view object, advise sinks, then in-place activation.
    HRESULT ConnectControl();
    HRESULT DoVerb(LONG iVerb);
    // A new reference to the control, or null.
    IUnknown* GetControlUnknown();
    // To an in-place windowless control only; 0 otherwise.
    LRESULT ForwardWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The view into hdc over the stored rectangle (moved to the origin with bAtOrigin); S_FALSE
    // when clip and stored rectangle do not meet by a corner, or nothing is to be drawn.
    HRESULT DrawControl(HDC hdc, const RECT* lpClip, bool bAtOrigin);
    // Unhooks, deactivates, closes and releases the control; nothing without one. May run
    // before DestroySite.
    void ReleaseControl() override;

    LONG GetRefCount() const { return m_nRefCount; }

private:
    LONG m_nRefCount;
};

} // namespace DM
