// The browser-event sink driven as the browser drives it: DISPPARAMS built here with the
// arguments last first, by-reference variants where the browser passes them, and the handler
// that hears the unpacked values.
#include "DMIEEvtDispatch.h"

#include <gtest/gtest.h>

#include <exdisp.h>
#include <exdispid.h>

#include <deque>
#include <functional>
#include <set>

#include "DMIEExternal.h"
#include "IDMIEOwner.h"
#include "WebTestFakes.h"

using namespace DM;
using namespace webtest;

namespace {

// Any value but 0 serves, since 0 is the handle reported while the sink has no owner.
const DUIWND kHandle = 7;

// The event's arguments in their declared order; Params() lists them last first, as the
// browser does. Strings and variants live as long as the object.
class EventArgs
{
public:
    // Only the strings are freed, each once. The variants are never cleared, because they merely
    // borrow these strings and the interface pointers; clearing them as well would free a string
    // twice.
    ~EventArgs()
    {
        for (BSTR b : m_bstrs)
            SysFreeString(b);
    }
    // The returned string stays owned by this object, so callers must not free it or use it after
    // the object is gone.
    BSTR Str(const wchar_t* s)
    {
        m_bstrs.push_back(SysAllocString(s));
        return m_bstrs.back();
    }
    // A variant that a VT_BYREF|VT_VARIANT argument can reference.
    VARIANT* Held(VARTYPE vt)
    {
        m_held.emplace_back();
        // emplace_back has already zeroed the new element, so a held VT_BOOL or VT_I4 reads as 0
        // until something is written to it.
        VariantInit(&m_held.back());
        V_VT(&m_held.back()) = vt;
        return &m_held.back();
    }
    VARIANT* HeldStr(const wchar_t* s)
    {
        VARIANT* v = Held(VT_BSTR);
        V_BSTR(v) = Str(s);
        return v;
    }
    VARIANT* HeldLong(LONG l)
    {
        VARIANT* v = Held(VT_I4);
        V_I4(v) = l;
        return v;
    }

    // How value is read depends on vt: with VT_BYREF it is the address to store, for VT_BSTR and
    // VT_DISPATCH it is the string or interface itself. For other types it is ignored, and the
    // caller fills in the value afterwards, as Long and Bool do. No reference is added to an
    // interface.
    EventArgs& Add(VARTYPE vt, void* value)
    {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = vt;
        if (vt & VT_BYREF)
            V_BYREF(&v) = value;
        else if (vt == VT_BSTR)
            V_BSTR(&v) = static_cast<BSTR>(value);
        else if (vt == VT_DISPATCH)
            V_DISPATCH(&v) = static_cast<IDispatch*>(value);
        m_args.push_back(v);
        return *this;
    }
    EventArgs& Ref(VARIANT* held) { return Add(VT_BYREF | VT_VARIANT, held); }
    EventArgs& Long(LONG l)
    {
        // Add pushes a variant with the type only; the number is then written into that newest
        // element.
        Add(VT_I4, nullptr);
        V_I4(&m_args.back()) = l;
        return *this;
    }
    EventArgs& Bool(VARIANT_BOOL b)
    {
        Add(VT_BOOL, nullptr);
        V_BOOL(&m_args.back()) = b;
        return *this;
    }
    // Drops the last argument.
    EventArgs& Pop()
    {
        // Strings and held variants made for the dropped argument stay alive until the object is
        // destroyed; only the list gets shorter.
        m_args.pop_back();
        return *this;
    }

