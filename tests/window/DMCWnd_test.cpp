/*
 * Checks that a C++ object and a Windows window stay bound to each other from the first creation
 * message to the final message after destruction. Windows of the test class start on
 * DMCWnd::StartWindowProc; from then on messages pass through a piece of code made for the object,
 * the thunk, into its message map. HookedWnd logs what arrives and lets a test plug in one
 * function per message, while classes with fixed maps cover chaining, nested sends and reflection.
 * The class has to be registered before a window of it is made: HookedWnd::Create does that
 * itself, and tests that pass kClassName to CreateWindowEx call RegisterTestClass first.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include "DMCWnd.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string.h>
#include <string>
#include <vector>

using namespace DM;

namespace {

const wchar_t kClassName[] = L"DMCWndTestClass";

// A class of the tests' own with the toolkit's start procedure, as the engine data registers its
// classes.
void RegisterTestClass()
{
    // Kept for the life of the process, because registering the same class name a second time
    // fails. Later calls see the atom and return.
    static ATOM atom = 0;
    if (atom)
        return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DMCWnd::StartWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.lpszClassName = kClassName;
    atom = RegisterClassExW(&wc);
    // A fatal assertion only returns from this function, which is also why it has to be void. The
    // caller goes on, and its window creation then fails.
    ASSERT_NE(0, atom);
}

// Every message goes through OnAny: it is logged, and a hook for it (if any) handles it.
class HookedWnd : public DMCWnd
{
public:
    using Hook = std::function<LRESULT(HookedWnd&, WPARAM, LPARAM)>;

    // The window has to go here and not in the base destructor: the messages of the destruction
    // still run through this class's map and need log and hooks alive.
    ~HookedWnd() override
    {
        // m_hWnd may still hold the handle of a window that is gone, as when a map keeps
        // WM_NCDESTROY, so the handle alone is no proof of a window.
        if (m_hWnd && ::IsWindow(m_hWnd))
            DestroyWindow();
    }

    // The default parent HWND_MESSAGE makes a message-only window, which is never shown. Tests
    // that need a top-level window pass nullptr or an owner together with a style.
    HWND Create(HWND hWndParent = HWND_MESSAGE, DWORD dwStyle = 0)
    {
        RegisterTestClass();
        return CreateWindowEx(kClassName, L"probe", dwStyle, 0, 0, 0, 100, 80, hWndParent, nullptr);
    }

    // Counts the calls, so a test can tell a final message that came twice from one that came once
    // or not at all.
    void OnFinalMessage(HWND hWnd) override
    {
        ++finals;
        finalHwnd = hWnd;
        DMCWnd::OnFinalMessage(hWnd);
    }

    // The message is logged before its hook runs, so messages sent from inside a hook come after
    // it in the log.
    LRESULT OnAny(UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        log.push_back(uMsg);
        auto it = hooks.find(uMsg);
        if (it == hooks.end()) {
            // Without this the 0 below would be the answer to each message without a hook, and a
            // WM_NCCREATE answered with 0 makes the creation fail.
            SetMsgHandled(FALSE);
            return 0;
        }
        // The function runs in its place inside the map, so a hook must not erase or replace its
        // own entry while it is running.
        return it->second(*this, wParam, lParam);
    }

    BEGIN_MSG_MAP(HookedWnd)
        MESSAGE_RANGE_HANDLER(0, 0xFFFFFFFF, OnAny)
    END_MSG_MAP()

    bool Saw(UINT uMsg) const
    {
        for (UINT m : log)
            if (m == uMsg)
                return true;
        return false;
    }

    std::map<UINT, Hook> hooks;
    std::vector<UINT> log;
    int finals = 0;
    HWND finalHwnd = nullptr;
};

// The first message a plain window procedure sees for a window of the given style.
UINT g_firstRawMessage = 0;
// Zero stands for "nothing recorded yet"; once a message number is stored, later ones leave it
// alone.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!g_firstRawMessage)
        g_firstRawMessage = uMsg;
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Gives the reference value for the creation test. On a second call the registration fails, but
// the class of the first call is still there and is used. The messages of DestroyWindow cannot
// disturb the result, since creation has already recorded one.
UINT FirstMessageOfPlainWindow(DWORD dwStyle, HWND hWndParent)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DMCWndTestPlain";
    RegisterClassExW(&wc);
    g_firstRawMessage = 0;
    HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"", dwStyle, 0, 0, 100, 80, hWndParent, nullptr,
                                wc.hInstance, nullptr);
    DestroyWindow(hWnd);
    return g_firstRawMessage;
}

} // namespace

// Reads the thunk byte by byte: 4 fixed bytes, the object's address in 4, one byte at offset 8 and
// a 4-byte displacement from offset 9, 13 bytes in all. The casts to LONG and DWORD fit addresses
// of 32 bits.
TEST(DMCWnd, ThunkHoldsTheObjectAndJumpsToTheThunkedProcedure)
{
    HookedWnd wnd;
    ASSERT_NE(nullptr, wnd.Create());
    const BYTE* code = (const BYTE*)wnd.GetThunkCode();
    ASSERT_NE(nullptr, code);
    EXPECT_EQ((LONG)(UINT_PTR)code, GetWindowLongW(wnd.m_hWnd, GWL_WNDPROC));

    const BYTE head[] = {0xC7, 0x44, 0x24, 0x04};
    EXPECT_EQ(0, memcmp(head, code, 4));
    DWORD object = 0;
    memcpy(&object, code + 4, 4);
    // The address stored is that of the DMCWnd part, hence the cast; the address of the whole
    // object need not be the same by the rules of the language.
    EXPECT_EQ((DWORD)(UINT_PTR)static_cast<DMCWnd*>(&wnd), object);
    EXPECT_EQ(0xE9, code[8]);
    DWORD displacement = 0;
    memcpy(&displacement, code + 9, 4);
    // The displacement counts from the byte after the 13 bytes. With the code at 0x1000 and the
    // procedure at 0x3000 it would be 0x3000 - 0x100D = 0x1FF3; for a procedure at a lower address
    // the unsigned subtraction wraps.
    EXPECT_EQ((DWORD)((UINT_PTR)&DMCWnd::ThunkedWindowProc - ((UINT_PTR)code + 13)), displacement);

    // The memory exists already; an owner is required.
    EXPECT_FALSE(wnd.AllocThunk());
    EXPECT_FALSE(wnd.InitThunk(wnd.m_hWnd, DMCWnd::ThunkedWindowProc, nullptr));
}

// Walks through the states without a window: no memory, allocated, freed. InitThunk does not
// allocate by itself, and FreeThunk answers FALSE when there is nothing to free, so a second call
// does no harm.
TEST(DMCWnd, ThunkMemoryLifecycle)
{
    DMCWnd wnd;
    EXPECT_EQ(nullptr, wnd.GetThunkCode());
    EXPECT_FALSE(wnd.InitThunk(nullptr, DMCWnd::ThunkedWindowProc, &wnd));
    EXPECT_EQ(FALSE, wnd.FreeThunk());
    ASSERT_TRUE(wnd.AllocThunk());
    const BYTE* code = (const BYTE*)wnd.GetThunkCode();
    // New memory reads as zeros until InitThunk fills it; the index is streamed out to name the
    // byte that differs.
    for (int i = 0; i < DMMsgThunkTool::kThunkSize; ++i)
        EXPECT_EQ(0, code[i]) << i;
    EXPECT_NE(FALSE, wnd.FreeThunk());
    EXPECT_EQ(nullptr, wnd.GetThunkCode());
    EXPECT_EQ(FALSE, wnd.FreeThunk());
}

// Some messages arrive before CreateWindowEx returns a handle, and for an overlapped window even
// before WM_NCCREATE. The first one a plain procedure sees must therefore also be the first in the
// object's log.
TEST(DMCWnd, CreationMessagesReachTheMapFromTheVeryFirst)
{
    const UINT firstPlain = FirstMessageOfPlainWindow(WS_OVERLAPPEDWINDOW, nullptr);
    ASSERT_NE(0u, firstPlain);

    HookedWnd wnd;
    HWND seenInCreate = nullptr;
    wnd.hooks[WM_CREATE] = [&](HookedWnd& w, WPARAM, LPARAM) -> LRESULT {
        // Read during WM_CREATE, so an equal handle at the end shows that the current message was
        // set up while creation was still running.
        seenInCreate = w.GetCurrentMessage()->hwnd;
        return 0;
    };
    HWND hWnd = wnd.Create(nullptr, WS_OVERLAPPEDWINDOW);
    ASSERT_NE(nullptr, hWnd);
    ASSERT_FALSE(wnd.log.empty());
    EXPECT_EQ(firstPlain, wnd.log.front());
    EXPECT_TRUE(wnd.Saw(WM_NCCREATE));
    EXPECT_EQ(hWnd, seenInCreate);
    // The record of the object being created is only for the time of the creation; left behind, it
    // could bind the next window to this object.
    EXPECT_EQ(nullptr, DMCWnd::GetCreatingWnd());
}

TEST(DMCWnd, TwoLiveWindowsEachReachTheirOwnObject)
{
    HookedWnd a, b;
    // Answers with the object's own address, so a message delivered to the wrong object shows up
    // in the result.
    auto self = [](HookedWnd& w, WPARAM, LPARAM) -> LRESULT { return (LRESULT)&w; };
    a.hooks[WM_USER] = self;
    b.hooks[WM_USER] = self;
    ASSERT_NE(nullptr, a.Create());
    ASSERT_NE(nullptr, b.Create());
    EXPECT_NE(a.m_hWnd, b.m_hWnd);
    EXPECT_NE(a.GetThunkCode(), b.GetThunkCode());
    EXPECT_EQ((LRESULT)&a, SendMessageW(a.m_hWnd, WM_USER, 0, 0));
    EXPECT_EQ((LRESULT)&b, SendMessageW(b.m_hWnd, WM_USER, 0, 0));
    // Unhandled messages go to the default procedure.
    EXPECT_NE(FALSE, a.SetWindowText(L"alpha"));
    // Neither WM_SETTEXT nor WM_GETTEXT has a hook here, so the default procedure both stores the
    // title and hands it back.
    wchar_t text[16] = {};
    GetWindowTextW(a.m_hWnd, text, 16);
    EXPECT_STREQ(L"alpha", text);
}

TEST(DMCWnd, NestedCreationsBindToTheRightObjects)
{
    RegisterTestClass();
    HookedWnd outer, inner;
    HWND raw = nullptr;
    HWND outerDuringCreate = nullptr;
    // Both windows are created while the creation of outer is still under way. By then outer must
    // already have been taken off the record of pending creations, or raw would be bound to it.
    outer.hooks[WM_CREATE] = [&](HookedWnd& w, WPARAM, LPARAM) -> LRESULT {
        // A window of the toolkit class without an object, then one with an object.
        raw = CreateWindowExW(0, kClassName, L"raw", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        inner.Create();
        // Read after the inner creations, to show that they did not replace the handle in outer.
        outerDuringCreate = w.m_hWnd;
        return 0;
    };
    inner.hooks[WM_USER] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 2; };
    outer.hooks[WM_USER] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 1; };

    HWND hOuter = outer.Create();
    ASSERT_NE(nullptr, hOuter);
    ASSERT_NE(nullptr, raw);
    ASSERT_NE(nullptr, inner.m_hWnd);
    EXPECT_EQ(hOuter, outerDuringCreate);
    EXPECT_EQ(hOuter, outer.m_hWnd);

    // The raw window stays on the class procedure and the default behaviour.
    EXPECT_EQ((LONG)(UINT_PTR)&DMCWnd::StartWindowProc, GetWindowLongW(raw, GWL_WNDPROC));
    // The answer 0 alone could come from many places; the unchanged log size shows that the
    // message to raw did not pass through outer's map.
    size_t outerLogBefore = outer.log.size();
    EXPECT_EQ(0, SendMessageW(raw, WM_USER, 0, 0));
    EXPECT_EQ(outerLogBefore, outer.log.size());

    EXPECT_EQ(1, SendMessageW(hOuter, WM_USER, 0, 0));
    EXPECT_EQ(2, SendMessageW(inner.m_hWnd, WM_USER, 0, 0));
    // No object owns raw, so no destructor would destroy it.
    DestroyWindow(raw);
}

TEST(DMCWnd, SecondWindowOnTheSameObjectIsRefused)
{
    HookedWnd wnd;
    wnd.hooks[WM_USER] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 9; };
    HWND first = wnd.Create();
    ASSERT_NE(nullptr, first);
    const void* thunk = wnd.GetThunkCode();
    // The refusal must come without side effects: the old handle, the old thunk and the delivery
    // of messages to the first window are checked below.
    EXPECT_EQ(nullptr, wnd.Create());
    EXPECT_EQ(first, wnd.m_hWnd);
    EXPECT_EQ(thunk, wnd.GetThunkCode());
    EXPECT_EQ(nullptr, DMCWnd::GetCreatingWnd());
    EXPECT_EQ(9, SendMessageW(first, WM_USER, 0, 0));
}

TEST(DMCWnd, FailedCreationAnswersNullAndClearsTheCreatingWindow)
{
    HookedWnd wnd;
    // With an unknown class no window procedure runs, so no first message can take the object off
    // the record of pending creations. The failing call has to clear it itself.
    EXPECT_EQ(nullptr, wnd.CreateWindowEx(L"DMCWndNoSuchClass", L"", 0, 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, DMCWnd::GetCreatingWnd());

    // A map that refuses WM_CREATE: Windows destroys the half-made window.
    wnd.hooks[WM_CREATE] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return -1; };
    EXPECT_EQ(nullptr, wnd.Create());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // Only the second failure counts: the refused window had been bound to the object and went
    // through destruction, while the unknown class never gave a window.
    EXPECT_EQ(1, wnd.finals);
}

// Base answers WM_USER and lets WM_USER + 1 go on; Derived runs first and chains to Base.
class BaseWnd : public DMCWnd
{
public:
    // By now a derived part is already destroyed, so the messages of the destruction run through
    // BaseWnd's map, whose handlers need only trace.
    ~BaseWnd() override
    {
        if (m_hWnd && ::IsWindow(m_hWnd))
            DestroyWindow();
    }
    LRESULT OnBaseUser(UINT, WPARAM, LPARAM)
    {
        trace += "base;";
        return 42;
    }
    // The 7 is dropped because the flag is cleared; the sender gets what the default procedure
    // answers, 0 for this message.
    LRESULT OnBasePass(UINT, WPARAM, LPARAM)
    {
        trace += "basepass;";
        SetMsgHandled(FALSE);
        return 7;
    }
    BEGIN_MSG_MAP(BaseWnd)
        MESSAGE_HANDLER(WM_USER, OnBaseUser)
        MESSAGE_HANDLER(WM_USER + 1, OnBasePass)
    END_MSG_MAP()

    std::string trace;
};

class DerivedWnd : public BaseWnd
{
public:
    // Returns 1 with the flag cleared, so the search goes on into the chained map and the 42 from
    // there is the answer.
    LRESULT OnDerivedUser(UINT, WPARAM, LPARAM)
    {
        trace += "derived;";
        SetMsgHandled(FALSE);
        return 1;
    }
    LRESULT OnDerivedOwn(UINT, WPARAM, LPARAM)
    {
        trace += "own;";
        return 5;
    }
    // The entries are tried from top to bottom. The chain stands last, so that BaseWnd sees only
    // what this map has not kept.
    BEGIN_MSG_MAP(DerivedWnd)
        MESSAGE_HANDLER(WM_USER, OnDerivedUser)
        MESSAGE_HANDLER(WM_USER + 2, OnDerivedOwn)
        CHAIN_MSG_MAP(BaseWnd)
    END_MSG_MAP()
};

TEST(DMCWnd, MessageMapChainAndHandledFlag)
{
    RegisterTestClass();
    DerivedWnd wnd;
    ASSERT_NE(nullptr, wnd.CreateWindowEx(kClassName, L"", 0, 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr));

    struct Case {
        UINT msg;
        LRESULT result;
        const char* trace;
    } cases[] = {
        {WM_USER, 42, "derived;base;"},   // cleared in the derived map, answered by the base
        {WM_USER + 2, 5, "own;"},         // answered in the derived map, base never reached
        {WM_USER + 1, 0, "basepass;"},    // nobody keeps it: the default procedure answers
        {WM_USER + 3, 0, ""},             // in no map
    };
    for (const Case& c : cases) {
        // The trace is emptied before each message, which also removes anything left by the case
        // before.
        wnd.trace.clear();
        EXPECT_EQ(c.result, SendMessageW(wnd.m_hWnd, c.msg, 0, 0)) << c.msg;
        EXPECT_EQ(c.trace, wnd.trace) << c.msg;
    }

    // Only map 0 exists, and a direct call leaves the flag as it was.
    LRESULT lResult = 0;
    // The flag is set to FALSE beforehand because the base handler keeps the message; a call that
    // did not restore the flag would leave TRUE behind.
    wnd.SetMsgHandled(FALSE);
    wnd.trace.clear();
    // For a map number that does not exist no handler runs and the answer is FALSE, although
    // WM_USER has entries in map 0.
    EXPECT_EQ(FALSE, wnd.HandleWindowMessage(wnd.m_hWnd, WM_USER, 0, 0, lResult, 1));
    EXPECT_EQ("", wnd.trace);
    EXPECT_EQ(TRUE, wnd.HandleWindowMessage(wnd.m_hWnd, WM_USER, 0, 0, lResult, 0));
    EXPECT_EQ(42, lResult);
    EXPECT_EQ(FALSE, wnd.IsMsgHandled());
}

class NestWnd : public DMCWnd
{
public:
    ~NestWnd() override
    {
        if (m_hWnd && ::IsWindow(m_hWnd))
            DestroyWindow();
    }
    // Clears the flag first and then sends a second message to the same window. The delivery of
    // that message works with its own flag and current message, and both must be back as they were
    // when SendMessage returns.
    LRESULT OnOuter(UINT, WPARAM, LPARAM)
    {
        SetMsgHandled(FALSE);
        innerResult = SendMessage(WM_USER + 1);
        // The test for null turns a current message that was not restored into a failed comparison
        // with 0 instead of a crash.
        outerAfter = GetCurrentMessage() ? GetCurrentMessage()->message : 0;
        flagAfter = IsMsgHandled();
        return 11;
    }
    LRESULT OnInner(UINT, WPARAM, LPARAM)
    {
        innerSeen = GetCurrentMessage()->message;
        return 22;
    }
    LRESULT OnOuterLater(UINT, WPARAM, LPARAM) { return 33; }
    // Hands the current message to the default procedure and builds on its answer: the title "abc"
    // gives 3, so the sender gets 103.
    LRESULT OnTextLength(UINT, WPARAM, LPARAM) { return DefCurrentMessage() + 100; }

    // WM_USER has two entries on purpose; the second is reached only because OnOuter cleared the
    // flag, and its 33 replaces the 11.
    BEGIN_MSG_MAP(NestWnd)
        MESSAGE_HANDLER(WM_USER, OnOuter)
        MESSAGE_HANDLER(WM_USER + 1, OnInner)
        MESSAGE_HANDLER(WM_USER, OnOuterLater)
        MESSAGE_HANDLER(WM_GETTEXTLENGTH, OnTextLength)
    END_MSG_MAP()

    LRESULT innerResult = 0;
    UINT innerSeen = 0;
    UINT outerAfter = 0;
    // Starts as TRUE, so that the FALSE expected later must have been written by the handler.
    BOOL flagAfter = TRUE;
};

TEST(DMCWnd, NestedDeliveryRestoresCurrentMessageAndFlag)
{
    RegisterTestClass();
    NestWnd wnd;
    ASSERT_NE(nullptr, wnd.CreateWindowEx(kClassName, L"abc", 0, 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr));
    // The outer handler cleared the flag before sending: it stays clear, so the later entry runs.
    EXPECT_EQ(33, SendMessageW(wnd.m_hWnd, WM_USER, 0, 0));
    EXPECT_EQ(22, wnd.innerResult);
    EXPECT_EQ((UINT)(WM_USER + 1), wnd.innerSeen);
    EXPECT_EQ((UINT)WM_USER, wnd.outerAfter);
    EXPECT_EQ(FALSE, wnd.flagAfter);

    // Outside a delivery there is no current message, and DefCurrentMessage then answers 0.
    EXPECT_EQ(nullptr, wnd.GetCurrentMessage());
    EXPECT_EQ(0, wnd.DefCurrentMessage());
    EXPECT_EQ(103, SendMessageW(wnd.m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

TEST(DMCWnd, DestroyInsideAHandlerFinalMessageAfterItReturns)
{
    HookedWnd wnd;
    HWND hWnd = wnd.Create();
    ASSERT_NE(nullptr, hWnd);
    bool gone = false;
    HWND handleAfterDestroy = nullptr;
    // Starts at -1, so that a 0 afterwards proves the hook ran and saw no final message.
    int finalsInside = -1;
    // DestroyWindow runs while the delivery of WM_USER is still on the stack. The window is gone
    // at once, but the handle stays in the object and the final message waits until the handler
    // has returned; its 5 still reaches the sender.
    wnd.hooks[WM_USER] = [&](HookedWnd& w, WPARAM, LPARAM) -> LRESULT {
        w.DestroyWindow();
        gone = !::IsWindow(hWnd);
        handleAfterDestroy = w.m_hWnd;
        finalsInside = w.finals;
        return 5;
    };
    EXPECT_EQ(5, SendMessageW(hWnd, WM_USER, 0, 0));
    EXPECT_TRUE(gone);
    EXPECT_EQ(hWnd, handleAfterDestroy);
    EXPECT_EQ(0, finalsInside);
    EXPECT_EQ(1, wnd.finals);
    EXPECT_EQ(hWnd, wnd.finalHwnd);
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, wnd.GetThunkCode());
    EXPECT_TRUE(wnd.Saw(WM_NCDESTROY));

    // The object can have a window again, on a new thunk.
    wnd.hooks.erase(WM_USER);
    wnd.hooks[WM_USER + 1] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 6; };
    HWND again = wnd.Create();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(nullptr, wnd.GetThunkCode());
    EXPECT_EQ(6, SendMessageW(again, WM_USER + 1, 0, 0));
    // Called outside a handler this time, so the final message has already run when the call
    // returns.
    wnd.DestroyWindow();
    EXPECT_EQ(2, wnd.finals);
}

TEST(DMCWnd, MapThatKeepsNcDestroyStaysAttached)
{
    HookedWnd wnd;
    HWND hWnd = wnd.Create();
    ASSERT_NE(nullptr, hWnd);
    // Returns 0 with the flag still set, so the map has answered WM_NCDESTROY itself. The object
    // is then not detached: no final message comes, and the handle and the thunk remain although
    // the window is gone.
    wnd.hooks[WM_NCDESTROY] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 0; };
    DestroyWindow(hWnd);
    EXPECT_EQ(0, wnd.finals);
    EXPECT_EQ(hWnd, wnd.m_hWnd);
    EXPECT_NE(nullptr, wnd.GetThunkCode());
}

// Leaves a mark that the parent process can check, the text on stderr and exit code 7. ExitProcess
// does not return, so there is no return value to give.
LONG WINAPI MarkerFilter(EXCEPTION_POINTERS* p)
{
    fprintf(stderr, "crash filter %08lX\n", p->ExceptionRecord->ExceptionCode);
    fflush(stderr);
    ::ExitProcess(7);
}

// A throw never unwinds into the system's frames and is never swallowed: it ends the process
// through the installed crash filter, also from the final message.
TEST(DMCWnd, ThrowingHandlerEndsTheProcessThroughTheCrashFilter)
{
    // The statement runs in a child process, so the filter and the crash do not touch the other
    // tests. If the throw were swallowed, the lines after SendMessageW would end the child with
    // code 0 and the wrong text.
    EXPECT_EXIT(
        {
            ::SetUnhandledExceptionFilter(MarkerFilter);
            HookedWnd wnd;
            HWND hWnd = wnd.Create();
            wnd.hooks[WM_USER] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("handler"); };
            SendMessageW(hWnd, WM_USER, 0, 0);
            fprintf(stderr, "swallowed\n");
            ::ExitProcess(0);
        },
        ::testing::ExitedWithCode(7), "crash filter E06D7363");
    // The same with an int thrown while the window is being destroyed; the filter reports the same
    // exception code as for the std::runtime_error.
    EXPECT_EXIT(
        {
            ::SetUnhandledExceptionFilter(MarkerFilter);
            HookedWnd wnd;
            wnd.Create();
            wnd.hooks[WM_NCDESTROY] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { throw 1; };
            wnd.DestroyWindow();
            fprintf(stderr, "swallowed\n");
            ::ExitProcess(0);
        },
        ::testing::ExitedWithCode(7), "crash filter E06D7363");
}

// Its map does not chain to BaseWnd's, so a message that is not reflected goes on to the default
// procedure. BaseWnd gives it only the destructor that closes the window.
class ReflectingWnd : public BaseWnd
{
public:
    BEGIN_MSG_MAP(ReflectingWnd)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};

TEST(DMCWnd, ReflectNotificationsSendsBackToTheChild)
{
    RegisterTestClass();
    ReflectingWnd parent;
    ASSERT_NE(nullptr, parent.CreateWindowEx(kClassName, L"", 0, 0, 0, 0, 100, 100, HWND_MESSAGE, nullptr));
    HookedWnd child;
    // A reflected message comes back with 0x2000 added to its number. wParam is passed along, so
    // the WM_COMMAND with 1 below gives 70 + 1 = 71.
    child.hooks[WM_COMMAND + 0x2000] = [](HookedWnd&, WPARAM w, LPARAM) -> LRESULT { return 70 + (LRESULT)w; };
    child.hooks[WM_PARENTNOTIFY + 0x2000] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 80; };
    child.hooks[WM_NOTIFY + 0x2000] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 90; };
    ASSERT_NE(nullptr, child.CreateWindowEx(kClassName, L"", WS_CHILD, 0, 0, 0, 10, 10, parent.m_hWnd,
                                            nullptr));
    // WM_PARENTNOTIFY is sent below with lParam 0, so the parent can find the child only by this
    // id in the high word of wParam.
    SetWindowLongW(child.m_hWnd, GWLP_ID, 77);

    EXPECT_EQ(71, SendMessageW(parent.m_hWnd, WM_COMMAND, 1, (LPARAM)child.m_hWnd));
    EXPECT_EQ(80, SendMessageW(parent.m_hWnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 77), 0));
    NMHDR nm = {child.m_hWnd, 77, 0};
    EXPECT_EQ(90, SendMessageW(parent.m_hWnd, WM_NOTIFY, 77, (LPARAM)&nm));

    // A colour the child answers with a brush is the parent's answer; with none (0) the
    // parent's default procedure answers.
    HDC dc = ::CreateCompatibleDC(nullptr);
    LRESULT byDefault = ::DefWindowProcW(parent.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)child.m_hWnd);
    // Must differ from 0, or the last colour check could not tell the default answer from the
    // child's own 0.
    EXPECT_NE(0, byDefault);
    child.hooks[WM_CTLCOLORSTATIC + 0x2000] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 0x4321; };
    EXPECT_EQ(0x4321, SendMessageW(parent.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)child.m_hWnd));
    child.hooks[WM_CTLCOLORSTATIC + 0x2000] = [](HookedWnd&, WPARAM, LPARAM) -> LRESULT { return 0; };
    EXPECT_EQ(byDefault, SendMessageW(parent.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)child.m_hWnd));
    ::DeleteDC(dc);

    // A menu item's WM_DRAWITEM (wParam 0) and a command without a control reflect nothing.
    DRAWITEMSTRUCT dis = {};
    // For a menu item this field holds a menu handle and no window. Even with a real window in it,
    // wParam 0 must keep the message from being reflected.
    dis.hwndItem = child.m_hWnd;
    // Set to TRUE before each call, so that the FALSE expected must come from the call itself.
    BOOL bHandled = TRUE;
    child.log.clear();
    EXPECT_EQ(1, parent.ReflectNotifications(WM_DRAWITEM, 0, (LPARAM)&dis, bHandled));
    EXPECT_EQ(FALSE, bHandled);
    bHandled = TRUE;
    EXPECT_EQ(1, parent.ReflectNotifications(WM_COMMAND, 5, 0, bHandled));
    EXPECT_EQ(FALSE, bHandled);
    EXPECT_TRUE(child.log.empty());
}

TEST(DMCWndBase, ModifyStyleReportsChange)
{
    HookedWnd wnd;
    ASSERT_NE(nullptr, wnd.Create(nullptr, WS_POPUP));
    // The style is there already, so nothing changes and the answer is FALSE.
    EXPECT_EQ(FALSE, wnd.ModifyStyle(0, WS_POPUP));
    EXPECT_EQ(TRUE, wnd.ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED));
    EXPECT_NE(0u, wnd.GetStyle() & WS_BORDER);
    EXPECT_EQ(TRUE, wnd.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_NE(0u, wnd.GetExStyle() & WS_EX_TOOLWINDOW);
}

TEST(DMCWndBase, CenterWindowOnWorkAreaWhenOwnerHidden)
{
    HookedWnd owner;
    ASSERT_NE(nullptr, owner.Create(nullptr, WS_POPUP));   // never shown
    HookedWnd wnd;
    ASSERT_NE(nullptr, wnd.Create(owner.m_hWnd, WS_POPUP));
    // Starts away from the centre, with a size whose halves are the 150 and 100 subtracted below.
    wnd.SetWindowPos(nullptr, 5, 5, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);

    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(wnd.m_hWnd, MONITOR_DEFAULTTONEAREST), &mi));
    const RECT& work = mi.rcWork;
    ASSERT_NE(FALSE, wnd.CenterWindow());
    RECT rc = {};
    wnd.GetWindowRect(&rc);
    // On a work area from (0,0) to (1920,1040), for example, the window would land at 960 - 150 =
    // 810 and 520 - 100 = 420.
    EXPECT_EQ((work.left + work.right) / 2 - 150, rc.left);
    EXPECT_EQ((work.top + work.bottom) / 2 - 100, rc.top);

    // Larger than the work area: it ends at the area's left and top edges.
    const int bigW = work.right - work.left + 200;
    // Plain centring would put the left edge 100 pixels and the top edge 50 pixels outside the
    // area. The position is limited so that the window overhangs on the right and at the bottom
    // instead.
    const int bigH = work.bottom - work.top + 100;
    wnd.SetWindowPos(nullptr, 0, 0, bigW, bigH, SWP_NOZORDER | SWP_NOACTIVATE);
    wnd.GetWindowRect(&rc);
    // Windows can limit the size of a window, so the width is confirmed before the position is
    // judged.
    ASSERT_EQ(bigW, rc.right - rc.left);
    ASSERT_NE(FALSE, wnd.CenterWindow());
    wnd.GetWindowRect(&rc);
    EXPECT_EQ(work.left, rc.left);
    EXPECT_EQ(work.top, rc.top);
}
