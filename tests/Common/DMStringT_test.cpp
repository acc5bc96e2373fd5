/*
 * Pins down a copy-on-write string in its wide and narrow forms. Copies share one counted block, a
 * write to a shared block first makes a private one, and empty strings that own nothing point to a
 * single static block. Besides the text, the tests look at block addresses, reference counts and
 * capacities, because reuse in place, exact growth and sharing are part of the expected behaviour.
 * Later tests cover sizes too large to represent, counting from several threads and splitting into
 * an array.
 */
#include <gtest/gtest.h>

#include "DMStringT.h"

#include <limits.h>
#include <thread>
#include <vector>

using namespace DM;

namespace {

// Reads the header that precedes the characters; -1 marks the static empty block, which is never
// counted.
int Refs(const DMString& s) { return s.GetData()->nRefs; }
int Capacity(const DMString& s) { return s.GetData()->nAllocLength; }
// Compares the block's address, not its length: a string can be empty and still own a private
// block.
bool IsStatic(const DMString& s) { return s.GetData() == g_pDMStringEmptyData; }

} // namespace

TEST(DMStringT, EmptyStringsShareTheStaticBlockOfBothWidths)
{
    DMString w;
    DMStringA a;
    DMString fromNull((const wchar_t*)nullptr);
    DMString fromEmpty(L"");
    // A count of 0 yields the static block although the source has text.
    DMString zeroCount(L"abc", 0);
    for (const DMString* s : {&w, &fromNull, &fromEmpty, &zeroCount}) {
        EXPECT_EQ(g_pDMStringEmpty, (const void*)(const wchar_t*)*s);
        EXPECT_EQ(0, s->GetLength());
        EXPECT_TRUE(s->IsEmpty());
    }
    EXPECT_EQ(g_pDMStringEmpty, (const void*)(const char*)a);
    EXPECT_EQ(-1, g_pDMStringEmptyData->nRefs);
    EXPECT_EQ(0, g_pDMStringEmptyData->nDataLength);
    EXPECT_EQ(0, g_pDMStringEmptyData->nAllocLength);
    EXPECT_EQ(L'\0', *(const wchar_t*)g_pDMStringEmpty);
    // copying the empty string neither counts nor allocates
    DMString copy(w);
    EXPECT_TRUE(IsStatic(copy));
    EXPECT_EQ(-1, g_pDMStringEmptyData->nRefs);
}

TEST(DMStringT, BlocksAreExactAndCopiesShare)
{
    DMString s(L"hello");
    EXPECT_EQ(1, Refs(s));
    EXPECT_EQ(5, s.GetLength());
    EXPECT_EQ(5, Capacity(s));
    // The characters start right after the header, so the header can be found from the text
    // pointer alone.
    EXPECT_EQ((void*)(s.GetData() + 1), (void*)(const wchar_t*)s);

    DMString counted(L"hello world", 5);
    EXPECT_STREQ(L"hello", counted);
    EXPECT_EQ(5, Capacity(counted));
    // A count of -1 means up to the terminator.
    DMString toTerminator(L"abc", -1);
    EXPECT_STREQ(L"abc", toTerminator);
    DMString nullNegative(nullptr, -1);
    EXPECT_TRUE(IsStatic(nullNegative));

    DMString copy(s);
    EXPECT_EQ((const wchar_t*)s, (const wchar_t*)copy);
    EXPECT_EQ(2, Refs(s));
    DMString assigned;
    assigned = s;
    EXPECT_EQ((const wchar_t*)s, (const wchar_t*)assigned);
    EXPECT_EQ(3, Refs(s));

    // a write copies first; the other holders keep their text
    copy.MakeLower();
    // MakeLower has already split copy off, so this trim works on a private block; s and assigned
    // go from 3 holders to 2.
    copy.TrimLeft(L'h');
    EXPECT_STREQ(L"ello", copy);
    EXPECT_NE((const wchar_t*)s, (const wchar_t*)copy);
    EXPECT_EQ(1, Refs(copy));
    EXPECT_EQ(2, Refs(s));
    EXPECT_STREQ(L"hello", s);
    EXPECT_STREQ(L"hello", assigned);
}

