#pragma once

#include "DUIWindow.h"
#include "IDUIWeb.h"

// The name the launcher's layouts give their browser element.
const wchar_t kBrowserName[] = L"wnd_browser";

// The control of root's tree named name (the panels not searched) as a web element: null when
// there is none, or when it is no web element (a layout whose "ie" class is not registered
// builds no such control).
inline DM::IDUIWeb* FindWebElement(DM::DUIWindow* root, const wchar_t* name = kBrowserName)
{
    DM::DUIWindow* control = root ? root->FindChildByName(name, false) : nullptr;
    return dynamic_cast<DM::IDUIWeb*>(control);
}
