// The XML wrapper: case-insensitive names (ASCII only), null-safe handles, editing, copies
// between documents, loading, and printing into a bounded buffer.
#include <gtest/gtest.h>

#include "FoundationTestUtil.h"

#include "DMXmlDocument.h"

#include <stdio.h>
#include <string.h>
#include <string>

using namespace DM;
using namespace testutil;

namespace {

// Stands beside testutil::Str, which takes a DMString. Null becomes "(null)", so a null name or
// value cannot pass for an empty one in a comparison.
std::wstring Str(const wchar_t* s)
{
    return s ? std::wstring(s) : std::wstring(L"(null)");
}


bool Load(DMXmlDocument& doc, const char* utf8)
{
    return doc.LoadFromBuffer(utf8, strlen(utf8));
}


// Text nodes have an empty name and show up as nothing between two commas: "other,,end" has one in
// the middle. A nameless first child leaves no trace, because the comma is added only once the
// result is non-empty.
std::wstring ChildNames(const DMXmlNode& node)
{
    std::wstring out;
    for (DMXmlNode c = node.FirstChild(); c.IsValid(); c = c.NextSibling()) {
        if (!out.empty())
            out += L',';
        out += c.GetName();
    }
    return out;
}

// pugixml's own print of a node, for comparison.
struct StringWriter : pugi::xml_writer {
    std::wstring text;
    // pugixml passes the size in bytes, while append counts characters, hence the division.
    void write(const void* data, size_t size) override
    {
        text.append(static_cast<const wchar_t*>(data), size / sizeof(wchar_t));
    }
};

// The arguments match the direct print in the buffer test below: tab indent, UTF-16, depth 0.
// Changing them in one place alone would make the lengths there disagree.
std::wstring PugiPrint(const DMXmlNode& node)
{
    StringWriter w;
    node.GetPugiNode().print(w, L"\t", pugi::format_indent, pugi::encoding_utf16, 0);
    return w.text;
}


// Returns void because ASSERT_NE needs it. A failed assertion leaves only this function; the
// calling test goes on.
void WriteFile(const std::wstring& path, const char* bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes, 1, strlen(bytes), f);
    fclose(f);
}

} // namespace

TEST(DMXmlNode, NamesMatchIgnoringAsciiCaseOnly)
{
    DMXmlDocument doc;
    ASSERT_TRUE(Load(doc, "<root><File id=\"1\"/><Élan id=\"2\"/><élan id=\"3\"/><file id=\"4\"/></root>"));
    DMXmlNode root = doc.FirstChild(L"ROOT");
    ASSERT_TRUE(root.IsValid());

    // Both "File" and "file" match every spelling, so the answer is always the first in document
    // order, id 1, and never the closer spelling, id 4.
    for (const wchar_t* name : {L"file", L"FILE", L"File", L"fILe"})
        EXPECT_EQ(Str(root.FirstChild(name).GetAttribute(L"id")), L"1") << Str(name);
    EXPECT_EQ(Str(root.FirstChild(L"file").NextSibling(L"FILE").GetAttribute(L"id")), L"4");

    // É and é are different letters for the lookup; only the ASCII part folds
    EXPECT_EQ(Str(root.FirstChild(L"élan").GetAttribute(L"id")), L"3");
    EXPECT_EQ(Str(root.FirstChild(L"ÉLAN").GetAttribute(L"id")), L"2");
    // "éLAN" matches only "élan" with id 3. "Élan" lies before it and is another name, so the
    // search for a further sibling runs off the end.
    EXPECT_FALSE(root.FirstChild(L"éLAN").NextSibling(L"éLAN").IsValid());

    DMXmlDocument attrs;
    ASSERT_TRUE(Load(attrs, "<a Pos=\"p\" Éx=\"upper\" éx=\"lower\"/>"));
    DMXmlNode a = attrs.FirstChild(L"A");
    EXPECT_EQ(Str(a.GetAttribute(L"POS")), L"p");
    EXPECT_EQ(Str(a.GetAttribute(L"éx")), L"lower");
    EXPECT_EQ(Str(a.GetAttribute(L"ÉX")), L"upper");
}

