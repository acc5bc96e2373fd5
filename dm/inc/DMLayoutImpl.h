// The "pos" layout (class "DMLayoutImpl", registry type 5): a control's "pos" and "possize"
// and the rectangle they give inside the parent.
//
// "pos" holds two or four items separated by ','. An item starts with an optional prefix:
//   none  from the parent's near edge (left / top); "-" from the far edge (right / bottom)
//   |     from the parent's centre
//   %     a percentage of the parent's extent from the near edge
//   [     from the previous sibling's right / bottom     ]  from the next sibling's left / top
//   {     from the previous sibling's left / top         }  from the next sibling's right / bottom
//   @     a size (third and fourth item only)
// A two-item "pos" (or none) takes its size from "possize" or from the content.
#pragma once

#include "DMAttr.h"
#include "DMStringT.h"
#include "IDMLayout.h"

namespace DM {

DMATTR_GROUP(DMLayoutImplAttr, POS_pos, SIZE_possize)

enum DMPosItemKind : int {
    POSITEM_NEAR = 0,       // no prefix
    POSITEM_CENTER = 1,     // '|'
    POSITEM_PERCENT = 2,    // '%'
    POSITEM_PREV_FAR = 3,   // '['
    POSITEM_NEXT_NEAR = 4,  // ']'
    POSITEM_PREV_NEAR = 5,  // '{'
    POSITEM_NEXT_FAR = 6,   // '}'
    POSITEM_SIZE = 7,       // '@'
};

struct DMPosItem
{
    int kind;
    bool bFromFar;
    float fValue;
};

// How a two-item control, or one without "pos", gets its size.
enum DMPosSizeFlag : UINT {
    DMSIZE_WIDTH_FIXED = 0x01,     // the possize width
    DMSIZE_WIDTH_CONTENT = 0x02,   // DUIWindow::GetDesiredSize
    DMSIZE_WIDTH_PARENT = 0x04,    // the parent's width
    DMSIZE_HEIGHT_FIXED = 0x10,
    DMSIZE_HEIGHT_CONTENT = 0x20,
    DMSIZE_HEIGHT_PARENT = 0x40,
};

class DMLayoutImpl : public IDMLayout
{
    DMDECLARE_CLASS_NAME(DMLayoutImpl, IDMLayout, L"DMLayoutImpl", L"IDMLayout", REGTYPE_LAYOUT)
public:
    DMLayoutImpl();
    ~DMLayoutImpl() override {}

    // "pos": 0 when it parses and the possize applies, else 1 (the text is kept all the same).
    // "possize": 0. Anything else: 1.
    int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) override;

    int SetOwner(DUIWindow* pOwner) override;
    int CalcPosRect(const RECT* lpRcParent, RECT* lpRcOut) override;
    int UpdateChildLayout() override;

    const DMString& GetPosText() const { return m_strPos; }
    int GetItemCount() const { return m_nCount; }
    const DMPosItem& GetItem(int i) const { return m_Items[i & 3]; }
    UINT GetSizeFlags() const { return m_uSizeFlags; }

    // Item values and '%' products are kept within this bound, so no arithmetic on them
    // overflows and no coordinate reaches the markers.
    static const int kMaxValue = (1 << 24) - 1;

protected:
    bool ParsePos();
    bool ParseItem(const DMString& piece, DMPosItem& item);
    bool ApplyPosSize();
    // The coordinate of one item; POS_WAIT when it depends on a sibling not placed yet.
    LONG ResolveItem(const DMPosItem& item, bool bHorz, const RECT& rcParent);
    LONG SiblingEdge(int kind, bool bHorz);
    // The size of a two-item control or of one without "pos".
    SIZE CalcSize(const RECT& rcParent);

    DMString m_strPos;
    DUIWindow* m_pOwner;
    int m_nCount;
    DMPosItem m_Items[4];
    UINT m_uSizeFlags;
    int m_nPosWidth;
    int m_nPosHeight;
    int m_nRowGap;
};

} // namespace DM
