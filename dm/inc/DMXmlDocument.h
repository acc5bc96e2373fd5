// The XML wrapper: a document that owns a parsed pugixml tree, and node and attribute handles
// into it.
//
// Element and attribute names match ignoring case (ASCII letters only, as _wcsicmp in the
// default locale; pugixml's own lookups are exact, so the handles walk the tree themselves and
// take the first match in document order). Every operation is safe on an empty handle.
// Handles are plain values that stay valid while their document lives and is not reloaded.
#pragma once

#include "DMDef.h"
#include "DMStringT.h"

#include <pugixml.hpp>

namespace pugi {

// Collects printed text into a caller's wide buffer of capacity characters (NUL included).
// A chunk that does not fit is dropped whole, but still counted in total: the buffer holds the
// complete text exactly when written == total.
class xml_writer_buff : public xml_writer
{
public:
    xml_writer_buff(wchar_t* buffer, uint32_t capacity)
        : m_pBuffer(buffer), m_nCapacity(capacity), m_nWritten(0), m_nTotal(0)
    {
    }

    void write(const void* data, size_t size) override;

    uint32_t written() const { return m_nWritten; }
    uint32_t total() const { return m_nTotal; }

private:
    wchar_t* m_pBuffer;
    uint32_t m_nCapacity;
    uint32_t m_nWritten;
    uint32_t m_nTotal;
};

} // namespace pugi

namespace DM {

class DMXmlAttribute
{
public:
    DMXmlAttribute() {}
    explicit DMXmlAttribute(const pugi::xml_attribute& attr) : m_attr(attr) {}

    bool IsValid() const { return !m_attr.empty(); }
    // null for an empty handle
    const wchar_t* GetName() const;
    const wchar_t* GetValue() const;
    DMXmlAttribute NextAttribute() const;

private:
    pugi::xml_attribute m_attr;
};

class DMXmlNode
{
public:
    DMXmlNode() {}
    explicit DMXmlNode(const pugi::xml_node& node) : m_node(node) {}

    bool IsValid() const { return !m_node.empty(); }
    // null for an empty handle; "" for a node without a name
    const wchar_t* GetName() const;
    // null for an empty handle; "" when the attribute is missing or has no value
    const wchar_t* GetAttribute(const wchar_t* name) const;
    DMXmlAttribute FirstAttribute() const;

    // A null name means any node (text included); otherwise the first whose name matches.
    DMXmlNode FirstChild(const wchar_t* name = nullptr) const;
    DMXmlNode NextSibling(const wchar_t* name = nullptr) const;

    // Sets the first matching attribute, or adds one with exactly this name after the last
    // attribute (bAppend) or before the first. value must not be null.
    bool SetAttribute(const wchar_t* name, const wchar_t* value, bool bAppend = true);
    bool RemoveAttribute(const wchar_t* name);

    // A new element child: after the last child when ref is null or empty, else after (bAfter)
    // or before ref, which must be a child of this node. Empty on failure.
    DMXmlNode InsertChild(const wchar_t* name, DMXmlNode* ref = nullptr, bool bAfter = true);
    // A deep copy of src (which may live in another document), placed as for InsertChild.
    DMXmlNode InsertCopy(const DMXmlNode* src, DMXmlNode* ref = nullptr, bool bAfter = true);

    // The node and its descendants as indented text. An empty handle gives "" (true).
    // false leaves out unchanged.
    bool ToXml(DMString& out) const;

    pugi::xml_node GetPugiNode() const { return m_node; }

private:
    pugi::xml_attribute FindAttribute(const wchar_t* name) const;

    pugi::xml_node m_node;
};

class DMXmlDocument
{
public:
    DMXmlDocument();
    ~DMXmlDocument();
    DMXmlDocument(const DMXmlDocument&) = delete;
    DMXmlDocument& operator=(const DMXmlDocument&) = delete;

    // Parses a copy of the bytes as UTF-8 (a leading byte-order mark is skipped). The previous
    // content goes first, even when the parse fails; a null or empty buffer keeps it.
    bool LoadFromBuffer(const void* data, size_t size);
    // A relative path lies under the executable's directory.
    bool LoadFromFile(const wchar_t* path);
    bool SaveToFile(const wchar_t* path);
    // Drops the content; the parse-error flag stays.
    void Clear();

    // The document node, parent of the top-level nodes.
    DMXmlNode Root() const;
    DMXmlNode FirstChild(const wchar_t* name = nullptr) const;

    // The opposite of the last load's result; false before any load.
    bool IsParseError() const { return m_bParseError; }

private:
    pugi::xml_document* m_pDoc;
    bool m_bParseError;
};

} // namespace DM
