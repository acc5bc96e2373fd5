#include "DMApp.h"

#include <ole2.h>

namespace DM {

static DMApp* g_pApp = nullptr;

DMApp::DMApp(HINSTANCE hInst) : m_hInst(hInst)
{
    g_pApp = this;
    OleInitialize(NULL);   // the result is ignored; OLE is never uninitialised
}

DMApp::~DMApp()
{
    g_pApp = nullptr;
}

DMApp* DMApp::GetInstance()
{
    return g_pApp;
}

int DMApp::Register(IDMReg& reg, bool bReplace)
{
    return m_registry.Register(reg, bReplace);
}

int DMApp::UnRegister(const wchar_t* lpszClassName, int RegType)
{
    return m_registry.UnRegister(lpszClassName, RegType);
}

int DMApp::CreateRegisteredObject(DMBase** ppObj, const wchar_t* lpszClassName, int RegType)
{
    return m_registry.CreateRegisteredObject(ppObj, lpszClassName, RegType);
}

int DMApp::SetDefaultClass(const wchar_t* lpszClassName, int RegType)
{
    return m_registry.SetDefaultClass(lpszClassName, RegType);
}

int DMApp::GetDefaultClass(DMString& szName, int RegType)
{
    return m_registry.GetDefaultClass(szName, RegType);
}

int DMApp::LoadResourcePack(WPARAM wp, LPARAM lp, const wchar_t* lpszClassName)
{
    if (wp == 0 && lp == 0)
        return DM_ECODE_FAIL;
    // Waiting for the resource pack: nothing can load a skin pack yet.
    return DM_ECODE_FAIL;
}

int DMApp::ApplyGlobalDefinitions(const wchar_t* lpszName)
{
    // Waiting for the resource pack and the pools: there are no global definitions to apply yet.
    return DM_ECODE_FAIL;
}

} // namespace DM
