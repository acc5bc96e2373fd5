// The engine data: owns the toolkit's shared tools, the cached default objects, the two host
// window classes and the run stack. Reached through DMAppData::getSingletonPtr().
#pragma once

#include "DMArrayT.h"
#include "DMBase.h"
#include "DMRegistry.h"
#include "DMSingletonT.h"

namespace DM {

class DMMsgLoopTool;
class DUIFontPool;
class DUISkinPool;
class DUIStylePool;
class DUIWndPool;
class DMXmlDocument;
class DMPluginImpl;
class IDMMessageFilter;
class DMPluginsTool;

class DMAppData : public DMSingletonT<DMAppData>
{
public:
    explicit DMAppData(HINSTANCE hInst);
    ~DMAppData() override;

    // The program's instance handle; every toolkit window is created with it.
    HINSTANCE GetInstanceHandle() const { return m_hInst; }
    ATOM GetClassAtom(bool bShadow) const { return bShadow ? m_atomShadow : m_atom; }
    const DMString& GetClassName(bool bShadow) const { return bShadow ? m_strShadowClass : m_strClass; }

    // The tools, each created on first use; null only when memory runs out.
    DMRegistry* GetRegistry();
    DMPluginsTool* GetPluginsTool();
    DMMsgLoopTool* GetMsgLoopTool();
    DUIFontPool* GetFontPool();
    DUISkinPool* GetSkinPool();
    DUIStylePool* GetStylePool();
    DUIWndPool* GetWndPool();
    int ClearUpdatedSkins();

    int SetDefaultClass(const wchar_t* lpszClassName, int RegType);
    // The cached default of types 3, 7, 8, 10, 15 and 16 with a reference for the caller.
    int GetDefaultObject(DMBase** ppObj, int RegType);
    int LoadResourcePack(WPARAM wp, LPARAM lp, const wchar_t* lpszClassName);
    // Reads a resource-pack item into doc: 0 when its bytes were read, parsed or not.
    int LoadXmlDoc(DMXmlDocument* doc, const wchar_t* type, const wchar_t* name);
    int ApplyGlobalDefinitions(const wchar_t* lpszName);
    DMString TranslateText(DMString text, DMString node, DMString language);

    // Runs the calling thread's message loop for hwnd (nested runs share the loop).
    int Run(HWND hWnd, bool bEnableActive);
    // 0 when hwnd is on the run stack, else 1.
    int FindRunWnd(HWND hWnd);
    int AddMessageFilter(IDMMessageFilter* pFilter);
    int RemoveMessageFilter(IDMMessageFilter* pFilter);

    // Address of UpdateLayeredWindowIndirect, null when the system lacks it.
    FARPROC GetUpdateLayeredWindowIndirect() const { return m_pfnUpdateLayeredWindowIndirect; }

private:
    // The cache slot of a type that keeps its default object, null for the others.
    DMBase** DefaultSlot(int RegType);
    void RegisterWindowClasses();

    HINSTANCE m_hInst = nullptr;
    ATOM m_atom = 0;
    ATOM m_atomShadow = 0;
    DMString m_strClass;
    DMString m_strShadowClass;
    DMMsgLoopTool* m_pMsgLoopTool = nullptr;
    DUIFontPool* m_pFontPool = nullptr;
    DUISkinPool* m_pSkinPool = nullptr;
    DUIStylePool* m_pStylePool = nullptr;
    DUIWndPool* m_pWndPool = nullptr;
    DMRegistry* m_pRegistry = nullptr;
    DMPluginsTool* m_pPluginsTool = nullptr;
    DMPluginImpl* m_pBuiltinPlugin = nullptr;

    // Cached default objects, each an owned reference.
    DMBase* m_pAttribute = nullptr;   // type 3
    DMBase* m_pLog = nullptr;         // type 10
    DMBase* m_pRes = nullptr;         // type 7
    DMBase* m_pRender = nullptr;      // type 8
    DMBase* m_pTrans = nullptr;       // type 15
    DMBase* m_pTaskRunner = nullptr;  // type 16

    FARPROC m_pfnUpdateLayeredWindowIndirect = nullptr;
    DMPlainArrayT<HWND> m_runStack;   // windows that DMApp::Run is running, innermost last
};

} // namespace DM
