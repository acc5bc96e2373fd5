/*
 * Keeps the installed plugins and the plugin libraries, and takes them down in the destructor:
 * libraries first, then the remaining plugins, then the library manager. Plugins get an extra call
 * on both ways once the host windows exist.
 */
#include "DMPluginsTool.h"

#include <new>

namespace DM {

DMPluginsTool::DMPluginsTool()
{
    m_pLibMgr = new (std::nothrow) DMDynLibMgr;
}

DMPluginsTool::~DMPluginsTool()
{
    for (int i = m_libs.GetCount() - 1; i >= 0; i--) {
        DMPluginLibRecord* record = m_libs.GetAt(i);
        typedef void (*StopPlugin)();
        // The stop function lies inside the module, so it has to run before FreeLib unloads it;
        // libraries stop in reverse list order.
        StopPlugin stop = record->module
                              ? reinterpret_cast<StopPlugin>(GetProcAddress(record->module, "dllStopPlugin"))
                              : nullptr;
        if (stop)
            stop();
        if (m_pLibMgr)
            m_pLibMgr->FreeLib(record);
    }
    m_libs.FreeBuffer();
    for (int i = 0; i < m_plugins.GetCount(); i++)
        m_plugins.GetAt(i)->Uninstall();
    m_plugins.FreeBuffer();
    delete m_pLibMgr;
}

int DMPluginsTool::InstallPlugin(IDMPlugin* plugin)
{
    // The tests run in order, so a null, repeated or unlistable plugin is refused before Install.
    if (!plugin || m_plugins.Find(plugin) >= 0 || !m_plugins.Add(plugin))
        return DM_ECODE_FAIL;
    plugin->Install();
    if (m_bHostsCreated)
        plugin->OnInstallAfterWindows();
    return DM_ECODE_OK;
}

int DMPluginsTool::UninstallPlugin(IDMPlugin* plugin)
{
    int at = plugin ? m_plugins.Find(plugin) : -1;
    if (at < 0)
        return DM_ECODE_FAIL;
    if (m_bHostsCreated)
        plugin->OnUninstallAfterWindows();
    plugin->Uninstall();
    m_plugins.RemoveAt(at);
    return DM_ECODE_OK;
}

} // namespace DM
