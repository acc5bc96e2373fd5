/*
 * Pins down how the array grows, when it calls its virtual hooks and what a failed allocation
 * leaves behind. Capacity and the data pointer are checked next to the contents, because the
 * growth steps and the release of the buffer are part of the tested behaviour. Recorder replaces
 * equality and logs removals, which shows both that hooks run and in which order.
 */
#include <gtest/gtest.h>

#include "DMArrayT.h"

#include <vector>

using namespace DM;

namespace {

// Records the hook calls the way an owning array would see them.
class Recorder : public DMArrayT<int*> {
public:
    // Compares the integers pointed to, so a probe at another address can match a stored element.
    bool IsEqualElement(int* const& item, int* const& element) override
    {
        return *item == *element;
    }
    void OnRemoveElement(int** element) override { removed.push_back(**element); }
    std::vector<int> removed;
};

} // namespace

TEST(DMArrayT, AutomaticGrowthStep)
{
    DMArrayT<void*> a;
    EXPECT_EQ(nullptr, a.GetData());
    EXPECT_EQ(0, a.GetCapacity());
    std::vector<int> capacityAfterAdd; // capacity after the n-th Add
    for (int i = 1; i <= 9; ++i) {
        a.Add((void*)(UINT_PTR)i);
        capacityAfterAdd.push_back(a.GetCapacity());
    }
    // The first Add allocates one slot. The second grows by the minimum step of 4 to 5, and the
    // sixth by 4 again to 9.
    EXPECT_EQ((std::vector<int>{1, 5, 5, 5, 5, 9, 9, 9, 9}), capacityAfterAdd);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ((void*)(UINT_PTR)(i + 1), a[i]);

    // the step comes from the count, clamped to 4..1024
    struct Case {
        // These steps equal count / 8 before clamping: 31 gives 3, raised to 4; 100 gives 12; 8199
        // gives 1024; 8200 gives 1025, cut to 1024.
        int count, step;
    } cases[] = {{31, 4}, {40, 5}, {100, 12}, {8199, 1024}, {8200, 1024}};
    for (const Case& c : cases) {
        DMArrayT<void*> b;
        // Reserving exactly count slots and filling them makes the next Add the one that must
        // grow.
        ASSERT_TRUE(b.EnsureCapacity(c.count));
        while (b.GetCount() < c.count)
            b.Add(nullptr);
        ASSERT_EQ(c.count, b.GetCapacity());
        b.Add(nullptr);
        EXPECT_EQ(c.count + c.step, b.GetCapacity()) << c.count;
    }

    // a request beyond capacity + step is met exactly
    DMArrayT<void*> c;
    c.Add(nullptr);
    // From capacity 1 a step of 4 would reach only 5, so 50 is allocated as asked; the later
    // request for 10 does not shrink it.
    ASSERT_TRUE(c.EnsureCapacity(50));
    EXPECT_EQ(50, c.GetCapacity());
    EXPECT_TRUE(c.EnsureCapacity(10));
    EXPECT_EQ(50, c.GetCapacity());
}

TEST(DMArrayT, FixedGrowthStepAndZeroedBuffer)
{
    DMPlainArrayT<int> a;
    a.SetGrowBy(10);
    a.Add(7);
    EXPECT_EQ(10, a.GetCapacity());
    // Ten more elements make eleven, one beyond the first buffer, so the last Add takes the second
    // step of 10.
    for (int i = 0; i < 10; ++i)
        a.Add(i);
    EXPECT_EQ(20, a.GetCapacity());
    EXPECT_EQ(7, a[0]);
    EXPECT_EQ(9, a[10]);
    for (int i = a.GetCount(); i < a.GetCapacity(); ++i)
        EXPECT_EQ(0, a.GetData()[i]);

    // RemoveAll gives up the buffer but keeps the configured step.
    a.RemoveAll();
    EXPECT_EQ(nullptr, a.GetData());
    EXPECT_EQ(0, a.GetCapacity());
    EXPECT_EQ(10, a.GetGrowBy());
}

