// The canvas: a bitmap selected into a memory DC compatible with the screen, with the objects
// drawing uses, the viewport origin and the clip stack (saved DC states).
//
// Shapes and text are drawn into a temporary surface whose alpha bytes were preset to 1: GDI
// sets 0 on the pixels it touches, so a decrement afterwards leaves the touched pixels opaque
// and the others transparent, and AlphaBlend composites the result with the constant alpha of
// the drawing. The surface covers only what the clip lets through of the drawing's area (one
// surface per clip rectangle), and it and its DC are kept for the next drawing. An opaque solid
// fill and ClearRect write the pixels themselves. UI thread only; drawing operations on one
// canvas do not nest.
#pragma once

#include "DMDC.h"
#include "DMDIBHelper.h"
#include "IDMCanvas.h"

#include <memory>

namespace DM {

class DMCanvasImpl : public IDMCanvas
{
public:
    // Made by IDMRender::CreateCanvas: the canvas asks pRender (not owned; it must outlive the
    // canvas) for its default pen, brush, font and bitmap. A size the bitmap refuses, 0 x 0
    // included, gives a canvas without pixels whose DC still measures text.
    DMCanvasImpl(IDMRender* pRender, int nWid, int nHei);
    ~DMCanvasImpl() override;

    int GetObjectType() override { return DMF_CANVAS; }

    int SelectObject(IDMMetaFile* pObj, IDMMetaFile** ppOldObj = nullptr) override;
    int GetCurrentObject(IDMMetaFile** ppObj, int iType) override;
    int SetSize(int nWid, int nHei) override;
    int Resize(int nWid, int nHei) override;
    int GetSize(SIZE* pSize) override;
    HDC GetDC() override;
    int ReleaseDC(HDC hdc) override;
    int SaveCanvas(int* pnState = nullptr) override;
    int RestoreCanvas(int nState = -1) override;

    int AdjustHsl(int H, int S, int L, const RECT* lpRect = nullptr) override;
    int RestoreBackup() override;
    void* GetPixelBits(int* pSize = nullptr) override;

    int BitBlt(IDMCanvas* pCanvasSrc, int xSrc, int ySrc, const RECT* lpRectDest,
               DWORD dwRop = SRCCOPY) override;
    int AlphaBlend(IDMCanvas* pCanvasSrc, const RECT* lpRectSrc, const RECT* lpRectDest,
                   BYTE alpha = 0xFF) override;
    int DrawBitmap(IDMBitmap* pBitmap, const RECT* lpRectSrc, const RECT* lpRectDest,
                   BYTE alpha = 0xFF, UINT uMode = DEM_STRETCH) override;
    int DrawBitmapNine(IDMBitmap* pBitmap, const RECT* lpRectSrc, const RECT* lpRectMargin,
                       const RECT* lpRectDest, BYTE alpha = 0xFF, UINT uMode = DEM_STRETCH) override;

    int DrawRectangle(const RECT* lpRect) override;
    int FillRectangle(const RECT* lpRect) override;
    int FillSolidRect(const RECT* lpRect, DMColorValue clr) override;
    int ClearRect(const RECT* lpRect, DMColorValue clr) override;
    int DrawRoundRect(const RECT* lpRect, const POINT* pt) override;
    int FillRoundRect(const RECT* lpRect, const POINT* pt) override;
    int DrawEllipse(const RECT* lpRect) override;
    int FillEllipse(const RECT* lpRect) override;
    int Polyline(const POINT* pt, int cPoints) override;
    int GradientFill(DMColorValue clrBegin, DMColorValue clrEnd, const RECT* lpRect, bool bVert,
                     BYTE alpha = 0xFF) override;

    DMColorValue SetTextColor(DMColorValue clr) override;
    DMColorValue GetTextColor() override;
    int MeasureText(const wchar_t* lpString, int nCount, SIZE* pSize) override;
    int DrawText(const wchar_t* lpString, int nCount, RECT* lpRect, UINT uFormat,
                 BYTE alpha = 0xFF) override;
    int TextOut(const wchar_t* lpString, int nCount, int x, int y, BYTE alpha = 0xFF) override;

    int OffsetViewportOrg(int dx, int dy, POINT* lpPoint = nullptr) override;
    int SetViewportOrg(int x, int y, POINT* lpPoint = nullptr) override;
    int GetViewportOrg(POINT* lpPoint) override;

