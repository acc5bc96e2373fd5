#include <gtest/gtest.h>

#include "DMEventArgs.h"
#include "DMEventMgr.h"
#include "DUIWindow.h"
#include "WinTool.h"

#include <functional>
#include <memory>
#include <string.h>
#include <vector>

using namespace DM;

namespace {

// Answers a fixed code and logs its calls.
class Receiver
{
public:
    // The log is borrowed and optional. Several receivers can share one, which gives the call
    // order across them.
    Receiver(int code, std::vector<Receiver*>* log = nullptr) : m_code(code), m_log(log) {}
    int OnEvent(DMEventArgs* pArgs)
    {
        // The call is recorded before the hook runs, so it is on record even when the hook
        // unsubscribes this receiver.
        ++calls;
        last = pArgs;
        if (m_log)
            m_log->push_back(this);
        // Calling an empty std::function throws, so the hook is tested first.
        if (hook)
            hook(pArgs);
        return m_code;
    }
    // Leaves the counters alone, so a test can tell a call to this method from a call to OnEvent
    // on the same object.
    int OnOther(DMEventArgs*) { return DM_ECODE_OK; }

    int calls = 0;
    // Borrowed: valid only as long as the fired argument object. Tests compare it by address.
    DMEventArgs* last = nullptr;
    std::function<void(DMEventArgs*)> hook;

private:
    int m_code;
    std::vector<Receiver*>* m_log;
};

// A subscriber of its own kind that counts its live copies, so that a test sees each stored
// copy deleted once the manager lets go of it.
class CountedSlot : public DMSlotFunctorBase
{
public:
    static const int kSlotType = DMSLOT_MEMBERFUNCTION + 1;   // any other kind

    explicit CountedSlot(Receiver* pTarget) : m_pTarget(pTarget) { ++s_live; }
    CountedSlot(const CountedSlot& other) : DMSlotFunctorBase(), m_pTarget(other.m_pTarget) { ++s_live; }
    ~CountedSlot() override { --s_live; }
    bool Invoke(DMEventArgs* pArgs) override { return m_pTarget->OnEvent(pArgs) == DM_ECODE_OK; }
    bool IsEqual(const DMSlotFunctorBase* pOther) const override
    {
        const CountedSlot* pSame = dynamic_cast<const CountedSlot*>(pOther);
        return pSame && pSame->m_pTarget == m_pTarget;
    }
    DMSlotFunctorBase* Clone() const override { return new CountedSlot(*this); }
    int GetSlotType() const override { return kSlotType; }