    // The list is rebuilt on each call, and the result points into this object, so it is good only
    // until the arguments change and Params() runs again, or the object dies. Arguments added as
    // A, B, C come out as rgvarg[0] = C, rgvarg[1] = B, rgvarg[2] = A.
    DISPPARAMS* Params()
    {
        m_reversed.assign(m_args.rbegin(), m_args.rend());
        // With no arguments rgvarg is null and cArgs is 0, the form in which events such as OnQuit
        // are fired here.
        m_params.rgvarg = m_reversed.empty() ? nullptr : m_reversed.data();
        m_params.cArgs = (UINT)m_reversed.size();
        m_params.rgdispidNamedArgs = nullptr;
        m_params.cNamedArgs = 0;
        return &m_params;
    }
    // Where argument i lies inside the last Params().
    VARIANT* ArgInParams(size_t i) { return &m_reversed[m_reversed.size() - 1 - i]; }
    size_t Count() const { return m_args.size(); }

private:
    std::vector<BSTR> m_bstrs;
    std::deque<VARIANT> m_held;   // stable addresses
    std::vector<VARIANT> m_args;
    // Backing store of rgvarg, and the place where ArgInParams looks.
    std::vector<VARIANT> m_reversed;
    DISPPARAMS m_params = {};
};

// Hands out nothing: the sink tests need an owner to be present, not anything it provides.
struct NoOwner : IDMIEOwner
{
    IDocHostUIHandler* GetDocHostUIHandler() override { return nullptr; }
    IDispatch* GetExternal() override { return nullptr; }
};

class SinkTest : public ::testing::Test
{
protected:
    // Both calls matter: without a handler Invoke answers E_INVALIDARG, and without an owner the
    // handle is 0 and the command flags do not move. The SinkStates tests cover those cases.
    void SetUp() override
    {
        sink.SetOwner(&owner, kHandle);
        sink.SetEvtHandler(&rec);
    }
    // IID_NULL is the one interface id that gets through here; ErrorAnswersAndTheHandlersAnswer
    // shows another being refused. The result, exception and argument-error outputs are null, so
    // the sink has to manage without them.
    HRESULT Fire(DISPID id, DISPPARAMS* p) { return sink.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, p, nullptr, nullptr, nullptr); }
    HRESULT Fire(DISPID id, EventArgs& a) { return Fire(id, a.Params()); }
    HRESULT CommandState(LONG command, VARIANT_BOOL enable)
    {
        EventArgs a;
        a.Long(command).Bool(enable);
        return Fire(DISPID_COMMANDSTATECHANGE, a);
    }

    // The owner and the recorder are declared before the sink, so they are destroyed after it and
    // the pointers it was given stay good for its whole life.
    NoOwner owner;
    RecordingWebEvent rec;
    DMIEEvtDispatch sink;
    DMIEExternal browserObject;   // stands for the browser's IDispatch
    IDispatch* browser = &browserObject;
};

// One browser event: its arguments as the browser passes them, and the line the handler
// records for them.
struct EventCase
{
    const char* name;
    DISPID id;
    // Fills the arguments and returns the expected line. That line can contain addresses inside
    // the very EventArgs passed in, so the same object must then be fired, with no argument added
    // or removed if the line is to match.
    std::function<std::string(EventArgs&, IDispatch*)> build;
};

