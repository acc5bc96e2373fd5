// The window tests' application: the control and layout classes registered as the built-in
// plug-in registers them, a window-handle pool of the test's own, a resource pack held in
// memory, and a container that records what controls ask of their host. Styles and fonts come
// from the engine data's pools.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DMApp.h"
#include "DMHWnd.h"
#include "DMLayoutImpl.h"
#include "DMSmartPtrT.h"
#include "DMStyleImpl.h"
#include "DUIWindow.h"
#include "DUIWndPool.h"
#include "IDMContainer.h"
#include "IDMReg.h"
#include "TestText.h"
#include "foundation/FoundationTestUtil.h"

namespace wintest {

using namespace DM;

inline std::string RectOf(DUIWindow* w)
{
    return w ? Str(w->GetWindowRectRef()) : std::string("(null)");
}

// A press and release at a point of the host window hWnd's client area, posted as the mouse
// sends them.
inline void PostClickAt(HWND hWnd, POINT pt)
{
    LPARAM lp = MAKELPARAM(pt.x, pt.y);
    ::PostMessageW(hWnd, WM_MOUSEMOVE, 0, lp);
    ::PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    ::PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
}

// The same at the middle of the control of root named name.
inline void PostClick(HWND hWnd, DUIWindow* root, const wchar_t* name)
{
    DUIWindow* w = root ? root->FindChildByName(name) : nullptr;
    ASSERT_TRUE(w) << Utf8(name);
    const RECT& rc = w->GetWindowRectRef();
    PostClickAt(hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

// Dispatches every message queued for this thread.
inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Shows the host's window topmost at (x, y) without activating it, then dispatches this
// thread's messages until its engine has rendered everything asked of it (two seconds at most).
inline void ShowRendered(DMHWnd* host, int x, int y)
{
    ::SetWindowPos(host->m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    for (int i = 0; i < 200 && (host->GetDraw()->IsPending() || !host->GetCachedCanvas()); ++i) {
        PumpMessages();
        ::Sleep(10);
    }
}

using testutil::MemRes;

// A host that records focus, capture, events and repaint requests.
class RecordingContainer : public IDMContainer
{
public:
    struct Invalidation
    {
        RECT rc;
        DUIWND hWnd;
    };
    std::vector<Invalidation> invalidations;
    std::vector<DMEventArgs*> events;   // valid only while the event is fired
    std::vector<int> eventIds;
    DUIWND focus = 0;
    DUIWND capture = 0;
    int releaseCaptureCalls = 0;
    std::vector<DUIWND> setFocusCalls;
    std::wstring transId;

    // Repaint requests on behalf of one control.
    int InvalidationsOf(DUIWND h) const
    {
        int n = 0;
        for (const Invalidation& i : invalidations)
            n += i.hWnd == h;
        return n;
    }

    LRESULT DispatchHostMessage(UINT, WPARAM, LPARAM) override { return 0; }
    int SetFocus(DUIWND h) override
    {
        setFocusCalls.push_back(h);
        focus = h;
        return DM_ECODE_OK;
    }
    int GetFocus(DUIWND* ph) override
    {
        *ph = focus;
        return DM_ECODE_OK;
    }
    int SetCapture(DUIWND h, DUIWND* pOld) override
    {
        if (pOld)
            *pOld = capture;
        capture = h;
        return DM_ECODE_OK;
    }
    int GetCapture(DUIWND* ph) override
    {
        *ph = capture;
        return DM_ECODE_OK;
    }
    int ReleaseCapture() override
    {
        ++releaseCaptureCalls;
        capture = 0;
        return DM_ECODE_OK;
    }
    int RegisterDropTarget(DUIWND, IDropTarget*) override { return DM_ECODE_NOTIMPL; }
    int UnregisterDropTarget(DUIWND) override { return DM_ECODE_NOTIMPL; }
    int DispatchEvent(DMEventArgs* pEvt) override
    {
        eventIds.push_back(pEvt->GetEventId());
        return DM_ECODE_FAIL;
    }
    int GetDrawObject(IDMDraw**) override { return DM_ECODE_NOTIMPL; }
    int GetCanvas(const RECT*, DWORD, IDMCanvas**) override { return DM_ECODE_NOTIMPL; }
    int ReleaseCanvas(const RECT*, DWORD, IDMCanvas*) override { return DM_ECODE_NOTIMPL; }
    HWND GetHostHwnd() override { return nullptr; }
    int GetContainerRect(RECT*) override { return DM_ECODE_NOTIMPL; }
    int IsOpaque() override { return DM_ECODE_NOTIMPL; }
    int UpdateHostWindow() override { return DM_ECODE_NOTIMPL; }
    int RedrawNow() override { return DM_ECODE_NOTIMPL; }
    int InvalidateRect(const RECT* lpRect, DUIWND h) override
    {
        invalidations.push_back({*lpRect, h});
        return DM_ECODE_OK;
    }
    int ClientToScreenRect(RECT*) override { return DM_ECODE_NOTIMPL; }
    int IsCanvasCurrent() override { return DM_ECODE_NOTIMPL; }
    IDMAccelMgr* GetAccelMgr() override { return nullptr; }
    int AddTimeline(IDMTimeline*) override { return DM_ECODE_NOTIMPL; }
    int RemoveTimeline(IDMTimeline*) override { return DM_ECODE_NOTIMPL; }
    int TickTimelines() override { return DM_ECODE_NOTIMPL; }
    int GetTransId(DMString* p) override
    {
        *p = transId.c_str();
        return DM_ECODE_OK;
    }
};

// While it lives, a run that would never end is ended (a WM_QUIT from a thread timer), so that
// a fault fails the test instead of hanging it; the destructor expects that it did not fire.
class RunSafetyNet
{
public:
    static const int kQuitCode = 99;   // the run's answer when the net ended it

    explicit RunSafetyNet(UINT ms = 10000)
    {
        Fired() = false;
        m_timer = ::SetTimer(nullptr, 0, ms, Fire);
    }
    ~RunSafetyNet()
    {
        ::KillTimer(nullptr, m_timer);
        EXPECT_FALSE(Fired()) << "the run did not end by itself";
    }
    RunSafetyNet(const RunSafetyNet&) = delete;
    RunSafetyNet& operator=(const RunSafetyNet&) = delete;

private:
    static bool& Fired()
    {
        static bool fired = false;
        return fired;
    }
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD)
    {
        Fired() = true;
        ::PostQuitMessage(kQuitCode);
    }
    UINT_PTR m_timer = 0;
};

// A control that records what happens to it.
class ProbeWnd : public DUIWindow
{
    DMDECLARE_CLASS_NAME(ProbeWnd, DUIWindow, L"probe", L"window", REGTYPE_WINDOW)
public:
    ~ProbeWnd() override
    {
        if (destroyed)
            destroyed->push_back(GetName());
    }

    void OnStateChanged(DWORD dwOld, DWORD dwNew) override { transitions.push_back({dwOld, dwNew}); }
    int GetDesiredSize(const RECT* hint, SIZE* pSize) override
    {
        ++desiredAsked;
        if (desired.cx < 0)
            return DUIWindow::GetDesiredSize(hint, pSize);
        *pSize = desired;
        return DM_ECODE_OK;
    }
    int GetChildLayoutRect(RECT* lpRect) override
    {
        int code = DUIWindow::GetChildLayoutRect(lpRect);
        return code == DM_ECODE_OK && noClip ? DM_ECODE_NOCLIPCHILD : code;
    }
    int CheckUpdatedSkin(WPARAM, int type) override
    {
        ++skinChecks;
        return type == REGTYPE_SKIN && skinUpdated ? DM_ECODE_OK : DM_ECODE_FAIL;
    }
    BEGIN_DUI_MSG_MAP(ProbeWnd)
        MESSAGE_RANGE_HANDLER(0, 0xFFFFFFFF, OnAnyMessage)
        MESSAGE_HANDLER(WM_CREATE, OnCreateMessage)
        CHAIN_DUI_MSG_MAP(DUIWindow)
    END_DUI_MSG_MAP()
    // Every message is logged and goes on.
    LRESULT OnAnyMessage(UINT uMsg, WPARAM, LPARAM)
    {
        messages.push_back(uMsg);
        SetMsgHandled(FALSE);
        return 0;
    }
    // With failCreate the creation fails (1); otherwise the base control answers.
    LRESULT OnCreateMessage(UINT, WPARAM, LPARAM)
    {
        SetMsgHandled(failCreate);
        return 1;
    }
    // Transitions that touched one of the bits.
    int TransitionsOf(DWORD bits) const
    {
        int n = 0;
        for (const auto& t : transitions)
            n += ((t.first ^ t.second) & bits) != 0;
        return n;
    }

    std::vector<std::pair<DWORD, DWORD>> transitions;
    std::vector<UINT> messages;
    SIZE desired = {-1, -1};   // negative: the base control's answer
    int desiredAsked = 0;
    bool noClip = false;
    bool failCreate = false;
    bool skinUpdated = false;
    int skinChecks = 0;
    static std::vector<std::wstring>* destroyed;
};

// A control whose WM_CREATE fails.
class FailWnd : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(FailWnd, ProbeWnd, L"failwnd", L"window", REGTYPE_WINDOW)
public:
    FailWnd() { failCreate = true; }
};

// A layout container: it places its children itself.
class BoxWnd : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(BoxWnd, ProbeWnd, L"box", L"window", REGTYPE_LAYOUTWND)
};

// The same tag as a plain control.
class PlainBoxWnd : public ProbeWnd
{
    DMDECLARE_CLASS_NAME(PlainBoxWnd, ProbeWnd, L"box", L"window", REGTYPE_WINDOW)
};

// A skin of 24 by 17 pixels per state that "reloads" when its "src" is named.
class TestSkin : public IDMSkin
{
    DMDECLARE_CLASS_NAME(TestSkin, IDMSkin, L"testskin", L"IDMSkin", REGTYPE_SKIN)
public:
    int SetAttribute(const wchar_t* name, const wchar_t* value, bool) override
    {
        if (0 == _wcsicmp(name, L"src")) {
            src = value;
            return DM_ECODE_OK;
        }
        if (0 == _wcsicmp(name, L"states"))
            return AttrParseInt(value, &states);
        return DM_ECODE_FAIL;
    }
    int GetId(wchar_t*, int) override { return DM_ECODE_FAIL; }
    int Draw(IDMCanvas*, const RECT*, int, BYTE) override { return DM_ECODE_FAIL; }
    int GetStateSize(SIZE* pSize, int) override
    {
        *pSize = {24, 17};
        return DM_ECODE_OK;
    }
    int GetStates(int* p) override
    {
        *p = states;
        return DM_ECODE_OK;
    }
    int GetBitmap(IDMBitmap**) override { return DM_ECODE_FAIL; }
    int SetBitmap(const BYTE*, int, const wchar_t*) override { return DM_ECODE_FAIL; }
    int RefreshBySource(const wchar_t* source, LPARAM) override
    {
        return 0 == _wcsicmp(source, src.c_str()) ? DM_ECODE_OK : DM_ECODE_FAIL;
    }
    int IsEmpty() override { return 0; }

