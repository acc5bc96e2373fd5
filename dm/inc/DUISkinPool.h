// Every skin of the process, grouped in named pools and found by reference: an id alone for a
// skin of the unnamed pool, or a pool name, ":" and an id. Filled from `skin` nodes.
// Pool names and skin ids are stored lower-cased (A-Z only), not trimmed.
#pragma once

#include "DMArrayT.h"
#include "DMAttr.h"
#include "DMMapT.h"
#include "DMXmlDocument.h"
#include "IDMSkin.h"

namespace DM {

// A `skin` node's pool name and its children's ids.
DMATTR_GROUP(DUISkinPoolAttr, XMLATTR_name, XMLATTR_id)

// One named pool: skin id -> skin, each holding one reference that belongs to the item.
class DMSkinPoolItem : public DMRefNum, public DMMapT<DMString, IDMSkin*>
{
public:
    DMSkinPoolItem() {}
    ~DMSkinPoolItem() override { RemoveAll(); }
    void ReleaseValue(IDMSkin*& value) override;
};

class DUISkinPool : public DMMapT<DMString, DMSkinPoolItem*>
{
public:
    DUISkinPool() {}
    ~DUISkinPool() override;
    void ReleaseValue(DMSkinPoolItem*& value) override;

    // Adds the skins of a `skin` node (its "name" names the pool): 1 for an empty node, else 0
    // (also when children were skipped).
    int AddSkinsFromXml(DMXmlNode XmlNode);

    // Borrowed; null when there is none. bLoopFind: a missing pool or id is looked for by its
    // id in every pool.
    IDMSkin* FindSkin(const wchar_t* lpszBuf, bool bLoopFind = true);
    IDMSkin* FindSkinInPool(const wchar_t* lpszId, const wchar_t* lpszPoolName, bool bLoopFind = true);
    IDMSkin* FindSkinFromAll(const wchar_t* lpszId);

    // Reloads the skins whose source is named in the ";"-separated list of resource references
    // and has their users repainted: 1 for a null buffer or a length of 0 or less, else the
    // repaint's answer.
    int UpdateSkin(const wchar_t* lpszBuf, int iLen);
    bool IsSkinUpdated(IDMSkin* pSkin);
    int ClearUpdatedSkins();

    // The repaint that UpdateSkin runs once the updated list is filled: it repaints the
    // controls that show an updated skin and, with bClear, empties the list through
    // ClearUpdatedSkins. Unset (the default), UpdateSkin answers 0 and the list stays filled.
    typedef int (*PFNREDRAWUPDATEDSKINS)(bool bClear);
    void SetRedrawHandler(PFNREDRAWUPDATEDSKINS pfn) { m_pfnRedraw = pfn; }

private:
    DMArrayT<IDMSkin*> m_UpdateSkinArray; // borrowed: the pool items own the skins
    PFNREDRAWUPDATEDSKINS m_pfnRedraw = nullptr;
};

} // namespace DM