TEST(DMXmlNode, LookupsWalkChildrenAndSiblingsInDocumentOrder)
{
    DMXmlDocument doc;
    ASSERT_TRUE(Load(doc, "<r>text<a n=\"1\"/><b/><A n=\"2\"/><a n=\"3\"/></r>"));
    DMXmlNode r = doc.FirstChild(L"r");

    // a null name takes any node, the text node included
    DMXmlNode first = r.FirstChild();
    ASSERT_TRUE(first.IsValid());
    // A text node's name is empty but not null; null is kept for empty handles.
    EXPECT_EQ(Str(first.GetName()), L"");
    EXPECT_EQ(Str(first.NextSibling().GetName()), L"a");

    DMXmlNode a = r.FirstChild(L"a");
    EXPECT_EQ(Str(a.GetAttribute(L"n")), L"1");
    EXPECT_EQ(Str(a.NextSibling(L"a").GetAttribute(L"n")), L"2");
    EXPECT_EQ(Str(a.NextSibling(L"a").NextSibling(L"a").GetAttribute(L"n")), L"3");
    // Walking past the last match gives an empty handle, so chained calls need no check in
    // between.
    EXPECT_FALSE(a.NextSibling(L"a").NextSibling(L"a").NextSibling(L"a").IsValid());
    EXPECT_FALSE(r.FirstChild(L"missing").IsValid());

    // the document's first child with no name is its first top-level node
    EXPECT_EQ(Str(doc.FirstChild().GetName()), L"r");
    // Looking up from the document and from its root node reaches the same top-level elements.
    EXPECT_EQ(Str(doc.Root().FirstChild(L"R").GetName()), L"r");
}

TEST(DMXmlNode, AbsentAndEmptyAttributesAndEmptyHandles)
{
    DMXmlDocument doc;
    ASSERT_TRUE(Load(doc, "<a empty=\"\" v=\"x\"/>"));
    DMXmlNode a = doc.FirstChild(L"a");
    // On a valid node a missing attribute reads as an empty string, while the same call on an
    // empty handle gives null. Code that reads the pointer must be ready for both.
    EXPECT_EQ(Str(a.GetAttribute(L"missing")), L"");
    EXPECT_EQ(Str(a.GetAttribute(L"empty")), L"");
    EXPECT_EQ(Str(a.GetAttribute(nullptr)), L"");
    // only the attribute walk tells an empty attribute from an absent one
    EXPECT_EQ(AttrNames(a), L"empty,v");

    DMXmlNode none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetName(), nullptr);
    EXPECT_EQ(none.GetAttribute(L"v"), nullptr);
    EXPECT_FALSE(none.FirstAttribute().IsValid());
    EXPECT_FALSE(none.FirstChild().IsValid());
    EXPECT_FALSE(none.FirstChild(L"a").IsValid());
    EXPECT_FALSE(none.NextSibling().IsValid());
    EXPECT_FALSE(none.NextSibling(L"a").IsValid());
    // Edits through an empty handle report failure instead of crashing. In the InsertCopy call
    // below the source is valid, so it is the receiver that makes it fail.
    EXPECT_FALSE(none.SetAttribute(L"v", L"1", true));
    EXPECT_FALSE(none.RemoveAttribute(L"v"));
    EXPECT_FALSE(none.InsertChild(L"c").IsValid());
    EXPECT_FALSE(none.InsertCopy(&a).IsValid());

    DMXmlAttribute noAttr;
    EXPECT_FALSE(noAttr.IsValid());
    EXPECT_EQ(noAttr.GetName(), nullptr);
    EXPECT_EQ(noAttr.GetValue(), nullptr);
    EXPECT_FALSE(noAttr.NextAttribute().IsValid());

    DMXmlAttribute last = a.FirstAttribute().NextAttribute();
    EXPECT_EQ(Str(last.GetValue()), L"x");
    EXPECT_FALSE(last.NextAttribute().IsValid());
}

TEST(DMXmlNode, SetAttributeKeepsTheExistingNameAndPlacesNewOnes)
{
    DMXmlDocument doc;
    ASSERT_TRUE(Load(doc, "<a pos=\"1\" Style=\"s\"/>"));
    DMXmlNode a = doc.FirstChild(L"a");

    // An existing attribute is matched without regard to case and changed in place. Its name stays
    // "Style" and the last argument has no effect on its position.
    EXPECT_TRUE(a.SetAttribute(L"style", L"t", false));
    EXPECT_EQ(AttrNames(a), L"pos,Style");
    EXPECT_EQ(Str(a.GetAttribute(L"STYLE")), L"t");

    // For a new attribute the last argument chooses the end: false puts it first, true puts it
    // last.
    EXPECT_TRUE(a.SetAttribute(L"First", L"f", false));
    EXPECT_TRUE(a.SetAttribute(L"Last", L"l", true));
    EXPECT_EQ(AttrNames(a), L"First,pos,Style,Last");
    EXPECT_EQ(Str(a.GetAttribute(L"first")), L"f");

    EXPECT_FALSE(a.SetAttribute(nullptr, L"v", true));
    EXPECT_FALSE(a.SetAttribute(L"", L"v", true));
    EXPECT_FALSE(a.SetAttribute(L"x", nullptr, true));
    EXPECT_FALSE(doc.Root().SetAttribute(L"x", L"v", true)); // the document node has no attributes
    // The refused calls left no attribute behind, not even an empty "x" for the null value.
    EXPECT_EQ(AttrNames(a), L"First,pos,Style,Last");

    EXPECT_TRUE(a.RemoveAttribute(L"STYLE"));
    // The name is already gone after the line above, so false here means that nothing was found.
    EXPECT_FALSE(a.RemoveAttribute(L"style"));
    EXPECT_FALSE(a.RemoveAttribute(L""));
    EXPECT_FALSE(a.RemoveAttribute(nullptr));
    EXPECT_EQ(AttrNames(a), L"First,pos,Last");
}

