/*
 * Holds a control's attribute values and routes each attribute to whatever handles it.
 * SetAttribute tries the string and rectangle fields, then the boolean and integer helpers, then
 * the style object and last the default handler; DM_ECODE_FAIL from a helper or the style object
 * passes the name on. The resulting code goes to the owner, which turns it into a repaint or a
 * layout pass. A named style is expanded by feeding its attributes back through the style object
 * and the owner, so calls can nest; m_StyleChain and m_nStyleBudget are shared by the nested calls
 * and bound them.
 */
#include "DUIWindow_XmlInfo.h"

#include "DMApp.h"
#include "DUIWindow.h"

namespace DM {

namespace {

// Styles that name styles: deeper chains than this are cut, and one outermost style brings
// about at most this many applications, so styles that each name the next several times do
// not multiply without end.
const int kMaxStyleDepth = 16;
const int kMaxStyleApplications = 256;

// Parses into a local first, so text that does not parse leaves the field with its old value.
bool ReadRect(const wchar_t* value, RECT& field)
{
    RECT rc;
    if (AttrParseRect(value, &rc) != DM_ECODE_OK)
        return false;
    field = rc;
    return true;
}

} // namespace

// m_pStyle stays empty when no style object can be created or the object is not an IDMStyle, which
// is why its users test it first.
DUIWindow_XmlInfo::DUIWindow_XmlInfo(DUIWindow* pOwner) : m_pOwner(pOwner)
{
    DMApp* app = DMApp::getSingletonPtr();
    DMBase* pObj = nullptr;
    if (app && app->CreateRegisteredObject(&pObj, nullptr, REGTYPE_STYLE) == DM_ECODE_OK && pObj) {
        IDMStyle* pStyle = dynamic_cast<IDMStyle*>(pObj);
        if (pStyle)
            m_pStyle = pStyle;
        else
            pObj->Release();
    }
}

DUIWindow_XmlInfo::~DUIWindow_XmlInfo()
{
    m_pStyle.Release();
}

int DUIWindow_XmlInfo::SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    int code = DM_ECODE_FAIL;
    if (!value)
        value = L"";
    if (IsAttrName(name, DUIWindowAttr::STRING_name)) {
        m_strName = value;
        code = DM_ECODE_OK;
    } else if (IsAttrName(name, DUIWindowAttr::STRING_style)) {
        code = OnAttributeStyle(value);
    } else if (IsAttrName(name, DUIWindowAttr::STRING_text)) {
        m_strText = value;
        code = DM_ECODE_ATTR_REPAINT;
    } else if (IsAttrName(name, DUIWindowAttr::STRING_tiptext)) {
        m_strTipText = value;
        code = DM_ECODE_OK;
    } else if (IsAttrName(name, DUIWindowAttr::STRING_tipxmlid)) {
        m_strTipXmlId = value;
        code = DM_ECODE_OK;
    } else if (IsAttrName(name, DUIWindowAttr::RECT_tipflags)) {
        ReadRect(value, m_rcTipFlags);
        code = DM_ECODE_OK;
    } else if (IsAttrName(name, DUIWindowAttr::RECT_rcpadd)) {
        ReadRect(value, m_rcPadd);
        code = DM_ECODE_ATTR_RELAYOUT;
    } else if ((code = SetBoolAttribute(name, value, bLoading)) == DM_ECODE_FAIL
               && (code = SetIntAttribute(name, value)) == DM_ECODE_FAIL) {
        if (m_pStyle)
            code = m_pStyle->SetAttribute(name, value, bLoading);
        if (code == DM_ECODE_FAIL)
            code = SetDefaultAttribute(name, value, bLoading);
    }
    return AfterSetAttribute(name, value, bLoading, code);
}

// Answers DM_ECODE_FAIL for a name that is not one of its own, which SetAttribute takes as the
// sign to try the integers.
int DUIWindow_XmlInfo::SetBoolAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
{
    bool* pField = nullptr;
    int code = DM_ECODE_OK;
    if (IsAttrName(name, DUIWindowAttr::bool_bvisible)) {
        bool bValue = m_bVisible;
        AttrParseBool(value, &bValue);
        // During loading only the field is written. Later the change goes through SetVisible, so
        // that the owner can act on it.
        if (bLoading || !m_pOwner)
            m_bVisible = bValue;
        else
            m_pOwner->SetVisible(bValue, true);
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIWindowAttr::bool_bdisable)) {
        bool bValue = m_bDisable;
        AttrParseBool(value, &bValue);
        if (!m_pOwner) {
            m_bDisable = bValue;
        } else if (bLoading) {
            // The field goes with the bit, so an ancestor that is enabled again leaves a
            // control loaded disabled as it was.
            m_bDisable = bValue;
            DWORD dwBit = DUIWNDSTATE_Disable;
            m_pOwner->ModifyState(bValue ? dwBit : 0, bValue ? 0 : dwBit, false);
        } else {
            // The sense is reversed here: a true "bdisable" calls EnableWindow with false.
            m_pOwner->EnableWindow(!bValue, true);
        }
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIWindowAttr::bool_bplaceholder)) {
        AttrParseBool(value, &m_bPlaceHolder);
        DUIWindow* pParent = m_pOwner ? m_pOwner->GetParent() : nullptr;
        // The flag affects the room taken only while the control is hidden, as GetOccupiedRect
        // shows, so a visible control needs no new layout.
        if (!bLoading && pParent && !m_pOwner->IsVisible(true))
            pParent->LayoutChildren();
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIWindowAttr::bool_bcache)) {
        AttrParseBool(value, &m_bCache);
        // During loading just the flag is kept. Switching the cache on later asks the owner for a
        // canvas at once, and the owner does nothing if it already has one.
        if (!bLoading && m_bCache && m_pOwner)
            m_pOwner->OnCacheSwitchedOn();
        return DM_ECODE_OK;
    }
    if (IsAttrName(name, DUIWindowAttr::bool_bolnydrawclient))
        pField = &m_bOnlyDrawClient;
    else if (IsAttrName(name, DUIWindowAttr::bool_bfocusable))
        pField = &m_bFocusable;
    else if (IsAttrName(name, DUIWindowAttr::bool_bmsgnohandle))
        pField = &m_bMsgNoHandle;
    else if (IsAttrName(name, DUIWindowAttr::bool_bdrag))
        pField = &m_bDrag;
    else if (IsAttrName(name, DUIWindowAttr::bool_bshowdrawfocus)) {
        pField = &m_bShowDrawFocus;
        code = DM_ECODE_ATTR_REPAINT;
    }
    if (!pField)
        return DM_ECODE_FAIL;
    AttrParseBool(value, pField);
    return code;
}

