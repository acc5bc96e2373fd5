// The skin interface: a named image holding the looks of a control's states side by side (a
// state strip); drawing a skin draws one state into a rectangle of a canvas.
// Skins are registry objects of type 1, created by the skin pool from `skin` nodes.
#pragma once

#include "DMBase.h"
#include "IDMCanvas.h"

namespace DM {

class IDMSkin : public DMBase
{
public:
    // Copies the id with its NUL: 0; 1 for a null buffer, a size of 0 or less or an empty id;
    // 6 when the buffer cannot take the id and its NUL.
    virtual int GetId(wchar_t* lpszId, int iSize) = 0;
    // Draws state iState into lpRectDraw: 0 or the canvas's answer; 1 when it cannot draw (no
    // canvas, rectangle or image, a state outside 0..states-1).
    virtual int Draw(IDMCanvas* pCanvas, const RECT* lpRectDraw, int iState, BYTE alpha = 0xFF) = 0;
    // The size of one state image (every state has the same size); 1 when no image is loaded.
    virtual int GetStateSize(SIZE* pSize, int iState = 0) = 0;
    // The state count (at least 1): 0; 1 for a null out pointer.
    virtual int GetStates(int* pStates) = 0;
    // The bitmap with one reference added for the caller: 0; 1 without an image.
    virtual int GetBitmap(IDMBitmap** ppBitmap) = 0;
    // Decodes image bytes into a new bitmap that replaces the old one: 0, or 1 (old one kept).
    virtual int SetBitmap(const BYTE* pBuf, int bufLen, const wchar_t* pszType) = 0;
    // Reloads the image when pszSrc equals the skin's source ignoring case: the load's answer;
    // 1 for any other source.
    virtual int RefreshBySource(const wchar_t* pszSrc, LPARAM lp = 0) = 0;
    // 1 when no image is loaded, else 0.
    virtual int IsEmpty() = 0;
};

} // namespace DM
