// The attribute record of a control: the values of its own XML attributes, and its style
// object, which takes every attribute the record does not know.
#pragma once

#include "DMAttr.h"
#include "DMSmartPtrT.h"
#include "DMStringT.h"
#include "DMToolTipInfo.h"
#include "IDMStyle.h"

namespace DM {

class DUIWindow;

DMATTR_GROUP(DUIWindowAttr,
             STRING_name, INT_id, bool_bvisible, bool_bdisable, bool_bplaceholder, bool_bcache,
             bool_bolnydrawclient, bool_bfocusable, bool_bshowdrawfocus, bool_bmsgnohandle, bool_bdrag,
             STRING_style, STRING_text, STRING_tiptext, STRING_tipxmlid, INT_tipdelay, INT_tipspan,
             RECT_tipflags, INT_maxwidth, INT_minwidth, INT_maxheight, INT_minheight, INT_width,
             INT_height, RECT_rcpadd, XMLNODE_sub, XMLATTR_src)

class DUIWindow_XmlInfo : public DMDataBase
{
public:
    // The style object is the default object of registry type 2; none when it cannot be made.
    explicit DUIWindow_XmlInfo(DUIWindow* pOwner);
    ~DUIWindow_XmlInfo() override;

    // The attribute table; unknown names go to the style object, then to the default
    // handler. Every answer passes through AfterSetAttribute.
    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;
    // The owner's AfterSetAttribute; without an owner the code itself.
    int AfterSetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading, int code) override;

    // Applies the named style's attributes, each with bLoading true: the style object takes
    // each first, the owner control what the style object refuses. 1 when no such style
    // exists (or it is already being applied further up), else 0.
    int OnAttributeStyle(const wchar_t* lpszValue);

    IDMStyle* GetStyle() const { return m_pStyle; }

    DUIWindow* m_pOwner;   // borrowed; cleared when the owner goes first
    DMString m_strName;
    int m_iId = 0;
    bool m_bVisible = true;
    bool m_bDisable = false;
    bool m_bPlaceHolder = true;
    bool m_bCache = false;
    bool m_bOnlyDrawClient = false;
    bool m_bFocusable = false;
    bool m_bShowDrawFocus = false;
    bool m_bMsgNoHandle = false;
    bool m_bDrag = false;
    DMString m_strText;
    DMString m_strTipText;
    DMString m_strTipXmlId;
    int m_iTipDelay = DUITIP_DEFAULT_DELAY_MS;
    int m_iTipSpan = DUITIP_DEFAULT_SPAN_MS;
    RECT m_rcTipFlags = DUITIP_DEFAULT_FLAGS;
    DMSmartPtrT<IDMStyle> m_pStyle;
    int m_nMaxWidth = -1;
    int m_nMaxHeight = -1;
    int m_nMinWidth = -1;
    int m_nMinHeight = -1;
    int m_nHeight = -1;
    int m_nWidth = -1;
    RECT m_rcPadd = {0, 0, 0, 0};

private:
    int SetBoolAttribute(const wchar_t* name, const wchar_t* value, bool bLoading);
    int SetIntAttribute(const wchar_t* name, const wchar_t* value);

    // The styles being applied right now, innermost last, so a style that names itself
    // (directly or through others) is applied once.
    DMStringArray m_StyleChain;
    // What is left of the applications that one outermost style may bring about.
    int m_nStyleBudget = 0;
};

} // namespace DM
