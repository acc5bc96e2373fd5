// The folder-based resource pack and the theme handling it shares with the ZIP pack.
//
// Items are found through indexes: types "layout" and "global" in the layout index, every
// other type in the themes, one of which is current. The folder pack is the first default of
// type 7 and is replaced at start-up by the ZIP pack (DMResZipImpl), which fills the indexes;
// the folder pack itself loads, sizes and reads nothing.
#pragma once

#include "DMAttr.h"
#include "DMZipItemArray.h"
#include "IDMRes.h"

namespace DM {

DMATTR_GROUP(DMResFolderImplAttr, bool_bloop, STRING_name, bool_boutstyle)

// A theme of the folder pack: the same index as a theme of the ZIP pack.
typedef DMZipItemArray DMResFolderItem;

// The themes in the order the themes index names them; each holds one reference.
class DMZipThemeArray : public DMArrayT<DMZipItemArray*>
{
public:
    ~DMZipThemeArray() override { RemoveAll(); }
    void OnRemoveElement(DMZipItemArray** element) override
    {
        if (*element)
            (*element)->Release();
        *element = nullptr;
    }
};

class DMResFolderImpl : public IDMRes
{
    DMDECLARE_CLASS_NAME(DMResFolderImpl, IDMRes, L"DMResFolderImpl", L"IDMRes", REGTYPE_RES)
public:
    DMResFolderImpl();
    ~DMResFolderImpl() override;

    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    // The theme names (GetThemeNames).
    int QueryData(void* buffer, int size) override { return GetThemeNames(buffer, size); }

    int LoadResourcePack(WPARAM wp, LPARAM lp) override { return DM_ECODE_FAIL; }
    // 0 when an index lists the item (the archive is not consulted).
    int FindItem(const wchar_t* type, const wchar_t* name, const wchar_t* theme = nullptr) override;
    int GetItemSize(const wchar_t* type, const wchar_t* name, DWORD* size,
                    const wchar_t* theme = nullptr) override
    {
        return DM_ECODE_FAIL;
    }
    int GetItemBuf(const wchar_t* type, const wchar_t* name, void* buffer, DWORD size,
                   const wchar_t* theme = nullptr) override
    {
        return DM_ECODE_FAIL;
    }
    int AddTheme(const wchar_t* name, const wchar_t* path) override { return DM_ECODE_NOTIMPL; }
    // A switch to another theme (or to the same one with "boutstyle") lists the items that
    // changed as "type:name;" pieces and hands the list to UpdateSkin.
    int SetCurrentTheme(const wchar_t* name, wchar_t* oldName = nullptr, int oldSize = 0) override;

    // null: the current theme; else the first theme whose name matches ignoring case.
    DMZipItemArray* FindTheme(const wchar_t* name);
    // The theme names in list order, each followed by ";". size (bytes) 0: stores the bytes
    // needed (characters and NUL, times 2) as an int at buffer; a size at least that copies
    // the text with its NUL; a smaller one copies nothing. 1 only for a null buffer.
    int GetThemeNames(void* buffer, int size);
    // The entry path of an item (lower-case, "\" separators), or null when no index lists it.
    const wchar_t* GetItemPath(const wchar_t* type, const wchar_t* name, const wchar_t* theme);

protected:
    // Skins whose source is a listed item reload. list holds length characters, NUL included.
    // Joined to the skin pool when it exists.
    // Hands the list to the application object, whose skin pool reloads the listed sources.
    virtual void UpdateSkin(const wchar_t* list, int length);

    // Forgets the current theme and releases the theme list and the layout index.
    void ClearIndexes();

    DMZipThemeArray m_themes;
    DMString m_strCurTheme;        // empty at construction
    DMZipItemArray* m_pCurTheme;   // borrowed from m_themes; null while none is chosen
    bool m_bLoop;                  // a miss in the requested theme goes on through all themes
    bool m_bOutStyle;              // the next switch lists every item; cleared after it
    DMZipItemArray* m_pLayout;     // one owned reference; null before the first load
};

} // namespace DM
