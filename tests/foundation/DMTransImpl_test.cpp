// The translator: language packs written at test time, merging, node fallback to "custom",
// language selection and single pairs.
#include <gtest/gtest.h>

#include "FoundationTestUtil.h"

#include "DMTransImpl.h"
#include "IDMReg.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

using namespace DM;
using namespace testutil;

namespace {



// Language packs in a scratch directory of this process, removed at the end.
class DMTransPackTest : public ::testing::Test
{
protected:
    // The process id in the directory name keeps test processes that run at the same time out of
    // each other's packs. Tests within one process reuse the name, so each relies on the previous
    // TearDown having emptied it. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH, tmp), 0u);
        m_dir = std::wstring(tmp) + L"dmtrans_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    void TearDown() override
    {
        // Files go first because RemoveDirectoryW removes only an empty directory. The list also
        // covers packs written beside the executable, which removing m_dir would not reach.
        for (const std::wstring& f : m_files)
            DeleteFileW(f.c_str());
        RemoveDirectoryW(m_dir.c_str());
    }

    // Writes the UTF-8 text and answers the file's absolute path.
    std::wstring Pack(const wchar_t* name, const char* utf8, bool besideExe = false)
    {
        std::wstring path = (besideExe ? ExeDir() : m_dir) + name;
        // Binary mode keeps the bytes as given, without newline translation. The length comes from
        // strlen, so a pack text ends at its first NUL.
        FILE* f = _wfopen(path.c_str(), L"wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            fwrite(utf8, 1, strlen(utf8), f);
            fclose(f);
        }
        m_files.push_back(path);
        return path;
    }

    // An empty node stands for "custom" and an empty language for the current one, so Tr(src)
    // alone shows what the present selection gives.
    std::wstring Tr(const wchar_t* src, const wchar_t* node = L"", const wchar_t* lang = L"")
    {
        return Str(m_trans.TranslateText(src, node, lang));
    }

    // gtest builds a new fixture for each test, so every test starts with no languages and no
    // selection.
    DMTransImpl m_trans;
    std::wstring m_dir;
    std::vector<std::wstring> m_files;
};

// Each item serves one case: "OK" is only in "custom", so asking "login" for it must fall back;
// "Log in" is only in "login"; "Blank" has an empty translation; "Cancel" sits under an element
// that is not "node".
const char kZhPack[] =
    "<dmlg name=\"zh\">"
    "  <node name=\"custom\"><item src=\"OK\" trans=\"确定\"/><item src=\"Blank\" trans=\"\"/></node>"
    "  <node name=\"login\"><item src=\"Log in\" trans=\"登录\"/></node>"
    "  <ignored><item src=\"Cancel\" trans=\"取消\"/></ignored>"
    "</dmlg>";

} // namespace

// A miss is no error: the source text comes back, whether no language is selected, the named one
// is not loaded or the text is empty.
TEST_F(DMTransPackTest, WithoutLanguagesEveryTextIsItself)
{
    EXPECT_EQ(Tr(L"OK"), L"OK");
    EXPECT_EQ(Tr(L"OK", L"login", L"zh"), L"OK");
    EXPECT_EQ(Tr(L""), L"");
    EXPECT_EQ(m_trans.GetLanguageCount(), 0);
}

TEST_F(DMTransPackTest, NodesFallBackToCustomAndSourcesMatchExactly)
{
    std::wstring path = Pack(L"zh.xml", kZhPack);
    EXPECT_EQ(m_trans.LoadLanguagePack(path.c_str(), DMLANGPACK_FILE), DM_ECODE_OK);
    ASSERT_EQ(m_trans.GetLanguageCount(), 1);
    EXPECT_EQ(m_trans.GetCurrentLanguageName().GetLength(), 0); // loading selects nothing

    EXPECT_EQ(Tr(L"OK", L"login", L"zh"), L"确定");      // missing in "login": "custom" answers
    EXPECT_EQ(Tr(L"OK", L"", L"ZH"), L"确定");           // language names ignore case
    EXPECT_EQ(Tr(L"OK", L"no-such-node", L"zh"), L"确定");
    EXPECT_EQ(Tr(L"Log in", L"LOGIN", L"zh"), L"登录");  // so do node names
    // The fallback runs one way, from a named node to "custom". A text held only by "login" is not
    // found from "custom".
    EXPECT_EQ(Tr(L"Log in", L"custom", L"zh"), L"Log in");
    EXPECT_EQ(Tr(L"ok", L"login", L"zh"), L"ok");        // source texts do not
    EXPECT_EQ(Tr(L"Blank", L"", L"zh"), L"Blank");       // an empty translation gives the source
    EXPECT_EQ(Tr(L"Cancel", L"", L"zh"), L"Cancel");     // items outside "node" are ignored
    EXPECT_EQ(Tr(L"OK", L"", L"en"), L"OK");             // no such language
    EXPECT_EQ(Tr(L"OK"), L"OK");                         // no current language

    EXPECT_EQ(m_trans.SelectLanguage(L"Zh"), DM_ECODE_OK);
    // The name kept is the one passed to SelectLanguage, not the "zh" spelled in the pack.
    EXPECT_EQ(Str(m_trans.GetCurrentLanguageName()), L"Zh");
    EXPECT_EQ(Tr(L"OK"), L"确定");
    EXPECT_EQ(Tr(L"Log in", L"login"), L"登录");
}

