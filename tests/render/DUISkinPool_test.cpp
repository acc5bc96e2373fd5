// The skin pool over the skin test pack: adding `skin` nodes with their skip rules, the
// reference look-ups and the loop search, and skin updates by source list, also from a theme
// switch of the pack.
#include "SkinTestApp.h"

#include "DMImgListSkinImpl.h"

#include <algorithm>

using namespace DM;
using namespace skintest;

namespace {

class SkinPool : public SkinApp
{
protected:
    // Adds the top element of xml; the document is freed before the pool is used.
    int Add(const wchar_t* xml)
    {
        DMXmlDocument doc;
        std::string utf8 = Utf8(xml);
        EXPECT_TRUE(doc.LoadFromBuffer(utf8.data(), utf8.size())) << utf8;
        return pool.AddSkinsFromXml(doc.FirstChild());
    }

    int Asked(const wchar_t* what)
    {
        return (int)std::count(pack->asked.begin(), pack->asked.end(), std::wstring(what));
    }

    std::wstring Source(IDMSkin* skin)
    {
        DMImgListSkinImpl* impl = dynamic_cast<DMImgListSkinImpl*>(skin);
        return impl ? std::wstring(impl->GetSource()) : L"<none>";
    }

    void TearDown() override
    {
        pool.RemoveAll();  // the skins go before the application object
        SkinApp::TearDown();
    }

    DUISkinPool pool;
};

const wchar_t kGlobalLike[] =
    L"<skin>"
    L"  <imglist id=\"btn_ok\" src=\"PNG:btn_ok\" states=\"3\"/>"
    L"  <imglist id=\"Strip\" src=\"PNG:strip3\" states=\"3\"/>"
    L"  <img9 id=\"nine\" src=\"PNG:nine\" states=\"2\" margin=\"2,2,2,2\"/>"
    L"  <imglist id=\"swap\" src=\"PNG:swap\"/>"
    L"</skin>";

} // namespace

TEST_F(SkinPool, SkipsChildrenBeforeReadingThem)
{
    EXPECT_EQ(DM_ECODE_FAIL, pool.AddSkinsFromXml(DMXmlNode()));
    pack->asked.clear();
    EXPECT_EQ(DM_ECODE_OK, Add(L"<skin>"
                     L"  text between <!-- a comment -->"
                     L"  <imglist id=\"BTN_OK\" src=\"PNG:btn_ok\" states=\"3\"/>"
                     L"  <IMGLIST id=\"btn_ok\" src=\"PNG:strip3\"/>"
                     L"  <imglist src=\"PNG:tile\"/>"
                     L"  <imglist id=\"\" src=\"PNG:tile\"/>"
                     L"  <imgfoo id=\"foo\" src=\"PNG:tile\"/>"
                     L"  <imglist id=\"missing\" src=\"PNG:nosuch\"/>"
                     L"  <imglist id=\"broken\" src=\"PNG:broken\"/>"
                     L"  <Img9 id=\" Nine \" src=\"PNG:nine\" margin=\"2,2,2,2\"/>"
                     L"</skin>"));
    // the same id in other letter case, the children without an id and the unknown tag are
    // never read
    EXPECT_EQ(0, Asked(L"PNG:strip3"));
    EXPECT_EQ(0, Asked(L"PNG:tile"));
    EXPECT_EQ(1, Asked(L"PNG:btn_ok"));
    EXPECT_EQ(1, Asked(L"PNG:nosuch"));

    ASSERT_EQ(1, pool.GetCount());
    DMSkinPoolItem* item = nullptr;
    ASSERT_TRUE(pool.Lookup(DMString(L""), item));
    EXPECT_EQ(2, item->GetCount());  // btn_ok and " nine ", untrimmed
    IDMSkin* skin = pool.FindSkin(L"btn_ok", false);
    ASSERT_NE(nullptr, skin);
    int states = 0;
    skin->GetStates(&states);
    EXPECT_EQ(3, states);  // the first of the id stays
    EXPECT_EQ(1, skin->GetRefCount());
    EXPECT_NE(nullptr, pool.FindSkin(L" NINE ", false));
    EXPECT_EQ(nullptr, pool.FindSkin(L"nine"));
    EXPECT_EQ(nullptr, pool.FindSkin(L"missing"));
    EXPECT_EQ(nullptr, pool.FindSkin(L"broken"));
    EXPECT_EQ(nullptr, pool.FindSkin(L"foo"));

    // a later node of the same pool adds only its new ids
    pack->asked.clear();
    EXPECT_EQ(DM_ECODE_OK, Add(L"<skin name=\"\"><imglist id=\"btn_ok\" src=\"PNG:tile\"/>"
                     L"<imglist id=\"tile\" src=\"PNG:tile\"/></skin>"));
    EXPECT_EQ(1, pool.GetCount());
    EXPECT_EQ(3, item->GetCount());
    EXPECT_EQ(1, Asked(L"PNG:tile"));
    EXPECT_EQ(L"PNG:btn_ok", Source(pool.FindSkin(L"btn_ok")));
}

