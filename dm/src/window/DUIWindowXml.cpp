// Attributes and building a control and its subtree from a layout element.
#include "DUIWindow.h"

#include "DMApp.h"

namespace DM {

namespace {

// The designer's marker in the first control's data map; nothing in the toolkit writes it.
const wchar_t kDesignerKey[] = L"7C3E9A41-2B6D-4F18-9E05-D4A2C81B6F37";
const wchar_t kDesignerValue[] = L"E1F05B92-6C3A-47D8-B419-3A8D27C5E06B";

// The "sub" includes being expanded on this thread, innermost on top. An item already on the
// chain is not expanded again, so a layout that includes itself, directly or through others,
// is built once; the depth is capped as well.
struct SubFrame
{
    const DMString* key;
    SubFrame* prev;
};
thread_local SubFrame* t_pSubTop = nullptr;
thread_local int t_nSubDepth = 0;
const int kMaxSubDepth = 32;

bool IsOnSubChain(const DMString& key)
{
    for (SubFrame* p = t_pSubTop; p; p = p->prev) {
        if (0 == wcscmp(*p->key, key))
            return true;
    }
    return false;
}

bool IsDesignerMode()
{
    DUIWndPool* pool = DUIWndPool::GetPool();
    DUIWindow* pFirst = pool ? pool->FindWindowByHandle(1) : nullptr;
    return pFirst && 0 == _wcsicmp(pFirst->GetData(kDesignerKey), kDesignerValue);
}

} // namespace

int DUIWindow::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    BeforeSetAttribute(name, value, bLoading);
    int code = DM_ECODE_FAIL;
    // A layout container places its children itself, and a floating control is placed by
    // explicit rectangles: neither takes the position attributes.
    bool bPlacedElsewhere = (m_pParent && m_pParent->GetRegType() == REGTYPE_LAYOUTWND) || m_bFloat;
    if (!bPlacedElsewhere && m_pLayout) {
        code = m_pLayout->SetAttribute(name, value, bLoading);
        if (!bLoading && m_pParent)
            m_pParent->LayoutChildren();
    }
    if (code == DM_ECODE_FAIL)
        code = m_pDUIXmlInfo->SetAttribute(name, value, bLoading);
    if (code == DM_ECODE_FAIL)
        code = SetDefaultAttribute(name, value, bLoading);
    return AfterSetAttribute(name, value, bLoading, code);
}

int DUIWindow::AfterSetAttribute(const wchar_t*, const wchar_t*, bool bLoading, int code)
{
    if (code != 2 && code != 3 && code != 4)
        return code;
    if (bLoading)
        return DM_ECODE_OK;
    if (code == 2) {
        InvalidateRect(&m_rcWindow);
    } else if (code == 3) {
        if (m_pParent)
            m_pParent->InvalidateRect(&m_pParent->m_rcWindow);
    } else if (m_pParent) {
        m_pParent->LayoutChildren();
        m_pParent->Invalidate();
    }
    return DM_ECODE_OK;
}

int DUIWindow::InitFromXml(DMXmlNode XmlNode)
{
    if (!XmlNode.IsValid())
        return DM_ECODE_FAIL;
    if (IsDesignerMode())
        m_XmlNode = XmlNode;

    DMDataBase::InitFromXml(XmlNode);

    if (SendDuiMessage(WM_CREATE) != 0) {
        // The parent destroys a control that failed to start (this may free it); a root is
        // left as it is, without children.
        if (m_pParent)
            m_pParent->DestroyChild(this);
        return DM_ECODE_FAIL;
    }

    if (m_pParent)
        m_dwState |= m_pParent->m_dwState & (DUIWNDSTATE_Invisible | DUIWNDSTATE_Disable);
    SendDuiMessage(WM_SHOWWINDOW, (m_dwState & DUIWNDSTATE_Invisible) ? FALSE : TRUE, 1);
    CreateChildren(XmlNode);
    return DM_ECODE_FAIL;
}

