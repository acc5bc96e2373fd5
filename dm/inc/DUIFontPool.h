// Fonts found by their description text ("face:...,size:...,weight:..."): each distinct font is
// made once by the render factory and kept for the life of the pool. Descriptions are
// normalised first (every U+0020 removed, A-Z lower-cased), so order, spacing and case of the
// keys do not matter.
#pragma once

#include "DMMapT.h"
#include "IDMRender.h"

namespace DM {

class DUIFontPool : public DMMapT<DMString, IDMFont*>
{
public:
    DUIFontPool();
    ~DUIFontPool() override;
    void ReleaseValue(IDMFont*& value) override;

    // Borrowed. The empty description gives the default font; null only when the render
    // factory yields no font (nothing is cached then).
    IDMFont* GetFont(const wchar_t* lpszFont);
    // false (nothing changed) for a description that is empty once normalised. Fonts already
    // cached are not touched.
    bool SetDefaultFont(const wchar_t* lpszFont);
    // The default font description, overridden by the description's keys; false for an empty
    // description (lf untouched).
    bool ParseFontDescription(const wchar_t* lpszFont, LOGFONTW& lf);
    DMString MakeFontKey(const LOGFONTW& lf);

    const LOGFONTW& GetDefaultLogFont() const { return m_lfDefault; }

    // Spaces removed, A-Z lower-cased.
    static DMString NormalizeDescription(const wchar_t* lpszFont);

private:
    IDMFont* CreateFontFrom(const LOGFONTW& lf);

    LOGFONTW m_lfDefault;
};

} // namespace DM
