// Host window: construction, creation from a layout, set-up and destruction.
#include "DMHWnd.h"

#include <new>

#include "DMApp.h"
#include "DMMsgLoopTool.h"
#include "DMPluginsTool.h"
#include "DUISkinPool.h"
#include "DUIStylePool.h"

namespace DM {

namespace {

// WS_POPUP matters beyond the look: OnNcCalcSize turns the whole window into client area just for
// windows that have it.
const DWORD kHostStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

} // namespace

// Makes the host root and container of its own tree, lists it as a main window and fetches a paint
// engine and the thread's message loop. The window itself comes later, through one of the create
// methods.
DMHWnd::DMHWnd()
    : DMContainerImpl(nullptr), m_dummyWnd(this), m_bTrackFlag(false), m_pHWndXmlInfo(nullptr), m_bNeedRedraw(false), m_pMsgLoop(nullptr),
      m_nChanged(0), m_nHslHeld{DMHSL_HUE_NONE, DMHSL_PERCENT_NONE, DMHSL_PERCENT_NONE},
      m_DropTarget(this)
{
    SetContainerRoot(this);
    DUIWindow::SetContainer(this);
    m_pHWndXmlInfo = new (std::nothrow) DMHWnd_XmlInfo(this);
    if (DUIWndPool* pool = DUIWndPool::GetPool())
        pool->AddMainWindow(GetDUIWnd());

    DMApp* app = DMApp::getSingletonPtr();
    DMBase* pObj = nullptr;
    // The object arrives as a DMBase; the cast finds out whether it can draw. If not, it is
    // released and the host lives without an engine, which the other methods check for.
    if (app && app->CreateRegisteredObject(&pObj, nullptr, REGTYPE_DRAW) == DM_ECODE_OK && pObj) {
        if (IDMDraw* pDraw = dynamic_cast<IDMDraw*>(pObj))
            m_pDraw = pDraw;
        else
            pObj->Release();
    }

    DMAppData* data = DMAppData::getSingletonPtr();
    DMMsgLoopTool* tool = data ? data->GetMsgLoopTool() : nullptr;
    if (tool) {
        // Hosts on one thread share one loop, each holding a reference that its destructor gives
        // back. The first host makes the loop and registers it for the next.
        m_pMsgLoop = tool->FindThreadLoop(::GetCurrentThreadId());
        if (m_pMsgLoop) {
            m_pMsgLoop->AddRef();
        } else if ((m_pMsgLoop = new (std::nothrow) DMMsgLoop) != nullptr) {
            tool->AddThreadLoop(m_pMsgLoop);
        }
    }
}

DMHWnd::~DMHWnd()
{
    // A host that never had a window, or whose window went without WM_DESTROY: it leaves the
    // pool's list, and its tooltip leaves the loop, which other hosts of the thread may keep.
    ForgetMainWindow();
    ReleaseToolTip();
    if (m_pMsgLoop) {
        m_pMsgLoop->Release();
        m_pMsgLoop = nullptr;
    }
    if (m_pHWndXmlInfo) {
        m_pHWndXmlInfo->Release();
        m_pHWndXmlInfo = nullptr;
    }
    m_pDraw.Release();
    m_pHostCanvas.Release();
}

// Calling it again on a live window returns the existing handle and loads nothing.
HWND DMHWnd::Create(const wchar_t* lpszLayout, int x, int y, int cx, int cy, HWND hWndParent, bool bShadow)
{
    if (m_hWnd)
        return m_hWnd;
    return CreateEx(lpszLayout, L"DMWindow", kHostStyle, 0, x, y, cx, cy, hWndParent, nullptr, bShadow);
}

// Runs in a fixed order: window, layout, FinishCreate. The last step applies title, styles and
// size from the attributes the layout has just filled in. If a window already exists, creation and
// layout are skipped and the set-up alone is repeated.
HWND DMHWnd::CreateEx(const wchar_t* lpszLayout, const wchar_t* lpszWindowName, DWORD dwStyle, DWORD dwExStyle,
                      int x, int y, int cx, int cy, HWND hWndParent, PVOID lpParam, bool bShadow)
{
    if (!m_hWnd) {
        if (!lpszLayout)
            return CreationFailed();
        DMAppData* data = DMAppData::getSingletonPtr();
        if (!data || !DMCWnd::CreateWindowEx(data->GetClassAtom(bShadow), lpszWindowName, dwStyle, dwExStyle, x, y,
                                             cx, cy, hWndParent, lpParam))
            return CreationFailed();
        // The result is not looked at: without a usable layout the window still comes up, empty.
        LoadLayout(lpszLayout);
    }
    return FinishCreate();
}

// The same course as CreateEx, with the layout parsed from memory. A null or zero-sized buffer
// fails before any window is made.
HWND DMHWnd::CreateFromBuffer(const void* pXml, size_t size, const wchar_t* lpszWindowName, DWORD dwStyle,
                              DWORD dwExStyle, int x, int y, int cx, int cy, HWND hWndParent, PVOID lpParam,
                              bool bShadow)
{
    if (!m_hWnd) {
        if (!pXml || !size)
            return CreationFailed();
        DMAppData* data = DMAppData::getSingletonPtr();
        if (!data || !DMCWnd::CreateWindowEx(data->GetClassAtom(bShadow), lpszWindowName, dwStyle, dwExStyle, x, y,
                                             cx, cy, hWndParent, lpParam))
            return CreationFailed();
        LoadLayoutFromBuffer(pXml, size);
    }
    return FinishCreate();
}

// Takes the host off the main window list, where the constructor put it. FinishCreate lists it
// again if a later attempt succeeds.
HWND DMHWnd::CreationFailed()
{
    ForgetMainWindow();
    return nullptr;
}

void DMHWnd::ForgetMainWindow()
{
    if (DUIWndPool* pool = DUIWndPool::GetPool())
        pool->RemoveMainWindow(GetDUIWnd());
}

HWND DMHWnd::FinishCreate()
{
    // Listed again after a creation that failed before.
    DUIWndPool* pool = DUIWndPool::GetPool();
    // The constructor has normally listed the host already; the search keeps it from being entered
    // twice.
    if (pool && pool->GetMainWindows().Find(GetDUIWnd()) < 0)
        pool->AddMainWindow(GetDUIWnd());
    InitHostWindow();
    // Fails without OLE; the window then takes no drops.
    ::RegisterDragDrop(m_hWnd, &m_DropTarget);
    if (DMAppData* data = DMAppData::getSingletonPtr()) {
        if (DMPluginsTool* plugins = data->GetPluginsTool())
            plugins->SetHostsCreated();
    }
    // Comes last, so that the hook finds the window sized, laid out and registered for drops.
    AfterCreate();
    return m_hWnd;
}

// Returns DM_ECODE_OK even when no document was loaded, so the result does not tell whether there
// is a layout.
int DMHWnd::LoadLayout(const wchar_t* lpszLayout)
{
    DMXmlDocument doc;
    DMApp* app = DMApp::getSingletonPtr();
    if (!app || app->LoadXmlDoc(&doc, L"layout", lpszLayout) != DM_ECODE_OK)
        return DM_ECODE_OK;
    return BuildFromDocument(doc);
}

int DMHWnd::LoadLayoutFromBuffer(const void* pXml, size_t size)
{
    DMXmlDocument doc;
    if (!doc.LoadFromBuffer(pXml, size))
        return DM_ECODE_OK;
    return BuildFromDocument(doc);
}

// Reads one dm document: skins and styles, then the host's own node, then the control tree under
// root. A document without a dm node changes nothing.
int DMHWnd::BuildFromDocument(DMXmlDocument& doc)
{
    DMXmlNode dm = doc.FirstChild(L"dm");
    if (!dm.IsValid() || !m_pHWndXmlInfo)
        return DM_ECODE_OK;
    // Clears the values of an earlier layout, which would otherwise stay wherever the new one is
    // silent.
    m_pHWndXmlInfo->Reset();

    DMAppData* data = DMAppData::getSingletonPtr();
    // The pools are filled before the host node and the controls are read, so skins and styles
    // defined in this layout are there by then.
    if (DUISkinPool* skins = data ? data->GetSkinPool() : nullptr) {
        for (DMXmlNode n = dm.FirstChild(L"skin"); n.IsValid(); n = n.NextSibling(L"skin"))
            skins->AddSkinsFromXml(n);
    }
    if (DUIStylePool* styles = data ? data->GetStylePool() : nullptr) {
        for (DMXmlNode n = dm.FirstChild(L"style"); n.IsValid(); n = n.NextSibling(L"style"))
            styles->AddStylesFromXml(n);
    }
    // Two bases each bring an InitFromXml, so the calls are qualified: this one takes the dm node,
    // the one below the root node.
    DMDataBase::InitFromXml(dm);
    DMXmlNode root = dm.FirstChild(L"root");
    if (root.IsValid())
        DUIWindow::InitFromXml(root);
    return DM_ECODE_OK;
}

void DMHWnd::ReleaseToolTip()
{
    if (!m_pToolTip)
        return;
    // The loop only borrows the filter, and the popup outlives the object unless destroyed.
    if (m_pMsgLoop)
        m_pMsgLoop->RemoveMessageFilter(m_pToolTip);
    m_pToolTip->DestroyTip();
    m_pToolTip.Release();
}

// Applies the layout's host attributes to the real window. It can run more than once for one
// window, hence the release of the old tooltip first: its filter would otherwise stay in the
// message loop.
int DMHWnd::InitHostWindow()
{
    ReleaseToolTip();
    DMHWnd_XmlInfo* info = m_pHWndXmlInfo;

    DMApp* app = DMApp::getSingletonPtr();
    DMBase* pObj = nullptr;
    const wchar_t* regTip = info && !info->m_strRegTip.IsEmpty() ? (const wchar_t*)info->m_strRegTip : nullptr;
    if (app && app->CreateRegisteredObject(&pObj, regTip, REGTYPE_TOOLTIP) == DM_ECODE_OK && pObj) {
        if (IDMToolTip* pTip = dynamic_cast<IDMToolTip*>(pObj))
            m_pToolTip = pTip;
        else
            pObj->Release();
    }
    // Without a tooltip the host simply shows no tips.
    if (m_pToolTip && m_pMsgLoop)
        m_pMsgLoop->AddMessageFilter(m_pToolTip);

    bool bResize = info && info->m_bResize;
    bool bTranslucent = info && info->m_bTranslucent;
    BYTE alpha = info ? info->m_byAlpha : DMHWND_OPAQUE;
    if (bResize)
        ModifyStyle(0, DMHWND_RESIZE_STYLE);
    else
        ModifyStyle(DMHWND_RESIZE_STYLE, 0);
    if (bTranslucent)
        ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetWindowTextW(m_hWnd, info ? (const wchar_t*)info->m_strTitle : L"");

    // Translucency takes precedence: m_byAlpha is used just for hosts that are not translucent.
    if (bTranslucent) {
        CreateDummyWnd();
    } else if (alpha != DMHWND_OPAQUE) {
        ModifyStyleEx(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, 0, alpha, LWA_ALPHA);
    }

    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    // No size was given at creation, so the layout's initial size applies, or the default without
    // host attributes. Otherwise the tree is fitted to the client area the window already has.
    if (::IsRectEmpty(&rcClient)) {
        SIZE sz = info ? info->m_szInit : DMHWND_DEFAULT_SIZE;
        sz = {DMClampExtent(sz.cx), DMClampExtent(sz.cy)};
        // Its WM_SIZE sizes the canvas and lays the tree out.
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        DUIWindow::Move(&rcClient);
        DUIWindow::LayoutChildren();
    }

    if (!m_pDraw)
        return DM_ECODE_OK;
    // Two steps are needed: the engine is told what to repaint, and the system is asked for the
    // WM_PAINT that sets the painting off.
    m_pDraw->InvalidateRect(0, &GetWindowRectRef(), RGN_COPY);
    if (HWND hTarget = GetPaintTarget())
        ::InvalidateRect(hTarget, nullptr, FALSE);
    return DM_ECODE_OK;
}

// Makes the helper that receives WM_PAINT for a translucent host; its OnPaint renders the owner.
// Does nothing more if the helper already exists.
void DMHWnd::CreateDummyWnd()
{
    ModifyStyleEx(0, WS_EX_LAYERED);
    if (m_dummyWnd.IsWindow())
        return;
    DMAppData* data = DMAppData::getSingletonPtr();
    if (!data)
        return;
    // The extended styles keep the helper from taking the activation and from getting a taskbar
    // button.
    if (!m_dummyWnd.CreateWindowEx(data->GetClassAtom(false), L"DM_DUMMY_WND", WS_POPUP,
                                   WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, 0, 0, 10, 10, m_hWnd, nullptr))
        return;
    m_dummyWnd.ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_dummyWnd, 0, 0, LWA_ALPHA);
    // It has to be shown, since a hidden window gets no WM_PAINT; the alpha of 0 set before keeps
    // it invisible to the user.
    m_dummyWnd.ShowWindow(SW_SHOWNOACTIVATE);
}

