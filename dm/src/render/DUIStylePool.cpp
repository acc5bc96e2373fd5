/*
 * Keeps named pools of XML style nodes and finds a node by a reference with an id and an optional
 * pool name. Each pool item copies the XML it is given into its own document and maps lower-case
 * ids to nodes in that copy. AddStylesFromXml creates or extends an item. FindStyle splits the
 * reference for FindStyleInPool, which may go on to FindStyleFromAll, and the result travels
 * through the caller's node.
 */
#include "DUIStylePool.h"

namespace DM {

namespace {

DMString LowerKey(const wchar_t* text)
{
    DMString key(text ? text : L"");
    key.MakeLower();
    return key;
}

} // namespace

DMStylePoolItem::DMStylePoolItem(const wchar_t* lpszName, DMXmlNode XmlNode) : m_strName(lpszName ? lpszName : L"")
{
    // The root element has to exist before AddStyles, which inserts its copies below GetRoot().
    m_doc.Root().InsertChild(DUIStylePoolAttr::XMLNODE_root);
    AddStyles(XmlNode);
}

DMStylePoolItem::~DMStylePoolItem()
{
    // The nodes are handles into m_doc, which goes with the item.
    RemoveAll();
}

void DMStylePoolItem::AddStyles(DMXmlNode XmlNode)
{
    if (!XmlNode.IsValid())
        return;
    // Ids are mapped to nodes of the copy, not of the argument, so the map does not depend on the
    // caller's document staying alive. Each call adds another copy, and earlier ones stay because
    // mapped nodes point into them.
    DMXmlNode copy = GetRoot().InsertCopy(&XmlNode);
    for (DMXmlNode child = copy.FirstChild(); child.IsValid(); child = child.NextSibling()) {
        DMString id = LowerKey(child.GetAttribute(DUIStylePoolAttr::XMLATTR_id));
        if (id.IsEmpty()) {
            // Kept in the copy, never mapped; the text is for a debugger's eyes only.
            DMString text;
            child.ToXml(text);
            text += L"(style)\u672A\u8BBE\u7F6Eid,\u5C06\u81EA\u52A8\u5FFD\u89C6";
            (void)text;
            continue;
        }
        Add(id, child);   // a known id keeps its first node
    }
}

DUIStylePool::~DUIStylePool()
{
    RemoveAll();
}

void DUIStylePool::ReleaseValue(DMStylePoolItem*& value)
{
    if (value)
        value->Release();
    value = nullptr;
}

int DUIStylePool::AddStylesFromXml(DMXmlNode XmlNode)
{
    if (!XmlNode.IsValid())
        return DM_ECODE_FAIL;
    DMString name = LowerKey(XmlNode.GetAttribute(DUIStylePoolAttr::XMLATTR_name));
    DMStylePoolItem* pItem = nullptr;
    // A repeated pool name merges into the existing item, where ids already mapped keep their
    // nodes.
    if (Lookup(name, pItem) && pItem) {
        pItem->AddStyles(XmlNode);
        return DM_ECODE_OK;
    }
    pItem = new DMStylePoolItem(name, XmlNode);
    // If the map does not take the item, the creation reference has no owner and is dropped here.
    if (!Add(name, pItem))
        pItem->Release();
    return DM_ECODE_OK;
}

DMXmlNode& DUIStylePool::FindStyle(DMXmlNode& out, const wchar_t* lpszBuf, bool bLoop)
{
    // The result is reset first, so a failed search never leaves the caller's previous node in
    // place.
    out = DMXmlNode();
    if (!lpszBuf || !*lpszBuf)
        return out;
    DMString ref(lpszBuf);
    DMStringArray pieces;
    int count = SplitString(ref, L':', pieces);
    if (count == 1)
        return FindStyleInPool(out, ref, L"", bLoop);   // the whole text, colons included
    // "main:title" looks for "title" in pool "main"; only with bLoop set are the other pools
    // searched after a miss.
    if (count == 2)
        return FindStyleInPool(out, pieces[1], pieces[0], bLoop);
    DMString text;
    text.Format(L"style-%s\u8BBE\u7F6E\u9519\u8BEF", (const wchar_t*)ref);
    (void)text;
    return out;
}

DMXmlNode& DUIStylePool::FindStyleInPool(DMXmlNode& out, const wchar_t* lpszId, const wchar_t* lpszName, bool bLoop)
{
    out = DMXmlNode();
    if (!lpszId || !*lpszId)
        return out;
    DMString id = LowerKey(lpszId);
    DMString name = LowerKey(lpszName);
    DMStylePoolItem* pItem = nullptr;
    DMXmlNode node;
    if (Lookup(name, pItem) && pItem && pItem->Lookup(id, node)) {
        out = node;
        return out;
    }
    if (bLoop)
        return FindStyleFromAll(out, id);
    return out;
}

DMXmlNode& DUIStylePool::FindStyleFromAll(DMXmlNode& out, const wchar_t* lpszId)
{
    out = DMXmlNode();
    if (!lpszId || !*lpszId)
        return out;
    DMString id = LowerKey(lpszId);
    // The scan stops at the first pool holding the id, so iteration order decides between
    // duplicates.
    for (DMPOSITION pos = GetStartPosition(); pos; pos = GetNextPosition(pos)) {
        DMStylePoolItem* pItem = GetValueAt(pos);
        DMXmlNode node;
        if (pItem && pItem->Lookup(id, node)) {
            out = node;
            break;
        }
    }
    return out;
}

} // namespace DM
