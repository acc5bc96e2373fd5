// The built-in plug-in: registers the toolkit's classes and names the defaults of their types.
#pragma once

#include "IDMPlugin.h"

namespace DM {

class DMPluginImpl : public IDMPlugin
{
public:
    const wchar_t* GetName() override { return L"{6C27EB26-12F8-4807-95E9-578C781CD61E}"; }
    void Install() override;
    void Uninstall() override;
    void OnInstallAfterWindows() override {}
    void OnUninstallAfterWindows() override {}
};

} // namespace DM