std::vector<EventCase> AllEvents()
{
    return {
        {"BeforeNavigate2", DISPID_BEFORENAVIGATE2,
         [](EventArgs& a, IDispatch* browser) {
             // Static because the variable is used after the lambda has returned: its address
             // travels in the arguments and in the expected line. The same holds for the other
             // statics in this table.
             static VARIANT_BOOL cancel;
             VARIANT* post = a.Held(VT_EMPTY);
             a.Add(VT_DISPATCH, browser)
                 .Ref(a.HeldStr(L"http://a.example/p?q=1"))
                 .Ref(a.HeldLong(0x40))
                 .Ref(a.HeldStr(L"_top"))
                 .Ref(post)
                 .Ref(a.HeldStr(L"X-H: 1"))
                 .Add(VT_BYREF | VT_BOOL, &cancel);
             // Lays out the reversed list so that ArgInParams below has an address to give. Fire
             // calls Params() again; with an unchanged count the vector reuses its storage, so the
             // address still matches.
             a.Params();
             // The post data is expected as the address of the argument variant itself, not of the
             // held variant it refers to. With seven arguments, argument 4 lies at index 7 - 1 - 4
             // = 2 of the reversed list. The flags 0x40 appear as 64.
             return Line("BeforeNavigate2", kHandle, (void*)browser, "\"http://a.example/p?q=1\"", 64L, "\"_top\"",
                         (void*)a.ArgInParams(4), "\"X-H: 1\"", (void*)&cancel);
         }},
        {"ClientToHostWindow", DISPID_CLIENTTOHOSTWINDOW,
         [](EventArgs& a, IDispatch*) {
             static LONG cx, cy;
             a.Add(VT_BYREF | VT_I4, &cx).Add(VT_BYREF | VT_I4, &cy);
             return Line("ClientToHostWindow", kHandle, (void*)&cx, (void*)&cy);
         }},
        {"CommandStateChange", DISPID_COMMANDSTATECHANGE,
         [](EventArgs& a, IDispatch*) {
             a.Long(CSC_UPDATECOMMANDS).Bool(VARIANT_TRUE);
             return Line("CommandStateChange", kHandle, (long)CSC_UPDATECOMMANDS, (short)VARIANT_TRUE);
         }},
        {"DocumentComplete", DISPID_DOCUMENTCOMPLETE,
         [](EventArgs& a, IDispatch* browser) {
             a.Add(VT_DISPATCH, browser).Ref(a.HeldStr(L"http://done/"));
             return Line("DocumentComplete", kHandle, (void*)browser, "\"http://done/\"");
         }},
        {"DownloadBegin", DISPID_DOWNLOADBEGIN, [](EventArgs&, IDispatch*) { return Line("DownloadBegin", kHandle); }},
        {"DownloadComplete", DISPID_DOWNLOADCOMPLETE,
         [](EventArgs&, IDispatch*) { return Line("DownloadComplete", kHandle); }},
        {"FileDownload", DISPID_FILEDOWNLOAD,
         [](EventArgs& a, IDispatch*) {
             static VARIANT_BOOL cancel;
             a.Bool(VARIANT_TRUE).Add(VT_BYREF | VT_BOOL, &cancel);
             // VARIANT_TRUE is -1 in a 16-bit value, so a true flag is recorded as -1, not 1.
             return Line("FileDownload", kHandle, (short)-1, (void*)&cancel);
         }},
        {"NavigateComplete2", DISPID_NAVIGATECOMPLETE2,
         [](EventArgs& a, IDispatch* browser) {
             a.Add(VT_DISPATCH, browser).Ref(a.HeldStr(L"http://nav/"));
             return Line("NavigateComplete2", kHandle, (void*)browser, "\"http://nav/\"");
         }},
        {"NavigateError", DISPID_NAVIGATEERROR,
         [](EventArgs& a, IDispatch* browser) {
             static VARIANT_BOOL cancel;
             a.Add(VT_DISPATCH, browser)
                 .Ref(a.HeldStr(L"http://bad/"))
                 .Ref(a.HeldStr(L"frame1"))
                 .Ref(a.HeldLong(-2146697211))
                 .Add(VT_BYREF | VT_BOOL, &cancel);
             // The status code is negative and must arrive with its sign intact. It travels inside
             // a referenced variant, as do the URL and the frame name, while the cancel flag is
             // referenced directly.
             return Line("NavigateError", kHandle, (void*)browser, "\"http://bad/\"", "\"frame1\"", -2146697211L,
                         (void*)&cancel);
         }},
        {"NewWindow2", DISPID_NEWWINDOW2,
         [](EventArgs& a, IDispatch*) {
             static IDispatch* ppDisp;
             static VARIANT_BOOL cancel;
             a.Add(VT_BYREF | VT_DISPATCH, &ppDisp).Add(VT_BYREF | VT_BOOL, &cancel);
             // The handler is to receive the address of the browser's pointer, not the pointer's
             // value, so that it can put a window's interface there.
             return Line("NewWindow2", kHandle, (void*)&ppDisp, (void*)&cancel);
         }},
        {"NewWindow3", DISPID_NEWWINDOW3,
         [](EventArgs& a, IDispatch*) {
             static IDispatch* ppDisp;
             static VARIANT_BOOL cancel;
             a.Add(VT_BYREF | VT_DISPATCH, &ppDisp)
                 .Add(VT_BYREF | VT_BOOL, &cancel)
                 .Long(0x6)
                 .Add(VT_BSTR, a.Str(L"http://ctx/"))
                 .Add(VT_BSTR, a.Str(L"http://popup/"));
             // This event mixes forms: two outputs by reference, then a number and two strings by
             // value. The flags go in as a signed VT_I4 and are expected as an unsigned 6.
             return Line("NewWindow3", kHandle, (void*)&ppDisp, (void*)&cancel, 6UL, "\"http://ctx/\"",
                         "\"http://popup/\"");
         }},
        {"OnFullScreen", DISPID_ONFULLSCREEN,
         [](EventArgs& a, IDispatch*) {
             a.Bool(VARIANT_TRUE);
             return Line("OnFullScreen", kHandle, (short)-1);
         }},
        {"OnMenuBar", DISPID_ONMENUBAR,
         [](EventArgs& a, IDispatch*) {
             a.Bool(VARIANT_FALSE);
             return Line("OnMenuBar", kHandle, (short)0);
         }},
        {"OnQuit", DISPID_ONQUIT, [](EventArgs&, IDispatch*) { return Line("OnQuit", kHandle); }},
        {"OnStatusBar", DISPID_ONSTATUSBAR,
         [](EventArgs& a, IDispatch*) {
             a.Bool(VARIANT_TRUE);
             return Line("OnStatusBar", kHandle, (short)-1);
         }},
        {"OnTheaterMode", DISPID_ONTHEATERMODE,
         [](EventArgs& a, IDispatch*) {
             a.Bool(VARIANT_TRUE);
             return Line("OnTheaterMode", kHandle, (short)-1);
         }},
        {"OnToolBar", DISPID_ONTOOLBAR,
         [](EventArgs& a, IDispatch*) {
             a.Bool(VARIANT_FALSE);
             return Line("OnToolBar", kHandle, (short)0);
         }},
        {"OnVisible", DISPID_ONVISIBLE,
         [](EventArgs& a, IDispatch*) {
             a.Bool(VARIANT_TRUE);
             return Line("OnVisible", kHandle, (short)-1);
         }},
        {"PrintTemplateInstantiation", DISPID_PRINTTEMPLATEINSTANTIATION,
         [](EventArgs& a, IDispatch* browser) {
             a.Add(VT_DISPATCH, browser);
             return Line("PrintTemplateInstantiation", kHandle, (void*)browser);
         }},
        {"PrintTemplateTeardown", DISPID_PRINTTEMPLATETEARDOWN,
         [](EventArgs& a, IDispatch* browser) {
             a.Add(VT_DISPATCH, browser);
             return Line("PrintTemplateTeardown", kHandle, (void*)browser);
         }},
        {"PrivacyImpactedStateChange", DISPID_PRIVACYIMPACTEDSTATECHANGE,
         [](EventArgs& a, IDispatch*) {
             a.Bool(VARIANT_TRUE);
             return Line("PrivacyImpactedStateChange", kHandle, (short)-1);
         }},
        {"ProgressChange", DISPID_PROGRESSCHANGE,
         [](EventArgs& a, IDispatch*) {
             a.Long(30).Long(100);
             // The two numbers differ so that a swap of progress and maximum would show in the
             // recorded line.
             return Line("ProgressChange", kHandle, 30L, 100L);
         }},
        {"PropertyChange", DISPID_PROPERTYCHANGE,
         [](EventArgs& a, IDispatch*) {
             a.Add(VT_BSTR, a.Str(L"prop"));
             return Line("PropertyChange", kHandle, "\"prop\"");
         }},
        {"SetPhishingFilterStatus", DISPID_SETPHISHINGFILTERSTATUS,
         [](EventArgs& a, IDispatch*) {
             a.Long(2);
             return Line("SetPhishingFilterStatus", kHandle, 2L);
         }},
        {"SetSecureLockIcon", DISPID_SETSECURELOCKICON,
         [](EventArgs& a, IDispatch*) {
             a.Long(4);
             return Line("SetSecureLockIcon", kHandle, 4L);
         }},
        {"StatusTextChange", DISPID_STATUSTEXTCHANGE,
         [](EventArgs& a, IDispatch*) {
             a.Add(VT_BSTR, a.Str(L"载入中"));
             // Non-ASCII text checks the conversion from wide characters. The expected side is a
             // narrow literal, so the match depends on it compiling to the same bytes the recorder
             // writes.
             return Line("StatusTextChange", kHandle, "\"载入中\"");
         }},
        {"TitleChange", DISPID_TITLECHANGE,
         [](EventArgs& a, IDispatch*) {
             a.Add(VT_BSTR, a.Str(L"Title"));
             return Line("TitleChange", kHandle, "\"Title\"");
         }},
        {"WindowClosing", DISPID_WINDOWCLOSING,
         [](EventArgs& a, IDispatch*) {
             static VARIANT_BOOL cancel;
             a.Bool(VARIANT_TRUE).Add(VT_BYREF | VT_BOOL, &cancel);
             return Line("WindowClosing", kHandle, (short)-1, (void*)&cancel);
         }},
        {"WindowSetHeight", DISPID_WINDOWSETHEIGHT,
         [](EventArgs& a, IDispatch*) {
             a.Long(600);
             return Line("WindowSetHeight", kHandle, 600L);
         }},
        {"WindowSetLeft", DISPID_WINDOWSETLEFT,
         [](EventArgs& a, IDispatch*) {
             a.Long(-5);
             // A negative position is legitimate, for instance on a monitor to the left of the
             // main one, and must not turn into a large unsigned number.
             return Line("WindowSetLeft", kHandle, -5L);
         }},
        {"WindowSetResizable", DISPID_WINDOWSETRESIZABLE,
         [](EventArgs& a, IDispatch*) {
             a.Bool(VARIANT_FALSE);
             return Line("WindowSetResizable", kHandle, (short)0);
         }},
        {"WindowSetTop", DISPID_WINDOWSETTOP,
         [](EventArgs& a, IDispatch*) {
             a.Long(12);
             return Line("WindowSetTop", kHandle, 12L);
         }},
        {"WindowSetWidth", DISPID_WINDOWSETWIDTH,
         [](EventArgs& a, IDispatch*) {
             a.Long(800);
             return Line("WindowSetWidth", kHandle, 800L);
         }},
        {"WindowStateChanged", DISPID_WINDOWSTATECHANGED,
         [](EventArgs& a, IDispatch*) {
             a.Long(0x1).Long(0x3);
             // Like the NewWindow3 flags, both values go in signed and are expected unsigned; 1
             // and 3 differ, so their order is checked too.
             return Line("WindowStateChanged", kHandle, 1UL, 3UL);
         }},
    };
}

