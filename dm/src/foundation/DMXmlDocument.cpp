/*
 * Wraps pugixml handles so that an invalid node or attribute answers null, false or another
 * invalid wrapper, which lets lookups be chained without a check at each step. Element and
 * attribute names match without regard to case. DMXmlDocument owns the tree and the other wrappers
 * only point into it, so they must not be used after the document is cleared, loaded again or
 * destroyed. ToXml prints a node through xml_writer_buff, which counts the characters needed even
 * when they do not fit.
 */
#include "DMXmlDocument.h"

#include "DMFunctions.h"

#include <shlwapi.h>
#include <string.h>
#include <wchar.h>
#include <new>

namespace pugi {

// pugixml delivers the text in pieces. A piece that does not fit is dropped whole but still
// counted, so written and total differ exactly when text was lost. With capacity 500 and 400
// written, a piece of 100 is dropped and total becomes 500.
void xml_writer_buff::write(const void* data, size_t size)
{
    uint32_t n = (uint32_t)(size / sizeof(wchar_t));
    m_nTotal += n;
    // room must remain for the terminator
    if (m_pBuffer && (uint64_t)m_nWritten + n < m_nCapacity) {
        memcpy(m_pBuffer + m_nWritten, data, (size_t)n * sizeof(wchar_t));
        m_nWritten += n;
        m_pBuffer[m_nWritten] = 0;
    }
}

} // namespace pugi

