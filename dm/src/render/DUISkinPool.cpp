/*
 * Loads skins from XML into named pools, finds them again by id and records which ones a source
 * update has touched. AddSkinsFromXml fills one pool item per pool name and keys the skins in it
 * by id, both in lower case so lookups ignore case. FindSkin splits a reference and hands it to
 * FindSkinInPool, which can fall back to FindSkinFromAll. UpdateSkin refreshes skins by source and
 * lists them for IsSkinUpdated until the next update or ClearUpdatedSkins.
 */
#include "DUISkinPool.h"

#include "DMApp.h"

namespace DM {

namespace {

DMString LowerText(const wchar_t* text)
{
    DMString s(text ? text : L"");
    s.MakeLower();
    return s;
}

} // namespace

void DMSkinPoolItem::ReleaseValue(IDMSkin*& value)
{
    if (value)
        value->Release();
    value = nullptr;
}

DUISkinPool::~DUISkinPool()
{
    RemoveAll();
    m_UpdateSkinArray.RemoveAll();
}

void DUISkinPool::ReleaseValue(DMSkinPoolItem*& value)
{
    if (value)
        value->Release();
    value = nullptr;
}

// An invalid node is refused. After that, a child that cannot be used is passed over and its
// siblings still load, so DM_ECODE_OK does not mean that every child became a skin.
int DUISkinPool::AddSkinsFromXml(DMXmlNode XmlNode)
{
    if (!XmlNode.IsValid())
        return DM_ECODE_FAIL;

    DMString strPool = LowerText(XmlNode.GetAttribute(DUISkinPoolAttr::XMLATTR_name));
    DMSkinPoolItem* pItem = nullptr;
    // A name already held extends that pool. A new pool is filled first and enters the map only
    // after the loop.
    bool bNewItem = !Lookup(strPool, pItem);
    if (bNewItem) {
        pItem = new (std::nothrow) DMSkinPoolItem;
        if (!pItem)
            return DM_ECODE_OK;
    }

    DMApp* app = DMApp::getSingletonPtr();
    // Skipped children (no id, an id already held, an unknown tag, no image) are not reported.
    for (DMXmlNode child = XmlNode.FirstChild(); child.IsValid(); child = child.NextSibling()) {
        DMString strId = LowerText(child.GetAttribute(DUISkinPoolAttr::XMLATTR_id));
        if (strId.IsEmpty())
            continue;
        IDMSkin* pExisting = nullptr;
        if (pItem->Lookup(strId, pExisting))
            continue; // the first skin of an id stays; the second is never loaded
        if (!app)
            continue;
        DMBase* pObj = nullptr;
        if (app->CreateRegisteredObject(&pObj, child.GetName(), REGTYPE_SKIN) != DM_ECODE_OK || !pObj)
            continue;
        // The factory hands back a DMBase, so the cast checks that the registered class really is
        // a skin; if not, the reference just received is given back.
        IDMSkin* pSkin = dynamic_cast<IDMSkin*>(pObj);
        if (!pSkin) {
            pObj->Release();
            continue;
        }
        pSkin->InitFromXml(child);
        // On a successful Add the pool takes over the creation reference, which ReleaseValue later
        // drops. An empty skin or a failed Add leaves it with no owner, hence the Release.
        if (pSkin->IsEmpty() || !pItem->Add(strId, pSkin)) {
            pSkin->Release();
            continue;
        }
    }

    if (bNewItem && !Add(strPool, pItem))
        pItem->Release();
    return DM_ECODE_OK;
}

// For "main:btn" the pieces are "main" and "btn", so the id "btn" is sought in pool "main". A
// reference in three or more pieces finds nothing, even with bLoopFind set.
IDMSkin* DUISkinPool::FindSkin(const wchar_t* lpszBuf, bool bLoopFind)
{
    if (!lpszBuf || !*lpszBuf)
        return nullptr;
    DMString strRef(lpszBuf);
    DMStringArray pieces;
    int count = SplitString(strRef, L':', pieces);
    if (count == 1)
        return FindSkinInPool(strRef, L"", bLoopFind); // an id alone keeps any ":" it holds
    if (count == 2)
        return FindSkinInPool(pieces[1], pieces[0], bLoopFind);
    return nullptr;
}

IDMSkin* DUISkinPool::FindSkinInPool(const wchar_t* lpszId, const wchar_t* lpszPoolName, bool bLoopFind)
{
    if (!lpszId || !*lpszId)
        return nullptr;
    DMString strId = LowerText(lpszId);
    DMString strPool = LowerText(lpszPoolName);
    DMSkinPoolItem* pItem = nullptr;
    IDMSkin* pSkin = nullptr;
    // The returned pointer carries no added reference; the pool still owns the skin.
    if (Lookup(strPool, pItem) && pItem->Lookup(strId, pSkin))
        return pSkin;
    return bLoopFind ? FindSkinFromAll(strId) : nullptr;
}

IDMSkin* DUISkinPool::FindSkinFromAll(const wchar_t* lpszId)
{
    if (!lpszId || !*lpszId)
        return nullptr;
    DMString strId = LowerText(lpszId);
    // When several pools hold the id, the first in the map's iteration order wins.
    for (DMPOSITION pos = GetStartPosition(); pos; pos = GetNextPosition(pos)) {
        IDMSkin* pSkin = nullptr;
        DMSkinPoolItem* pItem = GetValueAt(pos);
        if (pItem && pItem->Lookup(strId, pSkin))
            return pSkin;
    }
    return nullptr;
}

int DUISkinPool::UpdateSkin(const wchar_t* lpszBuf, int iLen)
{
    if (!lpszBuf || iLen <= 0)
        return DM_ECODE_FAIL;
    int n = 0;
    // The text ends at iLen or at an earlier NUL, so the buffer need not be terminated. With
    // "a.png;b.png" and iLen 5, only "a.png" is used.
    while (n < iLen && lpszBuf[n])
        ++n;
    DMString strList(lpszBuf, n);
    DMStringArray sources;
    SplitString(strList, L';', sources);

    m_UpdateSkinArray.RemoveAll();
    for (int i = 0; i < sources.GetCount(); ++i) {
        for (DMPOSITION pos = GetStartPosition(); pos; pos = GetNextPosition(pos)) {
            DMSkinPoolItem* pItem = GetValueAt(pos);
            if (!pItem)
                continue;
            for (DMPOSITION skinPos = pItem->GetStartPosition(); skinPos;
                 skinPos = pItem->GetNextPosition(skinPos)) {
                IDMSkin* pSkin = pItem->GetValueAt(skinPos);
                // Each source is offered to each pooled skin, and a skin counts as updated when it
                // answers DM_ECODE_OK.
                if (pSkin && pSkin->RefreshBySource(sources[i]) == DM_ECODE_OK)
                    m_UpdateSkinArray.Add(pSkin);
            }
        }
    }

    if (!m_pfnRedraw)
        return DM_ECODE_OK;
    // The list must be complete before this call, so that drawing code can ask IsSkinUpdated while
    // the redraw runs.
    return m_pfnRedraw(true);
}

bool DUISkinPool::IsSkinUpdated(IDMSkin* pSkin)
{
    return pSkin && m_UpdateSkinArray.Find(pSkin) >= 0;
}

int DUISkinPool::ClearUpdatedSkins()
{
    m_UpdateSkinArray.RemoveAll();
    return DM_ECODE_OK;
}

} // namespace DM
