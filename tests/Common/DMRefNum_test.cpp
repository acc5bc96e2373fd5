/*
 * Follows object lifetimes through intrusive reference counting, the smart pointer built on it and
 * containers of such pointers, then checks the temporary buffer. A global counter of destroyed
 * objects is reset by the tests that read it, so they can tell exactly when an object dies. A
 * second class overrides the final release, which lets its instances live on the stack.
 */
#include <gtest/gtest.h>

#include "DMArrayT.h"
#include "DMListT.h"
#include "DMRefNum.h"
#include "DMSmartPtrT.h"
#include "DMTempBuffer.h"

#include <thread>

using namespace DM;

namespace {

int g_destroyed = 0;

class Counted : public DMRefNum {
public:
    ~Counted() override { ++g_destroyed; }
};

class Pooled : public DMRefNum {
public:
    // Replaces the default ending, which destroys the object and would be wrong for a local
    // variable.
    void OnFinalRelease() override { finalReleases++; }
    int finalReleases = 0;
};

} // namespace

TEST(DMRefNum, LastReleaseEndsTheObject)
{
    g_destroyed = 0;
    Counted* c = new Counted;
    // A new object already carries one reference, its creator's.
    EXPECT_EQ(1, c->GetRefCount());
    EXPECT_EQ(2, c->AddRef());
    EXPECT_EQ(1, c->Release());
    EXPECT_EQ(0, g_destroyed);
    EXPECT_EQ(0, c->Release());
    EXPECT_EQ(1, g_destroyed);

    Pooled p;
    p.Release();
    EXPECT_EQ(1, p.finalReleases);

    Pooled shared;
    auto work = [&shared] {
        for (int i = 0; i < 100000; ++i) {
            shared.AddRef();
            shared.Release();
        }
    };
    std::thread t1(work), t2(work);
    t1.join();
    t2.join();
    // The initial reference is held throughout, so the count never touches 0 and 100000 balanced
    // pairs per thread leave it at 1.
    EXPECT_EQ(1, shared.GetRefCount());
    EXPECT_EQ(0, shared.finalReleases);
}

TEST(DMSmartPtrT, TakesOverAndCounts)
{
    g_destroyed = 0;
    {
        DMSmartPtrT<Counted> a(new Counted);
        EXPECT_EQ(1, a->GetRefCount());
        DMSmartPtrT<Counted> b(a);
        EXPECT_EQ(2, a->GetRefCount());
        // same object: no change
        EXPECT_EQ(a.get(), (b = a));
        EXPECT_EQ(2, a->GetRefCount());
        b = b;
        EXPECT_EQ(2, a->GetRefCount());

        DMSmartPtrT<Counted> c(new Counted);
        Counted* first = a;
        c = a; // the second object goes
        EXPECT_EQ(1, g_destroyed);
        // a, b and c now share the first object.
        EXPECT_EQ(3, first->GetRefCount());

        DMSmartPtrT<Counted> empty;
        EXPECT_EQ(nullptr, (c = empty));
        EXPECT_EQ(2, first->GetRefCount());

        // a raw pointer is taken over, not counted again
        DMSmartPtrT<Counted> d;
        d = new Counted;
        EXPECT_EQ(1, d->GetRefCount());
        d = d.get();
        EXPECT_EQ(1, d->GetRefCount());
        // Detach hands the reference to the caller without releasing it, so the explicit Release
        // below is what destroys the object.
        Counted* detached = d.Detach();
        EXPECT_TRUE(d.isNull());
        detached->Release();
        EXPECT_EQ(2, g_destroyed);

        // operator& gives the address of the inner raw pointer, so a callee can store an object
        // whose reference d then owns.
        Counted** out = &d;
        *out = new Counted;
        EXPECT_FALSE(d.isNull());
    }
    // The four are c's first object, the detached one, the one shared by a and b, and the one
    // stored through out.
    EXPECT_EQ(4, g_destroyed);
}

// Containers reach their elements without the pointer's out-parameter operator&.
TEST(DMSmartPtrT, HeldByContainers)
{
    g_destroyed = 0;
    Counted* obj = new Counted;
    {
        DMSmartPtrT<Counted> held(obj);
        DMArrayT<DMSmartPtrT<Counted>> arr;
        for (int i = 0; i < 6; ++i)
            arr.Add(held);
        DMListT<DMSmartPtrT<Counted>> list;
        list.AddTail(held);
        // One reference from held, six from the array and one from the list make 8; removing one
        // from each container leaves 6.
        EXPECT_EQ(8, obj->GetRefCount());
        EXPECT_EQ(0, arr.Find(held));
        arr.RemoveAt(2);
        list.RemoveHead();
        EXPECT_EQ(6, obj->GetRefCount());
        arr.RemoveAll();
        EXPECT_EQ(1, obj->GetRefCount());
    }
    EXPECT_EQ(1, g_destroyed);
}

TEST(DMTempBuffer, InPlaceUpTo128Bytes)
{
    DMTempBuffer inPlace;
    unsigned char* p = (unsigned char*)inPlace.Allocate(128);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(inPlace.IsInPlace());
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(0, p[i]);
    memset(p, 0xAB, 128);
    // a second request is zeroed again
    p = (unsigned char*)inPlace.Allocate(16);
    // Byte 100 lies beyond the 16 requested but held 0xAB, so the whole storage in place is
    // cleared, not just the requested part.
    EXPECT_EQ(0, p[100]);

    DMTempBuffer heap;
    unsigned char* h = (unsigned char*)heap.Allocate(129);
    ASSERT_NE(nullptr, h);
    EXPECT_FALSE(heap.IsInPlace());
    for (int i = 0; i < 129; ++i)
        ASSERT_EQ(0, h[i]);
    // from the heap back to the storage in place
    EXPECT_TRUE(heap.Allocate(0) == heap.Get() && heap.IsInPlace());

    DMTempBuffer unused;
    EXPECT_EQ(nullptr, unused.Get());
}
