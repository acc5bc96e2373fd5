// The attribute parser: the value syntaxes of integers, booleans, colours, sizes, points and
// rectangles. Stateless; the default object of registry type 3.
#pragma once

#include "DMAttr.h"

namespace DM {

class DMAttributeImpl : public IDMAttribute
{
    DMDECLARE_CLASS_NAME(DMAttributeImpl, IDMAttribute, L"DMAttributeImpl", L"IDMAttribute", REGTYPE_ATTRIBUTE)

public:
    // Decimal with an optional sign, or hexadecimal after "0x".
    int ParseInt(const wchar_t* text, int* out) override;
    // "yes" or "true" in any case, else an integer (through ParseInt) that is true when not 0.
    int ParseBool(const wchar_t* text, bool* out) override;
    // "white"; "#RRGGBBAA"; any other text of up to 5 characters is opaque black;
    // "rgb(rr,gg,bb)", "rgba(rr,gg,bb,aa)" and "pbgra(bb,gg,rr,aa)" with hexadecimal
    // components; any other longer text is opaque black.
    int ParseColor(const wchar_t* text, DMColorValue* out) override;
    // "width,height" / "x,y" / "left,top,right,bottom" in decimal.
    int ParseSize(const wchar_t* text, SIZE* out) override;
    int ParsePoint(const wchar_t* text, POINT* out) override;
    int ParseRect(const wchar_t* text, RECT* out) override;
};

} // namespace DM
