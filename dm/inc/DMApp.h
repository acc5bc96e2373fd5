// The application object: the program constructs it first and destroys it last; every part of
// the toolkit reaches the shared services through it.
#pragma once

#include "DMAppData.h"
#include "DMRegistry.h"
#include "DMSingletonT.h"
#include "DMXmlDocument.h"

namespace DM {

class IDMFont;
class IDMSkin;
class DUIWindow;

// The WM_QUIT code with which a host window that a run was started for ends that run.
const int DMRUN_QUIT_CODE = 1;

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

    // The pools' look-ups; the objects are borrowed.
    IDMFont* GetFont(const wchar_t* lpszFont);
    IDMSkin* GetSkin(const wchar_t* lpszSkin);
    DMXmlNode GetStyle(const wchar_t* lpszStyle);
    int UpdateSkin(const wchar_t* lpszBuf, int iLen);
    DUIWindow* FindWindowByHandle(DUIWND hDUIWnd);
    bool IsSkinUpdated(IDMSkin* pSkin, int RegType);

private:
    DMRegistry* Registry() { return DMAppData::getSingletonPtr()->GetRegistry(); }
};

} // namespace DM