    static int s_live;

private:
    Receiver* m_pTarget;
};

int CountedSlot::s_live = 0;

// The same shape as Receiver, another class.
class Lookalike
{
public:
    int OnEvent(DMEventArgs*) { return DM_ECODE_OK; }
};

struct EventCase {
    // A factory, because each case builds two objects, one with a sender and one without. The
    // caller owns the result.
    std::function<DMEventArgs*(DUIWindow*)> make;
    int id;
    const char* name;
};

TEST(DMEventArgsTest, IdsNamesAndSender)
{
    // The ids are written as numbers, so a changed constant fails here instead of agreeing with
    // itself.
    const EventCase cases[] = {
        {[](DUIWindow* w) { return new DMEventCmdArgs(w); }, 10000, "DMEVT_CMD"},
        {[](DUIWindow* w) { return new DMEventCheckChangingCmdArgs(w, true); }, 10004,
         "DMEVT_CHECKCHANGING"},
        {[](DUIWindow* w) { return new DMEventCheckChangedCmdArgs(w); }, 10005,
         "DMEVT_CHECKCHANGED"},
        {[](DUIWindow* w) { return new DMEventSetFocusArgs(w); }, 15000, "DMEVT_SETFOCUS"},
        {[](DUIWindow* w) { return new DMEventKillFocusArgs(w); }, 15001, "DMEVT_KILLFOCUS"},
        {[](DUIWindow* w) { return new DMEventChildLayoutFinishedArgs(w); }, 22250,
         "DMEVT_CHILDLAYOUT_FINISHED"},
    };
    // Outlives the arguments built in the loop, which point at its name.
    DUIWindow sender;
    sender.SetId(42);
    sender.SetName(L"btn_ok");
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DMEventArgs> args(c.make(&sender));
        EXPECT_EQ(c.id, args->GetEventId());
        ASSERT_NE(nullptr, args->GetEventName());
        EXPECT_STREQ(c.name, args->GetEventName());
        EXPECT_TRUE(args->IsValid());
        EXPECT_EQ(0, args->m_iHandleCount);
        EXPECT_EQ(42, args->m_IdFrom);
        EXPECT_EQ(sender.GetName(), args->m_szNameFrom); // borrowed, not copied
        EXPECT_EQ(&sender, args->m_pSender);

        // Without a sender the object can still be built, but it is invalid, with id 0 and a null
        // name.
        std::unique_ptr<DMEventArgs> orphan(c.make(nullptr));
        EXPECT_FALSE(orphan->IsValid());
        EXPECT_EQ(0, orphan->m_IdFrom);
        EXPECT_EQ(nullptr, orphan->m_szNameFrom);
    }
    // Id and name can also be read from the class, with no object at hand.
    EXPECT_EQ(10000, (int)DMEventCmdArgs::EventID);
    EXPECT_STREQ("DMEVT_CHILDLAYOUT_FINISHED", DMEventChildLayoutFinishedArgs::GetEventNameStatic());
}

TEST(DMEventArgsTest, SenderWithoutIdOrName)
{
    // A sender with no id or name is still valid. Its id is 0, the same as with no sender, so only
    // IsValid or the null name tells the two apart.
    DUIWindow sender;
    DMEventCmdArgs args(&sender);
    EXPECT_TRUE(args.IsValid());
    EXPECT_EQ(0, args.m_IdFrom);
    ASSERT_NE(nullptr, args.m_szNameFrom);
    EXPECT_STREQ(L"", args.m_szNameFrom);
}

TEST(DMEventArgsTest, CheckChangingCarriesTheRequestAndStartsUncancelled)
{
    DUIWindow sender;
    DMEventCheckChangingCmdArgs on(&sender, true), off(&sender, false);
    EXPECT_TRUE(on.m_bCheck);
    EXPECT_FALSE(off.m_bCheck);
    EXPECT_FALSE(on.m_bCancel);

    // A subscriber stops the change through the cancel flag.
    DMEventMgr mgr;
    Receiver veto(DM_ECODE_OK);
    // The cast is unchecked. It holds because this receiver is subscribed to the check-changing id
    // alone and gets that argument type.
    veto.hook = [](DMEventArgs* p) { static_cast<DMEventCheckChangingCmdArgs*>(p)->m_bCancel = true; };
    mgr.SubscribeEvent(DMEVT_CHECKCHANGING, Subscriber(&Receiver::OnEvent, &veto));
    mgr.FireEvent(&on);
    // The subscriber worked on the caller's own object, so the caller reads the flag after firing.
    // Cancelling and handling are separate: this veto answers DM_ECODE_OK and therefore also
    // counts as handled.
    EXPECT_TRUE(on.m_bCancel);
    EXPECT_EQ(1, on.m_iHandleCount);
}

// Googletest builds a new fixture for each test, so every test starts with an empty, unmuted
// manager.
class DMEventMgrTest : public ::testing::Test
{
protected:
    DUIWindow sender;
    DMEventMgr mgr;
};

