// The drop-target dispatch driven directly, as OLE would drive it: a data object of the
// test's own, recording targets registered by handle, moves between controls, leaving and
// dropping, and a real host that registers the dispatcher for its window.
#include "DUIDropTargetDispatch.h"

#include <string>
#include <vector>

#include "DMHWnd.h"
#include "WindowTestApp.h"

using namespace wintest;

namespace {


// The dispatcher's IDropTarget methods are called by hand in the order OLE uses: enter, over, then
// leave or drop. RecordingTargets registered for controls write what reaches them to the fixture's
// shared log, and their effects show who answered. The data object and the targets are plain
// members or locals that count references from 1 and do not delete themselves, so a count of 2
// means that the dispatcher holds one. The last test uses a real window and lets OLE itself say
// whether a drop target is registered.
class TestDataObject : public IDataObject
{
public:
    LONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

// Writes "name:event" to a shared log and answers with its own effect.
class RecordingTarget : public IDropTarget
{
public:
    // The log is borrowed and has to outlive the target. Giving two targets different effects lets
    // a test tell which of them answered.
    RecordingTarget(const char* n, std::vector<std::string>* l, DWORD eff = DROPEFFECT_COPY)
        : name(n), log(l), effect(eff)
    {
    }
    LONG refs = 1;
    std::string name;
    std::vector<std::string>* log;
    DWORD effect;
    // Kept without a reference and used just for comparing addresses, so it does not disturb the
    // counts under test.
    IDataObject* lastData = nullptr;

    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // Counts without deleting, because the targets are locals of the tests.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP DragEnter(IDataObject* d, DWORD, POINTL pt, DWORD* pe) override
    {
        lastData = d;
        return Note("enter", pt, pe);
    }
    STDMETHODIMP DragOver(DWORD, POINTL pt, DWORD* pe) override { return Note("over", pt, pe); }
    // OLE passes neither a point nor an effect here, so the entry has no coordinates and Note is
    // not used.
    STDMETHODIMP DragLeave() override
    {
        log->push_back(name + ":leave");
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject* d, DWORD, POINTL pt, DWORD* pe) override
    {
        lastData = d;
        return Note("drop", pt, pe);
    }

private:
    HRESULT Note(const char* what, POINTL pt, DWORD* pe)
    {
        // The point is logged as received, so the log also shows whether the dispatcher changed
        // the coordinates on the way.
        log->push_back(name + ":" + what + "@" + std::to_string(pt.x) + "," + std::to_string(pt.y));
        *pe = effect;
        return S_OK;
    }
};

// Asks OLE, as the window goes, whether a drop target is still registered for it.
class RevokeProbeHost : public DMHWnd
{
public:
    // Starts with a value other than the expected DRAGDROP_E_NOTREGISTERED, so the test fails if
    // AfterDestroy is not reached.
    HRESULT revokeAfterDestroy = S_OK;
    void AfterDestroy() override
    {
        // If the host had left its registration in place, this call would succeed and answer S_OK.
        revokeAfterDestroy = ::RevokeDragDrop(m_hWnd);
        DMHWnd::AfterDestroy();
    }
};

class DropDispatch : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        RECT rc = {0, 0, 100, 50};
        // Two controls side by side fill the 100 by 50 root: x from 0 to 49 hits a, from 50 to 99
        // hits b.
        root = Build(L"<root><probe name=\"a\" pos=\"0,0,@50,@50\"/><probe name=\"b\" pos=\"50,0,@50,@50\"/></root>",
                     &rc);
        ASSERT_TRUE(root);
        // Targets are registered by handle, not by window pointer, so the handles are what the
        // tests keep.
        a = root->FindChildByName(L"a")->GetDUIWnd();
        b = root->FindChildByName(L"b")->GetDUIWnd();
    }
    void TearDown() override
    {
        Destroy(root);
        WindowApp::TearDown();
    }
    static POINTL P(LONG x, LONG y) { return POINTL{x, y}; }

    DMSmartPtrT<DUIWindow> root;
    DUIWND a = 0, b = 0;
    std::vector<std::string> log;
    TestDataObject data;
};