    std::wstring src;
    int states = 1;
};

// Collects the ids of the events it handles.
struct EventLog
{
    std::vector<int> ids;
    bool cancel = false;
    int OnEvent(DMEventArgs* e)
    {
        ids.push_back(e->GetEventId());
        if (cancel && e->GetEventId() == DMEVT_CHECKCHANGING)
            static_cast<DMEventCheckChangingCmdArgs*>(e)->m_bCancel = true;
        return DM_ECODE_OK;
    }
    void Watch(DUIWindow* w, int id) { w->GetEventMgr().SubscribeEvent(id, Subscriber(&EventLog::OnEvent, this)); }
};

// A subscriber that runs what the test gives it.
struct EventHook
{
    std::function<int(DMEventArgs*)> fn;
    int OnEvent(DMEventArgs* e) { return fn(e); }
    void Watch(DUIWindow* w, int id) { w->GetEventMgr().SubscribeEvent(id, Subscriber(&EventHook::OnEvent, this)); }
};

class WindowApp : public ::testing::Test
{
public:
    static DUIWndPool* s_pool;

protected:
    void SetUp() override;
    void TearDown() override;

    // A root control built from the first element of xml, as a host builds its root, inside
    // the recording container (or the given one); with a rectangle the root is moved there
    // (which lays it out).
    DMSmartPtrT<DUIWindow> Build(const std::wstring& xml, const RECT* rc = nullptr, const wchar_t* rootClass = L"probe",
                                 IDMContainer* container = nullptr);
    // The same from an element of a parsed document (the "root" of a layout, for example).
    DMSmartPtrT<DUIWindow> Build(DMXmlNode node, const RECT* rc = nullptr, const wchar_t* rootClass = L"probe",
                                 IDMContainer* container = nullptr);
    // Destroys a tree the way its host does, then drops the reference.
    static void Destroy(DMSmartPtrT<DUIWindow>& root);
    // Into the engine data's pools.
    void AddStyles(const std::wstring& xml);
    void AddSkins(const std::wstring& xml);
    // Loads a skin pack file (the launcher's own, for example) through the ZIP pack, as the
    // entry point does, and applies its global definitions.
    void LoadPackAndGlobals(const std::wstring& packPath);

    DMApp* app = nullptr;
    RecordingContainer host;
};

// The same with the skin pack the program was given (the launcher's own) loaded, its global
// definitions applied.
class PackApp : public WindowApp
{
public:
    static std::wstring s_pack;

protected:
    void SetUp() override;
};

// The same with one host window of the test's own, built from layout text and destroyed with
// the test.
class HostApp : public WindowApp
{
protected:
    void TearDown() override;
    // The host (a plain one unless given; the fixture takes it over) built from xml at (x, y),
    // its size from the layout, shown without activation; answers its window, also kept in hwnd.
    HWND OpenHost(const char* xml, const wchar_t* title, int x, int y, DMHWnd* host = nullptr);
    // The host's window moved to (x, y) on the screen, its size, order and activation kept.
    void MoveHost(int x, int y);

    DMSmartPtrT<DMHWnd> hostWnd;
    HWND hwnd = nullptr;
};

} // namespace wintest
