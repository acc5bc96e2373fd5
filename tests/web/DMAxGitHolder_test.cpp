// The Global Interface Table holder: registration, fetching each interface, the best view
// interface, a stale registration made again, revoking, and the references it gives back.
#include "AxTestHost.h"

using namespace axtest;

namespace {

class GitHolderTest : public AxHostTest
{
protected:
    // The base fixture is set up before the control exists and torn down after the control is
    // released, so the control lives wholly inside the base fixture's span.
    void SetUp() override
    {
        AxHostTest::SetUp();
        control = new AxTestControl;
    }
    void TearDown() override
    {
        if (control)
            control->Release();
        control = nullptr;
        AxHostTest::TearDown();
    }
    // The cast goes through IOleObject to fix one IUnknown among the control's interface bases;
    // the identity checks below compare against this same pointer.
    IUnknown* Unknown() { return static_cast<IOleObject*>(control); }
    AxTestControl* control = nullptr;
};

} // namespace

TEST_F(GitHolderTest, RegisteredControlIsFetchedThroughTheTable)
{
    DMAxGitHolder holder;
    EXPECT_EQ(0u, holder.GetCookie());
    EXPECT_FALSE(holder.GetUnknown());
    EXPECT_FALSE(holder.Register(nullptr, Unknown()));
    DMSmartPtrT<IGlobalInterfaceTable> git(DMAxGitHolder::CreateGit());
    ASSERT_TRUE(git);
    ASSERT_TRUE(holder.Register(git, Unknown()));
    EXPECT_NE(0u, holder.GetCookie());

    DMSmartPtrT<IUnknown> unk(holder.GetUnknown());
    EXPECT_EQ(Unknown(), unk.get());
    DMSmartPtrT<IOleObject> ole(holder.GetOleObject());
    EXPECT_EQ(static_cast<IOleObject*>(control), ole.get());
    DMSmartPtrT<IOleInPlaceObject> inPlace(holder.GetInPlaceObject());
    EXPECT_TRUE(inPlace);
    DMSmartPtrT<IOleInPlaceObjectWindowless> windowless(holder.GetInPlaceObjectWindowless());
    EXPECT_TRUE(windowless);
    DMSmartPtrT<IViewObject> view(holder.GetViewObject());
    EXPECT_TRUE(view);
    EXPECT_EQ((int)AXVIEW_VIEWOBJECT2, holder.GetViewLevel());

    // Without a view interface: null, and no retry makes one up.
    AxTestControl::Config().viewObject = false;
    EXPECT_FALSE(holder.GetViewObject());
}

TEST_F(GitHolderTest, StaleRegistrationIsMadeAgain)
{
    DMAxGitHolder holder(Unknown());   // registered at once
    DWORD cookie = holder.GetCookie();
    ASSERT_NE(0u, cookie);
    DMSmartPtrT<IGlobalInterfaceTable> git(DMAxGitHolder::CreateGit());
    // The table entry is revoked behind the holder's back, which leaves the holder with a cookie
    // the table no longer knows. GetOleObject must still reach the control.
    ASSERT_EQ(S_OK, git->RevokeInterfaceFromGlobal(cookie));
    DMSmartPtrT<IOleObject> ole(holder.GetOleObject());
    EXPECT_EQ(static_cast<IOleObject*>(control), ole.get());
    EXPECT_NE(0u, holder.GetCookie());
}

TEST_F(GitHolderTest, RevokingGivesEveryReferenceBack)
{
    // The starting count is measured rather than assumed, so later checks compare against it
    // whatever the fixture holds.
    ULONG before = control->RefCount();
    {
        DMAxGitHolder holder;
        DMSmartPtrT<IGlobalInterfaceTable> git(DMAxGitHolder::CreateGit());
        ASSERT_TRUE(holder.Register(git, Unknown()));
        ASSERT_TRUE(holder.Register(git, Unknown()));   // the earlier registration goes
        // Only "greater" is checked, because how many references a registration takes is the
        // table's business.
        EXPECT_GT(control->RefCount(), before);
        holder.Revoke();
        // Two registrations and one Revoke must end at the starting count; a reference left from
        // the first registration would keep it higher.
        EXPECT_EQ(before, control->RefCount());
        EXPECT_EQ(0u, holder.GetCookie());
        EXPECT_FALSE(holder.GetUnknown());   // nothing kept to register again

        // Left registered on purpose, so the holder's destructor has something to revoke. The
        // local git pointer is declared later and therefore goes first.
        ASSERT_TRUE(holder.Register(git, Unknown()));
    }
    // The destructor revokes too.
    EXPECT_EQ(before, control->RefCount());
}
