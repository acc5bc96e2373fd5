/*
 * Serves layout and theme resources out of a ZIP archive. LoadResourcePack opens the archive from
 * a file or a module resource, then reads the layout index and the themes index, XML entries that
 * tie a type and a name to an entry path. GetItemSize and GetItemBuf get that path from
 * GetItemPath and look the entry up in m_zip. Indexes and archive belong together, so one load
 * replaces both, and the password has to be set before the first index is read.
 */
#include "DMResZipImpl.h"

#include "DMFunctions.h"

#include <new>
#include <string.h>
#include <wchar.h>

namespace DM {

namespace {

const wchar_t kLayoutIndex[] = L"\\layout\\dmindex.xml";
const wchar_t kThemesIndex[] = L"\\themes\\dmindex.xml";

// The archive's name for an index path: one leading separator dropped, "\" separators (the
// reader names its entries that way). false for a null, empty or too long path.
bool EntryName(const wchar_t* path, wchar_t (&name)[MAX_PATH])
{
    if (!path)
        return false;
    if (*path == L'\\' || *path == L'/')
        ++path;
    // Counts at most MAX_PATH characters, so an unterminated path is not followed further. The
    // longest accepted one has 259, which leaves room for the terminator.
    size_t length = wcsnlen(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    // With the leading separator gone, "/layout/dmindex.xml" ends as "layout\dmindex.xml".
    for (size_t i = 0; i < length; ++i)
        name[i] = path[i] == L'/' ? L'\\' : path[i];
    name[length] = 0;
    return true;
}

// The parameter block comes from the caller as a bare WPARAM.
bool IsReadable(const void* address, size_t bytes)
{
    const BYTE* p = static_cast<const BYTE*>(address);
    const BYTE* end = p + bytes;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ
                           | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // The block may straddle regions with different protection. Each query yields one region, and
    // the walk goes on at that region's end until the block's end is reached.
    while (p < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(p, &info, sizeof(info)) || info.State != MEM_COMMIT
            || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) || !(info.Protect & readable))
            return false;
        p = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

bool IsElement(const DMXmlNode& node)
{
    // Comments and declarations are nodes too; the index loops use this test to pass over them.
    return node.GetPugiNode().type() == pugi::node_element;
}

// Diagnostic texts have no receiver: they are formatted and let go.
void Discard(const wchar_t* format, const wchar_t* a, const wchar_t* b = L"")
{
    DMString text;
    text.Format(format, a ? a : L"", b ? b : L"");
}

} // namespace

DMResZipImpl::DMResZipImpl() : m_bAssert(true)
{
}

DMResZipImpl::~DMResZipImpl()
{
    ClearIndexes();
    m_zip.Close();
}

// InitFromXml comes through here for each attribute of a themes group. The four names known here
// give DM_ECODE_OK whatever the value; for others the code is that of SetDefaultAttribute.
int DMResZipImpl::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    BeforeSetAttribute(name, value, bLoading);
    int code = DM_ECODE_OK;
    if (IsAttrName(name, DMResZipImplAttr::bool_bloop))
        AttrParseBool(value, &m_bLoop);
    else if (IsAttrName(name, DMResZipImplAttr::STRING_name))
        m_strCurTheme = value ? value : L"";
    else if (IsAttrName(name, DMResZipImplAttr::bool_boutstyle))
        AttrParseBool(value, &m_bOutStyle);
    else if (IsAttrName(name, DMResZipImplAttr::bool_bassert))
        AttrParseBool(value, &m_bAssert);
    else
        code = SetDefaultAttribute(name, value, bLoading);
    return AfterSetAttribute(name, value, bLoading, code);
}

// A failure before the swap leaves the previous pack in use. After the swap the previous pack is
// gone, even if DM_ECODE_FAIL is returned.
int DMResZipImpl::LoadResourcePack(WPARAM wp, LPARAM lp)
{
    const DMZipPackParam* param = reinterpret_cast<const DMZipPackParam*>(wp);
    if (!param || !IsReadable(param, sizeof(*param)))
        return DM_ECODE_FAIL;

    // The new archive opens beside the old one: the indexes point into the old one, and an
    // archive that does not open must leave them readable.
    ZipReader opened;
    if (param->bFromResource) {
        HINSTANCE module = param->hInst ? param->hInst : GetModuleHandleW(NULL);
        if (!opened.OpenResource(module, param->resName, param->resType))
            return DM_ECODE_FAIL;
    } else {
        wchar_t path[MAX_PATH] = {0};
        if (!CombineWithExeDir(param->fileName, path, MAX_PATH) || !opened.OpenFile(path))
            return DM_ECODE_FAIL;
    }
    m_zip.Swap(opened);
    // After the swap this object holds the previous archive, so this closes the old one.
    opened.Close();
    // Opening cleared any password: it is set for this archive now.
    if (param->password)
        m_zip.SetPassword(param->password);

    ClearIndexes();
    m_pLayout = new (std::nothrow) DMZipItemArray;
    if (!m_pLayout)
        return DM_ECODE_FAIL;
    // Without a layout index the first layout lookup fails; that is where it shows.
    LoadItemIndex(kLayoutIndex, m_pLayout);
    // The themes index decides the result: without it the load reports failure, though the new
    // archive and any layout items stay in place.
    return LoadThemesIndex(kThemesIndex);
}

bool DMResZipImpl::ReadEntry(const wchar_t* path, ZipEntryData* out)
{
    wchar_t name[MAX_PATH];
    return EntryName(path, name) && m_zip.ReadEntryByName(name, out);
}

bool DMResZipImpl::LoadIndexDocument(const wchar_t* path, DMXmlDocument& doc, DMXmlNode& root)
{
    ZipEntryData data;
    if (!ReadEntry(path, &data))
        return false;
    bool parsed = doc.LoadFromBuffer(data.GetData(), data.GetSize());
    data.Free();
    if (!parsed) {
        Discard(L"xml LoadFromFile:%s fail", path);
        return false;
    }
    // Stops at the first element. A document without one leaves root invalid, which counts as a
    // failed load.
    for (root = doc.FirstChild(); root.IsValid() && !IsElement(root); root = root.NextSibling()) {
    }
    return root.IsValid();
}

// The index has two levels: the tag name of each element under the root is the type, and its file
// children give names and paths. A file with name a and path p under an element png is stored as
// png, a, p.
int DMResZipImpl::LoadItemIndex(const wchar_t* path, DMZipItemArray* items)
{
    DMXmlDocument doc;
    DMXmlNode root;
    if (!items || !LoadIndexDocument(path, doc, root))
        return DM_ECODE_FAIL;
    for (DMXmlNode type = root.FirstChild(); type.IsValid(); type = type.NextSibling()) {
        if (!IsElement(type))
            continue;
        for (DMXmlNode file = type.FirstChild(DMResIndexAttr::XMLNODE_file); file.IsValid();
             file = file.NextSibling(DMResIndexAttr::XMLNODE_file)) {
            const wchar_t* itemPath = file.GetAttribute(DMResIndexAttr::XMLATTR_path);
            // Texts longer than the item's fields are refused there; the rest still loads.
            if (itemPath && *itemPath)
                items->AddItem(type.GetName(), file.GetAttribute(DMResIndexAttr::XMLATTR_name), itemPath);
        }
    }
    return DM_ECODE_OK;
}

int DMResZipImpl::LoadThemesIndex(const wchar_t* path)
{
    DMXmlDocument doc;
    DMXmlNode root;
    if (!LoadIndexDocument(path, doc, root))
        return DM_ECODE_FAIL;
    for (DMXmlNode group = root.FirstChild(); group.IsValid(); group = group.NextSibling()) {
        if (!IsElement(group))
            continue;
        // Runs before the group's files and may set m_strCurTheme. With several groups, the last
        // one that carries the name attribute decides the current theme.
        InitFromXml(group);
        for (DMXmlNode file = group.FirstChild(DMResIndexAttr::XMLNODE_file); file.IsValid();
             file = file.NextSibling(DMResIndexAttr::XMLNODE_file)) {
            const wchar_t* name = file.GetAttribute(DMResIndexAttr::XMLATTR_name);
            DMZipItemArray* theme = new (std::nothrow) DMZipItemArray(name);
            if (!theme)
                continue;
            // A null path or an unreadable index costs only this theme; the loop goes on with the
            // next file.
            if (LoadItemIndex(file.GetAttribute(DMResIndexAttr::XMLATTR_path), theme) != DM_ECODE_OK) {
                theme->Release();
                continue;
            }
            // The first theme of a name wins, and later ones are released.
            if (FindTheme(theme->m_strName)) {
                Discard(L"%s主题包已存在,将被忽略！", theme->m_strName);
                theme->Release();
                continue;
            }
            // The array takes over the reference only when Add succeeds.
            if (!m_themes.Add(theme))
                theme->Release();
        }
    }
    if (m_themes.GetCount() > 0) {
        // If the configured name matches no loaded theme, the first one becomes current and the
        // name is changed to agree with it.
        m_pCurTheme = FindTheme(m_strCurTheme);
        if (!m_pCurTheme) {
            m_pCurTheme = m_themes[0];
            m_strCurTheme = m_pCurTheme->m_strName;
        }
    }
    return DM_ECODE_OK;
}

int DMResZipImpl::GetItemSize(const wchar_t* type, const wchar_t* name, DWORD* size, const wchar_t* theme)
{
    wchar_t entry[MAX_PATH];
    const wchar_t* path = GetItemPath(type, name, theme);
    if (size && path && EntryName(path, entry)) {
        ZipEntryInfo info;
        // The size is taken from the archive's directory, so nothing is unpacked. The search
        // handle is only a means to it and is closed at once.
        HANDLE find = m_zip.FindFirstEntry(entry, &info);
        if (find != INVALID_HANDLE_VALUE) {
            m_zip.FindClose(find);
            *size = info.dwUncompressedSize;
            return DM_ECODE_OK;
        }
    }
    if (m_bAssert)
        Discard(L"Res资源中%s:%s获取size失败", type, name);
    return DM_ECODE_FAIL;
}

// Copies the whole entry or nothing: an entry of 100 bytes with size 80 leaves buffer untouched
// and fails. An empty entry succeeds without a copy. The length is not returned, so callers need
// GetItemSize for it.
int DMResZipImpl::GetItemBuf(const wchar_t* type, const wchar_t* name, void* buffer, DWORD size,
                             const wchar_t* theme)
{
    const wchar_t* path = GetItemPath(type, name, theme);
    ZipEntryData data;
    if (buffer && path && ReadEntry(path, &data)) {
        DWORD length = data.GetSize();
        bool fits = length <= size;
        if (fits && length)
            memcpy(buffer, data.GetData(), length);
        data.Free();
        if (fits)
            return DM_ECODE_OK;
    }
    if (m_bAssert)
        Discard(L"Res资源中%s:%s获取buf失败", type, name);
    return DM_ECODE_FAIL;
}

} // namespace DM
