// The class registry: one list of registrations per registry type, and each type's default.
#pragma once

#include "DMArrayT.h"
#include "DMStringT.h"
#include "IDMReg.h"

namespace DM {

// The registrations of one registry type; it owns them.
class DMRegTypeItem : public DMArrayT<IDMReg*>
{
public:
    DMRegTypeItem() {}
    ~DMRegTypeItem() override { RemoveAll(); }

    bool IsEqualElement(IDMReg* const& item, IDMReg* const& element) override;
    void OnRemoveElement(IDMReg** element) override;

    // Index of the first registration whose class name equals name ignoring case; -1 when none.
    int FindClass(const wchar_t* name);

    DMString m_strDefault;   // the default class name, as its caller wrote it

private:
    DMRegTypeItem(const DMRegTypeItem&) = delete;
    DMRegTypeItem& operator=(const DMRegTypeItem&) = delete;
};

class DMRegistry
{
public:
    int Register(IDMReg& reg, bool bReplace);
    int CreateRegisteredObject(DMBase** ppObj, const wchar_t* lpszClassName, int RegType);
    int GetDefaultClass(DMString& szName, int RegType);
    int SetDefaultClass(const wchar_t* lpszClassName, int RegType);
    int UnRegister(const wchar_t* lpszClassName, int RegType);

private:
    DMRegTypeItem* Item(int RegType);
    DMRegTypeItem m_items[REGTYPE_LAST];
};

} // namespace DM
