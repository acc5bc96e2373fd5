/*
 * Checks a registry that creates objects from a class name and a type number. Each test fills its
 * own registry with helper objects that describe a class, then creates, replaces or removes
 * entries and compares the result codes. Lookup ignores letter case, entries of different types
 * are kept apart, and a null or empty name asks for the default set for that type. Created objects
 * belong to the caller, who gives them up with Release, while the registry keeps clones of the
 * helpers.
 */
#include <gtest/gtest.h>

#include "DMRegistry.h"

using namespace DM;

namespace {

// Two instantiations share one class name and differ in the type number alone.
template <int Type>
class FakeLayout : public DMBase
{
    DMDECLARE_CLASS_NAME(FakeLayout, DMBase, L"DMLayoutImpl", L"IDMLayout", Type)
};

// Differs from LowerButton by the case of one letter, so the name of a created object tells which
// registration made it.
class UpperButton : public DMBase
{
    DMDECLARE_CLASS_NAME(UpperButton, DMBase, L"Button", L"window", REGTYPE_WINDOW)
};

class LowerButton : public DMBase
{
    DMDECLARE_CLASS_NAME(LowerButton, DMBase, L"button", L"window", REGTYPE_WINDOW)
};

class OtherLayout : public DMBase
{
    DMDECLARE_CLASS_NAME(OtherLayout, DMBase, L"OtherLayout", L"IDMLayout", REGTYPE_LAYOUT)
};

// Counts the registration objects alive, to see that the registry owns its clones.
struct CountingReg : public DMRegHelperT<OtherLayout>
{
    static int alive;
    CountingReg() { alive++; }
    ~CountingReg() override { alive--; }
    // Uses the default constructor, which raises the count. The implicit copy constructor would
    // not, and the destructor would then bring the count too low.
    IDMReg* Clone() override { return new CountingReg; }
};
int CountingReg::alive = 0;

struct BadTypeReg : public DMRegHelperT<OtherLayout>
{
    // One past the highest type, so Register has to refuse it.
    int GetRegType() override { return REGTYPE_LAST + 1; }
};

DMBase* Create(DMRegistry& reg, const wchar_t* name, int type, int* code)
{
    // Starts as null so that callers can check that a failed creation leaves the pointer untouched
    // or null. On success the caller must release the object.
    DMBase* obj = nullptr;
    *code = reg.CreateRegisteredObject(&obj, name, type);
    return obj;
}

} // namespace

TEST(DMRegistry, SameNameIgnoringCaseIsRefusedOrReplaced)
{
    DMRegistry reg;
    DMRegHelperT<UpperButton> upper;
    DMRegHelperT<LowerButton> lower;
    EXPECT_EQ(DM_ECODE_OK, reg.Register(upper, false));
    // A refused registration leaves the first one in place: the object created next still reports
    // L"Button".
    EXPECT_EQ(DM_ECODE_REG_EXISTS, reg.Register(lower, false));

    int code = -1;
    DMBase* obj = Create(reg, L"BUTTON", REGTYPE_WINDOW, &code);
    ASSERT_EQ(DM_ECODE_OK, code);
    ASSERT_NE(nullptr, obj);
    EXPECT_STREQ(L"Button", obj->GetClassName());
    obj->Release();

    // With true the same clash replaces the entry, and the lookup now yields the other class.
    EXPECT_EQ(DM_ECODE_OK, reg.Register(lower, true));
    obj = Create(reg, L"Button", REGTYPE_WINDOW, &code);
    ASSERT_EQ(DM_ECODE_OK, code);
    EXPECT_STREQ(L"button", obj->GetClassName());
    obj->Release();
}