TEST_F(DMTransPackTest, PacksOfOneLanguageMergeAndLaterItemsWin)
{
    std::wstring first = Pack(L"a.xml", kZhPack);
    // The root tag, the language name and the node name "Login" all differ in case from the first
    // pack, so merging has to ignore case at each of these levels.
    std::wstring second = Pack(L"b.xml",
        "<DMLG name=\"ZH\">"
        "  <node><item src=\"OK\" trans=\"好\"/></node>"                  // no name: "custom"
        "  <node name=\"Login\"><item src=\"Exit\" trans=\"退出\"/><item src=\"Exit\" trans=\"离开\"/></node>"
        "  <node name=\"game\"><item src=\"Refresh\" trans=\"刷新\"/></node>"
        "</DMLG>");
    // The load order decides the result: "OK" is 确定 after the first pack and 好 after the second.
    m_trans.LoadLanguagePack(first.c_str(), DMLANGPACK_FILE);
    m_trans.LoadLanguagePack(second.c_str(), DMLANGPACK_FILE);

    ASSERT_EQ(m_trans.GetLanguageCount(), 1);
    DMLanguageItem* zh = m_trans.FindLanguage(L"zh");
    ASSERT_NE(zh, nullptr);
    ASSERT_EQ(zh->GetCount(), 3);                       // custom, login, game
    // Merged nodes keep their place and the spelling of the first pack, hence "login" and not
    // "Login"; only "game" is new and goes last.
    EXPECT_EQ(Str(zh->GetAt(0)->GetName()), L"custom");
    EXPECT_EQ(Str(zh->GetAt(1)->GetName()), L"login");
    EXPECT_EQ(Str(zh->GetAt(2)->GetName()), L"game");
    EXPECT_EQ(zh->FindNode(L""), zh->GetAt(0));

    EXPECT_EQ(Tr(L"OK", L"", L"zh"), L"好");
    // The last duplicate wins within one pack too. DMTransNode::AddEntry keeps the first value of
    // a source, so loading has to do more than call it.
    EXPECT_EQ(Tr(L"Exit", L"login", L"zh"), L"离开");
    // Merging adds to a node and does not replace it: this item comes from the first pack,
    // although the second has a "Login" node as well.
    EXPECT_EQ(Tr(L"Log in", L"login", L"zh"), L"登录");
    EXPECT_EQ(Tr(L"Refresh", L"game", L"zh"), L"刷新");
}

TEST_F(DMTransPackTest, RelativePathsLieBesideTheExecutable)
{
    std::wstring name = L"dmtrans_rel_" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    // The file lies beside the executable while the load below gets the bare name, so the
    // translator has to supply the directory itself.
    Pack(name.c_str(), "<dmlg name=\"en\"><node><item src=\"确定\" trans=\"OK\"/></node></dmlg>", true);
    EXPECT_EQ(m_trans.LoadLanguagePack(name.c_str(), DMLANGPACK_FILE), DM_ECODE_OK);
    EXPECT_EQ(Tr(L"确定", L"", L"en"), L"OK");
}