TEST_F(DropDispatch, RegistrationHoldsOneReferenceAndKeepsTheFirstTarget)
{
    RecordingTarget t1("t1", &log), t2("t2", &log);
    {
        DUIDropTargetDispatch d(root);
        EXPECT_TRUE(d.RegisterTarget(a, &t1));
        // A second target for the same control is refused and gets no reference, so t2 stays at 1.
        EXPECT_FALSE(d.RegisterTarget(a, &t2));
        EXPECT_EQ(2, t1.refs);
        EXPECT_EQ(1, t2.refs);
        DWORD eff = DROPEFFECT_MOVE;
        d.DragEnter(&data, 0, P(10, 10), &eff);
        EXPECT_EQ(std::vector<std::string>({"t1:enter@10,10"}), log);
        EXPECT_EQ(2, data.refs);   // kept while the drag lasts

        // Unregistered in the middle of a drag, while its control is still the one under the
        // cursor.
        EXPECT_TRUE(d.UnregisterTarget(a));
        EXPECT_FALSE(d.UnregisterTarget(a));
        EXPECT_EQ(1, t1.refs);
        // An unregistered target is told nothing more; the control now refuses.
        eff = DROPEFFECT_MOVE;
        d.DragOver(0, P(11, 10), &eff);
        // The leave reaches no target any more, but it still ends the drag and releases the data
        // object.
        d.DragLeave();
        EXPECT_EQ(1u, log.size());
        EXPECT_EQ((DWORD)DROPEFFECT_NONE, eff);
        EXPECT_EQ(1, data.refs);

        d.RegisterTarget(b, &t2);
        // This drag is left open on purpose: the end of the block destroys the dispatcher while it
        // holds both the data object and t2.
        d.DragEnter(&data, 0, P(60, 10), &eff);
        EXPECT_EQ(2, t2.refs);
        EXPECT_EQ(2, data.refs);
    }
    // The destructor lets go of a kept data object and every target.
    EXPECT_EQ(1, t2.refs);
    EXPECT_EQ(1, data.refs);

    DUIDropTargetDispatch d(root);
    IUnknown* unk = nullptr;
    EXPECT_EQ(S_OK, d.QueryInterface(IID_IUnknown, (void**)&unk));
    EXPECT_EQ(static_cast<IUnknown*>(&d), unk);
    IDropTarget* dt = nullptr;
    EXPECT_EQ(S_OK, d.QueryInterface(IID_IDropTarget, (void**)&dt));
    // Set to a known address beforehand to show that a refused QueryInterface leaves the out
    // pointer as it was.
    void* other = &log;
    EXPECT_EQ(E_NOINTERFACE, d.QueryInterface(IID_IDataObject, &other));
    EXPECT_EQ((void*)&log, other);
    // Two successful QueryInterface calls came before, yet AddRef answers 1: the dispatcher does
    // not count references, and its lifetime is that of the local variable.
    EXPECT_EQ(1u, d.AddRef());
    EXPECT_EQ(1u, d.Release());
}

TEST_F(DropDispatch, WithoutTargetsEveryDragIsRefused)
{
    DUIDropTargetDispatch d(root);
    struct Case
    {
        const char* what;
        POINTL pt;
    } cases[] = {{"control a", {10, 10}}, {"control b", {70, 10}}, {"outside the root", {500, 500}}};
    for (const Case& c : cases) {
        // The effect is both input and output. It is set anew before each call, as otherwise the
        // NONE of the call before would hide a dispatcher that writes nothing.
        DWORD eff = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        // A refusal is S_OK with the effect NONE, not an error code.
        EXPECT_EQ(S_OK, d.DragEnter(&data, MK_LBUTTON, c.pt, &eff)) << c.what;
        EXPECT_EQ((DWORD)DROPEFFECT_NONE, eff) << c.what;
        eff = DROPEFFECT_COPY;
        EXPECT_EQ(S_OK, d.DragOver(MK_LBUTTON, c.pt, &eff)) << c.what;
        EXPECT_EQ((DWORD)DROPEFFECT_NONE, eff) << c.what;
        eff = DROPEFFECT_COPY;
        EXPECT_EQ(S_OK, d.Drop(&data, 0, c.pt, &eff)) << c.what;
        EXPECT_EQ((DWORD)DROPEFFECT_NONE, eff) << c.what;
        EXPECT_EQ(0u, d.GetCurrent());
        // After the drop the dispatcher keeps nothing: no current control and no reference to the
        // data object.
        EXPECT_EQ(1, data.refs);
    }
}