int DUIWindow::CreateChildren(DMXmlNode XmlNode)
{
    DMApp* app = DMApp::getSingletonPtr();
    if (!app)
        return DM_ECODE_OK;
    AddRef();
    for (DMXmlNode node = XmlNode.FirstChild(); node.IsValid(); node = node.NextSibling()) {
        if (node.GetPugiNode().type() != pugi::node_element)
            continue;
        const wchar_t* tag = node.GetName();
        if (IsAttrName(tag, DUIWindowAttr::XMLNODE_sub)) {
            CreateSubChildren(node);
            continue;
        }
        // Layout containers first: a name registered as both makes the container.
        DMBase* pObj = nullptr;
        if (app->CreateRegisteredObject(&pObj, tag, REGTYPE_LAYOUTWND) != DM_ECODE_OK || !pObj) {
            pObj = nullptr;
            if (app->CreateRegisteredObject(&pObj, tag, REGTYPE_WINDOW) != DM_ECODE_OK)
                pObj = nullptr;
        }
        DUIWindow* pChild = dynamic_cast<DUIWindow*>(pObj);
        if (!pChild) {
            if (pObj)
                pObj->Release();
            continue;
        }
        if (InsertChild(pChild) != DM_ECODE_OK) {
            pChild->Release();
            continue;
        }
        pChild->InitFromXml(node);   // the child may be gone afterwards
    }
    Release();
    return DM_ECODE_OK;
}

int DUIWindow::CreateSubChildren(DMXmlNode SubNode)
{
    // "type:name", split at the last colon; the type is "layout" without one.
    DMString src = SubNode.GetAttribute(DUIWindowAttr::XMLATTR_src);
    int at = src.ReverseFind(L':');
    DMString type = at >= 0 ? src.Left(at) : DMString(L"layout");
    DMString name = at >= 0 ? src.Mid(at + 1, src.GetLength() - at - 1) : src;

    DMString key = type + L":" + name;
    key.MakeLower();
    if (t_nSubDepth >= kMaxSubDepth || IsOnSubChain(key))
        return DM_ECODE_FAIL;

    DMApp* app = DMApp::getSingletonPtr();
    DMXmlDocument doc;
    if (!app || app->LoadXmlDoc(&doc, type, name) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    DMXmlNode sub = doc.FirstChild(DUIWindowAttr::XMLNODE_sub);
    if (!sub.IsValid())
        return DM_ECODE_FAIL;

    SubFrame frame = {&key, t_pSubTop};
    t_pSubTop = &frame;
    ++t_nSubDepth;
    CreateChildren(sub);
    --t_nSubDepth;
    t_pSubTop = frame.prev;
    return DM_ECODE_OK;
}

int DUIWindow::OnCacheSwitchedOn()
{
    if (m_pCacheCanvas)
        return DM_ECODE_OK;
    DMApp* app = DMApp::getSingletonPtr();
    DMSmartPtrT<IDMRender> render = GetDefaultRender();
    IDMRender* pRender = render.get();
    if (!pRender)
        return DM_ECODE_FAIL;
    int cx = IsPlaced() ? m_rcWindow.right - m_rcWindow.left : 0;
    int cy = IsPlaced() ? m_rcWindow.bottom - m_rcWindow.top : 0;
    IDMCanvas* pCanvas = nullptr;
    if (pRender->CreateCanvas(cx > 0 ? cx : 0, cy > 0 ? cy : 0, &pCanvas) != DM_ECODE_OK || !pCanvas)
        return DM_ECODE_FAIL;
    m_pCacheCanvas = pCanvas;
    if (IDMFont* pFont = app->GetFont(L""))
        m_pCacheCanvas->SelectObject(pFont);
    m_bDirty = true;
    Invalidate();
    return DM_ECODE_OK;
}

} // namespace DM
