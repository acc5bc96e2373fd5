/*
 * Keeps a list of zip items, each a type, a name and a path in fixed buffers, with no two sharing
 * type and name. Set normalises the texts, AddItem builds an item and refuses duplicates, and the
 * array owns and deletes what it accepts. FindItem takes a probe item of which only type and name
 * count.
 */
#include "DMZipItemArray.h"

#include <new>
#include <string.h>
#include <wchar.h>

namespace DM {

namespace {

// Copies src lower-cased (A-Z only) into dest, which holds maxChars + 1 characters.
bool CopyLower(wchar_t* dest, const wchar_t* src, size_t maxChars, bool bPath)
{
    // The length is measured only up to one character past the limit, and longer text is refused,
    // not cut.
    size_t length = wcsnlen(src, maxChars + 1);
    if (length > maxChars)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // As a path, "Res/Icons/A.png" becomes "res\icons\a.png"; in types and names a slash
        // stays.
        wchar_t c = src[i];
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c - L'A' + L'a');
        else if (bPath && c == L'/')
            c = L'\\';
        dest[i] = c;
    }
    dest[length] = 0;
    return true;
}

} // namespace

DMZipItem::DMZipItem()
{
    // Zeroing the whole object works only while its members are plain data.
    memset(this, 0, sizeof(*this));
}

bool DMZipItem::Set(const wchar_t* lpszType, const wchar_t* lpszName, const wchar_t* lpszPath)
{
    memset(this, 0, sizeof(*this));
    bool ok = lpszType && lpszName && CopyLower(type, lpszType, kMaxType, false)
              && CopyLower(name, lpszName, kMaxName, false)
              && (!lpszPath || CopyLower(path, lpszPath, kMaxPath, true));
    // A later text may fail after an earlier one was copied, so the item is emptied again and
    // never left half set.
    if (!ok)
        memset(this, 0, sizeof(*this));
    return ok;
}

bool DMZipItem::IsSameItem(const DMZipItem& other) const
{
    return 0 == _wcsicmp(type, other.type) && 0 == _wcsicmp(name, other.name);
}

DMZipItemArray::DMZipItemArray(const wchar_t* lpszName) : m_strName(lpszName ? lpszName : L"")
{
}

DMZipItemArray::~DMZipItemArray()
{
    RemoveAll();
}

bool DMZipItemArray::IsEqualElement(DMZipItem* const& item, DMZipItem* const& element)
{
    return item && element && item->IsSameItem(*element);
}

void DMZipItemArray::OnRemoveElement(DMZipItem** element)
{
    delete *element;
    *element = nullptr;
}

DMZipItem* DMZipItemArray::FindItem(const DMZipItem& probe)
{
    DMZipItem* p = const_cast<DMZipItem*>(&probe);
    int index = Find(p);
    return index >= 0 ? GetAt(index) : nullptr;
}

bool DMZipItemArray::AddItem(const wchar_t* lpszType, const wchar_t* lpszName, const wchar_t* lpszPath)
{
    // Set accepts a null path, which suits probes, but a stored item needs one.
    if (!lpszPath)
        return false;
    DMZipItem* item = new (std::nothrow) DMZipItem;
    if (!item)
        return false;
    // Set comes first because FindItem compares the fields it fills. Until Add succeeds the item
    // belongs to this function.
    if (!item->Set(lpszType, lpszName, lpszPath) || FindItem(*item) || !Add(item)) {
        delete item;
        return false;
    }
    return true;
}

} // namespace DM
