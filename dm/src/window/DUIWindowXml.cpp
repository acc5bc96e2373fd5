// Attributes and building a control and its subtree from a layout element.
#include "DUIWindow.h"

#include "DMApp.h"

namespace DM {

namespace {

// The designer's marker in the first control's data map; nothing in the toolkit writes it.
const wchar_t kDesignerKey[] = L"7C3E9A41-2B6D-4F18-9E05-D4A2C81B6F37";
const wchar_t kDesignerValue[] = L"E1F05B92-6C3A-47D8-B419-3A8D27C5E06B";

// One build of a tree on this thread: the "sub" includes being expanded, innermost on top, and
// what is left of the elements they may add. An item already on the chain is not expanded
// again, so a layout that includes itself, directly or through others, is built once; the
// chain's depth is capped, and the budget bounds includes that fan out. A build begins with
// the first CreateChildren of a tree and is joined by those below it; a tree built meanwhile (a
// control that makes a host of its own) has a build of its own.
struct SubFrame
{
    const DMString* key;
    SubFrame* prev;
};
const int kMaxSubDepth = 32;

struct TreeBuild
{
    const DUIWindow* root;
    SubFrame* top;
    int depth;    // includes being expanded
    int budget;   // elements includes may still add
    TreeBuild* prev;

    bool IsOnSubChain(const DMString& key) const
    {
        for (SubFrame* p = top; p; p = p->prev) {
            if (0 == wcscmp(*p->key, key))
                return true;
        }
        return false;
    }
    // Takes one element from the budget; false when it is spent.
    bool Spend()
    {
        if (budget <= 0)
            return false;
        --budget;
        return true;
    }
};
thread_local TreeBuild* t_pBuild = nullptr;

class TreeBuildScope
{
public:
    explicit TreeBuildScope(const DUIWindow* root)
    {
        if (t_pBuild && t_pBuild->root == root) {
            m_pBuild = t_pBuild;
            return;
        }
        m_own = {root, nullptr, 0, DUIWND_MAX_SUB_ELEMENTS, t_pBuild};
        m_pBuild = t_pBuild = &m_own;
    }
    ~TreeBuildScope()
    {
        if (m_pBuild == &m_own)
            t_pBuild = m_own.prev;
    }
    TreeBuildScope(const TreeBuildScope&) = delete;
    TreeBuildScope& operator=(const TreeBuildScope&) = delete;

    TreeBuild& Build() { return *m_pBuild; }

private:
    TreeBuild m_own = {};
    TreeBuild* m_pBuild;
};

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
    if (code != DM_ECODE_ATTR_REPAINT && code != DM_ECODE_ATTR_PARENTREPAINT && code != DM_ECODE_ATTR_RELAYOUT)
        return code;
    if (bLoading)
        return DM_ECODE_OK;
    if (code == DM_ECODE_ATTR_REPAINT) {
        InvalidateRect(&m_rcWindow);
    } else if (code == DM_ECODE_ATTR_PARENTREPAINT) {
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
    SendDuiMessage(WM_SHOWWINDOW, (m_dwState & DUIWNDSTATE_Invisible) ? FALSE : TRUE, DUISTATUS_PARENT);
    CreateChildren(XmlNode);
    return DM_ECODE_FAIL;
}

int DUIWindow::CreateChildren(DMXmlNode XmlNode)
{
    DMApp* app = DMApp::getSingletonPtr();
    // Elements below the deepest level are not built; the rest of the tree is.
    if (!app || GetLevel() >= DUIWND_MAX_NESTING)
        return DM_ECODE_OK;
    TreeBuildScope scope(GetTopWindow());
    TreeBuild& build = scope.Build();
    AddRef();
    for (DMXmlNode node = XmlNode.FirstChild(); node.IsValid(); node = node.NextSibling()) {
        if (node.GetPugiNode().type() != pugi::node_element)
            continue;
        if (build.depth > 0 && !build.Spend())
            break;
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
    TreeBuild* build = t_pBuild;
    if (!build || build->depth >= kMaxSubDepth || build->IsOnSubChain(key) || !build->Spend())
        return DM_ECODE_FAIL;

    DMApp* app = DMApp::getSingletonPtr();
    DMXmlDocument doc;
    if (!app || app->LoadXmlDoc(&doc, type, name) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    DMXmlNode sub = doc.FirstChild(DUIWindowAttr::XMLNODE_sub);
    if (!sub.IsValid())
        return DM_ECODE_FAIL;

    SubFrame frame = {&key, build->top};
    build->top = &frame;
    ++build->depth;
    CreateChildren(sub);
    --build->depth;
    build->top = frame.prev;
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