TEST(DMXmlNode, InsertChildPlacesByReference)
{
    DMXmlDocument doc;
    ASSERT_TRUE(Load(doc, "<r><m/><other><x/></other>text</r>"));
    DMXmlNode r = doc.FirstChild(L"r");
    DMXmlNode m = r.FirstChild(L"m");

    EXPECT_EQ(Str(r.InsertChild(L"end").GetName()), L"end");
    DMXmlNode empty;
    // The false would mean "before" with a real reference; with an empty one it is ignored.
    EXPECT_TRUE(r.InsertChild(L"end2", &empty, false).IsValid()); // an empty ref appends too
    EXPECT_TRUE(r.InsertChild(L"after", &m, true).IsValid());
    EXPECT_TRUE(r.InsertChild(L"before", &m, false).IsValid());
    // The start is m, other, text. "end" and "end2" are appended, then "after" and "before" go
    // around m; the gap between the two commas is the text node.
    EXPECT_EQ(ChildNames(r), L"before,m,after,other,,end,end2");

    // a reference that is not a child of this node
    DMXmlNode x = r.FirstChild(L"other").FirstChild(L"x");
    EXPECT_FALSE(r.InsertChild(L"no", &x, true).IsValid());
    // a text node takes no children; the document node does
    DMXmlNode text = r.FirstChild(L"other").NextSibling();
    EXPECT_FALSE(text.InsertChild(L"no").IsValid());
    EXPECT_TRUE(doc.Root().InsertChild(L"top").IsValid());
    EXPECT_EQ(ChildNames(doc.Root()), L"r,top");
    // The refused insertions left nothing behind.
    EXPECT_EQ(ChildNames(r), L"before,m,after,other,,end,end2");
}

TEST(DMXmlNode, InsertCopyIsDeepAndOutlivesTheSourceDocument)
{
    DMXmlDocument target;
    ASSERT_TRUE(Load(target, "<styles><a/><b/></styles>"));
    DMXmlNode styles = target.FirstChild(L"styles");
    DMXmlNode b = styles.FirstChild(L"b");
    {
        DMXmlDocument source;
        ASSERT_TRUE(Load(source, "<style id=\"s1\" clrtext=\"#ffffffff\"><inner k=\"v\"><leaf/></inner>t</style>"));
        DMXmlNode src = source.FirstChild(L"style");
        DMXmlNode copy = styles.InsertCopy(&src, &b, false);
        ASSERT_TRUE(copy.IsValid());
        EXPECT_TRUE(styles.InsertCopy(&src).IsValid());
        EXPECT_TRUE(styles.InsertCopy(&src, &b, true).IsValid());

        // the source can still be edited without touching the copies
        src.SetAttribute(L"id", L"changed", true);
    }
    // From a,b: the first copy goes before b, the second at the end, the third right after b, in
    // front of the second.
    EXPECT_EQ(ChildNames(styles), L"a,style,b,style,style");
    // The first "style" is the copy made before b. Its id is still "s1" although the source was
    // changed afterwards.
    DMXmlNode copy = styles.FirstChild(L"style");
    EXPECT_EQ(AttrNames(copy), L"id,clrtext");
    EXPECT_EQ(Str(copy.GetAttribute(L"id")), L"s1");
    EXPECT_EQ(Str(copy.FirstChild(L"inner").GetAttribute(L"k")), L"v");
    EXPECT_TRUE(copy.FirstChild(L"inner").FirstChild(L"leaf").IsValid());

    DMXmlNode none;
    EXPECT_FALSE(styles.InsertCopy(nullptr).IsValid());
    EXPECT_FALSE(styles.InsertCopy(&none).IsValid());
    DMXmlNode docNode = target.Root();
    EXPECT_FALSE(styles.InsertCopy(&docNode).IsValid()); // a document node cannot be copied
    DMXmlNode a = styles.FirstChild(L"a");
    // The reference sits deeper inside one of the copies, so it is no direct child of styles.
    DMXmlNode leaf = copy.FirstChild(L"inner").FirstChild(L"leaf");
    EXPECT_FALSE(styles.InsertCopy(&a, &leaf, true).IsValid()); // ref is no child of styles
}