TEST_F(DropDispatch, EventsFollowTheControlUnderTheCursor)
{
    DUIDropTargetDispatch d(root);
    RecordingTarget ta("a", &log, DROPEFFECT_COPY), tb("b", &log, DROPEFFECT_LINK);
    d.RegisterTarget(a, &ta);
    d.RegisterTarget(b, &tb);

    DWORD eff = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    d.DragEnter(&data, 0, P(10, 10), &eff);
    EXPECT_EQ((DWORD)DROPEFFECT_COPY, eff);
    // Still over a, so its target gets an over and no second enter.
    d.DragOver(0, P(20, 10), &eff);
    d.DragOver(0, P(60, 10), &eff);   // a to b: leave then enter with the kept data object
    EXPECT_EQ((DWORD)DROPEFFECT_LINK, eff);
    EXPECT_EQ(&data, tb.lastData);
    EXPECT_EQ(b, d.GetCurrent());

    // Outside the root: refused, and the control under the cursor is still b.
    eff = DROPEFFECT_COPY;
    // b is not told to leave here. The log below has a single b:leave before the next enter, and
    // that one comes from DragLeave.
    d.DragOver(0, P(300, 10), &eff);
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, eff);
    EXPECT_EQ(b, d.GetCurrent());

    d.DragLeave();
    EXPECT_EQ(0u, d.GetCurrent());
    EXPECT_EQ(1, data.refs);
    // A new drag over the same control enters it again; the drop goes to it with the data
    // object OLE hands to the drop.
    TestDataObject other;
    d.DragEnter(&data, 0, P(70, 5), &eff);
    // The cursor is still over b, so the drop goes straight to its target without another enter or
    // over.
    d.Drop(&other, 0, P(71, 5), &eff);
    EXPECT_EQ(&other, tb.lastData);
    EXPECT_EQ((DWORD)DROPEFFECT_LINK, eff);
    EXPECT_EQ(0u, d.GetCurrent());
    EXPECT_EQ(1, data.refs);
    // The object passed to Drop ends with the count it came with, and the one kept from the enter
    // has been released too.
    EXPECT_EQ(1, other.refs);

    EXPECT_EQ(std::vector<std::string>({"a:enter@10,10", "a:over@20,10", "a:leave", "b:enter@60,10", "b:leave",
                                        "b:enter@70,5", "b:drop@71,5"}),
              log);
}

TEST_F(DropDispatch, MovingFromAControlWithATargetToOneWithoutLeavesAndRefuses)
{
    DUIDropTargetDispatch d(root);
    RecordingTarget ta("a", &log);
    d.RegisterTarget(a, &ta);
    DWORD eff = DROPEFFECT_COPY;
    d.DragEnter(&data, 0, P(10, 10), &eff);
    eff = DROPEFFECT_COPY;
    // a gets its leave although b has no target to enter, and the effect drops from COPY to NONE.
    d.DragOver(0, P(60, 10), &eff);
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, eff);
    eff = DROPEFFECT_COPY;
    d.Drop(&data, 0, P(60, 10), &eff);   // b has no target
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, eff);
    // The drop on b adds nothing to the log and does not go back to a, the last target that was
    // entered.
    EXPECT_EQ(std::vector<std::string>({"a:enter@10,10", "a:leave"}), log);
}

TEST_F(DropDispatch, HostRegistersItsDispatcherForItsWindowUntilDestroyed)
{
    // x takes the right half of the 200 by 100 window, so client x 150 hits it and 50 does not.
    const char xml[] = "<dm initsize=\"200,100\"><root><probe name=\"x\" pos=\"100,0,@100,@100\"/></root></dm>";
    // The smart pointer keeps the host alive past DestroyWindow, so its recorded result can still
    // be read at the end.
    DMSmartPtrT<RevokeProbeHost> host(new RevokeProbeHost);
    HWND h = host->CreateFromBuffer(xml, sizeof(xml) - 1, L"drop", WS_POPUP, 0, 30, 40, 200, 100, nullptr, nullptr);
    ASSERT_TRUE(h);
    DUIWindow* x = host->FindChildByName(L"x");
    ASSERT_TRUE(x);
    // OLE allows one drop target per window. That this call fails with exactly this code shows the
    // host has already registered its own.
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, ::RegisterDragDrop(h, &host->GetDropTarget()));

    RecordingTarget tx("x", &log);
    EXPECT_EQ(DM_ECODE_OK, host->RegisterDropTarget(x->GetDUIWnd(), &tx));
    EXPECT_EQ(DM_ECODE_FAIL, host->RegisterDropTarget(x->GetDUIWnd(), &tx));
    // Screen points are hit-tested in the host's client coordinates and handed on unchanged.
    POINT inX = {150, 50}, beside = {50, 50};
    ::ClientToScreen(h, &inX);
    ::ClientToScreen(h, &beside);
    IDropTarget* d = &host->GetDropTarget();
    DWORD eff = DROPEFFECT_MOVE;
    d->DragEnter(&data, 0, P(beside.x, beside.y), &eff);
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, eff);
    // The effect comes in as the NONE from before, and the target's COPY replaces it.
    d->DragOver(0, P(inX.x, inX.y), &eff);
    EXPECT_EQ((DWORD)DROPEFFECT_COPY, eff);
    d->DragLeave();
    EXPECT_EQ(std::vector<std::string>({"x:enter@" + std::to_string(inX.x) + "," + std::to_string(inX.y), "x:leave"}),
              log);
    // Given back before tx goes out of scope: tx is declared after host and is destroyed first.
    EXPECT_EQ(DM_ECODE_OK, host->UnregisterDropTarget(x->GetDUIWnd()));
    EXPECT_EQ(DM_ECODE_FAIL, host->UnregisterDropTarget(x->GetDUIWnd()));

    ::DestroyWindow(h);
    // The host had already revoked its registration by the time AfterDestroy ran.
    EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, host->revokeAfterDestroy);
}

} // namespace