// LoadLanguagePack answers DM_ECODE_OK even when it loads nothing, so the return code cannot tell
// failure from success. The language count is what tells them apart.
TEST_F(DMTransPackTest, SourcesThatLoadNothing)
{
    std::wstring noLanguage = Pack(L"none.xml", "<lang name=\"en\"><node><item src=\"a\" trans=\"b\"/></node></lang>");
    std::wstring broken = Pack(L"broken.xml", "<dmlg name=\"en\"><node>");
    // A language without nodes still counts. This file loads at the end of the test, which shows
    // that the earlier attempt with it was turned down for its kind alone.
    std::wstring good = Pack(L"good.xml", "<dmlg name=\"en\"/>");

    EXPECT_EQ(m_trans.LoadLanguagePack(nullptr, DMLANGPACK_FILE), DM_ECODE_OK);
    EXPECT_EQ(m_trans.LoadLanguagePack(noLanguage.c_str(), DMLANGPACK_FILE), DM_ECODE_OK);
    EXPECT_EQ(m_trans.LoadLanguagePack(broken.c_str(), DMLANGPACK_FILE), DM_ECODE_OK);
    EXPECT_EQ(m_trans.LoadLanguagePack((m_dir + L"missing.xml").c_str(), DMLANGPACK_FILE), DM_ECODE_OK);
    EXPECT_EQ(m_trans.LoadLanguagePack(good.c_str(), DMLANGPACK_FILE + 1), DM_ECODE_OK); // no such kind
    EXPECT_EQ(m_trans.GetLanguageCount(), 0);

    EXPECT_EQ(m_trans.LoadLanguagePack(good.c_str(), DMLANGPACK_FILE), DM_ECODE_OK);
    EXPECT_EQ(m_trans.GetLanguageCount(), 1);
}

TEST_F(DMTransPackTest, SelectLanguage)
{
    // The temporary path returned by Pack lives until the end of the full expression, so its
    // c_str() stays valid during the call.
    m_trans.LoadLanguagePack(Pack(L"zh.xml", kZhPack).c_str(), DMLANGPACK_FILE);
    m_trans.LoadLanguagePack(Pack(L"en.xml", "<dmlg name=\"en\"><node><item src=\"OK\" trans=\"Okay\"/></node></dmlg>").c_str(),
                             DMLANGPACK_FILE);

    EXPECT_EQ(m_trans.SelectLanguage(L"zh"), DM_ECODE_OK);
    // DM_ECODE_FAIL here means that nothing changed: the name keeps its old spelling, as the next
    // line checks.
    EXPECT_EQ(m_trans.SelectLanguage(L"ZH"), DM_ECODE_FAIL); // the current one, in other case
    EXPECT_EQ(Str(m_trans.GetCurrentLanguageName()), L"zh");
    EXPECT_EQ(Tr(L"OK"), L"确定");

    EXPECT_EQ(m_trans.SelectLanguage(L"en"), DM_ECODE_OK);
    EXPECT_EQ(Tr(L"OK"), L"Okay");

    EXPECT_EQ(m_trans.SelectLanguage(L"fr"), DM_ECODE_OK); // unknown: nothing selected
    EXPECT_EQ(m_trans.GetCurrentLanguageName().GetLength(), 0);
    EXPECT_EQ(Tr(L"OK"), L"OK");
    // Clearing the selection does not unload anything; a language named outright still answers.
    EXPECT_EQ(Tr(L"OK", L"", L"en"), L"Okay");

    // Selects a language again so that the empty name below has something to clear. Clearing twice
    // is DM_ECODE_OK, unlike selecting the same language twice.
    EXPECT_EQ(m_trans.SelectLanguage(L"en"), DM_ECODE_OK);
    EXPECT_EQ(m_trans.SelectLanguage(L""), DM_ECODE_OK);
    EXPECT_EQ(Tr(L"OK"), L"OK");
    EXPECT_EQ(m_trans.SelectLanguage(L""), DM_ECODE_OK);
}

