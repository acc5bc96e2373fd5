// The container's COM faces: one identity and one count that never frees it, the services it
// offers, what every site method answers, ShowObject's conditions, invalidation, focus and
// capture on the control's behalf, and the bind host over the URL moniker library.
#include <exdisp.h>
#include <mshtmhst.h>
#include <olectl.h>

#include "AxTestHost.h"

using namespace axtest;

namespace {

// A moniker that records what BindToStorage is given.
class FakeMoniker : public IMoniker
{
public:
    // Holds a counted reference, so a test can still compare the pointer after the call that
    // passed it has returned and released its own.
    IBindCtx* bindCtx = nullptr;
    // Starts as true, so false proves that BindToStorage ran and was given no moniker to the left.
    bool leftGiven = true;
    IID riid = GUID_NULL;
    HRESULT answer = MK_E_NOOBJECT;
    ~FakeMoniker()
    {
        if (bindCtx)
            bindCtx->Release();
    }
    // Hands out the pointer without counting, in line with the fixed counts below. IMoniker is the
    // only base, so the same address serves for both interfaces.
    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override
    {
        *ppv = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMoniker) ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // The object lives on a test's stack, so the counts are constants and Release never deletes.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
    STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP BindToObject(IBindCtx*, IMoniker*, REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID iid, void** ppv) override
    {
        // The new context is counted before the old one is released, so being given the same
        // context twice is harmless.
        if (pbc)
            pbc->AddRef();
        if (bindCtx)
            bindCtx->Release();
        bindCtx = pbc;
        leftGiven = pmkToLeft != nullptr;
        riid = iid;
        *ppv = nullptr;
        return answer;
    }
    STDMETHODIMP Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP ComposeWith(IMoniker*, BOOL, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP Enum(BOOL, IEnumMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP IsEqual(IMoniker*) override { return S_FALSE; }
    STDMETHODIMP Hash(DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return S_FALSE; }
    STDMETHODIMP GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
    STDMETHODIMP Inverse(IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP CommonPrefixWith(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP RelativePathTo(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP IsSystemMoniker(DWORD*) override { return E_NOTIMPL; }
};

// A bind-status callback that does nothing.
class FakeCallback : public IBindStatusCallback
{
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override
    {
        *ppv = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IBindStatusCallback) ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // Constant counts again: the callback belongs to the test's stack frame, whoever registers or
    // releases it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnStartBinding(DWORD, IBinding*) override { return S_OK; }
    STDMETHODIMP GetPriority(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
    STDMETHODIMP OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
    STDMETHODIMP OnStopBinding(HRESULT, LPCWSTR) override { return S_OK; }
    STDMETHODIMP GetBindInfo(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
    STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }
};

// A recognisable value that is never dereferenced. It lets a test tell an out pointer that was set
// to null from one that was not written at all.
void* const kUntouched = reinterpret_cast<void*>(0x1234);

// Gives each test one of two containers: Bare for answers that need neither host nor control,
// Built for an element placed in a container with the test control inside.
class AxContainerTest : public AxHostTest
{
protected:
    void TearDown() override
    {
        // Both elements must go before the base class runs, because its TearDown expects a live
        // control count of zero.
        Destroy(root);
        bare.Release();
        AxHostTest::TearDown();
    }
    // A standalone element: its container without a host or control.
    DMAxContainerImpl* Bare()
    {
        // The container comes from the element, so the returned pointer is good only while bare
        // holds that element; a second call replaces it.
        bare = new DUIActiveX;
        return bare->GetAxContainer();
    }
    // An element in the recording container with a window; rc places it.
    DMAxContainerImpl* Built(const RECT* rc, IDMContainer* container)
    {
        // Building from XML with the clsid creates the control at once, so the test control's
        // configuration has to be set before this call. A null result means that no ActiveX
        // element came out, which is why callers assert on it first.
        root = Build(std::wstring(L"<activex clsid=\"") + kTestClsidText + L"\"/>", rc, L"activex", container);
        DUIActiveX* ax = dynamic_cast<DUIActiveX*>(root.get());
        return ax ? ax->GetAxContainer() : nullptr;
    }
    static IOleInPlaceSiteWindowless* InPlace(DMAxContainerImpl* c) { return c; }
    static IOleClientSite* Site(DMAxContainerImpl* c) { return static_cast<IDMAxSite*>(c); }

    DMSmartPtrT<DUIActiveX> bare;
    DMSmartPtrT<DUIWindow> root;
    // A member, so it is destroyed after TearDown has destroyed the elements that use its window.
    HwndRecordingContainer windowHost;
};

} // namespace

// Checks the COM rules that a multiply inherited object can easily break: each interface at its
// own address, one IUnknown behind all of them and one shared count.
TEST_F(AxContainerTest, FacesShareOneIdentityAndOneCountThatNeverFrees)
{
    DMAxContainerImpl* c = Bare();
    // The IDispatch base is the one expected to supply the identity; every other face is compared
    // with it.
    IUnknown* identity = static_cast<IDispatch*>(c);
    struct Face
    {
        const char* name;
        const IID* iid;
        IUnknown* face;
    };
    // The expected pointers come from casts, which adjust the address for each base, so a
    // QueryInterface that returned the wrong base would show up as a different value.
    const Face faces[] = {
        {"IUnknown", &IID_IUnknown, identity},
        {"IDispatch", &IID_IDispatch, identity},
        {"IOleContainer", &IID_IOleContainer, static_cast<IOleContainer*>(c)},
        {"IParseDisplayName", &IID_IParseDisplayName, static_cast<IOleContainer*>(c)},
        {"IBindHost", &IID_IBindHost, static_cast<IBindHost*>(c)},
        {"IServiceProvider", &IID_IServiceProvider, static_cast<IServiceProvider*>(c)},
        {"IOleClientSite", &IID_IOleClientSite, Site(c)},
        {"IOleControlSite", &IID_IOleControlSite, static_cast<IOleControlSite*>(c)},
        {"IOleInPlaceSite", &IID_IOleInPlaceSite, InPlace(c)},
        {"IOleInPlaceSiteEx", &IID_IOleInPlaceSiteEx, InPlace(c)},
        {"IOleInPlaceSiteWindowless", &IID_IOleInPlaceSiteWindowless, InPlace(c)},
        {"IAdviseSink", &IID_IAdviseSink, static_cast<IAdviseSink*>(c)},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        // The count is compared with its value before the query rather than with a fixed number,
        // so each face must leave it as it found it.
        LONG before = c->GetRefCount();
        void* pv = nullptr;
        ASSERT_EQ(S_OK, identity->QueryInterface(*f.iid, &pv));
        EXPECT_EQ((void*)f.face, pv);
        EXPECT_EQ(before + 1, c->GetRefCount());
        // Every face answers the same identity.
        IUnknown* unk = nullptr;
        // Asked through the face itself, not through the identity, so each base's own route to
        // QueryInterface is exercised.
        ASSERT_EQ(S_OK, f.face->QueryInterface(IID_IUnknown, (void**)&unk));
        EXPECT_EQ(identity, unk);
        unk->Release();
        static_cast<IUnknown*>(pv)->Release();
        EXPECT_EQ(before, c->GetRefCount());
    }
    for (const IID* iid : {&IID_IOleWindow, &IID_IDocHostUIHandler, &IID_IOleObject, &IID_IOleInPlaceFrame}) {
        // Starting from the marker shows that a refused query also sets the pointer to null, as
        // COM demands.
        void* pv = kUntouched;
        EXPECT_EQ(E_NOINTERFACE, Site(c)->QueryInterface(*iid, &pv));
        EXPECT_EQ(nullptr, pv);
    }

    // Down to zero and below: the container lives on until its element goes.
    EXPECT_EQ(0u, identity->Release());
    // The count is 0 here, yet the query succeeds and raises it to 1. The Release through a
    // different face brings it back to 0, which shows again that the count is shared.
    void* pv = nullptr;
    EXPECT_EQ(S_OK, identity->QueryInterface(IID_IOleClientSite, &pv));
    EXPECT_EQ(0u, static_cast<IAdviseSink*>(c)->Release());
    EXPECT_EQ(0, c->GetRefCount());
}

TEST_F(AxContainerTest, ServicesAreTheContainerItself)
{
    DMAxContainerImpl* c = Bare();
    IServiceProvider* sp = c;
    // Three service ids lead to the same object; the interface asked for then decides which face
    // comes back.
    for (const GUID* service : {&IID_IBindHost, &IID_IWebBrowserApp, &SID_DMAxHostExtra}) {
        void* pv = nullptr;
        EXPECT_EQ(S_OK, sp->QueryService(*service, IID_IOleClientSite, &pv));
        EXPECT_EQ((void*)Site(c), pv);
        // Gives back the reference that the successful QueryService added.
        Site(c)->Release();
        pv = kUntouched;
        // A known service with an interface the container lacks fails like a query: E_NOINTERFACE
        // and a null pointer.
        EXPECT_EQ(E_NOINTERFACE, sp->QueryService(*service, IID_IDocHostUIHandler, &pv));
        EXPECT_EQ(nullptr, pv);
    }
    void* pv = kUntouched;
    // An unknown service id fails earlier, with E_FAIL and the out pointer left alone. The last
    // call asks for IID_IUnknown, which the container does have, so the id must have been judged
    // first.
    EXPECT_EQ(E_FAIL, sp->QueryService(IID_IOleClientSite, IID_IOleClientSite, &pv));
    EXPECT_EQ(kUntouched, pv);
    EXPECT_EQ(E_FAIL, sp->QueryService(IID_IOleObject, IID_IUnknown, &pv));
}

// Pins the fixed answers of a container without host or control, so that a changed return code is
// noticed by name.
TEST_F(AxContainerTest, SiteMethodsAnswerAsTheyShould)
{
    DMAxContainerImpl* c = Bare();
    IOleClientSite* site = Site(c);
    IOleControlSite* control = c;
    IOleInPlaceSiteWindowless* inPlace = c;
    IOleContainer* container = c;
    IBindHost* bind = c;
    IDispatch* disp = c;
    RECT rc = {0, 0, 1, 1};
    MSG msg = {};
    POINTL ptl = {};
    POINTF ptf = {};
    IMoniker* mk = nullptr;
    IDispatch* extended = nullptr;
    IEnumUnknown* en = nullptr;
    ITypeInfo* ti = nullptr;
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(L"x");
    DISPPARAMS params = {};
    HDC hdc = nullptr;
    struct Case
    {
        const char* what;
        HRESULT got;
        HRESULT expected;
    };
    // The calls run while the array is being filled, in the order listed, and on one container; an
    // entry that changes state would be seen by those after it.
    const Case cases[] = {
        {"SaveObject", site->SaveObject(), E_NOTIMPL},
        {"GetMoniker", site->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, &mk), E_NOTIMPL},
        {"GetContainer(null)", site->GetContainer(nullptr), E_POINTER},
        {"OnShowWindow", site->OnShowWindow(TRUE), S_OK},
        {"RequestNewObjectLayout", site->RequestNewObjectLayout(), E_NOTIMPL},
        {"OnControlInfoChanged", control->OnControlInfoChanged(), S_OK},
        {"LockInPlaceActive", control->LockInPlaceActive(TRUE), E_NOTIMPL},
        {"GetExtendedControl", control->GetExtendedControl(&extended), E_NOTIMPL},
        {"TransformCoords", control->TransformCoords(&ptl, &ptf, XFORMCOORDS_SIZE), E_NOTIMPL},
        {"TranslateAccelerator", control->TranslateAccelerator(&msg, 0), E_NOTIMPL},
        {"OnFocus", control->OnFocus(TRUE), S_OK},
        {"ShowPropertyFrame", control->ShowPropertyFrame(), E_NOTIMPL},
        {"ContextSensitiveHelp", inPlace->ContextSensitiveHelp(TRUE), E_NOTIMPL},
        {"CanInPlaceActivate", inPlace->CanInPlaceActivate(), S_OK},
        {"OnInPlaceActivate", inPlace->OnInPlaceActivate(), S_OK},
        {"OnUIActivate", inPlace->OnUIActivate(), S_OK},
        {"Scroll", inPlace->Scroll(SIZE{1, 1}), E_NOTIMPL},
        {"OnUIDeactivate", inPlace->OnUIDeactivate(FALSE), S_OK},
        {"OnInPlaceDeactivate", inPlace->OnInPlaceDeactivate(), S_OK},
        {"DiscardUndoState", inPlace->DiscardUndoState(), E_NOTIMPL},
        {"DeactivateAndUndo", inPlace->DeactivateAndUndo(), E_NOTIMPL},
        {"OnPosRectChange(null)", inPlace->OnPosRectChange(nullptr), S_OK},
        {"OnInPlaceDeactivateEx", inPlace->OnInPlaceDeactivateEx(TRUE), S_OK},
        {"RequestUIActivate", inPlace->RequestUIActivate(), S_OK},
        {"CanWindowlessActivate", inPlace->CanWindowlessActivate(), S_OK},
        {"GetCapture", inPlace->GetCapture(), S_FALSE},
        {"GetFocus", inPlace->GetFocus(), S_FALSE},
        {"GetDC", inPlace->GetDC(&rc, OLEDC_NODRAW, &hdc), S_FALSE},
        {"ReleaseDC", inPlace->ReleaseDC(nullptr), S_FALSE},
        {"ScrollRect", inPlace->ScrollRect(1, 1, &rc, &rc), E_NOTIMPL},
        {"AdjustRect", inPlace->AdjustRect(&rc), E_NOTIMPL},
        {"ParseDisplayName", container->ParseDisplayName(nullptr, name, nullptr, &mk), E_NOTIMPL},
        {"EnumObjects", container->EnumObjects(OLECONTF_EMBEDDINGS, &en), E_NOTIMPL},
        {"LockContainer", container->LockContainer(TRUE), E_NOTIMPL},
        {"MonikerBindToObject", bind->MonikerBindToObject(nullptr, nullptr, nullptr, IID_IUnknown, nullptr), E_NOTIMPL},
        {"GetTypeInfo", disp->GetTypeInfo(0, 0, &ti), E_NOTIMPL},
        {"GetIDsOfNames", disp->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), E_NOTIMPL},
        {"Invoke", disp->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, nullptr, nullptr,
                                nullptr),
         E_NOTIMPL},
    };
    // Compared with EXPECT after all calls are done, so one wrong answer does not hide the others.
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, k.got) << k.what;
    EXPECT_EQ(nullptr, hdc);
    // Starts at 7 so that the 0 below must have been written by the call.
    UINT count = 7;
    EXPECT_EQ(S_OK, disp->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);

    IOleContainer* got = nullptr;
    EXPECT_EQ(S_OK, site->GetContainer(&got));
    EXPECT_EQ(container, got);
    got->Release();
    // Without a control the extent cannot be synchronised.
    RECT pos = {1, 2, 3, 4};
    // A null rectangle was accepted with S_OK in the table above, while a real one needs a control
    // to pass it on to. The failure must also leave the stored rectangle empty.
    EXPECT_EQ(E_UNEXPECTED, inPlace->OnPosRectChange(&pos));
    EXPECT_EQ(Str(0, 0, 0, 0), Str(c->GetStoredRect()));
}

TEST_F(AxContainerTest, WindowContextAndDefaultMessagesUseTheHostWindow)
{
    RECT rc = {10, 20, 130, 100};
    DMAxContainerImpl* c = Built(&rc, &windowHost);
    ASSERT_TRUE(c);
    IOleInPlaceSiteWindowless* inPlace = c;
    HWND h = nullptr;
    EXPECT_EQ(S_OK, inPlace->GetWindow(&h));
    EXPECT_EQ(windowHost.hwnd, h);

    // Markers again: both pointers must come back as null, which tells the control that there is
    // no frame or document window to negotiate with.
    IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(kUntouched);
    IOleInPlaceUIWindow* doc = reinterpret_cast<IOleInPlaceUIWindow*>(kUntouched);
    RECT pos = {}, clip = {};
    OLEINPLACEFRAMEINFO info;
    // Filling the structure with 0xCC makes each field non-zero, so the zero and null fields
    // checked below must have been written. The odd cb of 7 shows that the caller's size is
    // neither checked nor changed.
    memset(&info, 0xCC, sizeof(info));
    info.cb = 7;
    EXPECT_EQ(S_OK, inPlace->GetWindowContext(&frame, &doc, &pos, &clip, &info));
    EXPECT_EQ(nullptr, frame);
    EXPECT_EQ(nullptr, doc);
    EXPECT_EQ(Str(rc), Str(pos));
    EXPECT_EQ(Str(rc), Str(clip));
    EXPECT_EQ(7u, info.cb);
    EXPECT_FALSE(info.fMDIApp);
    EXPECT_EQ(windowHost.hwnd, info.hwndFrame);
    EXPECT_EQ(nullptr, info.haccel);
    EXPECT_EQ(0u, info.cAccelEntries);
    // Each out parameter is optional.
    EXPECT_EQ(S_OK, inPlace->GetWindowContext(nullptr, nullptr, nullptr, nullptr, nullptr));

    // No text length is -1, so the 6 proves that the result was stored; the call after it shows
    // that the result pointer may be null.
    LRESULT lr = -1;
    EXPECT_EQ(S_OK, inPlace->OnDefWindowMessage(WM_GETTEXTLENGTH, 0, 0, &lr));
    EXPECT_EQ(6, lr);   // "axhost"
    EXPECT_EQ(S_OK, inPlace->OnDefWindowMessage(WM_GETTEXTLENGTH, 0, 0, nullptr));
}

TEST_F(AxContainerTest, ShowObjectNeedsAWindowARectangleAndInPlaceActivation)
{
    // Set before Built, because the control is created and asked for its status while the element
    // is being built.
    AxTestControl::Config().miscStatus = OLEMISC_INVISIBLEATRUNTIME;   // connected, not in place
    AxTestControl::Config().windowless = true;
    DMAxContainerImpl* c = Built(nullptr, &windowHost);
    ASSERT_TRUE(c);
    IOleClientSite* site = Site(c);
    ASSERT_FALSE(c->IsInPlaceActive());
    // Turns the flag off first, so that it can be seen whether ShowObject turns it on.
    site->OnShowWindow(FALSE);
    EXPECT_FALSE(c->IsVisibleFlag());
    // Not placed yet: the stored rectangle is empty.
    EXPECT_EQ(E_FAIL, site->ShowObject());
    EXPECT_FALSE(c->IsVisibleFlag());

    RECT rc = {10, 20, 130, 100};
    root->Move(&rc);
    EXPECT_EQ(Str(rc), Str(c->GetStoredRect()));
    // Drops the repaints that the move itself may have caused.
    windowHost.invalidations.clear();
    // Now there is a window and a rectangle, so the flag goes on, but the call still fails without
    // a repaint because the control is not in place. The flag is therefore set before that last
    // condition is tested.
    EXPECT_EQ(E_FAIL, site->ShowObject());
    EXPECT_TRUE(c->IsVisibleFlag());
    EXPECT_TRUE(windowHost.invalidations.empty());

    // In place (as a windowless activation makes it), the control's area is repainted.
    BOOL noRedraw = TRUE;
    EXPECT_EQ(S_OK, InPlace(c)->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS));
    // The site writes FALSE over the TRUE passed in, which asks the control to redraw itself after
    // activation.
    EXPECT_FALSE(noRedraw);
    EXPECT_TRUE(c->IsInPlaceActive());
    EXPECT_EQ(S_OK, site->ShowObject());
    ASSERT_EQ(1u, windowHost.invalidations.size());
    EXPECT_EQ(Str(rc), Str(windowHost.invalidations[0].rc));
    EXPECT_EQ(root->GetDUIWnd(), windowHost.invalidations[0].hWnd);

