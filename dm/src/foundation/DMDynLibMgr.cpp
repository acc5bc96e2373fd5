/*
 * Keeps a list of loaded library records and owns both the records and their modules, which go
 * together on removal or destruction.
 */
#include "DMDynLibMgr.h"

namespace DM {

DMDynLibMgr::~DMDynLibMgr()
{
    for (int i = 0; i < m_libs.GetCount(); i++) {
        DMPluginLibRecord* record = m_libs.GetAt(i);
        if (record->module)
            FreeLibrary(record->module);
        delete record;
    }
    m_libs.FreeBuffer();
}

void DMDynLibMgr::FreeLib(DMPluginLibRecord* record)
{
    if (!record)
        return;
    for (int i = 0; i < m_libs.GetCount(); i++) {
        DMPluginLibRecord* own = m_libs.GetAt(i);
        // Matched by name, ignoring case; the record passed in may be the listed one, so callers
        // must drop their pointer afterwards.
        if (0 == _wcsicmp(own->name, record->name)) {
            m_libs.RemoveAt(i);
            if (own->module)
                FreeLibrary(own->module);
            delete own;
            return;
        }
    }
}

} // namespace DM
