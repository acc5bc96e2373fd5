/*
 * Serves as a thin front to the engine: calls are forwarded to the DMAppData singleton or to the
 * registry, and the pool look-ups turn a missing pool into a null, false, empty or failed answer.
 * Constructing DMApp starts OLE and creates the singleton, and destroying it deletes the
 * singleton. The forwarding methods use the singleton pointer unchecked, so they need a live
 * DMApp.
 */
#include "DMApp.h"

#include <ole2.h>

#include "DUIFontPool.h"
#include "DUISkinPool.h"
#include "DUIStylePool.h"
#include "DUIWndPool.h"

namespace DM {

DMApp::DMApp(HINSTANCE hInst)
{
    OleInitialize(NULL);   // the result is ignored; OLE is never uninitialised
    // The pointer is not kept here; the object is reached from now on through getSingletonPtr(),
    // which the destructor also uses to delete it.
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

// Goes to DMAppData rather than straight to the registry, because a new default class may also
// mean replacing the live object made from the old one.
int DMApp::SetDefaultClass(const wchar_t* lpszClassName, int RegType)
{
    return DMAppData::getSingletonPtr()->SetDefaultClass(lpszClassName, RegType);
}

// A non-null object comes back with a reference added for the caller, who must release it.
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

int DMApp::Run(HWND hWnd, bool bEnableActive)
{
    return DMAppData::getSingletonPtr()->Run(hWnd, bEnableActive);
}

int DMApp::FindRunWnd(HWND hWnd)
{
    return DMAppData::getSingletonPtr()->FindRunWnd(hWnd);
}

int DMApp::AddMessageFilter(IDMMessageFilter* pFilter)
{
    return DMAppData::getSingletonPtr()->AddMessageFilter(pFilter);
}

int DMApp::RemoveMessageFilter(IDMMessageFilter* pFilter)
{
    return DMAppData::getSingletonPtr()->RemoveMessageFilter(pFilter);
}

int DMApp::LoadResourcePack(WPARAM wp, LPARAM lp, const wchar_t* lpszClassName)
{
    return DMAppData::getSingletonPtr()->LoadResourcePack(wp, lp, lpszClassName);
}

int DMApp::LoadXmlDoc(DMXmlDocument* doc, const wchar_t* type, const wchar_t* name)
{
    return DMAppData::getSingletonPtr()->LoadXmlDoc(doc, type, name);
}

int DMApp::ApplyGlobalDefinitions(const wchar_t* lpszName)
{
    return DMAppData::getSingletonPtr()->ApplyGlobalDefinitions(lpszName);
}

DMString DMApp::TranslateText(DMString text, DMString node, DMString language)
{
    return DMAppData::getSingletonPtr()->TranslateText(text, node, language);
}

IDMFont* DMApp::GetFont(const wchar_t* lpszFont)
{
    DUIFontPool* pool = DMAppData::getSingletonPtr()->GetFontPool();
    return pool ? pool->GetFont(lpszFont) : nullptr;
}

IDMSkin* DMApp::GetSkin(const wchar_t* lpszSkin)
{
    DUISkinPool* pool = DMAppData::getSingletonPtr()->GetSkinPool();
    return pool ? pool->FindSkin(lpszSkin, true) : nullptr;
}

// Without a pool the node is returned as constructed. The result of FindStyle is not passed on, so
// callers have to test the node itself.
DMXmlNode DMApp::GetStyle(const wchar_t* lpszStyle)
{
    DMXmlNode node;
    DUIStylePool* pool = DMAppData::getSingletonPtr()->GetStylePool();
    if (pool)
        pool->FindStyle(node, lpszStyle, true);
    return node;
}

int DMApp::UpdateSkin(const wchar_t* lpszBuf, int iLen)
{
    DUISkinPool* pool = DMAppData::getSingletonPtr()->GetSkinPool();
    return pool ? pool->UpdateSkin(lpszBuf, iLen) : DM_ECODE_FAIL;
}

DUIWindow* DMApp::FindWindowByHandle(DUIWND hDUIWnd)
{
    DUIWndPool* pool = DMAppData::getSingletonPtr()->GetWndPool();
    return pool ? pool->FindWindowByHandle(hDUIWnd) : nullptr;
}

bool DMApp::IsSkinUpdated(IDMSkin* pSkin, int RegType)
{
    // The type is tested first because the skin pool can answer only for skins; any other type
    // counts as not updated.
    if (RegType != REGTYPE_SKIN || !pSkin)
        return false;
    DUISkinPool* pool = DMAppData::getSingletonPtr()->GetSkinPool();
    return pool && pool->IsSkinUpdated(pSkin);
}

} // namespace DM
