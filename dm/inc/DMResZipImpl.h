// The resource pack read from a ZIP archive: a module's resource or a file.
//
// The archive holds "layout\dmindex.xml" (the items of types "layout" and "global"),
// "themes\dmindex.xml" (the themes, each an index of its own) and the entries they name:
//
//     <resource>                                     (the root's name is not looked at)
//         <layout> <file name="dui_popup" path="layout\xml\dui_popup.xml"/> </layout>
//     </resource>
//
//     <resource>
//         <themes name="default">                    (attributes applied to the pack)
//             <file name="default" path="themes\theme0\dmindex.xml"/>
//         </themes>
//     </resource>
#pragma once

#include "DMResFolderImpl.h"
#include "ZipReader.h"

namespace DM {

// What the ZIP resource pack loads from: a resource of a module, or a file.
struct DMZipPackParam
{
    bool bFromResource;
    const char* password;        // null for none
    union {
        HINSTANCE hInst;         // bFromResource: the module, null for the executable
        const wchar_t* fileName; // otherwise: the archive's file name
    };
    const wchar_t* resName;      // a name, or an id through MAKEINTRESOURCE
    const wchar_t* resType;
};

DMATTR_GROUP(DMResZipImplAttr, bool_bloop, STRING_name, bool_boutstyle, bool_bassert)

// The index files' vocabulary.
DMATTR_GROUP(DMResIndexAttr, XMLNODE_file, XMLATTR_name, XMLATTR_path)

class DMResZipImpl : public DMResFolderImpl
{
    DMDECLARE_CLASS_NAME(DMResZipImpl, IDMRes, L"DMResZipImpl", L"IDMRes", REGTYPE_RES)
public:
    DMResZipImpl();
    ~DMResZipImpl() override;

    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;

    // wp: a DMZipPackParam*; lp is not used. Opens the archive and reads both indexes: 1 when
    // the archive cannot be opened (the indexes and the archive they read stay as they were) or
    // the themes index cannot be read; a missing layout index is not reported.
    int LoadResourcePack(WPARAM wp, LPARAM lp) override;
    // The entry's uncompressed size from the archive's directory.
    int GetItemSize(const wchar_t* type, const wchar_t* name, DWORD* size,
                    const wchar_t* theme = nullptr) override;
    // Copies the whole entry when size is at least its length; else copies nothing, 1.
    int GetItemBuf(const wchar_t* type, const wchar_t* name, void* buffer, DWORD size,
                   const wchar_t* theme = nullptr) override;

protected:
    // Fills items from the index file at path; 1 when it cannot be read or parsed.
    int LoadItemIndex(const wchar_t* path, DMZipItemArray* items);
    // Applies the themes index: its groups' attributes, then one theme per "file".
    int LoadThemesIndex(const wchar_t* path);

private:
    bool ReadEntry(const wchar_t* path, ZipEntryData* out);
    bool LoadIndexDocument(const wchar_t* path, DMXmlDocument& doc, DMXmlNode& root);

    ZipReader m_zip;
    bool m_bAssert;                // formats the texts of failed size and buffer requests
};

} // namespace DM