// The window to invalidate when the host needs painting. Null for a translucent host without its
// helper, so callers test the result.
HWND DMHWnd::GetPaintTarget()
{
    if (m_pHWndXmlInfo && m_pHWndXmlInfo->m_bTranslucent)
        return m_dummyWnd.IsWindow() ? m_dummyWnd.m_hWnd : nullptr;
    return m_hWnd;
}

// On any failure the engine in use stays in place.
int DMHWnd::ReplaceDraw(const wchar_t* lpszClassName)
{
    DMApp* app = DMApp::getSingletonPtr();
    DMBase* pObj = nullptr;
    if (!app || app->CreateRegisteredObject(&pObj, lpszClassName, REGTYPE_DRAW) != DM_ECODE_OK || !pObj)
        return DM_ECODE_FAIL;
    IDMDraw* pDraw = dynamic_cast<IDMDraw*>(pObj);
    if (!pDraw) {
        pObj->Release();
        return DM_ECODE_FAIL;
    }
    m_pDraw = pDraw;
    return DM_ECODE_OK;
}

// The host attributes get the first try; a name they refuse goes on to the ordinary control
// attributes.
int DMHWnd::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    int code = m_pHWndXmlInfo ? m_pHWndXmlInfo->SetAttribute(name, value, bLoading) : DM_ECODE_FAIL;
    if (code != DM_ECODE_FAIL)
        return DUIWindow::AfterSetAttribute(name, value, bLoading, code);
    return DUIWindow::SetAttribute(name, value, bLoading);
}

