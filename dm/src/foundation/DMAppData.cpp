/*
 * Holds the engine's shared state: the registry, pools made on first use, one live default object
 * for each replaceable service, the window classes and the stack of running windows. The
 * constructor sets the look-up hooks, installs the built-in plugin and registers the window
 * classes; the destructor withdraws the hooks and frees the rest in a deliberate order. Changing a
 * default class goes through the registry first and then swaps the live object in its slot, from
 * which resource loading and translation are served. Run drives the message loop of the calling
 * thread, and nested runs on a thread share one loop.
 */
#include "DMAppData.h"

#include <new>

#include "DMAttr.h"
#include "DMApp.h"
#include "DMCWnd.h"
#include "DMStyleImpl.h"
#include "DUIFontPool.h"
#include "DUISkinPool.h"
#include "DUIStylePool.h"
#include "DUIWndPool.h"
#include "DMLog.h"
#include "DMMsgLoopTool.h"
#include "DMPluginImpl.h"
#include "DMPluginsTool.h"
#include "DMWideFormat.h"
#include "DMTempBuffer.h"
#include "IDMTaskRunner.h"
#include "DMTransImpl.h"
#include "DMXmlDocument.h"
#include "IDMRes.h"

namespace DM {

namespace {

// The look-ups that styles and control records make through the pools.
IDMFont* FindFont(const wchar_t* description)
{
    return DMApp::getSingletonPtr() ? DMApp::getSingletonPtr()->GetFont(description) : nullptr;
}

IDMSkin* FindSkin(const wchar_t* reference)
{
    return DMApp::getSingletonPtr() ? DMApp::getSingletonPtr()->GetSkin(reference) : nullptr;
}

DUIWndPool* WndPool()
{
    return DMAppData::getSingletonPtr() ? DMAppData::getSingletonPtr()->GetWndPool() : nullptr;
}

// Controls on the updated-skins list repaint; the list empties when asked.
int RedrawUpdatedSkins(bool bClear)
{
    DUIWndPool* pool = WndPool();
    return pool ? pool->RedrawUpdatedSkins(0, bClear ? 1 : 0) : DM_ECODE_OK;
}

void ReleaseDefault(DMBase*& slot)
{
    // The slot is emptied before the release, so code that runs during the object's destruction
    // and reads the slot finds null rather than a dying object.
    DMBase* old = slot;
    slot = nullptr;
    if (old)
        old->Release();
}

} // namespace

DMAppData::DMAppData(HINSTANCE hInst)
{
    DMStyleImpl::SetFontFinder(FindFont);
    DMStyleImpl::SetSkinFinder(FindSkin);
    DUIWndPool::SetPoolGetter(WndPool);
    m_pBuiltinPlugin = new (std::nothrow) DMPluginImpl;
    if (GetPluginsTool())
        m_pPluginsTool->InstallPlugin(m_pBuiltinPlugin);
    m_hInst = hInst;
    // Needs m_hInst to be set already, since both classes are registered under that instance.
    RegisterWindowClasses();
    // A dynamic_cast of a null pointer gives null, so this step is skipped when no task runner has
    // been made yet.
    if (IDMTaskRunner* runner = dynamic_cast<IDMTaskRunner*>(m_pTaskRunner))
        runner->BindToUiThread(GetCurrentThreadId());
    // The function is looked up at run time so that the program still loads where user32 does not
    // export it; the pointer is then null. GetModuleHandleW adds no reference to the module, so
    // there is nothing to free.
    HMODULE user32 = GetModuleHandleW(L"user32");
    m_pfnUpdateLayeredWindowIndirect = user32 ? GetProcAddress(user32, "UpdateLayeredWindowIndirect") : nullptr;
}

DMAppData::~DMAppData()
{
    // The sink belongs to m_pLog, so it is withdrawn before any teardown step could log through an
    // object that is about to go.
    SetLogSink(nullptr);
    // Events are shut down while the plugin, the default objects and the pools still exist.
    if (IDMTaskRunner* runner = dynamic_cast<IDMTaskRunner*>(m_pTaskRunner))
        runner->ShutdownEvents();
    // Uninstalling needs the plugin object, so it comes before the delete.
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
    // The published parser must never point at a freed object.
    SetAttrParser(nullptr);
    ReleaseDefault(m_pAttribute);

    // The finders go before the pools do. The pool getters create on demand, so a late look-up
    // through a finder would otherwise make a new pool in place of the deleted one.
    DMStyleImpl::SetSkinFinder(nullptr);
    DMStyleImpl::SetFontFinder(nullptr);
    delete m_pStylePool;
    m_pStylePool = nullptr;
    delete m_pSkinPool;
    m_pSkinPool = nullptr;
    delete m_pFontPool;
    m_pFontPool = nullptr;
    // The window pool outlives the skin pool, whose redraw handler reaches it through WndPool().
    // Its getter is cleared before the delete for the same reason as the finders.
    DUIWndPool::SetPoolGetter(nullptr);
    delete m_pWndPool;
    m_pWndPool = nullptr;
    delete m_pPluginsTool;
    m_pPluginsTool = nullptr;
    delete m_pRegistry;
    m_pRegistry = nullptr;
    delete m_pMsgLoopTool;
    m_pMsgLoopTool = nullptr;
}

DMRegistry* DMAppData::GetRegistry()
{
    // Made on first use, like the tools and pools below. A failed allocation gives null, which
    // callers must test, and the next call tries again.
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

DMMsgLoopTool* DMAppData::GetMsgLoopTool()
{
    if (!m_pMsgLoopTool)
        m_pMsgLoopTool = new (std::nothrow) DMMsgLoopTool;
    return m_pMsgLoopTool;
}

DUIFontPool* DMAppData::GetFontPool()
{
    if (!m_pFontPool)
        m_pFontPool = new (std::nothrow) DUIFontPool;
    return m_pFontPool;
}

DUISkinPool* DMAppData::GetSkinPool()
{
    if (!m_pSkinPool) {
        m_pSkinPool = new (std::nothrow) DUISkinPool;
        // The handler is attached once, at creation, so each skin pool handed out can already ask
        // the controls to repaint.
        if (m_pSkinPool)
            m_pSkinPool->SetRedrawHandler(RedrawUpdatedSkins);
    }
    return m_pSkinPool;
}

DUIStylePool* DMAppData::GetStylePool()
{
    if (!m_pStylePool)
        m_pStylePool = new (std::nothrow) DUIStylePool;
    return m_pStylePool;
}

DUIWndPool* DMAppData::GetWndPool()
{
    if (!m_pWndPool)
        m_pWndPool = new (std::nothrow) DUIWndPool;
    return m_pWndPool;
}

int DMAppData::ClearUpdatedSkins()
{
    // A getter that returned non-null has also filled the member, which is why the member can be
    // used directly after the test.
    return GetSkinPool() ? m_pSkinPool->ClearUpdatedSkins() : DM_ECODE_FAIL;
}

void DMAppData::RegisterWindowClasses()
{
    // Unique per start: the tick count and the thread id.
    m_strClass.Format(L"%s_%d_%d", L"DMClass", GetTickCount(), GetCurrentThreadId());
    m_strShadowClass.Format(L"%s_%d_%d", L"DMShadowClass", GetTickCount(), GetCurrentThreadId());

    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DMCWnd::StartWindowProc;
    wc.hInstance = m_hInst;
    wc.hCursor = LoadCursorW(NULL, IDC_ARROW);
    // Windows takes a system colour index plus one here, so that index 0 is not mistaken for a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = m_strClass;
    m_atom = RegisterClassExW(&wc);   // a failure leaves the atom 0

    // The same structure is used again; only the drop shadow style and the name differ between the
    // two classes.
    wc.style |= CS_DROPSHADOW;
    wc.lpszClassName = m_strShadowClass;
    m_atomShadow = RegisterClassExW(&wc);
}

// Maps a type to the member that holds its live default object. Null means the type has only a
// default class name in the registry and no object here.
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
    // The registry decides first: if it refuses the class, the current object and the published
    // parser or sink stay as they are.
    int code = registry->SetDefaultClass(lpszClassName, RegType);
    if (code != DM_ECODE_OK)
        return code;
    DMBase** slot = DefaultSlot(RegType);
    if (!slot)
        return DM_ECODE_OK;
    // Unpublish before the old parser goes, so it is never reached after its release.
    if (RegType == REGTYPE_ATTRIBUTE)
        SetAttrParser(nullptr);
    else if (RegType == REGTYPE_LOG)
        SetLogSink(nullptr);
    // The old object goes before the new one is created. If creation fails, the parser or sink
    // stays unpublished, and the attribute helpers then answer failure.
    ReleaseDefault(*slot);
    code = registry->CreateRegisteredObject(slot, lpszClassName, RegType);
    if (code == DM_ECODE_OK && RegType == REGTYPE_ATTRIBUTE)
        SetAttrParser(dynamic_cast<IDMAttribute*>(*slot));
    else if (code == DM_ECODE_OK && RegType == REGTYPE_LOG)
        SetLogSink(dynamic_cast<IDMLog*>(*slot));
    return code;
}

int DMAppData::GetDefaultObject(DMBase** ppObj, int RegType)
{
    if (!ppObj)
        return DM_ECODE_FAIL;
    DMBase** slot = DefaultSlot(RegType);
    if (slot) {
        *ppObj = *slot;
        // The caller receives its own reference. An empty slot gives null together with
        // DM_ECODE_OK, so the pointer must be tested as well as the code.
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
    // The class is switched only when the name differs, case included; asking for the current
    // class again keeps the existing resource object.
    if (lpszClassName && GetRegistry() && GetRegistry()->GetDefaultClass(current, REGTYPE_RES) == DM_ECODE_OK
        && 0 != wcscmp(current, lpszClassName))
        code = SetDefaultClass(lpszClassName, REGTYPE_RES);
    // Read only after the possible switch, because SetDefaultClass releases the old m_pRes and a
    // pointer taken earlier would dangle.
    IDMRes* res = dynamic_cast<IDMRes*>(m_pRes);
    if (!res)
        return DM_ECODE_FAIL;
    if (code != DM_ECODE_OK)
        return code;
    return res->LoadResourcePack(wp, lp);
}

int DMAppData::Run(HWND hWnd, bool bEnableActive)
{
    DMMsgLoopTool* tool = GetMsgLoopTool();
    if (!tool)
        return DM_ECODE_NOLOOP;
    // A nested run on the same thread finds the outer run's loop and takes another reference
    // instead of making a second loop.
    DMMsgLoop* loop = tool->FindThreadLoop(GetCurrentThreadId());
    if (loop) {
        loop->AddRef();
    } else {
        loop = new (std::nothrow) DMMsgLoop;
        if (!loop)
            return DM_ECODE_NOLOOP;
        if (!tool->AddThreadLoop(loop)) {
            loop->Release();
            return DM_ECODE_NOLOOP;
        }
    }

    HWND previous = GetActiveWindow();
    // SetActiveWindow returns the window that was active before, which is the one to go back to.
    // Tool windows are not activated, so for them the value from GetActiveWindow stands.
    if (::IsWindow(hWnd) && !(GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        previous = SetActiveWindow(hWnd);

    // Remembers the position this run takes on the stack, since the same handle could appear there
    // more than once.
    int index = m_runStack.GetCount();
    m_runStack.Add(hWnd);
    loop->Run();   // the WM_QUIT code is not the run's answer

    // The earlier window is enabled and activated before hWnd is destroyed. Otherwise Windows
    // would pick the next active window itself and could pass over one that is still disabled.
    if (::IsWindow(previous) && bEnableActive)
        EnableWindow(previous, TRUE);
    // The stack may have changed while the loop ran, so the entry is removed only if it is still
    // this window.
    if (index < m_runStack.GetCount() && m_runStack.GetAt(index) == hWnd)
        m_runStack.RemoveAt(index);
    SetActiveWindow(previous);
    // A window that is still there after the loop is destroyed, so callers must not count on hWnd
    // after Run returns.
    if (::IsWindow(hWnd))
        DestroyWindow(hWnd);

    // With one reference held per run, a nested run sees 2 and leaves the loop registered, while
    // the outermost sees 1 and unregisters it before the last release.
    if (loop->GetRefCount() == 1)
        tool->RemoveThreadLoop();
    loop->Release();
    return DM_ECODE_OK;
}

int DMAppData::FindRunWnd(HWND hWnd)
{
    for (int i = 0; i < m_runStack.GetCount(); i++) {
        if (m_runStack.GetAt(i) == hWnd)
            return DM_ECODE_OK;
    }
    return DM_ECODE_FAIL;
}

int DMAppData::AddMessageFilter(IDMMessageFilter* pFilter)
{
    // The filter itself names its thread. That thread must already have a registered loop,
    // otherwise the call fails.
    DMMsgLoop* loop = pFilter && GetMsgLoopTool() ? m_pMsgLoopTool->FindThreadLoop(pFilter->GetThreadId()) : nullptr;
    return loop && loop->AddMessageFilter(pFilter) ? DM_ECODE_OK : DM_ECODE_FAIL;
}

int DMAppData::RemoveMessageFilter(IDMMessageFilter* pFilter)
{
    DMMsgLoop* loop = pFilter && GetMsgLoopTool() ? m_pMsgLoopTool->FindThreadLoop(pFilter->GetThreadId()) : nullptr;
    return loop && loop->RemoveMessageFilter(pFilter) ? DM_ECODE_OK : DM_ECODE_FAIL;
}

int DMAppData::LoadXmlDoc(DMXmlDocument* doc, const wchar_t* type, const wchar_t* name)
{
    IDMRes* res = dynamic_cast<IDMRes*>(m_pRes);
    if (!doc || !type || !name || !res)
        return DM_ECODE_FAIL;
    DWORD size = 0;
    if (res->GetItemSize(type, name, &size) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    DMTempBuffer buffer;
    // The size comes from the pack: a request that cannot be had fails, it never throws.
    void* bytes = nullptr;
    try {
        bytes = buffer.Allocate(size);
    } catch (...) {
        bytes = nullptr;
    }
    if (!bytes || res->GetItemBuf(type, name, bytes, size) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    // A parse error still ends in DM_ECODE_OK, so callers have to look for the element they
    // expect, as ApplyGlobalDefinitions does.
    if (!doc->LoadFromBuffer(bytes, size)) {
        // pugixml keeps what it parsed before the error; callers must find no element instead.
        doc->Clear();
        DMString text;
        text.Format(L"%s:%s xml解码失败!请以utf-8格式保存,并保证xml格式完整", type, name);
    }
    return DM_ECODE_OK;
}

int DMAppData::ApplyGlobalDefinitions(const wchar_t* lpszName)
{
    if (!m_pRes)
        return DM_ECODE_FAIL;
    DMXmlDocument doc;
    // The same name serves as the resource type here and as the root element's name below.
    if (LoadXmlDoc(&doc, DMGlobalAttr::XMLNODE_global, lpszName) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    DMXmlNode global = doc.FirstChild(DMGlobalAttr::XMLNODE_global);
    if (!global.IsValid())
        return DM_ECODE_FAIL;
    // The pools are made on first use; what they answer is not reported.
    const wchar_t* font = global.GetAttribute(DMGlobalAttr::XMLATTR_font);
    if (font && *font && GetFontPool())
        m_pFontPool->SetDefaultFont(font);
    for (DMXmlNode skin = global.FirstChild(DMGlobalAttr::XMLNODE_skin); skin.IsValid();
         skin = skin.NextSibling(DMGlobalAttr::XMLNODE_skin)) {
        if (GetSkinPool())
            m_pSkinPool->AddSkinsFromXml(skin);
    }
    for (DMXmlNode style = global.FirstChild(DMGlobalAttr::XMLNODE_style); style.IsValid();
         style = style.NextSibling(DMGlobalAttr::XMLNODE_style)) {
        if (GetStylePool())
            m_pStylePool->AddStylesFromXml(style);
    }
    return DM_ECODE_OK;
}

DMString DMAppData::TranslateText(DMString text, DMString node, DMString language)
{
    IDMTrans* trans = dynamic_cast<IDMTrans*>(m_pTrans);
    // Without a translator the text comes back unchanged.
    return trans ? trans->TranslateText(text, node, language) : text;
}

} // namespace DM