namespace DM {

namespace {

// Neither name may be null. pugixml answers "" for nodes without a name, such as text, so only
// names passed in by callers need a check.
bool SameName(const wchar_t* a, const wchar_t* b)
{
    return 0 == _wcsicmp(a, b);
}

// The default options leave comments, processing instructions and the XML declaration out of the
// tree, so saving a loaded file does not write them back.
const unsigned kParseOptions = pugi::parse_default;

} // namespace

// DMXmlAttribute ---------------------------------------------------------------------------

const wchar_t* DMXmlAttribute::GetName() const
{
    // Null marks an invalid handle, where pugixml itself would answer "" and hide the difference.
    return m_attr ? m_attr.name() : nullptr;
}

const wchar_t* DMXmlAttribute::GetValue() const
{
    return m_attr ? m_attr.value() : nullptr;
}

DMXmlAttribute DMXmlAttribute::NextAttribute() const
{
    return m_attr ? DMXmlAttribute(m_attr.next_attribute()) : DMXmlAttribute();
}

// DMXmlNode --------------------------------------------------------------------------------

const wchar_t* DMXmlNode::GetName() const
{
    return m_node ? m_node.name() : nullptr;
}

// pugixml's own lookup by name is case-sensitive, so the attributes are walked by hand. If two
// names differ only in case, the first one wins.
pugi::xml_attribute DMXmlNode::FindAttribute(const wchar_t* name) const
{
    if (!m_node || !name)
        return pugi::xml_attribute();
    for (pugi::xml_attribute a = m_node.first_attribute(); a; a = a.next_attribute()) {
        if (SameName(a.name(), name))
            return a;
    }
    return pugi::xml_attribute();
}

const wchar_t* DMXmlNode::GetAttribute(const wchar_t* name) const
{
    // Null means that the node is invalid; a missing attribute gives "" instead.
    if (!m_node)
        return nullptr;
    return FindAttribute(name).value(); // an empty attribute handle answers ""
}

DMXmlAttribute DMXmlNode::FirstAttribute() const
{
    return m_node ? DMXmlAttribute(m_node.first_attribute()) : DMXmlAttribute();
}

DMXmlNode DMXmlNode::FirstChild(const wchar_t* name) const
{
    if (!m_node)
        return DMXmlNode();
    // Without a name the first child of whatever type is returned, which may be a text node.
    pugi::xml_node child = m_node.first_child();
    if (name) {
        while (child && !SameName(child.name(), name))
            child = child.next_sibling();
    }
    return DMXmlNode(child);
}

DMXmlNode DMXmlNode::NextSibling(const wchar_t* name) const
{
    if (!m_node)
        return DMXmlNode();
    pugi::xml_node next = m_node.next_sibling();
    if (name) {
        while (next && !SameName(next.name(), name))
            next = next.next_sibling();
    }
    return DMXmlNode(next);
}

bool DMXmlNode::SetAttribute(const wchar_t* name, const wchar_t* value, bool bAppend)
{
    // An empty value is accepted, a null one is not.
    if (!m_node || !name || !*name || !value)
        return false;
    pugi::xml_attribute a = FindAttribute(name);
    // bAppend matters only for a new attribute; an existing one keeps its place. If none could be
    // created, set_value on the empty handle returns false.
    if (!a)
        a = bAppend ? m_node.append_attribute(name) : m_node.prepend_attribute(name);
    return a.set_value(value);
}

bool DMXmlNode::RemoveAttribute(const wchar_t* name)
{
    if (!m_node || !name || !*name)
        return false;
    // The attribute is removed by its handle, because removal by name would need the exact case.
    pugi::xml_attribute a = FindAttribute(name);
    return a && m_node.remove_attribute(a);
}

DMXmlNode DMXmlNode::InsertChild(const wchar_t* name, DMXmlNode* ref, bool bAfter)
{
    if (!m_node || !name)
        return DMXmlNode();
    // Only elements and the document itself can have children.
    pugi::xml_node_type type = m_node.type();
    if (type != pugi::node_element && type != pugi::node_document)
        return DMXmlNode();
    if (!ref || !ref->IsValid())
        return DMXmlNode(m_node.append_child(name));
    // pugixml refuses a reference node that is not a child of this one
    return DMXmlNode(bAfter ? m_node.insert_child_after(name, ref->m_node)
                            : m_node.insert_child_before(name, ref->m_node));
}

DMXmlNode DMXmlNode::InsertCopy(const DMXmlNode* src, DMXmlNode* ref, bool bAfter)
{
    if (!m_node || !src || !src->IsValid())
        return DMXmlNode();
    pugi::xml_node_type type = m_node.type();
    if (type != pugi::node_element && type != pugi::node_document)
        return DMXmlNode();
    // The whole subtree is copied and the source stays where it is. Without a valid reference node
    // the copy goes to the end, whatever bAfter says.
    if (!ref || !ref->IsValid())
        return DMXmlNode(m_node.append_copy(src->m_node));
    return DMXmlNode(bAfter ? m_node.insert_copy_after(src->m_node, ref->m_node)
                            : m_node.insert_copy_before(src->m_node, ref->m_node));
}

bool DMXmlNode::ToXml(DMString& out) const
{
    // Short nodes fit into this first buffer and are printed only once.
    const uint32_t kFirst = 500;
    wchar_t* buffer = new (std::nothrow) wchar_t[kFirst]();
    if (!buffer)
        return false;
    pugi::xml_writer_buff writer(buffer, kFirst);
    m_node.print(writer, L"\t", pugi::format_indent, pugi::encoding_utf16, 0);

    uint32_t written = writer.written();
    uint32_t total = writer.total();
    if (total != written) {
        // the text did not fit: print again into a buffer of its full size
        delete[] buffer;
        // The extra character is for the terminator: a text of 800 characters needs capacity 801
        // to pass the check in write.
        uint32_t capacity = total + 1;
        buffer = new (std::nothrow) wchar_t[capacity]();
        if (!buffer)
            return false;
        pugi::xml_writer_buff second(buffer, capacity);
        m_node.print(second, L"\t", pugi::format_indent, pugi::encoding_utf16, 0);
        written = second.written();
        total = second.total();
    }

    // Only complete text is handed out; on failure out keeps its former value.
    bool ok = written == total;
    if (ok)
        out = DMString(buffer, (int)written);
    delete[] buffer;
    return ok;
}

// DMXmlDocument ----------------------------------------------------------------------------

DMXmlDocument::DMXmlDocument()
    : m_pDoc(new (std::nothrow) pugi::xml_document), m_bParseError(false)
{
}

DMXmlDocument::~DMXmlDocument()
{
    delete m_pDoc;
}

bool DMXmlDocument::LoadFromBuffer(const void* data, size_t size)
{
    bool ok = false;
    if (m_pDoc && data && size) {
        // load_buffer parses a copy, so the caller may free its bytes afterwards
        pugi::xml_parse_result result = m_pDoc->load_buffer(data, size, kParseOptions, pugi::encoding_utf8);
        ok = result.status == pugi::status_ok;
    }
    // Empty input and a missing document count as a parse error here too.
    m_bParseError = !ok;
    return ok;
}

void DMXmlDocument::Clear()
{
    // The document can be loaded again afterwards. The parse error flag is not touched.
    if (m_pDoc)
        m_pDoc->reset();
}

bool DMXmlDocument::LoadFromFile(const wchar_t* path)
{
    if (!m_pDoc || !path)
        return false;
    wchar_t dir[MAX_PATH] = {};
    wchar_t full[MAX_PATH] = {};
    // A relative path is taken from the directory of the executable, while a full path is used as
    // it is. The returns above leave the parse error flag unchanged.
    if (!GetExeDir(dir, MAX_PATH) || !PathCombineW(full, dir, path))
        return false;
    pugi::xml_parse_result result = m_pDoc->load_file(full, kParseOptions, pugi::encoding_utf8);
    bool ok = result.status == pugi::status_ok;
    m_bParseError = !ok;
    return ok;
}

bool DMXmlDocument::SaveToFile(const wchar_t* path)
{
    if (!m_pDoc || !path)
        return false;
    // The path goes to pugixml unchanged, so a relative one depends on the current directory,
    // unlike in LoadFromFile.
    return m_pDoc->save_file(path, L"\t", pugi::format_indent, pugi::encoding_auto);
}

DMXmlNode DMXmlDocument::Root() const
{
    return m_pDoc ? DMXmlNode(m_pDoc->root()) : DMXmlNode();
}

DMXmlNode DMXmlDocument::FirstChild(const wchar_t* name) const
{
    return Root().FirstChild(name);
}

} // namespace DM