TEST_F(SinkTest, EveryEventReachesItsOperationWithItsValuesInOrder)
{
    std::vector<EventCase> events = AllEvents();
    // Guards the table itself: an event dropped from it fails here instead of silently going
    // untested. Update both counts when adding one.
    ASSERT_EQ(34u, events.size());
    std::set<DISPID> ids;
    for (EventCase& e : events) {
        SCOPED_TRACE(e.name);
        ids.insert(e.id);
        EventArgs a;
        // Must run before Fire, because it is what puts the arguments into a.
        std::string expected = e.build(a, browser);
        rec.calls.clear();
        EXPECT_EQ(S_OK, Fire(e.id, a));
        ASSERT_EQ(1u, rec.calls.size());
        EXPECT_EQ(expected, rec.calls[0]);
    }
    // Ids are collected in a set, so an id copied from one entry to another would make this count
    // fall short.
    EXPECT_EQ(34u, ids.size());
}

TEST_F(SinkTest, TooFewArgumentsAnswerBadParamCountWithoutCallingTheHandler)
{
    for (EventCase& e : AllEvents()) {
        SCOPED_TRACE(e.name);
        EventArgs a;
        e.build(a, browser);
        // DownloadBegin, DownloadComplete and OnQuit have nothing to take away; the end of this
        // test fires one of them with a null list.
        if (a.Count() == 0)
            continue;
        // Removes the last declared argument, which is rgvarg[0], so the others each move down one
        // index. BeforeNavigate2, for example, is fired with 6 arguments instead of 7, and a sink
        // that did not check the count would read the wrong values.
        a.Pop();
        rec.calls.clear();
        EXPECT_EQ(DISP_E_BADPARAMCOUNT, Fire(e.id, a));
        EXPECT_TRUE(rec.calls.empty());
        // No argument list at all.
        DISPPARAMS empty = {};
        EXPECT_EQ(DISP_E_BADPARAMCOUNT, Fire(e.id, &empty));
        // A null DISPPARAMS counts as zero arguments and must not be dereferenced.
        EXPECT_EQ(DISP_E_BADPARAMCOUNT, Fire(e.id, nullptr));
        EXPECT_TRUE(rec.calls.empty());
    }
    // Events without arguments take a null list.
    EXPECT_EQ(S_OK, Fire(DISPID_DOWNLOADBEGIN, nullptr));
    EXPECT_EQ(std::vector<std::string>{Line("DownloadBegin", kHandle)}, rec.calls);
}

