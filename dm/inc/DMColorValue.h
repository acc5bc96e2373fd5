// A colour as one 32-bit word 0xAARRGGBB, stored as given (not premultiplied). In memory its
// bytes are blue, green, red, alpha.
#pragma once

#include "DMDef.h"

namespace DM {

class DMColorValue
{
public:
    DMColorValue() : b(0), g(0), r(0), a(0xFF) {}   // opaque black
    DMColorValue(DWORD argb)
        : b((BYTE)argb), g((BYTE)(argb >> 8)), r((BYTE)(argb >> 16)), a((BYTE)(argb >> 24))
    {
    }

    void SetRGBA(BYTE red, BYTE green, BYTE blue, BYTE alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }

    DWORD ToDWORD() const { return ((DWORD)a << 24) | ((DWORD)r << 16) | ((DWORD)g << 8) | (DWORD)b; }
    COLORREF ToCOLORREF() const { return RGB(r, g, b); }

    // Scales all four channels, alpha included, by alpha / 255 (truncated); 255 changes nothing.
    void ApplyAlpha(BYTE alpha)
    {
        if (alpha == 0xFF)
            return;
        b = (BYTE)(b * alpha / 255);
        g = (BYTE)(g * alpha / 255);
        r = (BYTE)(r * alpha / 255);
        a = (BYTE)(a * alpha / 255);
    }

    BYTE b;
    BYTE g;
    BYTE r;
    BYTE a;
};

static_assert(sizeof(DMColorValue) == 4, "one 32-bit word");

} // namespace DM
