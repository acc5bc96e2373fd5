#pragma once

#include "IDMRender.h"

namespace DM {

// Always ClearType, whatever the description asks for. A null description gives an object
// without a GDI font and with an all-zero description.
class DMFontImpl : public IDMFont
{
public:
    explicit DMFontImpl(const LOGFONTW* plf);
    ~DMFontImpl() override;

    int GetObjectType() override { return DMF_FONT; }
    const LOGFONTW* GetLogFont() override { return &m_lf; }
    const wchar_t* GetFaceName() override { return m_lf.lfFaceName; }
    bool IsUnderline() override { return m_lf.lfUnderline != 0; }
    bool IsItalic() override { return m_lf.lfItalic != 0; }
    bool IsStrikeOut() override { return m_lf.lfStrikeOut != 0; }

    HFONT GetFont() const { return m_hFont; }

private:
    HFONT m_hFont;
    LOGFONTW m_lf;
};

} // namespace DM