TEST_F(SkinPool, ReferenceLookUps)
{
    ASSERT_EQ(DM_ECODE_OK, Add(kGlobalLike));
    ASSERT_EQ(DM_ECODE_OK, Add(L"<skin name=\"Named\"><imglist id=\"only\" src=\"PNG:tile\"/>"
                     L"<imglist id=\"btn_ok\" src=\"PNG:strip3\"/></skin>"));
    IDMSkin* global = pool.FindSkin(L"btn_ok");
    IDMSkin* named = pool.FindSkin(L"named:btn_ok");
    IDMSkin* only = pool.FindSkin(L"named:only");
    ASSERT_NE(nullptr, global);
    ASSERT_NE(nullptr, named);
    ASSERT_NE(nullptr, only);
    ASSERT_NE(global, named);

    struct Case {
        const wchar_t* ref;
        bool bLoop;
        IDMSkin* want;
    } cases[] = {
        {L"btn_ok", false, global},
        {L"BTN_OK", false, global},
        {L"strip", true, pool.FindSkin(L"Strip")},
        {L"NAMED:BTN_OK", false, named},
        {L"Named:btn_ok", true, named},
        {L":btn_ok", false, nullptr},   // one piece: the id keeps its colon
        {L":btn_ok", true, nullptr},
        {L"btn_ok:", true, nullptr},
        {L"a:b:c", true, nullptr},
        {L"named:btn_ok:x", true, nullptr},
        {L"::", true, nullptr},
        {L":", true, nullptr},
        {L"", true, nullptr},
        {nullptr, true, nullptr},
        // the loop: a plain id missing from the unnamed pool, a missing pool, a missing id
        {L"only", false, nullptr},
        {L"only", true, only},
        {L"nosuchpool:only", false, nullptr},
        {L"nosuchpool:ONLY", true, only},
        {L"named:swap", false, nullptr},
        {L"named:swap", true, pool.FindSkin(L"swap", false)},
        {L"named:nosuch", true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, pool.FindSkin(c.ref, c.bLoop)) << Utf8(c.ref) << " loop " << c.bLoop;

    EXPECT_EQ(nullptr, pool.FindSkinInPool(nullptr, L"", true));
    EXPECT_EQ(nullptr, pool.FindSkinInPool(L"", L"named", true));
    EXPECT_EQ(only, pool.FindSkinInPool(L"ONLY", L"NAMED", false));
    EXPECT_EQ(only, pool.FindSkinInPool(L"only", nullptr, true));
    EXPECT_EQ(nullptr, pool.FindSkinFromAll(nullptr));
    EXPECT_EQ(nullptr, pool.FindSkinFromAll(L""));
    EXPECT_EQ(only, pool.FindSkinFromAll(L"Only"));
    IDMSkin* any = pool.FindSkinFromAll(L"btn_ok");
    EXPECT_TRUE(any == global || any == named);
}

TEST_F(SkinPool, EmptyNamedNodeMakesAnEmptyPool)
{
    ASSERT_EQ(DM_ECODE_OK, Add(L"<skin name=\"Empty\"/>"));
    ASSERT_EQ(DM_ECODE_OK, Add(L"<skin name=\"other\"><imglist id=\"x\" src=\"PNG:tile\"/></skin>"));
    EXPECT_EQ(2, pool.GetCount());
    DMSkinPoolItem* item = nullptr;
    ASSERT_TRUE(pool.Lookup(DMString(L"empty"), item));
    EXPECT_EQ(0, item->GetCount());
    EXPECT_EQ(nullptr, pool.FindSkin(L"empty:x", false));
    EXPECT_EQ(pool.FindSkin(L"other:x"), pool.FindSkin(L"empty:x", true));
}

TEST_F(SkinPool, UpdateReloadsTheNamedSources)
{
    ASSERT_EQ(DM_ECODE_OK, Add(kGlobalLike));
    ASSERT_EQ(DM_ECODE_OK, Add(L"<skin name=\"second\"><imglist id=\"swap2\" src=\"png:SWAP\"/></skin>"));
    IDMSkin* swap = pool.FindSkin(L"swap");
    IDMSkin* swap2 = pool.FindSkin(L"second:swap2");
    IDMSkin* strip = pool.FindSkin(L"strip");
    ASSERT_NE(nullptr, swap);
    ASSERT_NE(nullptr, swap2);

    EXPECT_EQ(DM_ECODE_FAIL, pool.UpdateSkin(nullptr, 5));
    EXPECT_EQ(DM_ECODE_FAIL, pool.UpdateSkin(L"PNG:swap", 0));
    EXPECT_EQ(DM_ECODE_FAIL, pool.UpdateSkin(L"PNG:swap", -1));
    EXPECT_FALSE(pool.IsSkinUpdated(swap));
    EXPECT_FALSE(pool.IsSkinUpdated(nullptr));

    // Without a repaint the list stays filled; the text ends at the length or the first NUL.
    const wchar_t list[] = L"PNG:strip3;;png:SWAP\0PNG:nine";
    EXPECT_EQ(DM_ECODE_OK, pool.UpdateSkin(list, (int)(sizeof(list) / sizeof(wchar_t))));
    EXPECT_TRUE(pool.IsSkinUpdated(swap));
    EXPECT_TRUE(pool.IsSkinUpdated(swap2));
    EXPECT_TRUE(pool.IsSkinUpdated(strip));
    EXPECT_FALSE(pool.IsSkinUpdated(pool.FindSkin(L"nine")));
    EXPECT_FALSE(pool.IsSkinUpdated(pool.FindSkin(L"btn_ok")));
    EXPECT_EQ(L"png:SWAP", Source(swap));  // in the case of the list

    // the next update empties the list first; a length cuts the text short
    EXPECT_EQ(DM_ECODE_OK, pool.UpdateSkin(L"PNG:ninex", 8));
    EXPECT_TRUE(pool.IsSkinUpdated(pool.FindSkin(L"nine")));
    EXPECT_FALSE(pool.IsSkinUpdated(swap));
    EXPECT_EQ(DM_ECODE_OK, pool.ClearUpdatedSkins());
    EXPECT_FALSE(pool.IsSkinUpdated(pool.FindSkin(L"nine")));

    // pieces that name no skin's source (ids are not sources) update nothing
    EXPECT_EQ(DM_ECODE_OK, pool.UpdateSkin(L"PNG:nosuch;btn_ok;PNG:btn_ok:", 30));
    EXPECT_FALSE(pool.IsSkinUpdated(pool.FindSkin(L"btn_ok")));
}

namespace {

DUISkinPool* g_pool = nullptr;
std::vector<bool> g_seen;  // per repaint: was "swap" on the list, and the clear flag

int RecordRedraw(bool bClear)
{
    g_seen.push_back(g_pool->IsSkinUpdated(g_pool->FindSkin(L"swap")));
    g_seen.push_back(bClear);
    if (bClear)
        g_pool->ClearUpdatedSkins();
    return DM_ECODE_OK;
}

} // namespace

TEST_F(SkinPool, ThemeSwitchReloadsAndRepaints)
{
    ASSERT_EQ(DM_ECODE_OK, Add(kGlobalLike));
    IDMSkin* swap = pool.FindSkin(L"swap");
    ASSERT_NE(nullptr, swap);
    DMSmartPtrT<IDMCanvas> canvas = MakeCanvas(2, 2);
    RECT rc = {0, 0, 2, 2};
    ASSERT_EQ(DM_ECODE_OK, swap->Draw(canvas, &rc, 0));
    EXPECT_EQ(kRed, Px(canvas, 0, 0));

    g_pool = &pool;
    g_seen.clear();
    pool.SetRedrawHandler(RecordRedraw);
    pack->pool = &pool;
    pack->asked.clear();
    ASSERT_EQ(DM_ECODE_OK, pack->SetCurrentTheme(L"t1"));
    pack->pool = nullptr;
    pool.SetRedrawHandler(nullptr);

    // only the changed item was read again, and the repaint saw its skin on the list
    EXPECT_EQ(std::vector<std::wstring>{L"png:swap"}, pack->asked);
    EXPECT_EQ((std::vector<bool>{true, true}), g_seen);
    EXPECT_FALSE(pool.IsSkinUpdated(swap));
    ASSERT_EQ(DM_ECODE_OK, swap->Draw(canvas, &rc, 0));
    EXPECT_EQ(kBlue, Px(canvas, 0, 0));
}