TEST(DMRegistry, OneClassUnderTwoTypesKeepsTwoEntries)
{
    DMRegistry reg;
    DMRegHelperT<FakeLayout<REGTYPE_LAYOUT>> asLayout;
    DMRegHelperT<FakeLayout<REGTYPE_DRAW>> asDraw;
    EXPECT_EQ(DM_ECODE_OK, reg.Register(asLayout, false));
    EXPECT_EQ(DM_ECODE_OK, reg.Register(asDraw, false));
    EXPECT_EQ(DM_ECODE_OK, reg.UnRegister(L"DMLayoutImpl", REGTYPE_LAYOUT));

    int code = -1;
    DMBase* obj = Create(reg, L"dmlayoutimpl", REGTYPE_DRAW, &code);
    ASSERT_EQ(DM_ECODE_OK, code);
    // The draw entry survives the removal of the layout entry of the same name.
    EXPECT_EQ(REGTYPE_DRAW, obj->GetRegType());
    obj->Release();
    Create(reg, L"DMLayoutImpl", REGTYPE_LAYOUT, &code);
    // The layout type has no entries left, which gives NOTYPE. An unknown name in a type that
    // still has entries gives FAIL instead.
    EXPECT_EQ(DM_ECODE_REG_NOTYPE, code);
}

TEST(DMRegistry, CreateResultCodes)
{
    DMRegistry reg;
    int code = -1;
    // Nothing registered for the type yet.
    Create(reg, nullptr, REGTYPE_LAYOUT, &code);
    EXPECT_EQ(DM_ECODE_REG_NOTYPE, code);

    DMRegHelperT<FakeLayout<REGTYPE_LAYOUT>> layout;
    ASSERT_EQ(DM_ECODE_OK, reg.Register(layout, false));
    struct Case { const wchar_t* name; int type; int code; };
    // Types 0 and REGTYPE_LAST + 1 are out of range and give FAIL. The reserved types are in range
    // but empty, so they give NOTYPE even for a name known elsewhere.
    const Case cases[] = {
        {nullptr, REGTYPE_LAYOUT, DM_ECODE_FAIL}, // no default yet
        {L"", REGTYPE_LAYOUT, DM_ECODE_FAIL},
        {L"Missing", REGTYPE_LAYOUT, DM_ECODE_FAIL},
        {L"DMLayoutImpl", 0, DM_ECODE_FAIL},
        {L"DMLayoutImpl", REGTYPE_LAST + 1, DM_ECODE_FAIL},
        {L"DMLayoutImpl", REGTYPE_RESERVED13, DM_ECODE_REG_NOTYPE},
        {L"DMLayoutImpl", REGTYPE_RESERVED14, DM_ECODE_REG_NOTYPE},
    };
    for (const Case& c : cases) {
        DMBase* obj = Create(reg, c.name, c.type, &code);
        EXPECT_EQ(c.code, code) << (c.name ? c.name : L"(null)") << " type " << c.type;
        EXPECT_EQ(nullptr, obj);
    }
    // A null output pointer wins over an unknown name, not over a bad type.
    EXPECT_EQ(DM_ECODE_REG_BADARG, reg.CreateRegisteredObject(nullptr, L"Missing", REGTYPE_LAYOUT));
    // The order of checks is type range, then output pointer, then name, so type 0 gives FAIL
    // although the pointer is null too.
    EXPECT_EQ(DM_ECODE_FAIL, reg.CreateRegisteredObject(nullptr, L"Missing", 0));

    ASSERT_EQ(DM_ECODE_OK, reg.SetDefaultClass(L"DMLayoutImpl", REGTYPE_LAYOUT));
    // The cast gives both list elements the same type; a bare nullptr next to L"" would not deduce
    // one.
    for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L""}) {
        DMBase* obj = Create(reg, name, REGTYPE_LAYOUT, &code);
        ASSERT_EQ(DM_ECODE_OK, code);
        ASSERT_NE(nullptr, obj);
        // An object answers to its own class name and to its base name, both in any letter case.
        EXPECT_TRUE(obj->IsClass(L"dmlayoutimpl"));
        EXPECT_TRUE(obj->IsClass(L"IDMLAYOUT"));
        EXPECT_FALSE(obj->IsClass(L"window"));
        obj->Release();
    }
}