TEST(DMXmlDocument, LoadFromBufferResultsAndParseErrorFlag)
{
    DMXmlDocument doc;
    EXPECT_FALSE(doc.IsParseError());
    ASSERT_TRUE(Load(doc, "<first/>"));
    EXPECT_FALSE(doc.IsParseError());

    // nothing to parse: false, the flag is set, the content stays
    EXPECT_FALSE(doc.LoadFromBuffer("<x/>", 0));
    EXPECT_TRUE(doc.IsParseError());
    EXPECT_TRUE(doc.FirstChild(L"first").IsValid());
    EXPECT_FALSE(doc.LoadFromBuffer(nullptr, 10));
    EXPECT_TRUE(doc.FirstChild(L"first").IsValid());

    // A good load replaces the old content and clears the flag.
    ASSERT_TRUE(Load(doc, "<second/>"));
    EXPECT_FALSE(doc.IsParseError());
    EXPECT_FALSE(doc.FirstChild(L"first").IsValid());

    // a failed parse discards the previous content too
    EXPECT_FALSE(Load(doc, "<a><b></a>"));
    EXPECT_TRUE(doc.IsParseError());
    EXPECT_FALSE(doc.FirstChild(L"second").IsValid());
}

TEST(DMXmlDocument, ParsesUtf8ACopyOfTheBytes)
{
    // byte-order mark, a comment, a declaration, whitespace-only text, entities and CDATA
    char text[] = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- note -->\n"
                  "<dm title=\"登录 &amp; 游戏\">\n  <t>a&lt;b</t><c><![CDATA[<raw>]]></c>\n</dm>";
    DMXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBuffer(text, strlen(text)));
    // The -1 spares the terminating NUL. If the document still pointed into this buffer, the
    // checks below would read only x.
    memset(text, 'x', sizeof(text) - 1); // the document holds its own copy

    // The declaration, the comment and the line breaks between tags do not become nodes; otherwise
    // the list would hold extra entries.
    EXPECT_EQ(ChildNames(doc.Root()), L"dm");
    DMXmlNode dm = doc.FirstChild(L"dm");
    EXPECT_EQ(Str(dm.GetAttribute(L"title")), L"登录 & 游戏");
    EXPECT_EQ(ChildNames(dm), L"t,c");
    EXPECT_EQ(Str(dm.FirstChild(L"t").FirstChild().GetPugiNode().value()), L"a<b");
    // CDATA arrives as a child node whose value is the raw text, with its angle brackets kept.
    EXPECT_EQ(Str(dm.FirstChild(L"c").FirstChild().GetPugiNode().value()), L"<raw>");
}

TEST(DMXmlDocument, LoadsFilesBesideTheExecutableAndSaves)
{
    // The process id keeps parallel runs apart, since the executable's directory is shared.
    const std::wstring name = L"xmldoc_test_" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    const std::wstring full = ExeDir() + name;
    WriteFile(full, "<global font=\"face:微软雅黑,size:14\"><skin/><style/></global>");

    DMXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(name.c_str())); // relative: under the executable's directory
    EXPECT_FALSE(doc.IsParseError());
    EXPECT_EQ(Str(doc.FirstChild(L"global").GetAttribute(L"font")), L"face:微软雅黑,size:14");

    DMXmlDocument byPath;
    ASSERT_TRUE(byPath.LoadFromFile(full.c_str()));
    EXPECT_EQ(ChildNames(byPath.FirstChild(L"global")), L"skin,style");

    // save, reload and compare
    const std::wstring saved = ExeDir() + L"saved_" + name;
    byPath.FirstChild(L"global").SetAttribute(L"extra", L"1", true);
    ASSERT_TRUE(byPath.SaveToFile(saved.c_str()));
    // A fresh document is used so that the values can only come from the saved file.
    DMXmlDocument again;
    ASSERT_TRUE(again.LoadFromFile(saved.c_str()));
    EXPECT_EQ(Str(again.FirstChild(L"global").GetAttribute(L"extra")), L"1");
    EXPECT_EQ(Str(again.FirstChild(L"global").GetAttribute(L"font")), L"face:微软雅黑,size:14");

    EXPECT_FALSE(doc.LoadFromFile(nullptr));
    // A file that cannot be opened sets the parse error flag too, so the flag does not prove that
    // the text was malformed.
    EXPECT_FALSE(doc.LoadFromFile(L"no_such_file_here.xml"));
    EXPECT_TRUE(doc.IsParseError());
    EXPECT_FALSE(doc.SaveToFile(nullptr));
    EXPECT_FALSE(doc.SaveToFile(L"Z:\\no\\such\\dir\\x.xml"));

    DeleteFileW(full.c_str());
    DeleteFileW(saved.c_str());
}