int DUIWindow_XmlInfo::SetIntAttribute(const wchar_t* name, const wchar_t* value)
{
    struct Entry {
        const wchar_t* attr;
        int* field;
        int code;
    };
    // The entries point at this object's own fields, so the table is built on each call and cannot
    // be shared between objects. The code in an entry tells the owner what must follow: the size
    // fields need a layout pass, while the id and the tip values need nothing.
    const Entry table[] = {
        {DUIWindowAttr::INT_id, &m_iId, DM_ECODE_OK},
        {DUIWindowAttr::INT_tipdelay, &m_iTipDelay, DM_ECODE_OK},
        {DUIWindowAttr::INT_tipspan, &m_iTipSpan, DM_ECODE_OK},
        {DUIWindowAttr::INT_maxwidth, &m_nMaxWidth, DM_ECODE_ATTR_RELAYOUT},
        {DUIWindowAttr::INT_minwidth, &m_nMinWidth, DM_ECODE_ATTR_RELAYOUT},
        {DUIWindowAttr::INT_maxheight, &m_nMaxHeight, DM_ECODE_ATTR_RELAYOUT},
        {DUIWindowAttr::INT_minheight, &m_nMinHeight, DM_ECODE_ATTR_RELAYOUT},
        {DUIWindowAttr::INT_width, &m_nWidth, DM_ECODE_ATTR_RELAYOUT},
        {DUIWindowAttr::INT_height, &m_nHeight, DM_ECODE_ATTR_RELAYOUT},
    };
    for (const Entry& e : table) {
        if (IsAttrName(name, e.attr)) {
            AttrParseInt(value, e.field);
            return e.code;
        }
    }
    return DM_ECODE_FAIL;
}

// The owner carries out the repaint or relayout codes, or skips that work while loading, and turns
// them into DM_ECODE_OK. Without an owner the raw code is returned.
int DUIWindow_XmlInfo::AfterSetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading, int code)
{
    return m_pOwner ? m_pOwner->AfterSetAttribute(name, value, bLoading, code) : code;
}

int DUIWindow_XmlInfo::OnAttributeStyle(const wchar_t* lpszValue)
{
    DMApp* app = DMApp::getSingletonPtr();
    DMXmlNode style = app && lpszValue ? app->GetStyle(lpszValue) : DMXmlNode();
    if (!style.IsValid())
        return DM_ECODE_FAIL;
    // A style may name a style; one already being applied is not applied again.
    DMString key(lpszValue);
    // Lower case makes names that differ only in case count as the same style in the chain.
    key.MakeLower();
    // An empty chain means this is the outermost style, so the budget is refilled here. Nested
    // styles draw on what is left of it.
    if (m_StyleChain.GetCount() == 0)
        m_nStyleBudget = kMaxStyleApplications;
    // If style "a" names "b" and "b" names "a", the chain holds a and b when "a" comes up again,
    // so that third application is refused. Likewise a seventeenth style is refused while 16 are
    // on the chain. A refused style costs nothing from the budget.
    if (m_StyleChain.GetCount() >= kMaxStyleDepth || m_StyleChain.Find(key) >= 0 || m_nStyleBudget <= 0)
        return DM_ECODE_FAIL;
    --m_nStyleBudget;
    if (!m_StyleChain.Add(key))
        return DM_ECODE_FAIL;
    // Keep ourselves alive: an attribute may make the owner drop its record.
    AddRef();
    for (DMXmlAttribute attr = style.FirstAttribute(); attr.IsValid(); attr = attr.NextAttribute()) {
        // The style object has first claim; what it does not know goes to the owner, whose
        // SetAttribute may lead back into this method for a nested style. Passing true for loading
        // keeps the owner from repainting or laying out after each attribute.
        int code = m_pStyle ? m_pStyle->SetAttribute(attr.GetName(), attr.GetValue(), true) : DM_ECODE_FAIL;
        if (code == DM_ECODE_FAIL && m_pOwner)
            m_pOwner->SetAttribute(attr.GetName(), attr.GetValue(), true);
    }
    // Nested calls have already taken their own names off, so the last entry is this style's. It
    // must go before Release, which may free this object.
    m_StyleChain.RemoveAt(m_StyleChain.GetCount() - 1);
    Release();
    return DM_ECODE_OK;
}

} // namespace DM
