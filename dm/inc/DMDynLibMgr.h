// The loaded plug-in libraries. This system loads none; the list only empties at shutdown.
#pragma once

#include "DMArrayT.h"
#include "DMSingletonT.h"
#include "DMStringT.h"

namespace DM {

struct DMPluginLibRecord
{
    DMString name;
    HMODULE module = nullptr;
};

class DMDynLibMgr : public DMSingletonT<DMDynLibMgr>
{
public:
    ~DMDynLibMgr() override;

    // Drops the first record of record's name (ignoring case): FreeLibrary, then delete.
    void FreeLib(DMPluginLibRecord* record);
    int GetCount() { return m_libs.GetCount(); }

private:
    DMPlainArrayT<DMPluginLibRecord*> m_libs;
};

} // namespace DM