TEST(DMStringT, AssigningEmptyKeepsAPrivateBlockButLeavesASharedOne)
{
    DMString s(L"private");
    const wchar_t* block = s;
    s = L"";
    EXPECT_EQ(block, (const wchar_t*)s);
    EXPECT_EQ(0, s.GetLength());
    // The capacity remains the 7 characters of "private", ready for later assignments.
    EXPECT_EQ(7, Capacity(s));
    EXPECT_EQ(L'\0', block[0]);
    s = DMString();
    EXPECT_EQ(block, (const wchar_t*)s);
    // a shorter text reuses the block too
    s = L"abc";
    EXPECT_EQ(block, (const wchar_t*)s);
    EXPECT_STREQ(L"abc", s);
    EXPECT_EQ(7, Capacity(s));

    DMString shared(L"shared");
    DMString other(shared);
    shared = L"";
    // A shared block cannot be emptied in place without changing other, so this holder lets go of
    // it and takes the static one.
    EXPECT_TRUE(IsStatic(shared));
    EXPECT_STREQ(L"shared", other);
    EXPECT_EQ(1, Refs(other));

    // assigning text from its own characters
    DMString self(L"prefix-tail");
    // The source points into the destination's own block, 7 characters in, past "prefix-".
    // Releasing or overwriting that block before the characters are moved would lose them.
    self = (const wchar_t*)self + 7;
    EXPECT_STREQ(L"tail", self);
}

TEST(DMStringT, AppendGrowsExactly)
{
    DMString s(L"ab");
    s += DMString(L"cd");
    EXPECT_STREQ(L"abcd", s);
    EXPECT_EQ(4, Capacity(s));
    s += L'e';
    s += L"fg";
    // Takes only the first 2 characters, "hi", which brings the length from 7 to 9.
    s.Append(2, L"hijk");
    EXPECT_STREQ(L"abcdefghi", s);
    EXPECT_EQ(9, Capacity(s));
    s.Append(0, L"zz");
    EXPECT_STREQ(L"abcdefghi", s);

    // room left by an earlier, longer text is used in place
    s = L"x";
    // The block still has room for 9 characters, so growing from 1 to 3 needs no new one.
    const wchar_t* block = s;
    s += L"yz";
    EXPECT_EQ(block, (const wchar_t*)s);
    EXPECT_STREQ(L"xyz", s);
    EXPECT_EQ(9, Capacity(s));

    DMString twice(L"abc");
    // Source and destination are the same string, so the source must remain readable until its
    // characters are copied.
    twice += twice;
    EXPECT_STREQ(L"abcabc", twice);
    DMString shared(L"abc");
    DMString holder(shared);
    shared += shared;
    EXPECT_STREQ(L"abcabc", shared);
    EXPECT_STREQ(L"abc", holder);
    // characters taken from its own block while it has to grow
    DMString own(L"abc");
    // Appends "bc" from inside the block; 3 + 2 = 5 exceeds the capacity of 3, so the old block
    // must outlive the copy.
    own.Append(2, (const wchar_t*)own + 1);
    EXPECT_STREQ(L"abcbc", own);

    DMString sum = DMString(L"a") + L"b" + L'c';
    EXPECT_STREQ(L"abc", sum);
    EXPECT_STREQ(L"xabc", L"x" + sum);
}

