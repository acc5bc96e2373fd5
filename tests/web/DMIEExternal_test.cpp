// window.external: its contract called directly, and called by Wine's JScript engine with the
// object as a named item, the way a page's script calls it.
#include "DMIEExternal.h"

#include <gtest/gtest.h>

#include <dispex.h>

#include "WebTestFakes.h"

using namespace DM;
using namespace webtest;

namespace {

// An arbitrary nonzero handle: SetUp gives it to the object, and the expected call lines look for
// it again, which shows that the owner's handle reaches the handler.
const DUIWND kHandle = 9;

class ExternalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SUCCEEDED also accepts S_FALSE, the answer when COM is already initialised on this
        // thread; that answer still has to be balanced by the CoUninitialize in TearDown.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        external.SetOwner(nullptr, kHandle);
        rec.names[L"WEEnterGame"] = kEnterGame;
    }
    void TearDown() override { CoUninitialize(); }

    // Declared before external, so it is destroyed after it: a handler set with
    // SetEvtHandler(&rec) outlives the object that was given it.
    RecordingWebEvent rec;
    DMIEExternal external;
};

TEST_F(ExternalTest, WithoutAHandlerEveryNameIsFoundAndEveryCallSucceedsEmpty)
{
    LPOLESTR name = const_cast<LPOLESTR>(L"WEEnterGame");
    // A marker value: finding 12345 again after the lookup proves that S_OK came back without the
    // id being written.
    DISPID id = 12345;
    EXPECT_EQ(S_OK, external.GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    EXPECT_EQ(12345, id);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none = {};
    EXPECT_EQ(S_OK, external.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
    EXPECT_EQ(VT_EMPTY, V_VT(&result));

    std::string error;
    EXPECT_EQ(S_OK, RunPageScript(&external, L"external.Anything('x'); var v = external.Other;", &error));
    EXPECT_EQ("", error);
}

TEST_F(ExternalTest, LookUpsAndCallsGoToTheHandlerWithTheElementsHandle)
{
    external.SetEvtHandler(&rec);
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"WEEnterGame"), const_cast<LPOLESTR>(L"Nope")};
    DISPID ids[2] = {0, 0};
    // One unknown name fails the whole lookup, yet the known name beside it still gets its id and
    // the unknown one gets DISPID_UNKNOWN.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, external.GetIDsOfNames(IID_NULL, names, 2, 0, ids));
    EXPECT_EQ(kEnterGame, ids[0]);
    EXPECT_EQ(DISPID_UNKNOWN, ids[1]);

    VARIANT arg;
    V_VT(&arg) = VT_BSTR;
    V_BSTR(&arg) = SysAllocString(L"http://game/");
    DISPPARAMS params = {&arg, nullptr, 1, 0};
    // A distinctive failure code, so the check below shows the handler's own answer coming back
    // through Invoke.
    rec.invokeAnswer = DISP_E_BADVARTYPE;
    EXPECT_EQ(DISP_E_BADVARTYPE, external.Invoke(kEnterGame, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                                                 nullptr, nullptr));
    // Frees the string and leaves arg as VT_EMPTY; params still points at it, so the last Invoke
    // below passes an empty argument.
    VariantClear(&arg);
    EXPECT_EQ((std::vector<std::string>{Line("GetIDsOfNames", kHandle, "\"WEEnterGame\"", "\"Nope\""),
                                        Line("Invoke", kHandle, (long)kEnterGame, (unsigned)DISPATCH_METHOD,
                                             "\"http://game/\"")}),
              rec.calls);

    // Back to no handler.
    external.SetEvtHandler(nullptr);
    EXPECT_EQ(S_OK, external.Invoke(kEnterGame, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    // Still the one lookup and one Invoke from above, so the call made after the handler was
    // removed did not reach it.
    EXPECT_EQ(2u, rec.calls.size());
}

TEST_F(ExternalTest, APageScriptCallsAndReadsThroughTheHandler)
{
    external.SetEvtHandler(&rec);
    std::string error;
    ASSERT_EQ(S_OK, RunPageScript(&external, L"external.WEEnterGame('http://game/slogin.php?id=1');", &error)) << error;
    EXPECT_EQ((std::vector<std::string>{Line("GetIDsOfNames", kHandle, "\"WEEnterGame\""),
                                        Line("Invoke", kHandle, (long)kEnterGame, (unsigned)DISPATCH_METHOD,
                                             "\"http://game/slogin.php?id=1\"")}),
              rec.calls);

    rec.calls.clear();
    ASSERT_EQ(S_OK, RunPageScript(&external, L"var f = external.WEEnterGame;", &error)) << error;
    // Guards back() below, which is undefined on an empty vector. Comparing just the last call
    // leaves open what the engine asks before the property read.
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(Line("Invoke", kHandle, (long)kEnterGame, (unsigned)DISPATCH_PROPERTYGET), rec.calls.back());

    // A name the handler does not know fails in the page.
    rec.calls.clear();
    // The lookup fails, so the script stops there and no Invoke is recorded.
    EXPECT_NE(S_OK, RunPageScript(&external, L"external.Unknown();", &error));
    EXPECT_EQ(std::vector<std::string>{Line("GetIDsOfNames", kHandle, "\"Unknown\"")}, rec.calls);
}

TEST_F(ExternalTest, IdentityAndCounts)
{
    void* p = nullptr;
    EXPECT_EQ(S_OK, external.QueryInterface(IID_IDispatch, &p));
    EXPECT_EQ(static_cast<IDispatch*>(&external), p);
    EXPECT_EQ(S_OK, external.QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ(1u, external.Release());
    // p still holds the pointer from the query before, so the null check below proves that a
    // refused query clears it.
    EXPECT_EQ(E_NOINTERFACE, external.QueryInterface(__uuidof(IDispatchEx), &p));
    EXPECT_EQ(nullptr, p);
    UINT n = 4;
    EXPECT_EQ(E_NOTIMPL, external.GetTypeInfoCount(&n));
    ITypeInfo* ti = nullptr;
    EXPECT_EQ(E_NOTIMPL, external.GetTypeInfo(0, 0, &ti));
}

} // namespace