TEST_F(SinkTest, WritingCancelReachesTheBrowsersVariant)
{
    // Makes the recorder set the cancel flag it is handed, so the test can follow the write back
    // to the variable the browser would read.
    rec.cancel = true;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    EventArgs a;
    a.Add(VT_DISPATCH, browser)
        .Ref(a.HeldStr(L"http://x/"))
        .Ref(a.HeldLong(0))
        .Ref(a.Held(VT_EMPTY))
        .Ref(a.Held(VT_EMPTY))
        .Ref(a.Held(VT_EMPTY))
        .Add(VT_BYREF | VT_BOOL, &cancel);
    EXPECT_EQ(S_OK, Fire(DISPID_BEFORENAVIGATE2, a));
    EXPECT_EQ(VARIANT_TRUE, cancel);

    // A cancel that is a variant referenced by the argument is written inside that variant.
    EventArgs b;
    // Here the argument is VT_BYREF|VT_VARIANT and leads to a VT_BOOL variant, one step more than
    // the direct VT_BYREF|VT_BOOL used above.
    VARIANT* held = b.Held(VT_BOOL);
    V_BOOL(held) = VARIANT_FALSE;
    b.Add(VT_DISPATCH, browser).Ref(b.HeldStr(L"http://bad/")).Ref(b.Held(VT_EMPTY)).Ref(b.HeldLong(404)).Ref(held);
    EXPECT_EQ(S_OK, Fire(DISPID_NAVIGATEERROR, b));
    EXPECT_EQ(VARIANT_TRUE, V_BOOL(held));
    // The handler gets the address of the boolean inside the held variant, so its write lands
    // where the browser looks. The empty frame name is recorded as null.
    EXPECT_EQ(Line("NavigateError", kHandle, (void*)browser, "\"http://bad/\"", "null", 404L, (void*)&V_BOOL(held)),
              rec.calls.back());
}