    int PushClipRect(const RECT* lpRect, int fnCombineMode = RGN_AND) override;
    int PushClipRegion(IDMRegion* pRegion, int fnCombineMode = RGN_AND) override;
    int PopClip() override;
    int GetClipBox(RECT* lpRect) override;
    int GetClipRegion(IDMRegion** ppRegion) override;
    int ExcludeClipRect(const RECT* lpRect) override;
    int IntersectClipRect(const RECT* lpRect) override;

    int SaveToFile(const wchar_t* pszFileName) override;
    int SetAlpha(BYTE alpha, const RECT* lpRect) override;
    int SaveAlpha(const RECT* lpRect) override;
    int RestoreAlpha() override;

    int DrawArc(const RECT* lpRect, float startAngle, float sweepAngle) override;
    int FillPie(const RECT* lpRect, float startAngle, float sweepAngle) override;

    // The text-area limit of DrawText, in pixels.
    static const int kMaxTextArea = 4000000;

public:
    DMMemoryDC m_dcMem;
    DMColorValue m_clrText;
    IDMBitmap* m_pCurBitmap;
    IDMPen* m_pCurPen;
    IDMBrush* m_pCurBrush;
    IDMFont* m_pCurFont;
    POINT m_ptOrg;
    IDMRender* m_pRender;   // not owned

    // The temporary surface, kept between drawings and grown as needed; m_rcTemp is the part
    // of the canvas (logical) it stands for while one drawing runs, in its top-left corner.
    DMDIBHelper m_dibTemp;
    RECT m_rcTemp;
    bool m_bCopyBkgnd;
    int m_nTempState;       // the SaveDC level AlphaBegin took

    // Most clip rectangles one drawing gets a surface each for; a clip of more uses its box.
    static const int kMaxSurfacePieces = 16;

private:
    // Starts drawing rc (logical), a part of the drawing's whole area rcArea, into the
    // temporary surface; answers the surface's DC, null (nothing drawn, the canvas DC's saved
    // state put back) when the surface cannot be made. With bUseObjects the canvas's pen,
    // brush, font and text colour are selected, else the stock null pen, null brush and GUI
    // font and black.
    HDC AlphaBegin(const RECT& rcArea, const RECT& rc, bool bUseObjects, bool bCopyBkgnd);
    // Turns the touched pixels opaque and the others transparent, composites with alpha and
    // leaves the surface's DC without the drawing's objects.
    void AlphaEnd(BYTE alpha);
    // The technique over rcArea (logical): one surface per piece of it that the clip lets
    // through, draw(HDC) on each. 1 when a surface of rcArea's size could not be made at all
    // or one of the pieces could not be had, else 0 (also when the clip hides everything).
    template <class Draw>
    int DrawThroughSurface(const RECT& rcArea, bool bUseObjects, bool bCopyBkgnd, BYTE alpha, Draw draw);

    // The rectangles of rcDev (device) that the clip and the bitmap let through, in a list the
    // canvas keeps; false when the clip cannot be read.
    bool DeviceClipRects(const RECT& rcDev, const RECT** ppRects, int* pnCount);
    // Writes value into every pixel of rc (logical) that the clip lets through; false when the
    // clip cannot be read.
    bool WritePixels(const RECT& rc, DWORD value);
    RECT ToDevice(const RECT& rc);
    RECT ToLogical(const RECT& rc);

    // Rect and clip box intersected; false when they do not meet.
    bool ClipToBox(const RECT& rc, RECT* pOut);
    BYTE PenAlpha();
    BYTE BrushAlpha();
    int PenWidth();
    HBRUSH CurBrush();

    // Outline and fill shapes share the rest of their steps.
    enum ShapeKind { SHAPE_RECT, SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_ARC, SHAPE_PIE };
    int DrawShape(ShapeKind kind, bool bFill, const RECT* lpRect, const POINT* ptCorner,
                  float startAngle, float sweepAngle);

    // Selects an object's handle into the memory DC.
    void SelectHandle(HGDIOBJ hObj, int iType);
    // The viewport origin back in step with the DC after a restore.
    void SyncViewportOrg();

    // Made on first use and kept: the temporary surface's DC, the DC images are drawn from,
    // the region the clip is read into, and the clip's rectangles.
    std::unique_ptr<DMMemoryDC> m_pSurfaceDC;
    std::unique_ptr<DMMemoryDC> m_pImageDC;
    HRGN m_hClipRgn;
    BYTE* m_pClipData;
    DWORD m_nClipData;
};

} // namespace DM
