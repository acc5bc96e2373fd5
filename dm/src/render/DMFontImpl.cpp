/*
 * Creates a GDI font from a copied description with ClearType quality forced, and deletes it on
 * destruction; null creates none.
 */
#include "DMFontImpl.h"

#include <string.h>

namespace DM {

DMFontImpl::DMFontImpl(const LOGFONTW* plf) : m_hFont(nullptr)
{
    memset(&m_lf, 0, sizeof(m_lf));
    if (!plf)
        return;
    m_lf = *plf;
    m_lf.lfQuality = CLEARTYPE_QUALITY;
    m_hFont = ::CreateFontIndirectW(&m_lf);
}

DMFontImpl::~DMFontImpl()
{
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

} // namespace DM