TEST(XmlWriterBuff, DropsChunksThatLeaveNoRoomForTheTerminator)
{
    wchar_t buffer[10];
    // Filled with a visible character so that a missing terminator would show up in the final
    // comparison.
    wmemset(buffer, L'?', 10);
    // The capacity is in characters, the terminator included, while write takes bytes.
    pugi::xml_writer_buff w(buffer, 10);
    w.write(L"abcd", 4 * sizeof(wchar_t));
    EXPECT_EQ(w.written(), 4u);
    w.write(L"123456", 6 * sizeof(wchar_t)); // 4 + 6 leaves no room for the NUL
    EXPECT_EQ(w.written(), 4u);
    // total counts dropped chunks as well: 4 + 6 = 10.
    EXPECT_EQ(w.total(), 10u);
    w.write(L"vwxyz", 5 * sizeof(wchar_t)); // a later, smaller chunk still fits
    // 4 + 5 = 9 characters, and the NUL takes the tenth place.
    EXPECT_EQ(w.written(), 9u);
    EXPECT_EQ(w.total(), 15u);
    // After a drop the buffer can hold text with a hole in it, not just a shortened one. Only
    // written() == total() shows that it is complete.
    EXPECT_EQ(std::wstring(buffer), L"abcdvwxyz");
}

TEST(DMXmlNode, ToXmlPrintsIndentedText)
{
    DMXmlDocument doc;
    ASSERT_TRUE(Load(doc, "<a x=\"1\"><b y=\"&quot;\"/><c>t</c></a>"));
    DMString out;
    ASSERT_TRUE(doc.FirstChild(L"a").ToXml(out));
    // An element holding only text stays on one line, quotes in values are escaped again, and a
    // newline ends the output.
    EXPECT_EQ(Str(out), L"<a x=\"1\">\n\t<b y=\"&quot;\" />\n\t<c>t</c>\n</a>\n");

    // an empty handle prints nothing
    DMString prefilled(L"old");
    // Printing nothing counts as success, and the old content of the string is cleared.
    EXPECT_TRUE(DMXmlNode().ToXml(prefilled));
    EXPECT_EQ(Str(prefilled), L"");
}

TEST(DMXmlNode, ToXmlAroundTheFirstBufferAndBeyond)
{
    // <a v="..." />\n is 11 characters plus the value
    for (int length : {499, 500, 501, 3000, 20000}) {
        // For 499 this makes 488 letters. The input lacks the space before the slash and the final
        // newline, which the printer adds.
        std::string xml = "<a v=\"" + std::string(length - 11, 'v') + "\"/>";
        DMXmlDocument doc;
        ASSERT_TRUE(Load(doc, xml.c_str()));
        DMXmlNode a = doc.FirstChild(L"a");
        const std::wstring expected = PugiPrint(a);
        // Guards the arithmetic above; if pugixml's format changed, the buffer checks would no
        // longer test the boundary.
        ASSERT_EQ(expected.size(), (size_t)length);

        wchar_t first[500] = {};
        pugi::xml_writer_buff w(first, 500);
        a.GetPugiNode().print(w, L"\t", pugi::format_indent, pugi::encoding_utf16, 0);
        // The total is right even when chunks were dropped, so one failed print is enough to learn
        // the size needed.
        EXPECT_EQ(w.total(), (uint32_t)length);
        EXPECT_EQ(w.written() == w.total(), length < 500) << length; // the NUL must fit too

        DMString out;
        ASSERT_TRUE(a.ToXml(out)) << length;
        // ToXml must give the whole text on both sides of the boundary, whatever the first buffer
        // could hold.
        EXPECT_EQ(out.GetLength(), length);
        // Comparing inside EXPECT_TRUE keeps texts of up to 20000 characters out of a failure
        // message.
        EXPECT_TRUE(Str(out) == expected) << length;
    }
}
