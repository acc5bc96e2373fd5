/*
 * Answers where a resource lies, given its type, name and theme, from indexes held in memory.
 * Layout items live in one index of their own, while other types are looked up in a theme, with an
 * optional fallback through the rest. Switching themes compares the new theme with the old one and
 * passes the application a list of the items that differ. ClearIndexes empties this state.
 */
#include "DMResFolderImpl.h"

#include "DMApp.h"

#include <string.h>
#include <wchar.h>

namespace DM {

namespace {

// These two types do not belong to a theme, so a theme name given with them has no effect.
bool IsLayoutSide(const wchar_t* type)
{
    return 0 == _wcsicmp(type, L"layout") || 0 == _wcsicmp(type, L"global");
}

// Whether theme holds an item of the same type, name and path.
bool HoldsSameItem(DMZipItemArray* theme, const DMZipItem& item)
{
    DMZipItem* other = theme ? theme->FindItem(item) : nullptr;
    return other && 0 == _wcsicmp(other->path, item.path);
}

} // namespace

DMResFolderImpl::DMResFolderImpl()
    : m_pCurTheme(nullptr), m_bLoop(true), m_bOutStyle(false), m_pLayout(nullptr)
{
}

DMResFolderImpl::~DMResFolderImpl()
{
    ClearIndexes();
}

int DMResFolderImpl::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    BeforeSetAttribute(name, value, bLoading);
    int code = DM_ECODE_OK;
    if (IsAttrName(name, DMResFolderImplAttr::bool_bloop))
        AttrParseBool(value, &m_bLoop);
    else if (IsAttrName(name, DMResFolderImplAttr::STRING_name))
        m_strCurTheme = value ? value : L"";
    else if (IsAttrName(name, DMResFolderImplAttr::bool_boutstyle))
        AttrParseBool(value, &m_bOutStyle);
    else
        code = SetDefaultAttribute(name, value, bLoading);
    return AfterSetAttribute(name, value, bLoading, code);
}

void DMResFolderImpl::ClearIndexes()
{
    // The current theme is a bare pointer to an entry of m_themes, so it goes before the list is
    // emptied.
    m_pCurTheme = nullptr;
    m_themes.RemoveAll();
    if (m_pLayout) {
        m_pLayout->Release();
        m_pLayout = nullptr;
    }
}

DMZipItemArray* DMResFolderImpl::FindTheme(const wchar_t* name)
{
    // No name means the current theme, which is null until an index is loaded.
    if (!name)
        return m_pCurTheme;
    for (int i = 0; i < m_themes.GetCount(); ++i) {
        if (0 == _wcsicmp(m_themes[i]->m_strName, name))
            return m_themes[i];
    }
    return nullptr;
}

const wchar_t* DMResFolderImpl::GetItemPath(const wchar_t* type, const wchar_t* name, const wchar_t* theme)
{
    DMZipItem probe;
    // A type or name longer than an index field can hold is listed nowhere.
    if (!type || !name || !probe.Set(type, name, nullptr))
        return nullptr;

    DMZipItem* item = nullptr;
    if (IsLayoutSide(type)) {
        item = m_pLayout ? m_pLayout->FindItem(probe) : nullptr;
    } else {
        // A theme name that is not listed fails at once; the fallback below covers missing items,
        // not missing themes.
        DMZipItemArray* requested = FindTheme(theme);
        if (!requested)
            return nullptr;
        item = requested->FindItem(probe);
        // With m_bLoop set, an item absent from the requested theme is taken from the first theme
        // in list order that has it. If blue lacks a button picture and red is listed first with
        // one, red's path is returned.
        for (int i = 0; !item && m_bLoop && i < m_themes.GetCount(); ++i)
            item = m_themes[i]->FindItem(probe);
    }
    // The path belongs to the index entry, so it must not be used after ClearIndexes.
    return item ? item->path : nullptr;
}

int DMResFolderImpl::FindItem(const wchar_t* type, const wchar_t* name, const wchar_t* theme)
{
    return GetItemPath(type, name, theme) ? DM_ECODE_OK : DM_ECODE_FAIL;
}

int DMResFolderImpl::GetThemeNames(void* buffer, int size)
{
    if (!buffer)
        return DM_ECODE_FAIL;
    DMString names;
    for (int i = 0; i < m_themes.GetCount(); ++i) {
        names += m_themes[i]->m_strName;
        names += L';';
    }
    // The size is in bytes with the terminator. Themes a and bc give "a;bc;", so (5 + 1) * 2 = 12
    // bytes.
    int bytes = (names.GetLength() + 1) * (int)sizeof(wchar_t);
    // Size 0 asks for the byte count, so the buffer must then hold an int. A nonzero size that is
    // too small writes nothing and still answers DM_ECODE_OK.
    if (size == 0)
        memcpy(buffer, &bytes, sizeof(bytes));
    else if (size >= bytes)
        memcpy(buffer, (const wchar_t*)names, (size_t)bytes);
    return DM_ECODE_OK;
}

int DMResFolderImpl::SetCurrentTheme(const wchar_t* name, wchar_t* oldName, int oldSize)
{
    if (!name)
        return DM_ECODE_FAIL;
    if (oldName) {
        int length = m_strCurTheme.GetLength();
        // oldSize counts characters, terminator included: a name of 4 letters needs at least 5.
        // The old name is written before the lookup, so the caller gets it even if the new theme
        // is unknown.
        if (oldSize <= length)
            return DM_ECODE_FAIL;
        memcpy(oldName, (const wchar_t*)m_strCurTheme, (size_t)(length + 1) * sizeof(wchar_t));
    }
    // This comparison is exact while FindTheme ignores case, so another spelling of the current
    // name goes through the full switch and is stored. m_bOutStyle forces the switch too.
    if (0 == wcscmp(name, m_strCurTheme) && m_pCurTheme && !m_bOutStyle)
        return DM_ECODE_OK;
    DMZipItemArray* theme = FindTheme(name);
    if (!theme)
        return DM_ECODE_FAIL;

    DMZipItemArray* old = m_pCurTheme;
    m_pCurTheme = theme;
    m_strCurTheme = name;

    DMString changed;
    for (int i = 0; i < theme->GetCount(); ++i) {
        const DMZipItem* item = theme->GetAt(i);
        // An item counts as changed if the old theme lacks it or gives it another path; without an
        // old theme they all do. A png item named btn adds "png:btn;".
        if (m_bOutStyle || !HoldsSameItem(old, *item)) {
            changed += item->type;
            changed += L':';
            changed += item->name;
            changed += L';';
        }
    }
    // The length includes the terminator, so an empty list is passed as 1.
    UpdateSkin(changed, changed.GetLength() + 1);
    // The forced full update applies to one switch.
    m_bOutStyle = false;
    return DM_ECODE_OK;
}

void DMResFolderImpl::UpdateSkin(const wchar_t* list, int length)
{
    if (DMApp* app = DMApp::getSingletonPtr())
        app->UpdateSkin(list, length);
}

} // namespace DM
