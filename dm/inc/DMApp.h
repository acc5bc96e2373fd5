// The application object: the program constructs it first and destroys it last; every part of
// the toolkit reaches the shared services through it.
#pragma once

#include "DMRegistry.h"

namespace DM {

class DMApp
{
public:
    explicit DMApp(HINSTANCE hInst);
    virtual ~DMApp();

    // The one application object; null before construction and after destruction.
    static DMApp* GetInstance();

    int Register(IDMReg& reg, bool bReplace);
    int UnRegister(const wchar_t* lpszClassName, int RegType);
    int CreateRegisteredObject(DMBase** ppObj, const wchar_t* lpszClassName, int RegType);
    int SetDefaultClass(const wchar_t* lpszClassName, int RegType);
    int GetDefaultClass(DMString& szName, int RegType);

    int LoadResourcePack(WPARAM wp, LPARAM lp, const wchar_t* lpszClassName);
    int ApplyGlobalDefinitions(const wchar_t* lpszName);

    HINSTANCE GetInstanceHandle() const { return m_hInst; }

private:
    DMApp(const DMApp&) = delete;
    DMApp& operator=(const DMApp&) = delete;

    HINSTANCE m_hInst;
    // Waiting for the engine data, which will own the registry with the other shared tools.
    DMRegistry m_registry;
};

} // namespace DM
