/*
 * Stores class factories in one list per registration type and creates objects from them by class
 * name. Register keeps a clone, which its list owns and deletes on removal. Each list also holds
 * the name of a default class, used when a caller gives no name; a name can become the default
 * only while its class is registered.
 */
#include "DMRegistry.h"

namespace DM {

// Lets Find match by class name, not by pointer, so Register can probe with the caller's own
// object.
bool DMRegTypeItem::IsEqualElement(IDMReg* const& item, IDMReg* const& element)
{
    return item && element && IsValidRegType(item->GetRegType())
           && DMIsClassName(item->GetClassName(), element->GetClassName());
}

void DMRegTypeItem::OnRemoveElement(IDMReg** element)
{
    if (*element && IsValidRegType((*element)->GetRegType()))
        delete *element;
}

int DMRegTypeItem::FindClass(const wchar_t* name)
{
    for (int i = 0; i < GetCount(); i++) {
        if (DMIsClassName(name, GetAt(i)->GetClassName()))
            return i;
    }
    return -1;
}

DMRegTypeItem* DMRegistry::Item(int RegType)
{
    // Types start at REGTYPE_FIRST, which maps to slot 0; a type out of range gives null, and
    // callers answer DM_ECODE_FAIL.
    return IsValidRegType(RegType) ? &m_items[RegType - REGTYPE_FIRST] : nullptr;
}

int DMRegistry::Register(IDMReg& reg, bool bReplace)
{
    DMRegTypeItem* item = Item(reg.GetRegType());
    if (!item)
        return DM_ECODE_FAIL;
    IDMReg* probe = &reg;
    int at = item->Find(probe);
    if (at >= 0) {
        if (!bReplace)
            return DM_ECODE_REG_EXISTS;
        item->RemoveAt(at);
    }
    // The caller's object may be a local, so a copy is stored.
    IDMReg* clone = reg.Clone();
    if (!clone)
        return DM_ECODE_FAIL;
    int before = item->GetCount();
    item->Add(clone);
    if (item->GetCount() == before) {   // the list could not grow
        delete clone;
        return DM_ECODE_FAIL;
    }
    return DM_ECODE_OK;
}

int DMRegistry::CreateRegisteredObject(DMBase** ppObj, const wchar_t* lpszClassName, int RegType)
{
    DMRegTypeItem* item = Item(RegType);
    if (!item)
        return DM_ECODE_FAIL;
    // A null or empty name asks for the type's default class.
    if (!lpszClassName || !*lpszClassName)
        lpszClassName = item->m_strDefault;
    if (!ppObj)
        return DM_ECODE_REG_BADARG;
    // An empty type has its own code, apart from a class name that is missing among others.
    if (item->GetCount() == 0)
        return DM_ECODE_REG_NOTYPE;
    int at = item->FindClass(lpszClassName);
    if (at < 0)
        return DM_ECODE_FAIL;
    *ppObj = item->GetAt(at)->CreateObject();
    // Success means that the class was found; *ppObj holds whatever CreateObject returned.
    return DM_ECODE_OK;
}

int DMRegistry::GetDefaultClass(DMString& szName, int RegType)
{
    DMRegTypeItem* item = Item(RegType);
    if (!item)
        return DM_ECODE_FAIL;
    szName = item->m_strDefault;
    return DM_ECODE_OK;
}

int DMRegistry::SetDefaultClass(const wchar_t* lpszClassName, int RegType)
{
    DMRegTypeItem* item = Item(RegType);
    if (!item || !lpszClassName)
        return DM_ECODE_FAIL;
    if (0 == wcscmp(lpszClassName, item->m_strDefault))
        return DM_ECODE_REG_ISDEFAULT;
    // Refusing unknown names here means a default has to be registered before it is set.
    if (item->FindClass(lpszClassName) < 0)
        return DM_ECODE_FAIL;
    item->m_strDefault = lpszClassName;
    return DM_ECODE_OK;
}

int DMRegistry::UnRegister(const wchar_t* lpszClassName, int RegType)
{
    DMRegTypeItem* item = Item(RegType);
    if (!item || !lpszClassName)
        return DM_ECODE_FAIL;
    int at = item->FindClass(lpszClassName);
    if (at < 0)
        return DM_ECODE_FAIL;
    // The default name is left alone. If it named this class, creating with an empty name fails
    // until such a class is registered again or another default is set.
    item->RemoveAt(at);
    return DM_ECODE_OK;
}

} // namespace DM