TEST_F(DMEventMgrTest, HandledCountCountsEverySubscriberThatHandles)
{
    std::vector<Receiver*> log;
    Receiver yes1(DM_ECODE_OK, &log), no(DM_ECODE_FAIL, &log), yes2(DM_ECODE_OK, &log);
    EXPECT_TRUE(mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &yes1)));
    EXPECT_TRUE(mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &no)));
    EXPECT_TRUE(mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &yes2)));

    DMEventCmdArgs cmd(&sender);
    mgr.FireEvent(&cmd);
    // Answers OK, FAIL, OK give 2. A failing answer lowers the count but does not stop the
    // subscribers after it.
    EXPECT_EQ(2, cmd.m_iHandleCount);
    EXPECT_EQ((std::vector<Receiver*>{&yes1, &no, &yes2}), log); // all run, in order
    EXPECT_EQ(&cmd, yes1.last);

    // Another id reaches nobody.
    DMEventSetFocusArgs focus(&sender);
    mgr.FireEvent(&focus);
    EXPECT_EQ(0, focus.m_iHandleCount);
    EXPECT_EQ(1, yes1.calls);
}

TEST_F(DMEventMgrTest, EqualSubscriberIsStoredOnce)
{
    Receiver r(DM_ECODE_OK);
    EXPECT_TRUE(mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &r)));
    // The second slot is a different temporary; it is refused because it names the same object and
    // the same method.
    EXPECT_FALSE(mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &r)));
    // Other function, or the same under another id: separate subscribers.
    EXPECT_TRUE(mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnOther, &r)));
    EXPECT_TRUE(mgr.SubscribeEvent(DMEVT_KILLFOCUS, Subscriber(&Receiver::OnEvent, &r)));

    DMEventCmdArgs cmd(&sender);
    mgr.FireEvent(&cmd);
    EXPECT_EQ(1, r.calls);
    // OnEvent and OnOther add one each. A stored duplicate would have made this 3.
    EXPECT_EQ(2, cmd.m_iHandleCount);
    EXPECT_EQ(2, mgr.GetEventItem(DMEVT_CMD)->GetSubscriberCount());
}

TEST_F(DMEventMgrTest, UnsubscribeRemovesTheEqualSubscriberAndKeepsTheItem)
{
    Receiver a(DM_ECODE_OK), b(DM_ECODE_OK);
    // Removing from an id that was never subscribed returns false.
    EXPECT_FALSE(mgr.UnSubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &a)));
    mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &a));
    mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &b));
    // Another method or another id does not match, so both attempts leave the stored subscribers
    // as they were.
    EXPECT_FALSE(mgr.UnSubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnOther, &a)));
    EXPECT_FALSE(mgr.UnSubscribeEvent(DMEVT_SETFOCUS, Subscriber(&Receiver::OnEvent, &a)));

    EXPECT_TRUE(mgr.UnSubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &a)));
    EXPECT_FALSE(mgr.UnSubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &a)));
    DMEventCmdArgs cmd(&sender);
    mgr.FireEvent(&cmd);
    EXPECT_EQ(0, a.calls);
    EXPECT_EQ(1, b.calls);

    EXPECT_TRUE(mgr.UnSubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &b)));
    // The item outlives its last subscriber. A non-null item therefore does not mean that anyone
    // is listening; ask for the count.
    ASSERT_NE(nullptr, mgr.GetEventItem(DMEVT_CMD));
    EXPECT_EQ(0, mgr.GetEventItem(DMEVT_CMD)->GetSubscriberCount());
    DMEventCmdArgs again(&sender);
    mgr.FireEvent(&again);
    EXPECT_EQ(0, again.m_iHandleCount);
}

TEST_F(DMEventMgrTest, MutedManagerFiresNothingAndKeepsItsSubscribers)
{
    Receiver r(DM_ECODE_OK);
    mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &r));
    mgr.SetMuted(true);
    EXPECT_TRUE(mgr.IsMuted());
    DMEventCmdArgs muted(&sender);
    // Neither the handled count nor the receiver changes while muted. The subscription survives,
    // as the later firing shows without a new SubscribeEvent.
    mgr.FireEvent(&muted);
    EXPECT_EQ(0, muted.m_iHandleCount);
    EXPECT_EQ(0, r.calls);

    mgr.SetMuted(false);
    DMEventCmdArgs loud(&sender);
    mgr.FireEvent(&loud);
    EXPECT_EQ(1, loud.m_iHandleCount);
}