TEST(DMArrayT, HooksOnFindAndRemoval)
{
    int v[4] = {10, 20, 30, 20};
    int probe = 20;
    Recorder r;
    for (int& x : v)
        r.Add(&x);
    // equality is the override's, not the pointer value
    EXPECT_EQ(1, r.Find(&probe));
    EXPECT_FALSE(r.AddUnique(&probe));
    EXPECT_EQ(4, r.GetCount());

    // Removing the first 20 moves the later pointers down and nulls the vacated last slot; the
    // capacity stays at 5.
    EXPECT_TRUE(r.RemoveAt(1));
    EXPECT_EQ((std::vector<int>{20}), r.removed);
    EXPECT_EQ(3, r.GetCount());
    EXPECT_EQ(5, r.GetCapacity());
    EXPECT_EQ(&v[2], r[1]);
    EXPECT_EQ(&v[3], r[2]);
    EXPECT_EQ(nullptr, r.GetData()[3]);
    EXPECT_FALSE(r.RemoveAt(3));
    EXPECT_FALSE(r.RemoveAt(-1));

    r.removed.clear();
    r.RemoveAll();
    // RemoveAll calls the hook from the last element to the first: v[3], v[2], then v[0].
    EXPECT_EQ((std::vector<int>{20, 30, 10}), r.removed);
    EXPECT_EQ(0, r.GetCount());
    EXPECT_EQ(nullptr, r.GetData());
}

TEST(DMArrayT, DestructorAndFreeBufferSkipTheHooks)
{
    int v = 1;
    std::vector<int> removed;
    {
        struct Owner : DMArrayT<int*> {
            std::vector<int>* log;
            void OnRemoveElement(int** e) override { log->push_back(**e); }
        } o;
        o.log = &removed;
        o.Add(&v);
        o.FreeBuffer();
        EXPECT_EQ(0, o.GetCount());
        // Added again so that the destructor, too, has an element it could report.
        o.Add(&v);
    }
    EXPECT_TRUE(removed.empty());

    // plain arrays compare values
    DMPlainArrayT<int> p;
    p.Add(3);
    EXPECT_TRUE(p.AddUnique(4));
    EXPECT_FALSE(p.AddUnique(3));
    EXPECT_EQ(1, p.Find(4));
    EXPECT_EQ(-1, p.Find(5));
}

TEST(DMArrayT, CapacityOverflowLeavesTheArrayUnchanged)
{
    DMArrayT<void*> a;
    a.Add(&a);
    void* data = a.GetData();
    // 0x40000001 x 4 bytes wraps to 4 in 32 bits
    EXPECT_FALSE(a.EnsureCapacity(0x40000001u));
    // Times 4 this wraps to 0 in 32 bits, so a check of the byte size alone would see a tiny
    // request.
    EXPECT_FALSE(a.EnsureCapacity(0x80000000u));
    EXPECT_FALSE(a.EnsureCapacity(0xFFFFFFFFu));
    EXPECT_EQ(data, a.GetData());
    EXPECT_EQ(1, a.GetCount());
    EXPECT_EQ(1, a.GetCapacity());
    EXPECT_EQ(&a, a[0]);

    DMPlainArrayT<int> fresh;
    EXPECT_FALSE(fresh.EnsureCapacity(0x40000001u));
    EXPECT_EQ(nullptr, fresh.GetData());
    EXPECT_EQ(0, fresh.GetCapacity());

    // a first buffer of INT_MAX elements cannot be had: nothing is stored
    DMPlainArrayT<char> first;
    first.SetGrowBy(INT_MAX);
    EXPECT_FALSE(first.Add('a'));
    EXPECT_EQ(0, first.GetCount());
    EXPECT_EQ(nullptr, first.GetData());

    // a step that would push the capacity past the field is not taken
    DMPlainArrayT<char> step;
    step.Add('a');
    step.SetGrowBy(INT_MAX);
    // Capacity 1 plus INT_MAX would overflow an int, so the array grows just to the 2 slots
    // needed.
    EXPECT_TRUE(step.Add('b'));
    EXPECT_EQ(2, step.GetCapacity());
    EXPECT_EQ('b', step[1]);
}
