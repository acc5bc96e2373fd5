#include "DMAttr.h"

namespace DM {

namespace {

// The control's "style" attribute (DUIWindowAttr::STRING_style), which every class takes first.
constexpr const wchar_t* kStyleAttr = MakeAttrName(L"DUIWindowAttr", L"STRING_style");

} // namespace

int DMDataBase::InitFromXml(DMXmlNode XmlNode)
{
    if (!XmlNode.IsValid())
        return DM_ECODE_NOXMLNODE;

    // The named style goes first so that the element's own attributes override it. Moving it
    // to the front changes the parsed document, which is never saved.
    DMString strStyle = XmlNode.GetAttribute(kStyleAttr);
    if (!strStyle.IsEmpty() && !IsAttrName(XmlNode.FirstAttribute().GetName(), kStyleAttr)) {
        XmlNode.RemoveAttribute(kStyleAttr);
        XmlNode.SetAttribute(kStyleAttr, strStyle, false);
    }

    for (DMXmlAttribute attr = XmlNode.FirstAttribute(); attr.IsValid(); attr = attr.NextAttribute())
        SetAttribute(attr.GetName(), attr.GetValue(), true);

    AfterInitFromXml(XmlNode);
    return DM_ECODE_OK;
}

} // namespace DM
