// The drawing surface of the toolkit: a 32-bit premultiplied bitmap selected into a memory DC,
// with the pen, brush, font and text colour that drawing uses, a viewport origin and a clip
// stack. Made by IDMRender::CreateCanvas.
//
// Every drawing operation takes logical coordinates; the viewport origin maps them to pixels.
// Images are composited with AlphaBlend; shapes and text are drawn so that the alpha channel
// stays correct (GDI alone writes 0 into the alpha byte of every pixel it touches).
// Results are 0 for success and 1 for failure unless said otherwise.
#pragma once

#include "IDMRender.h"

namespace DM {

// Low 16 bits of the image drawing mode (DEM_MODEMASK). A nine-grid draws its corners with
// the mode's high bits alone, so they always stretch.
enum DMDRAWMODE : UINT {
    DEM_STRETCH = 0,
    DEM_TILE = 1,
    DEM_MODEMASK = 0xFFFF,
};

class IDMCanvas : public IDMMetaFile
{
public:
    // Pens, brushes, bitmaps and fonts (DMF_PEN..DMF_FONT). ppOldObj, when given, receives the
    // object of that kind selected before, with a reference for the caller.
    virtual int SelectObject(IDMMetaFile* pObj, IDMMetaFile** ppOldObj = nullptr) = 0;
    // The selected object of that kind with a reference added (null when none).
    virtual int GetCurrentObject(IDMMetaFile** ppObj, int iType) = 0;
    virtual int SetSize(int nWid, int nHei) = 0;
    // New zero pixels; nothing is kept. 1 unless width and height are at least 1 and the
    // pixels fit in a signed 32-bit byte count (the canvas is then unchanged), or when the
    // bitmap cannot be made (the canvas is then left without pixels).
    virtual int Resize(int nWid, int nHei) = 0;
    virtual int GetSize(SIZE* pSize) = 0;
    // The memory DC. Drawing directly on it writes alpha 0 wherever GDI touches.
    virtual HDC GetDC() = 0;
    // Answers DM_ECODE_NOTIMPL: the DC stays with the canvas.
    virtual int ReleaseDC(HDC hdc) = 0;
    virtual int SaveCanvas(int* pnState = nullptr) = 0;
    virtual int RestoreCanvas(int nState = -1) = 0;

    // Pixel coordinates, not moved by the viewport origin.
    virtual int AdjustHsl(int H, int S, int L, const RECT* lpRect = nullptr) = 0;
    virtual int RestoreBackup() = 0;
    virtual void* GetPixelBits(int* pSize = nullptr) = 0;

    // The alpha bytes travel with SRCCOPY.
    virtual int BitBlt(IDMCanvas* pCanvasSrc, int xSrc, int ySrc, const RECT* lpRectDest,
                       DWORD dwRop = SRCCOPY) = 0;
    // Stretches when the rectangles differ in size.
    virtual int AlphaBlend(IDMCanvas* pCanvasSrc, const RECT* lpRectSrc, const RECT* lpRectDest,
                           BYTE alpha = 0xFF) = 0;
    // Null source or destination: the whole bitmap. Mode DEM_STRETCH or DEM_TILE.
    virtual int DrawBitmap(IDMBitmap* pBitmap, const RECT* lpRectSrc, const RECT* lpRectDest,
                           BYTE alpha = 0xFF, UINT uMode = DEM_STRETCH) = 0;
    // Margins are the left, top, right and bottom widths; corners are copied one to one, the
    // edges and the centre drawn with uMode.
    virtual int DrawBitmapNine(IDMBitmap* pBitmap, const RECT* lpRectSrc, const RECT* lpRectMargin,
                               const RECT* lpRectDest, BYTE alpha = 0xFF,
                               UINT uMode = DEM_STRETCH) = 0;

    // Shapes: the pen's, the brush's or the given colour's alpha applies.
    virtual int DrawRectangle(const RECT* lpRect) = 0;
    virtual int FillRectangle(const RECT* lpRect) = 0;
    virtual int FillSolidRect(const RECT* lpRect, DMColorValue clr) = 0;
    // Overwrites the pixels with the raw value, alpha included (not premultiplied).
    virtual int ClearRect(const RECT* lpRect, DMColorValue clr) = 0;
    virtual int DrawRoundRect(const RECT* lpRect, const POINT* pt) = 0;
    virtual int FillRoundRect(const RECT* lpRect, const POINT* pt) = 0;
    virtual int DrawEllipse(const RECT* lpRect) = 0;
    virtual int FillEllipse(const RECT* lpRect) = 0;
    virtual int Polyline(const POINT* pt, int cPoints) = 0;
    // Vertex colours are written as given; alpha below 255 blends the gradient on.
    virtual int GradientFill(DMColorValue clrBegin, DMColorValue clrEnd, const RECT* lpRect,
                             bool bVert, BYTE alpha = 0xFF) = 0;

    // Text: the colour's alpha, scaled by the alpha argument, applies. A negative length means
    // the whole NUL-terminated text.
    virtual DMColorValue SetTextColor(DMColorValue clr) = 0;
    virtual DMColorValue GetTextColor() = 0;
    virtual int MeasureText(const wchar_t* lpString, int nCount, SIZE* pSize) = 0;
    virtual int DrawText(const wchar_t* lpString, int nCount, RECT* lpRect, UINT uFormat,
                         BYTE alpha = 0xFF) = 0;
    virtual int TextOut(const wchar_t* lpString, int nCount, int x, int y, BYTE alpha = 0xFF) = 0;

    virtual int OffsetViewportOrg(int dx, int dy, POINT* lpPoint = nullptr) = 0;
    virtual int SetViewportOrg(int x, int y, POINT* lpPoint = nullptr) = 0;
    virtual int GetViewportOrg(POINT* lpPoint) = 0;

    // Every push is matched by one PopClip, which also restores anything else changed since.
    virtual int PushClipRect(const RECT* lpRect, int fnCombineMode = RGN_AND) = 0;
    virtual int PushClipRegion(IDMRegion* pRegion, int fnCombineMode = RGN_AND) = 0;
    virtual int PopClip() = 0;
    virtual int GetClipBox(RECT* lpRect) = 0;
    // A new region for the caller, in logical coordinates; empty when no clip is set.
    virtual int GetClipRegion(IDMRegion** ppRegion) = 0;
    virtual int ExcludeClipRect(const RECT* lpRect) = 0;
    virtual int IntersectClipRect(const RECT* lpRect) = 0;

    virtual int SaveToFile(const wchar_t* pszFileName) = 0;
    // Logical rectangles.
    virtual int SetAlpha(BYTE alpha, const RECT* lpRect) = 0;
    virtual int SaveAlpha(const RECT* lpRect) = 0;
    virtual int RestoreAlpha() = 0;

    // Degrees, clockwise on screen from the positive x axis.
    virtual int DrawArc(const RECT* lpRect, float startAngle, float sweepAngle) = 0;
    virtual int FillPie(const RECT* lpRect, float startAngle, float sweepAngle) = 0;
};

} // namespace DM
