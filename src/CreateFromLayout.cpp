/*
 * Creates a host window from a layout, destroying it again if the layout yields no children.
 */
#include "CreateFromLayout.h"

HWND CreateFromLayout(DM::DMHWnd* host, const wchar_t* layout, bool bShadow)
{
    if (!host || !host->Create(layout, 0, 0, 0, 0, nullptr, bShadow))
        return nullptr;
    if (host->GetChildrenCount() == 0) {
        host->DestroyWindow();
        return nullptr;
    }
    return host->m_hWnd;
}
