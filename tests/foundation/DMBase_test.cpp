// Configuration from an XML element: the "style" attribute first, then the others in document
// order, then AfterInitFromXml; and the protocol's defaults.
#include <gtest/gtest.h>

#include "FoundationTestUtil.h"

#include "DMBase.h"

#include <string.h>
#include <string>

using namespace DM;
using namespace testutil;

namespace {

// Records every call of the protocol as "name=value" or "after".
class Recorder : public DMBase
{
public:
    std::wstring log;

    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override
    {
        if (!log.empty())
            log += L' ';
        log += std::wstring(name) + L"=" + value + (bLoading ? L"" : L"(live)");
        return DM_ECODE_FAIL; // not handled: the caller must go on all the same
    }
    int AfterInitFromXml(DMXmlNode node) override
    {
        log += L" after:" + std::wstring(node.GetName());
        return DM_ECODE_FAIL;
    }
};


} // namespace

TEST(DMDataBaseInitFromXml, StyleFirstThenDocumentOrder)
{
    struct { const char* xml; const wchar_t* calls; const wchar_t* namesAfter; } cases[] = {
        {"<e pos=\"1\" skin=\"s\" style=\"st\"/>", L"style=st pos=1 skin=s after:e", L"style,pos,skin"},
        {"<e pos=\"1\" STYLE=\"st\" skin=\"s\"/>", L"style=st pos=1 skin=s after:e", L"style,pos,skin"},
        {"<e Style=\"st\" pos=\"1\"/>", L"Style=st pos=1 after:e", L"Style,pos"},   // first already
        {"<e pos=\"1\" style=\"\" skin=\"s\"/>", L"pos=1 style= skin=s after:e", L"pos,style,skin"},
        {"<e pos=\"1\" skin=\"s\"/>", L"pos=1 skin=s after:e", L"pos,skin"},
        {"<e/>", L" after:e", L""},
    };
    for (auto& c : cases) {
        DMXmlDocument doc;
        ASSERT_TRUE(doc.LoadFromBuffer(c.xml, strlen(c.xml)));
        DMXmlNode node = doc.FirstChild(L"e");
        Recorder r;
        EXPECT_EQ(r.InitFromXml(node), DM_ECODE_OK) << c.xml;
        EXPECT_EQ(r.log, c.calls) << c.xml;
        // the move is made in the parsed document itself
        EXPECT_EQ(AttrNames(doc.FirstChild(L"e")), c.namesAfter) << c.xml;
    }
}

TEST(DMDataBaseInitFromXml, EmptyNodeAnswersNoXmlNodeAndCallsNothing)
{
    Recorder r;
    EXPECT_EQ(r.InitFromXml(DMXmlNode()), DM_ECODE_NOXMLNODE);
    EXPECT_EQ(r.log, L"");
}

TEST(DMDataBaseDefaults, AnswersOfTheBaseProtocol)
{
    DMBase base;
    EXPECT_EQ(base.BeforeSetAttribute(L"a", L"b", true), DM_ECODE_FAIL);
    EXPECT_EQ(base.SetAttribute(L"a", L"b", true), DM_ECODE_FAIL);
    EXPECT_EQ(base.SetDefaultAttribute(L"a", L"b", false), DM_ECODE_FAIL);
    for (int code : {DM_ECODE_OK, DM_ECODE_FAIL, DM_ECODE_ATTR_REPAINT, DM_ECODE_ATTR_PARENTREPAINT,
                     DM_ECODE_ATTR_RELAYOUT})
        EXPECT_EQ(base.AfterSetAttribute(L"a", L"b", false, code), code);
    EXPECT_EQ(base.AfterInitFromXml(DMXmlNode()), DM_ECODE_OK);
    EXPECT_EQ(base.QueryData(nullptr, 0), DM_ECODE_NOTIMPL);
    EXPECT_EQ(base.GetClassName(), nullptr);
    EXPECT_FALSE(base.IsClass(L"DMBase"));
    EXPECT_EQ(base.GetRegType(), 0);

    DMXmlDocument doc;
    const char xml[] = "<e a=\"1\"/>";
    ASSERT_TRUE(doc.LoadFromBuffer(xml, strlen(xml)));
    EXPECT_EQ(base.InitFromXml(doc.FirstChild(L"e")), DM_ECODE_OK); // every attribute unhandled: still OK
}
