// The plug-in table: the installed plug-ins (borrowed) and the libraries they came from.
#pragma once

#include "DMArrayT.h"
#include "DMDynLibMgr.h"
#include "IDMPlugin.h"

namespace DM {

class DMPluginsTool
{
public:
    DMPluginsTool();
    ~DMPluginsTool();

    int InstallPlugin(IDMPlugin* plugin);
    int UninstallPlugin(IDMPlugin* plugin);

    // Set by every host-window creation and never cleared.
    void SetHostsCreated() { m_bHostsCreated = true; }

private:
    DMPluginsTool(const DMPluginsTool&) = delete;
    DMPluginsTool& operator=(const DMPluginsTool&) = delete;

    DMPlainArrayT<DMPluginLibRecord*> m_libs;   // borrowed from the library manager
    DMPlainArrayT<IDMPlugin*> m_plugins;
    bool m_bHostsCreated = false;
    DMDynLibMgr* m_pLibMgr = nullptr;
};

} // namespace DM
