#include "DMApp.h"

#include <ole2.h>

namespace DM {

DMApp::DMApp(HINSTANCE hInst)
{
    OleInitialize(NULL);   // the result is ignored; OLE is never uninitialised
    new DMAppData(hInst);
}

DMApp::~DMApp()
{
    delete DMAppData::getSingletonPtr();
}

int DMApp::Register(IDMReg& reg, bool bReplace)
{
    return Registry()->Register(reg, bReplace);
}

int DMApp::UnRegister(const wchar_t* lpszClassName, int RegType)
{
    return Registry()->UnRegister(lpszClassName, RegType);
}

int DMApp::CreateRegisteredObject(DMBase** ppObj, const wchar_t* lpszClassName, int RegType)
{
    return Registry()->CreateRegisteredObject(ppObj, lpszClassName, RegType);
}

int DMApp::SetDefaultClass(const wchar_t* lpszClassName, int RegType)
{
    return DMAppData::getSingletonPtr()->SetDefaultClass(lpszClassName, RegType);
}

int DMApp::GetDefaultObject(DMBase** ppObj, int RegType)
{
    return DMAppData::getSingletonPtr()->GetDefaultObject(ppObj, RegType);
}

ATOM DMApp::GetClassAtom(bool bShadow)
{
    return DMAppData::getSingletonPtr()->GetClassAtom(bShadow);
}

int DMApp::GetDefaultClass(DMString& szName, int RegType)
{
    return Registry()->GetDefaultClass(szName, RegType);
}

int DMApp::LoadResourcePack(WPARAM wp, LPARAM lp, const wchar_t* lpszClassName)
{
    return DMAppData::getSingletonPtr()->LoadResourcePack(wp, lp, lpszClassName);
}

int DMApp::ApplyGlobalDefinitions(const wchar_t* lpszName)
{
    // Waiting for the resource pack and the pools: there are no global definitions to apply yet.
    return DM_ECODE_FAIL;
}

} // namespace DM