TEST(DMTransImpl, AddTranslationChoosesOrCreatesLanguageAndNode)
{
    DMTransImpl trans;
    EXPECT_EQ(trans.AddTranslation(L"OK", L"确定", L"", L""), DM_ECODE_FAIL); // no language to choose
    // The refused pair leaves no half-made language behind.
    EXPECT_EQ(trans.GetLanguageCount(), 0);

    EXPECT_EQ(trans.AddTranslation(L"OK", L"确定", L"", L"zh"), DM_ECODE_OK);
    EXPECT_EQ(trans.GetLanguageCount(), 1);
    EXPECT_EQ(trans.GetCurrentLanguageName().GetLength(), 0);  // a new language is not selected
    EXPECT_EQ(Str(trans.TranslateText(L"OK", L"", L"")), L"OK");
    // The node "any" does not exist, so "custom" answers. Looking it up does not create it either:
    // the count at the end is 2, "custom" and "game".
    EXPECT_EQ(Str(trans.TranslateText(L"OK", L"any", L"zh")), L"确定");
    EXPECT_EQ(Str(trans.FindLanguage(L"zh")->GetAt(0)->GetName()), L"custom");

    // replacing a pair, a named node, and the current language when none is named
    EXPECT_EQ(trans.AddTranslation(L"OK", L"好", L"custom", L"ZH"), DM_ECODE_OK);
    EXPECT_EQ(Str(trans.TranslateText(L"OK", L"", L"zh")), L"好");
    // The next call names no language, so it needs a current one to add to; without this it would
    // fail as the first call of the test did.
    EXPECT_EQ(trans.SelectLanguage(L"zh"), DM_ECODE_OK);
    EXPECT_EQ(trans.AddTranslation(L"Exit", L"退出", L"game", L""), DM_ECODE_OK);
    EXPECT_EQ(Str(trans.TranslateText(L"Exit", L"Game", L"")), L"退出");
    EXPECT_EQ(Str(trans.TranslateText(L"Exit", L"", L"")), L"Exit"); // not in "custom"
    EXPECT_EQ(trans.FindLanguage(L"zh")->GetCount(), 2);
    // An empty name does not mean the current language here, unlike in TranslateText and
    // AddTranslation: "zh" is selected and the answer is still null.
    EXPECT_EQ(trans.FindLanguage(L""), nullptr);
}

TEST(DMTransImpl, IdentityAndRegistration)
{
    DMTransImpl trans;
    EXPECT_STREQ(trans.GetClassName(), L"DMTransImpl");
    EXPECT_EQ(trans.GetRegType(), REGTYPE_TRANS);
    // IsClass ignores case and accepts the class's own name and that of its base.
    EXPECT_TRUE(trans.IsClass(L"dmtransimpl"));
    EXPECT_TRUE(trans.IsClass(L"IDMTRANS"));
    EXPECT_FALSE(trans.IsClass(L"IDMAttribute"));
    EXPECT_EQ(trans.QueryData(nullptr, 0), DM_ECODE_NOTIMPL);

    DMRegHelperT<DMTransImpl> reg;
    EXPECT_STREQ(reg.GetBaseClassName(), L"IDMTrans");
    EXPECT_EQ(reg.GetRegType(), REGTYPE_TRANS);
    DMBase* obj = reg.CreateObject();
    ASSERT_NE(obj, nullptr);
    // CreateObject answers a DMBase pointer. The cast down is valid because the helper was
    // instantiated for DMTransImpl, which is an IDMTrans.
    IDMTrans* asTrans = static_cast<IDMTrans*>(obj);
    EXPECT_EQ(asTrans->AddTranslation(L"a", L"b", L"", L"x"), DM_ECODE_OK);
    EXPECT_EQ(Str(asTrans->TranslateText(L"a", L"", L"x")), L"b");
    // The object is given back through Release, not delete.
    obj->Release();
}

TEST(DMTransNode, EntriesAndTheCustomName)
{
    DMTransNode unnamed(L"");
    EXPECT_EQ(Str(unnamed.GetName()), L"custom");
    DMTransNode node(L"Login");
    EXPECT_EQ(Str(node.GetName()), L"Login");

    EXPECT_TRUE(node.AddEntry(L"a", L"1"));
    EXPECT_FALSE(node.AddEntry(L"a", L"2")); // present: the first stays
    // Sources are case-sensitive, so "A" is a second entry beside "a".
    EXPECT_TRUE(node.AddEntry(L"A", L"3"));
    DMString out;
    EXPECT_TRUE(node.Lookup(L"a", out));
    EXPECT_EQ(Str(out), L"1");
    EXPECT_TRUE(node.RemoveEntry(L"a"));
    EXPECT_FALSE(node.RemoveEntry(L"a"));
    // A failed Lookup leaves the output as it was, so a caller can preset a default.
    out = L"keep";
    EXPECT_FALSE(node.Lookup(L"a", out));
    EXPECT_EQ(Str(out), L"keep");
    // Two entries were added and "a" was removed, which leaves "A".
    EXPECT_EQ(node.GetCount(), 1);
}