TEST_F(SinkTest, EmptyOrMistypedValuesArriveAsNullOrZero)
{
    // The game-entry capture: frame, post data and headers empty.
    EventArgs a;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    a.Add(VT_DISPATCH, browser)
        .Ref(a.HeldStr(L"http://game/slogin.php?k=1"))
        .Ref(a.Held(VT_EMPTY))
        .Ref(a.Held(VT_EMPTY))
        .Ref(a.Held(VT_EMPTY))
        .Ref(a.Held(VT_NULL))
        .Add(VT_BYREF | VT_BOOL, &cancel);
    EXPECT_EQ(S_OK, Fire(DISPID_BEFORENAVIGATE2, a));
    // An empty or VT_NULL string becomes null and empty flags become 0. The post data is still a
    // pointer, because the argument variant exists even though what it refers to is empty.
    EXPECT_EQ(Line("BeforeNavigate2", kHandle, (void*)browser, "\"http://game/slogin.php?k=1\"", 0L, "null",
                   (void*)a.ArgInParams(4), "null", (void*)&cancel),
              rec.calls.back());

    // Wrong types everywhere: a number for the URL, a string for the flags, an empty browser,
    // and a cancel passed by value (a copy nobody would see) or of another type.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        EventArgs b;
        LONG notBool = 0;
        // Nothing is converted: the number 5 does not become a URL, nor the string "7" the flags
        // value 7. The frame name is a plain VT_BSTR instead of a reference, and that is accepted.
        b.Add(VT_EMPTY, nullptr).Ref(b.HeldLong(5)).Ref(b.HeldStr(L"7")).Add(VT_BSTR, b.Str(L"direct"));
        b.Ref(b.Held(VT_EMPTY)).Ref(b.Held(VT_I4));
        // Round 0 passes the flag by value, round 1 a reference to a LONG, round 2 a boolean
        // reference with a null address. Each must reach the handler as a null cancel pointer, so
        // a handler has to check before writing.
        if (variant == 0)
            b.Bool(VARIANT_FALSE);
        else if (variant == 1)
            b.Add(VT_BYREF | VT_I4, &notBool);
        else
            b.Add(VT_BYREF | VT_BOOL, nullptr);
        EXPECT_EQ(S_OK, Fire(DISPID_BEFORENAVIGATE2, b));
        EXPECT_EQ(Line("BeforeNavigate2", kHandle, "null", "null", 0L, "\"direct\"", (void*)b.ArgInParams(4), "null",
                       "null"),
                  rec.calls.back());
    }

    // Values given directly or behind a typed reference read the same as through a variant.
    EventArgs c;
    LONG progress = 55;
    VARIANT* max = c.HeldLong(200);
    // One argument refers straight to a LONG and the other to a variant holding one; both are read
    // as plain numbers, 55 and 200.
    c.Add(VT_BYREF | VT_I4, &progress).Ref(max);
    EXPECT_EQ(S_OK, Fire(DISPID_PROGRESSCHANGE, c));
    EXPECT_EQ(Line("ProgressChange", kHandle, 55L, 200L), rec.calls.back());

    // A reference to nothing.
    EventArgs d;
    d.Add(VT_BYREF | VT_VARIANT, nullptr);
    // The argument is present, so the count check passes and the event is delivered; only its text
    // is null.
    EXPECT_EQ(S_OK, Fire(DISPID_STATUSTEXTCHANGE, d));
    EXPECT_EQ(Line("StatusTextChange", kHandle, "null"), rec.calls.back());
}

