// The text-format flags that the toolkit hands to the platform's DrawTextW.
#pragma once

#include <windows.h>

namespace DM {

// What a style's "textmode" may ask for: alignment, line breaking, tabs, clipping, prefixes,
// reading order and an ellipsis. Not taken: DT_CALCRECT (measuring is the caller's choice),
// DT_TABSTOP (it would read the next flags as a tab width), DT_INTERNAL, DT_PREFIXONLY and
// DT_MODIFYSTRING.
const UINT DMTEXTMODE_MASK = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE
                             | DT_EXPANDTABS | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX | DT_EDITCONTROL
                             | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_RTLREADING
                             | DT_NOFULLWIDTHCHARBREAK | DT_HIDEPREFIX;

// At most one ellipsis flag: the platform's text drawing aborts the process on some pairs of
// them in a narrow rectangle. The end ellipsis wins, then the path ellipsis.
inline UINT DMOneEllipsis(UINT uFormat)
{
    if (uFormat & DT_END_ELLIPSIS)
        return uFormat & ~(DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
    if (uFormat & DT_PATH_ELLIPSIS)
        return uFormat & ~DT_WORD_ELLIPSIS;
    return uFormat;
}

// A "textmode" value as the style keeps it.
inline UINT DMTextModeFlags(UINT uMode)
{
    return DMOneEllipsis(uMode & DMTEXTMODE_MASK);
}

// What the canvas passes on: never DT_MODIFYSTRING, which would have the platform write into
// the caller's text (past its end with an ellipsis), and at most one ellipsis.
inline UINT DMPlatformTextFlags(UINT uFormat)
{
    return DMOneEllipsis(uFormat & ~DT_MODIFYSTRING);
}

} // namespace DM
