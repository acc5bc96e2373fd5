/*
 * Exercises a doubly linked list of pointers whose entries are addressed by position handles. The
 * first test builds a list from every insertion call, walks it in both directions and thins it out
 * during a walk. The second looks at node reuse and at searches that resume from a position. The
 * list holds plain pointers here, so the integers stay owned by the test's locals.
 */
#include <gtest/gtest.h>

#include "DMListT.h"

#include <vector>

using namespace DM;

namespace {

std::vector<int> Items(const DMListT<int*>& list)
{
    std::vector<int> out;
    // GetNext returns the entry at pos and moves pos on; it becomes null after the tail, which
    // ends the loop.
    for (DMPOSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(*list.GetNext(pos));
    return out;
}

} // namespace

TEST(DMListT, KeepsInsertionOrder)
{
    int v[6] = {0, 1, 2, 3, 4, 5};
    DMListT<int*> list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
    list.AddTail(&v[2]);
    list.AddTail(&v[3]);
    list.AddHead(&v[1]);
    DMPOSITION three = list.Find(&v[3]);
    ASSERT_NE(nullptr, three);
    list.InsertAfter(three, &v[5]);
    list.InsertBefore(list.Find(&v[5]), &v[4]);
    // InsertBefore with a null position puts the entry at the head.
    list.InsertBefore(nullptr, &v[0]);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), Items(list));
    EXPECT_EQ(6, list.GetCount());
    EXPECT_EQ(&v[0], list.GetHead());
    EXPECT_EQ(&v[5], list.GetTail());
    EXPECT_EQ(&v[2], list.GetAt(list.FindIndex(2)));
    EXPECT_EQ(nullptr, list.FindIndex(6));
    EXPECT_EQ(nullptr, list.Find(nullptr));

    std::vector<int> backwards;
    for (DMPOSITION pos = list.GetTailPosition(); pos;)
        backwards.push_back(*list.GetPrev(pos));
    EXPECT_EQ((std::vector<int>{5, 4, 3, 2, 1, 0}), backwards);

    // the next node is taken before the current one goes
    for (DMPOSITION pos = list.GetHeadPosition(); pos;) {
        DMPOSITION here = pos;
        int* item = list.GetNext(pos);
        // Removing here is possible because pos already names the following node; 1, 3 and 5 go.
        if (*item % 2)
            list.RemoveAt(here);
    }
    EXPECT_EQ((std::vector<int>{0, 2, 4}), Items(list));
    EXPECT_EQ(&v[0], list.RemoveHead());
    EXPECT_EQ(&v[4], list.RemoveTail());
    EXPECT_EQ((std::vector<int>{2}), Items(list));
}

TEST(DMListT, ReusesNodesAndFindsFromAPosition)
{
    int a = 1, b = 2;
    DMListT<int*> list(3);
    // more than one block, then back to empty, then again
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 7; ++i)
            ASSERT_NE(nullptr, list.AddTail(i % 2 ? &b : &a));
        EXPECT_EQ(7, list.GetCount());
        DMPOSITION first = list.Find(&b);
        // The search starts after the given position: &b sits at odd indexes, so the finds give 1,
        // then 3.
        DMPOSITION second = list.Find(&b, first);
        EXPECT_EQ(list.FindIndex(1), first);
        EXPECT_EQ(list.FindIndex(3), second);
        while (!list.IsEmpty())
            list.RemoveHead();
        EXPECT_EQ(nullptr, list.GetHeadPosition());
        EXPECT_EQ(nullptr, list.GetTailPosition());
    }

    // a freed node is handed out again before a new block is taken
    DMListT<int*> reuse;
    DMPOSITION p1 = reuse.AddTail(&a);
    reuse.AddTail(&b);
    reuse.RemoveAt(p1);
    EXPECT_EQ(p1, reuse.AddTail(&a));
    EXPECT_EQ((std::vector<int>{2, 1}), Items(reuse));
    reuse.RemoveAll();
    EXPECT_EQ(0, reuse.GetCount());
}
