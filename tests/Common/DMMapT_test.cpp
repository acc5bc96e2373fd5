/*
 * Checks a hash map with string and integer keys: adding, looking up, removing and the two ways of
 * iterating. Add refuses a key that is already present, and Lookup fills its output only on
 * success. A subclass records the values handed to the release hook, which shows when an entry's
 * value is given up. The last test follows the reference counts of shared strings to see that
 * entries let go of their copies.
 */
#include <gtest/gtest.h>

#include "DMMapT.h"
#include "DMSmartPtrT.h"

#include <map>
#include <set>
#include <vector>

using namespace DM;

namespace {

class Pool : public DMMapT<DMString, int> {
public:
    // Has to run here: once the base destructor is reached, virtual calls no longer get to this
    // class's ReleaseValue.
    ~Pool() override { RemoveAll(); }
    void ReleaseValue(int& value) override { released.push_back(value); }
    std::vector<int> released;
};

} // namespace

TEST(DMMapT, StringKeysAreExactAndTheFirstValueStays)
{
    Pool m;
    EXPECT_TRUE(m.Add(L"main", 1));
    EXPECT_TRUE(m.Add(L"Main", 2));
    EXPECT_FALSE(m.Add(L"main", 3));
    EXPECT_TRUE(m.Add(L"", 4));
    EXPECT_EQ(3, m.GetCount());

    int v = 0;
    EXPECT_TRUE(m.Lookup(L"main", v));
    EXPECT_EQ(1, v);
    EXPECT_TRUE(m.Lookup(L"Main", v));
    EXPECT_EQ(2, v);
    EXPECT_TRUE(m.Lookup(DMString(), v));
    EXPECT_EQ(4, v);
    v = -1;
    EXPECT_FALSE(m.Lookup(L"MAIN", v));
    EXPECT_EQ(-1, v);
    EXPECT_TRUE(m.released.empty());

    EXPECT_FALSE(m.RemoveKey(L"absent"));
    EXPECT_TRUE(m.RemoveKey(L"Main"));
    EXPECT_EQ((std::vector<int>{2}), m.released);
    EXPECT_FALSE(m.Lookup(L"Main", v));
    EXPECT_EQ(2, m.GetCount());

    m.released.clear();
    m.RemoveAll();
    // Compared as a multiset, since the order in which RemoveAll visits the entries is not fixed.
    EXPECT_EQ((std::multiset<int>{1, 4}), std::multiset<int>(m.released.begin(), m.released.end()));
    EXPECT_EQ(0, m.GetCount());
    EXPECT_TRUE(m.Add(L"main", 5));
}

TEST(DMMapT, ManyIntegerKeysSurviveReBinningAndIterateOnce)
{
    DMMapT<unsigned, int> m;
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(m.Add(0x10000u * (unsigned)i + 7, i));
    EXPECT_EQ(n, m.GetCount());
    for (int i = 0; i < n; i += 97) {
        int v = -1;
        ASSERT_TRUE(m.Lookup(0x10000u * (unsigned)i + 7, v));
        EXPECT_EQ(i, v);
    }

    std::set<unsigned> seen;
    DMPOSITION pos = m.GetStartPosition();
    while (pos) {
        unsigned key;
        int value;
        m.GetNextAssoc(pos, key, value);
        EXPECT_EQ(0x10000u * (unsigned)value + 7, key);
        EXPECT_TRUE(seen.insert(key).second);
    }
    EXPECT_EQ((size_t)n, seen.size());

    int visited = 0;
    for (DMPOSITION p = m.GetStartPosition(); p; p = m.GetNextPosition(p)) {
        // GetValueAt gives a reference, so the increment changes the stored value.
        m.GetValueAt(p) += 1;
        ++visited;
    }
    EXPECT_EQ(n, visited);
    int v = 0;
    EXPECT_TRUE(m.Lookup(7, v));
    // Key 7 was stored with i = 0 and raised once by the walk.
    EXPECT_EQ(1, v);

    DMMapT<int, int> signedKeys;
    EXPECT_TRUE(signedKeys.Add(-1, 1));
    EXPECT_TRUE(signedKeys.Add(1, 2));
    EXPECT_TRUE(signedKeys.Lookup(-1, v));
    EXPECT_EQ(1, v);
    EXPECT_EQ(nullptr, (DMMapT<int, int>().GetStartPosition()));
}

TEST(DMMapT, KeyAndValueCopiesAreReleasedWithTheirEntries)
{
    DMString key(L"shared-key");
    DMString value(L"shared-value");
    {
        DMMapT<DMString, DMString> m;
        m.Add(key, value);
        // One reference is held by the local variable, the other by the map's entry.
        EXPECT_EQ(2, key.GetData()->nRefs);
        EXPECT_EQ(2, value.GetData()->nRefs);
        DMString out;
        EXPECT_TRUE(m.Lookup(DMString(L"shared-key"), out));
        EXPECT_STREQ(L"shared-value", out);
    }
    EXPECT_EQ(1, key.GetData()->nRefs);
    EXPECT_EQ(1, value.GetData()->nRefs);
}