TEST(DMRegistry, DefaultClassRules)
{
    DMRegistry reg;
    DMRegHelperT<FakeLayout<REGTYPE_LAYOUT>> layout;
    DMRegHelperT<OtherLayout> other;
    ASSERT_EQ(DM_ECODE_OK, reg.Register(layout, false));
    ASSERT_EQ(DM_ECODE_OK, reg.Register(other, false));

    DMString name;
    // OK with an empty name means that no default is set, so success alone does not prove there is
    // one.
    EXPECT_EQ(DM_ECODE_OK, reg.GetDefaultClass(name, REGTYPE_LAYOUT));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(DM_ECODE_FAIL, reg.GetDefaultClass(name, 0));
    EXPECT_EQ(DM_ECODE_FAIL, reg.SetDefaultClass(L"DMLayoutImpl", REGTYPE_LAST + 1));
    EXPECT_EQ(DM_ECODE_FAIL, reg.SetDefaultClass(nullptr, REGTYPE_LAYOUT));

    EXPECT_EQ(DM_ECODE_OK, reg.SetDefaultClass(L"DMLayoutImpl", REGTYPE_LAYOUT));
    // Repeating the exact spelling gives a code of its own rather than OK. This comparison heeds
    // letter case, unlike the lookup of the class.
    EXPECT_EQ(DM_ECODE_REG_ISDEFAULT, reg.SetDefaultClass(L"DMLayoutImpl", REGTYPE_LAYOUT));
    // Other letter case is a new default, stored as written.
    EXPECT_EQ(DM_ECODE_OK, reg.SetDefaultClass(L"dmlayoutIMPL", REGTYPE_LAYOUT));
    reg.GetDefaultClass(name, REGTYPE_LAYOUT);
    EXPECT_STREQ(L"dmlayoutIMPL", name);
    // An unregistered name keeps the old default.
    EXPECT_EQ(DM_ECODE_FAIL, reg.SetDefaultClass(L"Nowhere", REGTYPE_LAYOUT));
    reg.GetDefaultClass(name, REGTYPE_LAYOUT);
    EXPECT_STREQ(L"dmlayoutIMPL", name);

    // Unregistering the default keeps its name; creating by default then fails.
    EXPECT_EQ(DM_ECODE_OK, reg.UnRegister(L"DMLAYOUTIMPL", REGTYPE_LAYOUT));
    reg.GetDefaultClass(name, REGTYPE_LAYOUT);
    EXPECT_STREQ(L"dmlayoutIMPL", name);
    int code = -1;
    Create(reg, nullptr, REGTYPE_LAYOUT, &code);
    // FAIL rather than NOTYPE, because OtherLayout is still registered for this type.
    EXPECT_EQ(DM_ECODE_FAIL, code);

    // A second removal, a null name and a type out of range are all refused.
    EXPECT_EQ(DM_ECODE_FAIL, reg.UnRegister(L"DMLayoutImpl", REGTYPE_LAYOUT));
    EXPECT_EQ(DM_ECODE_FAIL, reg.UnRegister(nullptr, REGTYPE_LAYOUT));
    EXPECT_EQ(DM_ECODE_FAIL, reg.UnRegister(L"OtherLayout", 0));
}

TEST(DMRegistry, OwnsClonesAndNeverTheCallersObject)
{
    // The count is static and shared by all instances, so the sums below need it to start at 0.
    ASSERT_EQ(0, CountingReg::alive);
    {
        DMRegistry reg;
        {
            CountingReg mine;
            EXPECT_EQ(DM_ECODE_OK, reg.Register(mine, false));
            // The caller's object plus the registry's clone.
            EXPECT_EQ(2, CountingReg::alive);
            // Replacing deletes the clone it replaces.
            EXPECT_EQ(DM_ECODE_OK, reg.Register(mine, true));
            // One clone came and one went; keeping the old one would give 3.
            EXPECT_EQ(2, CountingReg::alive);
        }
        // The caller's helper is gone, yet its clone can still create objects.
        EXPECT_EQ(1, CountingReg::alive);
        int code = -1;
        DMBase* obj = Create(reg, L"otherlayout", REGTYPE_LAYOUT, &code);
        ASSERT_EQ(DM_ECODE_OK, code);
        obj->Release();
    }
    // Destroying the registry deletes the clone it still held.
    EXPECT_EQ(0, CountingReg::alive);

    DMRegistry reg;
    BadTypeReg bad;
    EXPECT_EQ(DM_ECODE_FAIL, reg.Register(bad, false));
}