    // A windowed activation leaves it not in place until DoVerb succeeds.
    EXPECT_EQ(S_FALSE, InPlace(c)->OnInPlaceActivateEx(nullptr, 0));
    EXPECT_FALSE(c->IsInPlaceActive());
    // One lock for each of the two OnInPlaceActivateEx calls. The text runs to the end of the log,
    // so it also shows that the control received no other recorded call after the first lock.
    EXPECT_EQ("LockRunning(1,0) LockRunning(1,0)", AxTestControl::LogFrom("LockRunning"));
}

TEST_F(AxContainerTest, ShowObjectWithoutAHostWindowFails)
{
    RECT rc = {10, 20, 130, 100};
    // No container is given, so the element has a place but no window around it.
    DMAxContainerImpl* c = Built(&rc, nullptr);
    ASSERT_TRUE(c);
    EXPECT_EQ(Str(rc), Str(c->GetStoredRect()));
    Site(c)->OnShowWindow(FALSE);
    EXPECT_EQ(E_FAIL, Site(c)->ShowObject());
    // Unlike the case that is merely not in place, a missing window must fail before the flag is
    // touched.
    EXPECT_FALSE(c->IsVisibleFlag());
}

TEST_F(AxContainerTest, RepaintFocusAndCaptureOnTheControlsBehalf)
{
    RECT rc = {10, 20, 130, 100};
    DMAxContainerImpl* c = Built(&rc, &windowHost);
    ASSERT_TRUE(c);
    IOleInPlaceSiteWindowless* s = c;
    DUIWND self = root->GetDUIWnd();
    // Building and placing may already have caused repaints; the counts below start from zero.
    windowHost.invalidations.clear();

    // Focus: mirrored, one repaint per change; the DUI focus stays where it is.
    EXPECT_EQ(S_OK, s->SetFocus(TRUE));
    // The repeated call changes nothing, so the count stays at 1 until the focus is given up,
    // which makes it 2.
    EXPECT_EQ(S_OK, s->SetFocus(TRUE));
    EXPECT_EQ(S_OK, s->GetFocus());
    EXPECT_EQ(1u, windowHost.invalidations.size());
    EXPECT_EQ(S_OK, s->SetFocus(FALSE));
    EXPECT_EQ(S_FALSE, s->GetFocus());
    EXPECT_EQ(2u, windowHost.invalidations.size());
    // Only the container's own record of the focus changed; the host was never asked to move it.
    EXPECT_TRUE(windowHost.setFocusCalls.empty());

    // Any region repaints the whole control; a rectangle only itself.
    HRGN rgn = ::CreateRectRgn(0, 0, 1, 1);
    // The region {0,0,1,1} lies wholly outside the control at {10,20,130,100}, yet the whole
    // control is repainted, just as for a null region.
    EXPECT_EQ(S_OK, s->InvalidateRgn(rgn, FALSE));
    EXPECT_EQ(S_OK, s->InvalidateRgn(nullptr, TRUE));
    ::DeleteObject(rgn);
    RECT part = {12, 22, 20, 30};
    EXPECT_EQ(S_OK, s->InvalidateRect(&part, FALSE));
    // Two from the focus changes, two from the regions and one from the rectangle. ASSERT is
    // needed because the next lines index into the list.
    ASSERT_EQ(5u, windowHost.invalidations.size());
    EXPECT_EQ(Str(rc), Str(windowHost.invalidations[2].rc));
    EXPECT_EQ(Str(rc), Str(windowHost.invalidations[3].rc));
    EXPECT_EQ(Str(part), Str(windowHost.invalidations[4].rc));
    for (const RecordingContainer::Invalidation& i : windowHost.invalidations)
        EXPECT_EQ(self, i.hWnd);

    // Capture: handed to the element once per change.
    EXPECT_EQ(S_OK, s->SetCapture(TRUE));
    // Asking again while the capture is held, or releasing it twice, must succeed without reaching
    // the host again: the release counter below stays at 1.
    EXPECT_EQ(S_OK, s->SetCapture(TRUE));
    EXPECT_EQ(self, windowHost.capture);
    EXPECT_EQ(S_OK, s->GetCapture());
    EXPECT_EQ(S_OK, s->SetCapture(FALSE));
    EXPECT_EQ(S_OK, s->SetCapture(FALSE));
    EXPECT_EQ(0u, windowHost.capture);
    EXPECT_EQ(1, windowHost.releaseCaptureCalls);
    EXPECT_EQ(S_FALSE, s->GetCapture());
}

TEST_F(AxContainerTest, SamePositionIsNotGivenAgain)
{
    RECT rc = {10, 20, 130, 100};
    DMAxContainerImpl* c = Built(&rc, &windowHost);
    ASSERT_TRUE(c);
    // Removes what building and activating recorded, so only the position changes below are left.
    AxTestControl::Log().clear();
    // This is the rectangle the element already has, so the control must not hear of it at all.
    EXPECT_EQ(S_OK, InPlace(c)->OnPosRectChange(&rc));
    EXPECT_EQ("", AxTestControl::LogFrom());
    RECT other = {0, 0, 50, 40};
    EXPECT_EQ(S_OK, InPlace(c)->OnPosRectChange(&other));
    // Cuts the log at the first SetExtent entry, so the extent's converted values do not matter
    // here. The missing "clip" suffix shows that position and clip rectangle were equal.
    EXPECT_EQ("SetObjectRects(0,0,50,40)", Before(AxTestControl::LogFrom(), "SetExtent"));
}

TEST_F(AxContainerTest, BindHostUsesTheUrlMonikerLibrary)
{
    DMAxContainerImpl* c = Bare();
    IBindHost* bind = c;
    IMoniker* mk = nullptr;
    ASSERT_EQ(S_OK, bind->CreateMoniker(const_cast<LPOLESTR>(L"http://example.invalid/a.htm"), nullptr, &mk, 0));
    ASSERT_TRUE(mk);
    // GetModuleHandle does not load anything, so a handle here means that the library is already
    // in the process.
    EXPECT_TRUE(::GetModuleHandleA("urlmon.dll"));
    DWORD sys = 0;
    // The system moniker type shows that a genuine URL moniker was made, and the display name
    // below that it kept the address unchanged.
    EXPECT_EQ(S_OK, mk->IsSystemMoniker(&sys));
    EXPECT_EQ((DWORD)MKSYS_URLMONIKER, sys);
    IBindCtx* ctx = nullptr;
    ASSERT_EQ(S_OK, ::CreateBindCtx(0, &ctx));
    LPOLESTR display = nullptr;
    ASSERT_EQ(S_OK, mk->GetDisplayName(ctx, nullptr, &display));
    EXPECT_STREQ(L"http://example.invalid/a.htm", display);
    ::CoTaskMemFree(display);
    mk->Release();

    // Binding: a new bind context when none is given, the given one otherwise; the callback
    // is registered in it; the moniker's answer is the answer.
    FakeMoniker fake;
    void* pv = kUntouched;
    // The fake's own failure code must come back as it is. Its recorded arguments show a context
    // created by the container, no left moniker and the requested interface.
    EXPECT_EQ(MK_E_NOOBJECT, bind->MonikerBindToStorage(&fake, nullptr, nullptr, IID_IStream, &pv));
    EXPECT_TRUE(fake.bindCtx);
    EXPECT_NE(ctx, fake.bindCtx);
    EXPECT_FALSE(fake.leftGiven);
    EXPECT_TRUE(IsEqualIID(IID_IStream, fake.riid));
    FakeCallback callback;
    // A success code other than S_OK, so an implementation that flattened every success to S_OK
    // would be caught.
    fake.answer = S_ASYNCHRONOUS;
    EXPECT_EQ(S_ASYNCHRONOUS, bind->MonikerBindToStorage(&fake, ctx, &callback, IID_IUnknown, &pv));
    EXPECT_EQ(ctx, fake.bindCtx);
    IUnknown* holder = nullptr;
    // This is the key under which the URL moniker library stores a registered callback in a bind
    // context, so finding an object there proves the registration.
    EXPECT_EQ(S_OK, ctx->GetObjectParam(const_cast<LPOLESTR>(L"_BSCB_Holder_"), &holder));
    if (holder)
        holder->Release();
    // A missing moniker is refused as a bad argument, even with a valid context.
    EXPECT_EQ(E_INVALIDARG, bind->MonikerBindToStorage(nullptr, ctx, nullptr, IID_IStream, &pv));
    ctx->Release();
}

TEST_F(AxContainerTest, PersistenceLoadsAStreamOrStartsNew)
{
    RECT rc = {10, 20, 130, 100};
    DMAxContainerImpl* c = Built(&rc, &windowHost);
    ASSERT_TRUE(c);
    IStream* stream = nullptr;
    // An empty stream in memory is enough because the test control's Load never reads it. TRUE
    // makes the stream free its memory on the last Release.
    ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    AxTestControl::Log().clear();
    // A stream leads to Load and a null pointer to InitNew, each exactly once, as the joined log
    // shows.
    EXPECT_EQ(S_OK, c->InitPersistence(stream));
    EXPECT_EQ(S_OK, c->InitPersistence(nullptr));
    EXPECT_EQ("Load InitNew", AxTestControl::LogFrom());
    // Without IPersistStreamInit, and without IPersistStream on its IOleObject either.
    AxTestControl::Config().persistStreamInit = false;
    EXPECT_EQ(E_POINTER, c->InitPersistence(stream));
    EXPECT_EQ(E_POINTER, c->InitPersistence(nullptr));
    stream->Release();
}
