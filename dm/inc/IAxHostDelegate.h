// The link from a hosted control's container to the element that owns it: the host window,
// the created-control hook, repaint and capture on the control's behalf, and the device
// contexts a windowless control may ask for (none are given).
#pragma once

#include <unknwn.h>

#include "DMDef.h"

namespace DM {

class IAxHostDelegate
{
public:
    virtual HWND GetHostHwnd() = 0;
    // The control object exists and the container is its client site.
    virtual int OnAxCreated(IUnknown* pControl) = 0;
    // Host-client coordinates; erase is not used.
    virtual int InvalidateRect(const RECT* lpRect, BOOL bErase) = 0;
    // TRUE takes the element's DUI capture, FALSE releases it.
    virtual int SetCapture(BOOL bCapture) = 0;
    virtual HRESULT GetDC(const RECT* lpRect, DWORD dwFlags, HDC* phDC) = 0;
    virtual HRESULT ReleaseDC(HDC hDC) = 0;

protected:
    ~IAxHostDelegate() {}
};

} // namespace DM
