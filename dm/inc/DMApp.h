// The application object: the program constructs it first and destroys it last; every part of
// the toolkit reaches the shared services through it.
#pragma once

#include "DMAppData.h"
#include "DMRegistry.h"
#include "DMSingletonT.h"

namespace DM {

class DMApp : public DMSingletonT<DMApp>
{
public:
    explicit DMApp(HINSTANCE hInst);
    ~DMApp() override;

    int Register(IDMReg& reg, bool bReplace);
    int UnRegister(const wchar_t* lpszClassName, int RegType);
    int CreateRegisteredObject(DMBase** ppObj, const wchar_t* lpszClassName, int RegType);
    int SetDefaultClass(const wchar_t* lpszClassName, int RegType);
    int GetDefaultClass(DMString& szName, int RegType);
    int GetDefaultObject(DMBase** ppObj, int RegType);
    ATOM GetClassAtom(bool bShadow);

    int Run(HWND hWnd, bool bEnableActive = false);
    int FindRunWnd(HWND hWnd);
    int AddMessageFilter(IDMMessageFilter* pFilter);
    int RemoveMessageFilter(IDMMessageFilter* pFilter);

    int LoadResourcePack(WPARAM wp, LPARAM lp, const wchar_t* lpszClassName);
    int LoadXmlDoc(DMXmlDocument* doc, const wchar_t* type, const wchar_t* name);
    int ApplyGlobalDefinitions(const wchar_t* lpszName);
    DMString TranslateText(DMString text, DMString node, DMString language);

private:
    DMRegistry* Registry() { return DMAppData::getSingletonPtr()->GetRegistry(); }
};

} // namespace DM