TEST(DMStringT, Slicing)
{
    const DMString text(L"abcdef");
    // A negative start counts as 0 without shortening the count, so (-3, 2) gives "ab". A count
    // beyond the end is cut to what is left, and INT_MAX checks that start plus count does not
    // overflow.
    struct Case {
        int first, count;
        const wchar_t* mid;
    } cases[] = {
        {-3, 2, L"ab"}, {6, 5, L""}, {2, -1, L""}, {4, 10, L"ef"}, {0, 6, L"abcdef"},
        {1, 0, L""},    {7, 1, L""}, {1, INT_MAX, L"bcdef"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.mid, text.Mid(c.first, c.count)) << c.first << "," << c.count;

    const DMString abc(L"abc");
    EXPECT_STREQ(L"abc", abc.Left(100));
    EXPECT_STREQ(L"ab", abc.Left(2));
    EXPECT_STREQ(L"", abc.Left(-1));
    EXPECT_STREQ(L"bc", abc.Right(2));
    EXPECT_STREQ(L"abc", abc.Right(100));
    EXPECT_TRUE(abc.Right(0).IsEmpty());
    // a slice is a new private block even when it is the whole text
    DMString whole = abc.Mid(0, 3);
    // Unlike a copy, a slice never shares: the count of abc stays at 1.
    EXPECT_NE((const wchar_t*)abc, (const wchar_t*)whole);
    EXPECT_EQ(1, Refs(abc));

    EXPECT_EQ(-1, DMString(L"layout").ReverseFind(L':'));
    EXPECT_EQ(3, DMString(L"PNG:main").ReverseFind(L':'));
    EXPECT_EQ(4, DMString(L"a:b:c").Find(L'c'));
    EXPECT_EQ(3, DMString(L"a:b:c").Find(L":c"));
    EXPECT_EQ(-1, DMString(L"a:b:c").Find(L"cd"));
}

TEST(DMStringT, TrimRemoveLower)
{
    DMString spaces(L"   ");
    spaces.TrimLeft(L' ');
    spaces.TrimRight(L' ');
    EXPECT_EQ(0, spaces.GetLength());
    EXPECT_STREQ(L"", spaces);

    DMString s(L"--a-b--");
    s.TrimLeft(L'-');
    EXPECT_STREQ(L"a-b--", s);
    EXPECT_EQ(5, s.GetLength());
    s.TrimRight(L'-');
    EXPECT_STREQ(L"a-b", s);
    // Returns how many characters were taken out.
    EXPECT_EQ(1, s.Remove(L'-'));
    EXPECT_STREQ(L"ab", s);
    EXPECT_EQ(2, s.GetLength());

    // only A-Z change
    DMString mixed(L"AbZ\u00C4\u0130@[");
    mixed.MakeLower();
    EXPECT_STREQ(L"abz\u00C4\u0130@[", mixed);

    DMString empty;
    empty.TrimLeft(L' ');
    empty.MakeLower();
    EXPECT_EQ(0, empty.Remove(L'x'));
    // Nothing to change means the static block is neither written to nor replaced.
    EXPECT_TRUE(IsStatic(empty));
}

TEST(DMStringT, Format)
{
    DMString s(L"old");
    DMString result = s.Format(L"%s=%d", L"width", 42);
    EXPECT_STREQ(L"width=42", s);
    EXPECT_EQ(8, Capacity(s));
    // The returned string shares the block of s instead of formatting again.
    EXPECT_EQ((const wchar_t*)s, (const wchar_t*)result);

    // A null format, an empty format and a format whose result is empty all leave the string
    // empty.
    struct Case {
        const wchar_t* format;
    } emptying[] = {{nullptr}, {L""}, {L"%s"}};
    for (const Case& c : emptying) {
        DMString t(L"text");
        if (c.format && *c.format)
            t.Format(c.format, L"");
        else
            t.Format(c.format);
        EXPECT_TRUE(t.IsEmpty());
    }

    DMStringA narrow;
    narrow.Format("%s-%d", "n", 5);
    EXPECT_STREQ("n-5", narrow);
}

TEST(DMStringT, Replace)
{
    // The match fails at index 0 ("aa") and succeeds at 1, so the search must step by one
    // character after a mismatch. The "ab" that results is not searched again, hence one
    // replacement.
    DMString s(L"aab");
    EXPECT_EQ(1, s.Replace(L"ab", L"b"));
    EXPECT_STREQ(L"ab", s);

    // nothing found: not even made private
    DMString shared(L"abc");
    DMString holder(shared);
    EXPECT_EQ(0, shared.Replace(L"x", L"y"));
    EXPECT_EQ((const wchar_t*)holder, (const wchar_t*)shared);
    EXPECT_EQ(2, Refs(shared));

    struct Case {
        const wchar_t *text, *old, *rep;
        int answer;
        const wchar_t* result;
    } cases[] = {
        {L"aXa", L"a", L"aa", 2, L"aaXaa"},     // inserted text is not searched again
        {L"aaaa", L"aa", L"b", 2, L"bb"},       // non-overlapping, left to right
        {L"a,b,,c", L",", nullptr, 3, L"abc"},  // null replacement deletes
        {L"a,b", L",", L"::", 1, L"a::b"},
        {L"xx", L"xx", L"", 1, L""},
        {L"abc", L"", L"z", 0, L"abc"},
        {L"abc", nullptr, L"z", 0, L"abc"},
    };
    for (const Case& c : cases) {
        DMString t(c.text);
        // A second holder makes each case start from a shared block, so Replace has to leave the
        // original text alone.
        DMString other(t);
        EXPECT_EQ(c.answer, t.Replace(c.old, c.rep)) << c.text;
        EXPECT_STREQ(c.result, t) << c.text;
        EXPECT_STREQ(c.text, other);
    }

    DMString grown(L"a-b");
    EXPECT_EQ(1, grown.Replace(L"-", L"+++"));
    EXPECT_STREQ(L"a+++b", grown);
    // 3 characters minus the 1 replaced plus 3 inserted gives 5.
    EXPECT_EQ(5, Capacity(grown));
}

TEST(DMStringT, GetBufferAndRelease)
{
    DMString s(L"abc");
    DMString holder(s);
    // The block is shared, so GetBuffer moves s to a private one with room for 10 and carries the
    // text over.
    wchar_t* p = s.GetBuffer(10);
    ASSERT_NE(nullptr, p);
    EXPECT_NE((const wchar_t*)holder, p);
    EXPECT_EQ(0, wcsncmp(L"abc", p, 3));
    wcscpy(p, L"longer");
    // Without a length, the new length is measured up to the terminator, so one must have been
    // written.
    s.ReleaseBuffer();
    EXPECT_STREQ(L"longer", s);
    EXPECT_EQ(6, s.GetLength());
    EXPECT_EQ(10, Capacity(s));
    EXPECT_STREQ(L"abc", holder);

    // enough room and private: the same block
    EXPECT_EQ((const wchar_t*)s, s.GetBuffer(8));
    // An explicit length cuts the text there: "longer" becomes "lon".
    s.ReleaseBuffer(3);
    EXPECT_STREQ(L"lon", s);

    DMString fromEmpty;
    wchar_t* q = fromEmpty.GetBuffer(4);
    ASSERT_NE(nullptr, q);
    // The static block must never be handed out for writing, so even an empty string gets its own.
    EXPECT_FALSE(IsStatic(fromEmpty));
    wcscpy(q, L"xy");
    fromEmpty.ReleaseBuffer();
    EXPECT_STREQ(L"xy", fromEmpty);

    DMStringA narrow("ab");
    char* n = narrow.GetBuffer(5);
    ASSERT_NE(nullptr, n);
    strcpy(n, "abcde");
    narrow.ReleaseBuffer();
    EXPECT_STREQ("abcde", narrow);
    EXPECT_EQ(5, narrow.GetData()->nAllocLength);
    narrow = "";
    EXPECT_EQ(0, narrow.GetLength());
    EXPECT_EQ(5, narrow.GetData()->nAllocLength);
}

TEST(DMStringT, ResizeBuffer)
{
    DMString s(L"abcdef");
    ASSERT_TRUE(s.ResizeBuffer(3));
    EXPECT_STREQ(L"abc", s);
    // Shrinking cuts the text and gives up the spare room, unlike assigning a shorter text.
    EXPECT_EQ(3, Capacity(s));
    ASSERT_TRUE(s.ResizeBuffer(0));
    // At size 0 the private block is dropped for the static one.
    EXPECT_TRUE(IsStatic(s));

    DMString shared(L"abcdef");
    DMString holder(shared);
    ASSERT_TRUE(shared.ResizeBuffer(2));
    EXPECT_STREQ(L"ab", shared);
    EXPECT_STREQ(L"abcdef", holder);
    EXPECT_EQ(1, Refs(holder));

    DMString empty;
    ASSERT_TRUE(empty.PrepareAssign(0));
    EXPECT_TRUE(IsStatic(empty));
}

// Sizes that cannot be represented fail like memory that cannot be had.
TEST(DMStringT, SizeOverflowFailsCleanly)
{
    DMString priv(L"abc");
    // 3 + INT_MAX does not fit an int. A private string ends up empty after such a failure, while
    // the shared one below keeps its text.
    priv.Append(INT_MAX, L"x");
    EXPECT_TRUE(priv.IsEmpty());

    DMString shared(L"abc");
    DMString holder(shared);
    shared.Append(INT_MAX - 1, L"x");
    EXPECT_STREQ(L"abc", shared);
    EXPECT_STREQ(L"abc", holder);

    // length fits an int, bytes of the block do not
    DMString big(L"abc");
    // At two bytes per character this is 4,294,967,264 bytes before header and terminator, far
    // past INT_MAX.
    EXPECT_FALSE(big.ResizeBuffer(0x7FFFFFF0));
    EXPECT_TRUE(big.IsEmpty());
    DMString huge(L"abc");
    EXPECT_EQ(nullptr, huge.GetBuffer(INT_MAX));
    EXPECT_FALSE(huge.PrepareAssign(INT_MAX));
    EXPECT_TRUE(huge.IsEmpty());
    DMStringA narrow("abc");
    EXPECT_FALSE(narrow.ResizeBuffer(INT_MAX));
    DMString negative(L"abc");
    EXPECT_FALSE(negative.ResizeBuffer(-1));

    // 65536 occurrences grown by 39999 each: past INT_MAX
    std::vector<wchar_t> text(65536, L'a');
    text.push_back(0);
    std::vector<wchar_t> rep(40000, L'b');
    rep.push_back(0);
    DMString many(text.data());
    // -1 tells failure apart from 0, which means nothing was found; the private string is emptied
    // as well.
    EXPECT_EQ(-1, many.Replace(L"a", rep.data()));
    EXPECT_TRUE(many.IsEmpty());
}

TEST(DMStringT, SharedCountsAreAtomic)
{
    DMString s(L"shared between threads");
    auto work = [&s] {
        for (int i = 0; i < 200000; ++i) {
            // Each round takes and drops two references on the one block; a lost update would
            // leave the count off 1 or free the block early.
            DMString copy(s);
            DMString other;
            other = copy;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(1, Refs(s));
}

TEST(DMStringT, SplitString)
{
    struct Case {
        const wchar_t* text;
        // Empty pieces are dropped, so leading, trailing and doubled separators add nothing.
        std::vector<const wchar_t*> pieces;
    } cases[] = {
        {L"0,0,-0,-0", {L"0", L"0", L"-0", L"-0"}},
        {L",a,,b,", {L"a", L"b"}},
        {L",,,", {}},
        {L"", {}},
        {L"whole", {L"whole"}},
    };
    for (const Case& c : cases) {
        DMStringArray out;
        EXPECT_EQ((int)c.pieces.size(), SplitString(c.text, L',', out)) << c.text;
        ASSERT_EQ((int)c.pieces.size(), out.GetCount());
        for (int i = 0; i < out.GetCount(); ++i)
            EXPECT_STREQ(c.pieces[i], out[i]);
    }

    // out is not cleared; the answer counts what it held
    DMStringArray out;
    out.Add(DMString(L"kept"));
    // One entry already there plus "x" and "y" gives 3.
    EXPECT_EQ(3, SplitString(DMString(L"x|y"), L'|', out));
    EXPECT_STREQ(L"kept", out[0]);
    EXPECT_STREQ(L"y", out[2]);
    // Find compares text, not block addresses: the argument is a separate string, and the case
    // must match.
    EXPECT_EQ(1, out.Find(DMString(L"x")));
    EXPECT_EQ(-1, out.Find(DMString(L"X")));
    DMArrayT<DMString> hooked;
    hooked.Add(DMString(L"x"));
    EXPECT_EQ(0, hooked.Find(DMString(L"x")));
}
