// A named set of class registrations with install and uninstall.
#pragma once

namespace DM {

class IDMPlugin
{
public:
    virtual ~IDMPlugin() {}
    virtual const wchar_t* GetName() = 0;
    virtual void Install() = 0;
    virtual void Uninstall() = 0;
    // Called right after Install when host windows have already been created.
    virtual void OnInstallAfterWindows() = 0;
    // Called right before Uninstall when host windows have been created.
    virtual void OnUninstallAfterWindows() = 0;
};

} // namespace DM