// The end of the line for events: DM_ECODE_FAIL means not handled. Derived hosts pass on here what
// they do not take, as DMHDialog does.
int DMHWnd::OnEvent(DMEventArgs* pEvt)
{
    return DM_ECODE_FAIL;
}

// If a message run is waiting on this window, the quit message ends it. Called at the end of
// OnDestroy, while m_hWnd still holds the handle to look up.
void DMHWnd::AfterDestroy()
{
    DMApp* app = DMApp::getSingletonPtr();
    if (app && app->FindRunWnd(m_hWnd) == DM_ECODE_OK)
        ::PostQuitMessage(DMRUN_QUIT_CODE);
}

DUIWindow* DMHWnd::GetOwnerWindow()
{
    return this;
}

int DMHWnd::OnAnimateStart(WPARAM, LPARAM)
{
    return DM_ECODE_NOTIMPL;
}

int DMHWnd::OnAnimateFrame(WPARAM, LPARAM)
{
    return DM_ECODE_NOTIMPL;
}

int DMHWnd::OnAnimateEnd(WPARAM, LPARAM)
{
    return DM_ECODE_NOTIMPL;
}

int DMHWnd::SetCapture(DUIWND hDUIWnd, DUIWND* phOldDUIWnd)
{
    // The window takes the capture even when the control cannot.
    if (m_hWnd)
        ::SetCapture(m_hWnd);
    return DMContainerImpl::SetCapture(hDUIWnd, phOldDUIWnd);
}

