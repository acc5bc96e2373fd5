// Named styles: the children of `style` nodes, each an element whose attributes a control
// applies together when its "style" attribute names it. Styles are grouped in pools by the
// `style` node's "name" (none: the unnamed pool) and found by their "id", or by a pool name,
// ":" and an id. Pool names and ids are kept lower-cased (A-Z only), not trimmed.
//
// Every pool item keeps deep copies of the nodes it was given in a document of its own, so
// the documents they came from may be freed; the nodes handed out stay valid while the pool
// lives.
#pragma once

#include "DMAttr.h"
#include "DMMapT.h"
#include "DMXmlDocument.h"

namespace DM {

DMATTR_GROUP(DUIStylePoolAttr, XMLATTR_name, XMLATTR_id, XMLNODE_root)

// One pool: its own document holding "root", under which sits one copy of each `style` node
// given, in order; the map points at children of those copies. The first node given an id
// keeps it.
class DMStylePoolItem : public DMRefNum, public DMMapT<DMString, DMXmlNode>
{
public:
    // lpszName is stored as given (the pool lower-cases it); the node is added at once.
    DMStylePoolItem(const wchar_t* lpszName, DMXmlNode XmlNode);
    ~DMStylePoolItem() override;

    // Adds a deep copy of a `style` node and maps its children's new ids; nothing for an
    // empty handle.
    void AddStyles(DMXmlNode XmlNode);

    const DMString& GetName() const { return m_strName; }
    // The item's "root" element.
    DMXmlNode GetRoot() const { return m_doc.FirstChild(DUIStylePoolAttr::XMLNODE_root); }

private:
    DMXmlDocument m_doc;
    DMString m_strName;
};

class DUIStylePool : public DMMapT<DMString, DMStylePoolItem*>
{
public:
    DUIStylePool() {}
    ~DUIStylePool() override;
    void ReleaseValue(DMStylePoolItem*& value) override;

    // Adds a `style` node to the pool its "name" names (made when new): 0; 1 for an empty
    // handle.
    int AddStylesFromXml(DMXmlNode XmlNode);

    // The style node for a reference: an id in the unnamed pool, or pool name ":" id. With
    // bLoop a miss goes on through every pool by the id. out is empty when nothing is found.
    DMXmlNode& FindStyle(DMXmlNode& out, const wchar_t* lpszBuf, bool bLoop = true);
    DMXmlNode& FindStyleInPool(DMXmlNode& out, const wchar_t* lpszId, const wchar_t* lpszName, bool bLoop);
    // The first pool (in the map's order) that maps the id.
    DMXmlNode& FindStyleFromAll(DMXmlNode& out, const wchar_t* lpszId);
};

} // namespace DM
