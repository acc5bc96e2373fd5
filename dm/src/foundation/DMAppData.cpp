#include "DMAppData.h"

#include <new>

#include "DMPluginImpl.h"
#include "DMPluginsTool.h"
#include "DMWideFormat.h"
#include "IDMRes.h"

namespace DM {

namespace {

void ReleaseDefault(DMBase*& slot)
{
    DMBase* old = slot;
    slot = nullptr;
    if (old)
        old->Release();
}

} // namespace

DMAppData::DMAppData(HINSTANCE hInst)
{
    m_pBuiltinPlugin = new (std::nothrow) DMPluginImpl;
    if (GetPluginsTool())
        m_pPluginsTool->InstallPlugin(m_pBuiltinPlugin);
    m_hInst = hInst;
    RegisterWindowClasses();
    HMODULE user32 = GetModuleHandleW(L"user32");
    m_pfnUpdateLayeredWindowIndirect = user32 ? GetProcAddress(user32, "UpdateLayeredWindowIndirect") : nullptr;
}

DMAppData::~DMAppData()
{
    if (GetPluginsTool())
        m_pPluginsTool->UninstallPlugin(m_pBuiltinPlugin);
    delete m_pBuiltinPlugin;
    m_pBuiltinPlugin = nullptr;
    m_runStack.FreeBuffer();

    ReleaseDefault(m_pTaskRunner);
    ReleaseDefault(m_pTrans);
    ReleaseDefault(m_pRender);
    ReleaseDefault(m_pRes);
    ReleaseDefault(m_pLog);
    ReleaseDefault(m_pAttribute);

    delete m_pPluginsTool;
    m_pPluginsTool = nullptr;
    delete m_pRegistry;
    m_pRegistry = nullptr;
}

DMRegistry* DMAppData::GetRegistry()
{
    if (!m_pRegistry)
        m_pRegistry = new (std::nothrow) DMRegistry;
    return m_pRegistry;
}

DMPluginsTool* DMAppData::GetPluginsTool()
{
    if (!m_pPluginsTool)
        m_pPluginsTool = new (std::nothrow) DMPluginsTool;
    return m_pPluginsTool;
}

void DMAppData::RegisterWindowClasses()
{
    // Unique per start: the tick count and the thread id.
    m_strClass.Format(L"%s_%d_%d", L"DMClass", GetTickCount(), GetCurrentThreadId());
    m_strShadowClass.Format(L"%s_%d_%d", L"DMShadowClass", GetTickCount(), GetCurrentThreadId());
}

DMBase** DMAppData::DefaultSlot(int RegType)
{
    switch (RegType) {
    case REGTYPE_ATTRIBUTE: return &m_pAttribute;
    case REGTYPE_RES: return &m_pRes;
    case REGTYPE_RENDER: return &m_pRender;
    case REGTYPE_LOG: return &m_pLog;
    case REGTYPE_TRANS: return &m_pTrans;
    case REGTYPE_EVENT: return &m_pTaskRunner;
    default: return nullptr;
    }
}

int DMAppData::SetDefaultClass(const wchar_t* lpszClassName, int RegType)
{
    DMRegistry* registry = GetRegistry();
    if (!registry)
        return DM_ECODE_FAIL;
    int code = registry->SetDefaultClass(lpszClassName, RegType);
    if (code != DM_ECODE_OK)
        return code;
    DMBase** slot = DefaultSlot(RegType);
    if (!slot)
        return DM_ECODE_OK;
    ReleaseDefault(*slot);
    return registry->CreateRegisteredObject(slot, lpszClassName, RegType);
}

int DMAppData::GetDefaultObject(DMBase** ppObj, int RegType)
{
    if (!ppObj)
        return DM_ECODE_FAIL;
    DMBase** slot = DefaultSlot(RegType);
    if (slot) {
        *ppObj = *slot;
        if (*ppObj)
            (*ppObj)->AddRef();
    }
    return DM_ECODE_OK;
}

int DMAppData::LoadResourcePack(WPARAM wp, LPARAM lp, const wchar_t* lpszClassName)
{
    if (wp == 0 && lp == 0)
        return DM_ECODE_FAIL;
    int code = DM_ECODE_OK;
    DMString current;
    if (lpszClassName && GetRegistry() && GetRegistry()->GetDefaultClass(current, REGTYPE_RES) == DM_ECODE_OK
        && 0 != wcscmp(current, lpszClassName))
        code = SetDefaultClass(lpszClassName, REGTYPE_RES);
    IDMRes* res = dynamic_cast<IDMRes*>(m_pRes);
    if (!res)
        return DM_ECODE_FAIL;
    if (code != DM_ECODE_OK)
        return code;
    return res->LoadResourcePack(wp, lp);
}

} // namespace DM