TEST_F(SinkTest, ErrorAnswersAndTheHandlersAnswer)
{
    EventArgs a;
    a.Add(VT_BSTR, a.Str(L"t"));
    VARIANT result;
    VariantInit(&result);
    // The outputs start with recognisable values (99, 0x1234, 77) so that the checks further down
    // can show Invoke left them untouched.
    V_VT(&result) = VT_I4;
    V_I4(&result) = 99;
    EXCEPINFO excep = {};
    excep.scode = 0x1234;
    UINT argErr = 77;

    EXPECT_EQ(E_INVALIDARG, sink.Invoke(DISPID_TITLECHANGE, IID_IDispatch, 0, DISPATCH_METHOD, a.Params(), &result,
                                        &excep, &argErr));
    // These ids are not among the events the sink knows, so the answer is "member not found" and
    // the handler is not called.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Fire(DISPID_BEFORENAVIGATE, a));
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Fire(DISPID_VIEWUPDATE, a));
    EXPECT_TRUE(rec.calls.empty());

    // Once an event is delivered, whatever the handler returns becomes the result of Invoke,
    // failures included.
    rec.answer = E_ABORT;
    EXPECT_EQ(E_ABORT, sink.Invoke(DISPID_TITLECHANGE, IID_NULL, 0, DISPATCH_METHOD, a.Params(), &result, &excep,
                                   &argErr));
    EXPECT_EQ(1u, rec.calls.size());
    EXPECT_EQ(VT_I4, V_VT(&result));
    EXPECT_EQ(99, V_I4(&result));
    EXPECT_EQ(0x1234, excep.scode);
    EXPECT_EQ(77u, argErr);

    // Without a handler every event is dropped.
    sink.SetEvtHandler(nullptr);
    EXPECT_EQ(E_INVALIDARG, Fire(DISPID_TITLECHANGE, a));
    // An unknown id also answers E_INVALIDARG here, not DISP_E_MEMBERNOTFOUND as above, so the
    // missing handler is noticed before the id is looked up.
    EXPECT_EQ(E_INVALIDARG, Fire(12345, a));
    EXPECT_EQ(1u, rec.calls.size());
}

