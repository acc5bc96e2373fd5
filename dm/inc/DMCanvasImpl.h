// The canvas: a bitmap selected into a memory DC compatible with the screen, with the objects
// drawing uses, the viewport origin and the clip stack (saved DC states).
//
// Shapes and text are drawn into a temporary surface whose alpha bytes were preset to 1: GDI
// sets 0 on the pixels it touches, so a decrement afterwards leaves the touched pixels opaque
// and the others transparent, and AlphaBlend composites the result with the constant alpha of
// the drawing. UI thread only; drawing operations on one canvas do not nest.
#pragma once

#include "DMDC.h"
#include "DMDIBHelper.h"
#include "IDMCanvas.h"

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

    // Only between AlphaBegin and AlphaEnd.
    DMDIBHelper m_dibTemp;
    RECT m_rcTemp;
    bool m_bCopyBkgnd;
    int m_nTempState;       // the SaveDC level AlphaBegin took

private:
    // Starts drawing rc (logical) into the temporary surface through dcTemp. With
    // bUseObjects the canvas's pen, brush, font and text colour are selected, else the stock
    // null pen, null brush and GUI font and black. false (nothing drawn, the DC's saved state
    // put back) when the surface cannot be made.
    bool AlphaBegin(DMMemoryDC& dcTemp, const RECT& rc, bool bUseObjects, bool bCopyBkgnd);
    // Turns the touched pixels opaque and the others transparent, composites with alpha and
    // drops the surface.
    void AlphaEnd(DMMemoryDC& dcTemp, BYTE alpha);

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
};

} // namespace DM