int DMHWnd::ReleaseCapture()
{
    int r = DMContainerImpl::ReleaseCapture();
    if (m_hWnd) {
        ::ReleaseCapture();
        // The hover is found again from where the cursor is now.
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        ::PostMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    }
    return r;
}

int DMHWnd::AddTimeline(IDMTimeline* pTimeline)
{
    int r = DMContainerImpl::AddTimeline(pTimeline);
    // The timer runs just while there are timelines. Going from 0 to 1 starts it and a second one
    // finds it running; RemoveTimeline stops it on the way back to 0. The ticks come in through
    // OnRootTimer.
    if (r == DM_ECODE_OK && GetTimelineCount() == 1)
        DUIWindow::SetTimer(DUITIMER_TIMELINE, DUITIMELINE_PERIOD_MS);
    return r;
}

int DMHWnd::RemoveTimeline(IDMTimeline* pTimeline)
{
    int r = DMContainerImpl::RemoveTimeline(pTimeline);
    if (r == DM_ECODE_OK && GetTimelineCount() == 0)
        DUIWindow::KillTimer(DUITIMER_TIMELINE);
    return r;
}

int DMHWnd::GetTransId(DMString* pTransId)
{
    if (!pTransId)
        return DM_ECODE_FAIL;
    *pTransId = m_pHWndXmlInfo ? m_pHWndXmlInfo->m_strTransId : DMString();
    return DM_ECODE_OK;
}

// Adds a reference for the caller to release. Fails after OnDestroy, which lets the engine go.
int DMHWnd::GetDrawObject(IDMDraw** ppDraw)
{
    if (!ppDraw || !m_pDraw)
        return DM_ECODE_FAIL;
    *ppDraw = m_pDraw;
    m_pDraw->AddRef();
    return DM_ECODE_OK;
}

// In client coordinates: OnSize moves the root to {0, 0, cx, cy}.
int DMHWnd::GetContainerRect(RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    *lpRect = GetWindowRectRef();
    return DM_ECODE_OK;
}

// Converts the caller's rectangle in place.
int DMHWnd::ClientToScreenRect(RECT* lpRect)
{
    if (!lpRect)
        return DM_ECODE_FAIL;
    return DMCWndBase::ClientToScreen(lpRect) ? DM_ECODE_OK : DM_ECODE_FAIL;
}

} // namespace DM
