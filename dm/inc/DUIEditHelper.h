// Keeps the rich-edit text-services library loaded from the plug-in's install to its uninstall.
#pragma once

#include "DMDef.h"
#include "DMSingletonT.h"

namespace DM {

class DUIEditHelper : public DMSingletonT<DUIEditHelper>
{
public:
    DUIEditHelper();
    ~DUIEditHelper() override;

    HMODULE GetModule() const { return m_hRichEdit; }

private:
    HMODULE m_hRichEdit = nullptr;
    FARPROC m_pfnCreateTextServices = nullptr;
};

} // namespace DM
