#include "DUIEditHelper.h"

namespace DM {

DUIEditHelper::DUIEditHelper()
{
    // From the system directory only: a library of that name beside the executable must not load.
    m_hRichEdit = LoadLibraryExW(L"riched20.dll", NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (m_hRichEdit)
        m_pfnCreateTextServices = GetProcAddress(m_hRichEdit, "CreateTextServices");
}

DUIEditHelper::~DUIEditHelper()
{
    if (m_hRichEdit)
        FreeLibrary(m_hRichEdit);
    m_hRichEdit = nullptr;
    m_pfnCreateTextServices = nullptr;
}

} // namespace DM
