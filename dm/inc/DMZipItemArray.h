// One index of the resource pack: the items of the layout index or of one theme, each naming
// the archive entry that holds it.
#pragma once

#include "DMArrayT.h"
#include "DMRefNum.h"
#include "DMStringT.h"

namespace DM {

// One index entry: type, name and entry path, each NUL-terminated and lower-cased.
struct DMZipItem
{
    enum {
        kTypeChars = 31,
        kNameChars = 101,
        kPathChars = 260,
        // The longest texts a copy takes; longer ones are refused, never cut.
        kMaxType = 29,
        kMaxName = 99,
        kMaxPath = 259,
    };

    wchar_t type[kTypeChars];
    wchar_t name[kNameChars];
    wchar_t path[kPathChars];

    DMZipItem();

    // Copies the three texts lower-cased, path with "\" separators (the archive reader names
    // its entries that way). A null or too long text leaves the item empty and answers false.
    // path may be null for a probe, which compares only type and name.
    bool Set(const wchar_t* lpszType, const wchar_t* lpszName, const wchar_t* lpszPath);

    // Type and name equal, ASCII letters ignoring case; the path is not compared.
    bool IsSameItem(const DMZipItem& other) const;
};

// One index, reference-counted (1 at creation); it owns its items.
class DMZipItemArray : public DMRefNum, public DMArrayT<DMZipItem*>
{
public:
    explicit DMZipItemArray(const wchar_t* lpszName = nullptr);
    ~DMZipItemArray() override;

    bool IsEqualElement(DMZipItem* const& item, DMZipItem* const& element) override;
    void OnRemoveElement(DMZipItem** element) override;

    // The first item with the probe's type and name, or null.
    DMZipItem* FindItem(const DMZipItem& probe);
    // Appends a new item unless one of the same type and name is there (the first stays).
    // false when a text is refused, the item exists already or memory runs out.
    bool AddItem(const wchar_t* lpszType, const wchar_t* lpszName, const wchar_t* lpszPath);

    // The theme's name; empty for the layout index.
    DMString m_strName;
};

} // namespace DM
