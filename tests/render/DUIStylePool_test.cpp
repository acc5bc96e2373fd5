// The style pool: private copies of `style` nodes that outlive their documents, pools by
// name, ids in any letter case, the first id kept, and references with and without a pool.
#include <gtest/gtest.h>

#include "DUIStylePool.h"
#include "TestText.h"

#include <memory>
#include <string>

using namespace DM;

namespace {

// Adds the first element of xml from a document that is freed before the call returns.
int AddFrom(DUIStylePool& pool, const std::wstring& xml)
{
    auto doc = std::make_unique<DMXmlDocument>();
    std::string bytes = Utf8(xml);
    EXPECT_TRUE(doc->LoadFromBuffer(bytes.data(), bytes.size())) << bytes;
    return pool.AddStylesFromXml(doc->FirstChild());
}

std::wstring Find(DUIStylePool& pool, const wchar_t* ref, bool bLoop = true, const wchar_t* attr = L"v")
{
    DMXmlNode node;
    DMXmlNode& out = pool.FindStyle(node, ref, bLoop);
    EXPECT_EQ(&node, &out);
    return node.IsValid() ? node.GetAttribute(attr) : L"<none>";
}

int CountChildren(DMXmlNode node, const wchar_t* name = nullptr)
{
    int n = 0;
    for (DMXmlNode c = node.FirstChild(name); c.IsValid(); c = c.NextSibling(name))
        ++n;
    return n;
}

} // namespace

TEST(StylePool, ShippedEmptyStyleNodeMakesOneEmptyUnnamedPool)
{
    DUIStylePool pool;
    EXPECT_EQ(DM_ECODE_OK, AddFrom(pool, L"<style/>"));
    ASSERT_EQ(1, pool.GetCount());
    DMStylePoolItem* item = nullptr;
    ASSERT_TRUE(pool.Lookup(DMString(L""), item));
    EXPECT_EQ(0, item->GetCount());
    // Its document holds "root" with one empty copy of the node.
    DMXmlNode root = item->GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(1, CountChildren(root));
    DMXmlNode copy = root.FirstChild();
    EXPECT_STREQ(L"style", copy.GetName());
    EXPECT_FALSE(copy.FirstChild().IsValid());
    for (const wchar_t* ref : {L"", L"x", L":x", L"a:b"})
        EXPECT_EQ(L"<none>", Find(pool, ref)) << Utf8(ref);
    DMXmlNode node;
    EXPECT_FALSE(pool.FindStyle(node, nullptr).IsValid());
    EXPECT_EQ(DM_ECODE_FAIL, pool.AddStylesFromXml(DMXmlNode()));
}

TEST(StylePool, NodesStayValidAfterTheirDocumentIsFreed)
{
    DUIStylePool pool;
    AddFrom(pool, L"<style><s id=\"btn\" v=\"1\" clrtext=\"#ff0000ff\"><inner deep=\"yes\"/></s></style>");
    // The source document is gone; fill the heap a little so freed memory is reused.
    for (int i = 0; i < 50; ++i) {
        DMXmlDocument scratch;
        std::string junk = "<junk a=\"" + std::string(200, 'z') + "\"/>";
        scratch.LoadFromBuffer(junk.data(), junk.size());
    }
    DMXmlNode node;
    pool.FindStyle(node, L"btn");
    ASSERT_TRUE(node.IsValid());
    EXPECT_STREQ(L"s", node.GetName());
    EXPECT_STREQ(L"1", node.GetAttribute(L"v"));
    EXPECT_STREQ(L"#ff0000ff", node.GetAttribute(L"clrtext"));
    EXPECT_STREQ(L"yes", node.FirstChild(L"inner").GetAttribute(L"deep"));
}

TEST(StylePool, PoolsByNameKeepTheFirstIdAndEveryCopy)
{
    DUIStylePool pool;
    AddFrom(pool, L"<style name=\"Game\"><a id=\"dup\" v=\"first\"/><b id=\"One\" v=\"one\"/></style>");
    AddFrom(pool, L"<style NAME=\"game\"><a id=\"DUP\" v=\"second\"/><c id=\"two\" v=\"two\"/></style>");
    AddFrom(pool, L"<style><a id=\"dup\" v=\"unnamed\"/><a v=\"no id\"/><a id=\"\" v=\"empty id\"/></style>");
    ASSERT_EQ(2, pool.GetCount());

    DMStylePoolItem* game = nullptr;
    ASSERT_TRUE(pool.Lookup(DMString(L"game"), game));
    EXPECT_STREQ(L"game", game->GetName());
    EXPECT_EQ(2, CountChildren(game->GetRoot(), L"style"));
    EXPECT_EQ(3, game->GetCount());   // dup, one, two
    // Children without an id stay in the copy, unmapped.
    DMStylePoolItem* unnamed = nullptr;
    ASSERT_TRUE(pool.Lookup(DMString(L""), unnamed));
    EXPECT_EQ(1, unnamed->GetCount());
    EXPECT_EQ(3, CountChildren(unnamed->GetRoot().FirstChild()));

    EXPECT_EQ(L"first", Find(pool, L"game:dup"));
    EXPECT_EQ(L"first", Find(pool, L"GAME:Dup"));
    EXPECT_EQ(L"two", Find(pool, L"game:TWO"));
    EXPECT_EQ(L"one", Find(pool, L"Game:one"));
    EXPECT_EQ(L"unnamed", Find(pool, L"dup"));
    EXPECT_EQ(L"unnamed", Find(pool, L"DUP"));
}

TEST(StylePool, ReferencesAndTheSearchOverAllPools)
{
    DUIStylePool pool;
    AddFrom(pool, L"<style><s id=\"plain\" v=\"plain\"/><s id=\"x:y\" v=\"colon\"/></style>");
    AddFrom(pool, L"<style name=\"p\"><s id=\"inp\" v=\"inp\"/></style>");
    const struct {
        const wchar_t* ref;
        bool loop;
        const wchar_t* want;
    } cases[] = {
        {L"plain", true, L"plain"},
        {L"PLAIN", false, L"plain"},
        {L"p:inp", false, L"inp"},
        // An id alone is looked for in the unnamed pool, then (with the loop) everywhere.
        {L"inp", true, L"inp"},
        {L"inp", false, L"<none>"},
        // A pool that does not exist: the id is found in any pool only with the loop.
        {L"nopool:plain", true, L"plain"},
        {L"nopool:plain", false, L"<none>"},
        {L"p:plain", true, L"plain"},
        {L"p:plain", false, L"<none>"},
        // One non-empty piece: the whole reference, colons included, is the id.
        {L":plain", true, L"<none>"},
        {L"plain:", true, L"<none>"},
        {L"::plain", true, L"<none>"},
        // Two pieces split at the colon: pool "x", id "y".
        {L"x:y", true, L"<none>"},
        {L"a:b:c", true, L"<none>"},
        {L":", true, L"<none>"},
        {L"", true, L"<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, Find(pool, c.ref, c.loop)) << Utf8(c.ref) << (c.loop ? " loop" : "");

    DMXmlNode node;
    EXPECT_STREQ(L"inp", pool.FindStyleFromAll(node, L"INP").GetAttribute(L"v"));
    EXPECT_FALSE(pool.FindStyleFromAll(node, L"").IsValid());
    EXPECT_FALSE(pool.FindStyleInPool(node, nullptr, L"p", true).IsValid());
    EXPECT_STREQ(L"inp", pool.FindStyleInPool(node, L"inp", L"P", false).GetAttribute(L"v"));
}
