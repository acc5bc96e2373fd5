// The style interface: a control's look for its five states (0 normal, 1 hover, 2 push,
// 3 disable, 4 noactive): background, non-client and text colours, text fonts, a background
// and a non-client skin, the non-client margin, an alpha, the text format and a cursor.
// Every control owns one style object, the default object of registry type 2.
#pragma once

#include "DMBase.h"
#include "DMColorValue.h"
#include "IDMRender.h"
#include "IDMSkin.h"

namespace DM {

enum DMSTYLESTATE : UINT {
    DMSTATE_NORMAL = 0,
    DMSTATE_HOVER = 1,
    DMSTATE_PUSH = 2,
    DMSTATE_DISABLE = 3,
    DMSTATE_NOACTIVE = 4,
    DMSTATE_COUNT = 5,
};

// The colour that counts as not given: white with alpha 0.
const DWORD DMCLR_UNSET = 0x00FFFFFF;

// A state above 4 (negative ones included, the state is unsigned) means state 0, and so does
// a state whose value is not set. State 0 has no further fall-back.
class IDMStyle : public DMBase
{
public:
    // Copies the id with its NUL: 0; 1 for a null buffer, a size of 0 or less or an empty id;
    // 6 when the buffer cannot take the id and its NUL.
    virtual int GetId(wchar_t* lpszId, int iSize) = 0;
    // Fills the values of pStyle that are unset (at their defaults) from this style: 0; 1 for
    // a null target.
    virtual int MergeInto(IDMStyle* pStyle) = 0;
    // The DrawText flags: a non-zero text mode as it is, else the alignment's flags.
    virtual int GetTextAlign(UINT* pulAlign) = 0;
    virtual int GetTextColor(UINT uState, DMColorValue* pClr) = 0;
    // The state's font with a reference for the caller: 0; 1 for a null out pointer or when
    // state 0 has no font either.
    virtual int GetTextFont(UINT uState, IDMFont** ppFont) = 0;
    // 1 + the states 1-4 that set a text colour, or 1 + those that set a font: the larger.
    virtual int GetTextStates(int* pStates) = 0;
    // The cursor: 0; 1 when there is none (null is written then).
    virtual int GetCursor(HCURSOR* phCursor) = 0;
    // The skin, looked up at every request, with a reference for the caller: 0; 1 for a null
    // out pointer, no skin reference or a skin that is not found.
    virtual int GetBgSkin(IDMSkin** ppSkin) = 0;
    virtual int GetBgColor(UINT uState, DMColorValue* pClr) = 0;
    // 1 + the states 1-4 that set a background colour, or 1 + those that set a non-client
    // colour: the larger.
    virtual int GetBgStates(int* pStates) = 0;
    // 1 for a null pointer.
    virtual int GetNcMargin(RECT* pRect) = 0;
    virtual int GetNcColor(UINT uState, DMColorValue* pClr) = 0;
    virtual int GetNcSkin(IDMSkin** ppSkin) = 0;
    virtual int GetAlpha(BYTE* pAlpha) = 0;
};

} // namespace DM