TEST_F(DMEventMgrTest, StoresItsOwnCopyOfTheSubscriber)
{
    Receiver r(DM_ECODE_OK);
    {
        auto slot = Subscriber(&Receiver::OnEvent, &r);
        // Here the slot is passed by address and destroyed at the closing brace, before the event
        // fires. The receiver stays outside the block because the stored copy still points at it.
        mgr.SubscribeEvent(DMEVT_CMD, &slot);
    }
    DMEventCmdArgs cmd(&sender);
    mgr.FireEvent(&cmd);
    EXPECT_EQ(1, r.calls);
}

TEST(DMMemberFunctionSlotTest, Equality)
{
    // Reports a slot type other than the member function one, so IsEqual has to turn it down by
    // kind.
    struct OtherKind : DMSlotFunctorBase {
        bool Invoke(DMEventArgs*) override { return true; }
        bool IsEqual(const DMSlotFunctorBase*) const override { return false; }
        DMSlotFunctorBase* Clone() const override { return new OtherKind; }
        int GetSlotType() const override { return DMSLOT_MEMBERFUNCTION + 1; }   // any other kind
    } other;
    Receiver r1(DM_ECODE_OK), r2(DM_ECODE_OK);
    Lookalike look;
    auto base = Subscriber(&Receiver::OnEvent, &r1);
    auto same = Subscriber(&Receiver::OnEvent, &r1);
    auto otherObject = Subscriber(&Receiver::OnEvent, &r2);
    auto otherFunction = Subscriber(&Receiver::OnOther, &r1);
    // Method name and signature match those of base; only the class differs. The comparison is
    // checked from both sides below, since equality has to be symmetric.
    auto otherClass = Subscriber(&Lookalike::OnEvent, &look);

    EXPECT_EQ(DMSLOT_MEMBERFUNCTION, base.GetSlotType());
    EXPECT_TRUE(base.IsEqual(&same));
    EXPECT_FALSE(base.IsEqual(&otherObject));
    EXPECT_FALSE(base.IsEqual(&otherFunction));
    EXPECT_FALSE(base.IsEqual(&otherClass));
    EXPECT_FALSE(otherClass.IsEqual(&base));
    EXPECT_FALSE(base.IsEqual(&other));
    EXPECT_FALSE(base.IsEqual(nullptr));

    // Clone hands over a heap object that the caller must delete.
    std::unique_ptr<DMSlotFunctorBase> copy(base.Clone());
    EXPECT_TRUE(copy->IsEqual(&base));
    EXPECT_TRUE(base.IsEqual(copy.get()));

    // Invoke answers true only for DM_ECODE_OK.
    Receiver refuses(DM_ECODE_FAIL);
    // A null sender is enough, because the receiver merely stores the pointer.
    DMEventCmdArgs cmd(nullptr);
    EXPECT_TRUE(base.Invoke(&cmd));
    EXPECT_FALSE(Subscriber(&Receiver::OnEvent, &refuses).Invoke(&cmd));
}

// Subscribers that change the list while the event is being fired.
TEST_F(DMEventMgrTest, UnsubscribingDuringFiringIsSafe)
{
    std::vector<Receiver*> log;
    Receiver self(DM_ECODE_OK, &log), killer(DM_ECODE_OK, &log), victim(DM_ECODE_OK, &log), late(DM_ECODE_OK, &log);
    // The hook lives in the receiver, not in the slot, so removing the slot does not destroy the
    // lambda that is running.
    self.hook = [&](DMEventArgs*) {
        mgr.UnSubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &self));
    };
    // Changes the list on both sides of the walk: the next subscriber goes before its turn, and a
    // new one joins at the end.
    killer.hook = [&](DMEventArgs*) {
        mgr.UnSubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &victim));
        mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &late));
    };
    mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &self));
    mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &killer));
    mgr.SubscribeEvent(DMEVT_CMD, Subscriber(&Receiver::OnEvent, &victim));

    DMEventCmdArgs first(&sender);
    mgr.FireEvent(&first);
    // Removing self does not make the walk skip killer. The victim is gone before its turn, and
    // late has to wait for the next firing.
    EXPECT_EQ((std::vector<Receiver*>{&self, &killer}), log);
    // The answer from self still counts, although it was unsubscribed before it returned.
    EXPECT_EQ(2, first.m_iHandleCount);
    // Three subscribers, minus self and victim, plus late.
    EXPECT_EQ(2, mgr.GetEventItem(DMEVT_CMD)->GetSubscriberCount()); // killer and late

    log.clear();
    // Without the hook the second firing leaves the list alone and shows its settled order.
    killer.hook = nullptr;
    DMEventCmdArgs second(&sender);
    mgr.FireEvent(&second);
    EXPECT_EQ((std::vector<Receiver*>{&killer, &late}), log);
}