TEST_F(SinkTest, BackAndForwardFollowTheirCommandStates)
{
    EXPECT_FALSE(sink.CanGoBack());
    EXPECT_FALSE(sink.CanGoForward());
    CommandState(CSC_NAVIGATEBACK, VARIANT_TRUE);
    EXPECT_TRUE(sink.CanGoBack());
    EXPECT_FALSE(sink.CanGoForward());
    CommandState(CSC_NAVIGATEFORWARD, VARIANT_TRUE);
    // This command concerns neither direction, so its FALSE must leave both flags set.
    CommandState(CSC_UPDATECOMMANDS, VARIANT_FALSE);
    EXPECT_TRUE(sink.CanGoBack());
    EXPECT_TRUE(sink.CanGoForward());
    CommandState(CSC_NAVIGATEBACK, VARIANT_FALSE);
    CommandState(CSC_NAVIGATEFORWARD, 1);   // only VARIANT_TRUE enables
    // Both flags were TRUE before the last two calls, so these checks show them being switched
    // off, not merely never set.
    EXPECT_FALSE(sink.CanGoBack());
    EXPECT_FALSE(sink.CanGoForward());
    // The handler hears each of the five changes, including those the sink also uses for its own
    // flags.
    EXPECT_EQ(5u, rec.calls.size());
    EXPECT_EQ(Line("CommandStateChange", kHandle, (long)CSC_UPDATECOMMANDS, (short)VARIANT_FALSE), rec.calls[2]);
}

TEST(SinkStates, EventsBeforeAHandlerOrAnOwnerChangeNoFlag)
{
    RecordingWebEvent rec;
    DMIEEvtDispatch sink;
    EventArgs a;
    a.Long(CSC_NAVIGATEBACK).Bool(VARIANT_TRUE);
    // The event is refused before the command state is looked at, so the back flag stays false.
    EXPECT_EQ(E_INVALIDARG, sink.Invoke(DISPID_COMMANDSTATECHANGE, IID_NULL, 0, DISPATCH_METHOD, a.Params(), nullptr,
                                        nullptr, nullptr));
    EXPECT_FALSE(sink.CanGoBack());

    // A handler but no owner yet: the event is heard with handle 0, the flag stays.
    sink.SetEvtHandler(&rec);
    EXPECT_EQ(S_OK, sink.Invoke(DISPID_COMMANDSTATECHANGE, IID_NULL, 0, DISPATCH_METHOD, a.Params(), nullptr,
                                nullptr, nullptr));
    EXPECT_FALSE(sink.CanGoBack());
    EXPECT_EQ(std::vector<std::string>{Line("CommandStateChange", 0, (long)CSC_NAVIGATEBACK, (short)VARIANT_TRUE)},
              rec.calls);
}

TEST(SinkStates, IdentityAndCounts)
{
    DMIEEvtDispatch sink;
    // The count of a new sink is 1, unlike the doc-host handler, which starts at 0.
    EXPECT_EQ(2u, sink.AddRef());
    EXPECT_EQ(1u, sink.Release());
    void* p = nullptr;
    EXPECT_EQ(S_OK, sink.QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ(static_cast<IDispatch*>(&sink), p);
    EXPECT_EQ(S_OK, sink.QueryInterface(IID_IDispatch, &p));
    EXPECT_EQ(static_cast<IDispatch*>(&sink), p);
    // Two successful queries raised the count from 1 to 3, so this Release answers 2.
    EXPECT_EQ(2u, sink.Release());
    p = &sink;
    // The sink answers to IUnknown and IDispatch but refuses the id of the event interface itself,
    // and nulls the output as it does so.
    EXPECT_EQ(E_NOINTERFACE, sink.QueryInterface(DIID_DWebBrowserEvents2, &p));
    EXPECT_EQ(nullptr, p);
    UINT n = 5;
    EXPECT_EQ(E_NOTIMPL, sink.GetTypeInfoCount(&n));
    // The unimplemented type-information methods leave their outputs alone: n keeps 5 here and id
    // keeps 3 below.
    EXPECT_EQ(5u, n);
    DISPID id = 3;
    LPOLESTR name = const_cast<LPOLESTR>(L"x");
    EXPECT_EQ(E_NOTIMPL, sink.GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    EXPECT_EQ(3, id);
}

} // namespace