// A subscriber that empties or deletes the manager whose event it is handling: the firing ends
// with it, the copies stored in the manager (the running one too) are deleted once they no
// longer run, and the manager, when it lives on, is empty and usable.
TEST(DMEventMgrTeardownTest, DuringFiringEndsTheFiringAndFreesNothingInUse)
{
    struct Case {
        const char* what;
        // What the first subscriber does; it may delete the manager and null the pointer.
        std::function<void(DMEventMgr*& mgr, Receiver& late)> act;
        bool nested;   // it first fires the same event again and acts in that inner firing
        int lateCalls; // after the firing, one more firing reaches late this often
    };
    const Case cases[] = {
        {"RemoveAllEvents", [](DMEventMgr*& mgr, Receiver&) { mgr->RemoveAllEvents(); }, false, 0},
        {"delete", [](DMEventMgr*& mgr, Receiver&) { delete mgr; mgr = nullptr; }, false, 0},
        {"RemoveAllEvents, then a new subscriber",
         [](DMEventMgr*& mgr, Receiver& late) {
             mgr->RemoveAllEvents();
             mgr->SubscribeEvent(DMEVT_CMD, CountedSlot(&late));
         },
         false, 1},
        {"RemoveAllEvents in a nested firing", [](DMEventMgr*& mgr, Receiver&) { mgr->RemoveAllEvents(); }, true, 0},
        {"delete in a nested firing", [](DMEventMgr*& mgr, Receiver&) { delete mgr; mgr = nullptr; }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DUIWindow sender;
        DMEventMgr* mgr = new DMEventMgr;
        std::vector<Receiver*> log;
        Receiver first(DM_ECODE_OK, &log), second(DM_ECODE_OK, &log), third(DM_ECODE_FAIL, &log), late(DM_ECODE_OK);
        int depth = 0;
        first.hook = [&](DMEventArgs*) {
            if (c.nested && depth++ == 0) {
                DMEventCmdArgs inner(&sender);
                mgr->FireEvent(&inner);
                return;
            }
            c.act(mgr, late);
        };
        for (Receiver* r : {&first, &second, &third})
            ASSERT_TRUE(mgr->SubscribeEvent(DMEVT_CMD, CountedSlot(r)));
        mgr->SubscribeEvent(DMEVT_SETFOCUS, CountedSlot(&second));   // another item goes too

        DMEventCmdArgs cmd(&sender);
        mgr->FireEvent(&cmd);
        EXPECT_EQ(std::vector<Receiver*>(c.nested ? 2 : 1, &first), log);   // the later ones were removed
        EXPECT_EQ(1, cmd.m_iHandleCount);
        EXPECT_EQ(0, late.calls);   // subscribed during the firing: waits for the next one
        if (mgr) {
            EXPECT_EQ(nullptr, mgr->GetEventItem(DMEVT_SETFOCUS));
            log.clear();
            DMEventCmdArgs again(&sender);
            mgr->FireEvent(&again);
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(c.lateCalls, late.calls);
            delete mgr;
        }
        EXPECT_EQ(0, CountedSlot::s_live);
        EXPECT_TRUE(wintool::AllHeapsValid());
    }
}

} // namespace
