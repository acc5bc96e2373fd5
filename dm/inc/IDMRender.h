// The render objects and the factory that makes them. Controls, skins, pools and host windows
// never create GDI objects for drawing themselves: they ask the factory and get a
// reference-counted object that owns its GDI handle and deletes it at its final release.
//
// Pixel format of every bitmap and canvas surface: 32 bits, rows top-down, stride 4 x width,
// bytes B, G, R, A, premultiplied by alpha.
#pragma once

#include "DMBase.h"
#include "DMColorValue.h"
#include "DMSmartPtrT.h"

namespace DM {

class IDMImgFrame;
class IDMCanvas;

// The colour adjustment of AdjustHsl and of a host's "h", "s" and "l": a hue shift in degrees
// and saturation and lightness in percent. DMHSL_HUE_NONE with DMHSL_PERCENT_NONE for both
// leaves every colour as it is.
const int DMHSL_HUE_MIN = -180;
const int DMHSL_HUE_MAX = 180;
const int DMHSL_HUE_NONE = 0;
const int DMHSL_PERCENT_MAX = 200;
const int DMHSL_PERCENT_NONE = 100;
inline bool DMIsHslNone(int hue, int saturation, int lightness)
{
    return hue == DMHSL_HUE_NONE && saturation == DMHSL_PERCENT_NONE && lightness == DMHSL_PERCENT_NONE;
}

// What IDMMetaFile::GetObjectType answers; the canvas selects objects by it.
enum DMOBJTYPE : int {
    DMF_PEN = 1,
    DMF_BRUSH = 2,
    DMF_BITMAP = 3,
    DMF_FONT = 4,
    DMF_REGION = 5,
    DMF_CANVAS = 6,
};

// The base of every render object.
class IDMMetaFile : public DMRefNum
{
public:
    virtual int GetObjectType() = 0;
};

class IDMPen : public IDMMetaFile
{
public:
    // The setters change what the getters answer; the GDI pen keeps what it was made with.
    virtual int SetWidth(int width) = 0;
    virtual int SetColor(DMColorValue clr) = 0;
    virtual int GetWidth() = 0;
    virtual DMColorValue GetColor() = 0;
    virtual int GetStyle() = 0;
    virtual HPEN GetPen() = 0;
};

// A brush is read through DMBrushImpl (GetBrush, IsBitmapBrush, GetColor).
class IDMBrush : public IDMMetaFile
{
};

// The handle is read through DMFontImpl::GetFont.
class IDMFont : public IDMMetaFile
{
public:
    // The description the font was made from, lfQuality forced to CLEARTYPE_QUALITY.
    virtual const LOGFONTW* GetLogFont() = 0;
    virtual const wchar_t* GetFaceName() = 0;
    virtual bool IsUnderline() = 0;
    virtual bool IsItalic() = 0;
    virtual bool IsStrikeOut() = 0;
};

// The handle is read through DMRegionImpl::GetRegion.
class IDMRegion : public IDMMetaFile
{
public:
    // RGN_DIFF: the region minus rect. Any other mode: rect combined with the region, rect
    // first (RGN_COPY leaves rect alone). false for a null rect.
    virtual bool CombineRect(const RECT* rect, int mode) = 0;
    virtual bool ContainsPoint(const POINT* pt) = 0;
    // Some part of rect lies in the region.
    virtual bool IntersectsRect(const RECT* rect) = 0;
    // GetRgnBox's answer: the complexity, 0 on error.
    virtual int GetBox(RECT* rect) = 0;
    virtual bool IsEmpty() = 0;
    virtual int Offset(const POINT* pt) = 0;
    // Back to the empty rectangle (0, 0, 0, 0).
    virtual int Clear() = 0;
    // 0 and the count; 1 when the region data cannot be read.
    virtual int GetRectCount(int* count) = 0;
    // Copies at most count rectangles (never more than the region has; the rest of the buffer
    // is left alone); 1 for a negative or overflowing count or when the region has more
    // rectangles than count.
    virtual int GetRects(RECT* rects, int count) = 0;
};

// A 32-bit top-down DIB section. Results 0 success, 1 failure. Every initialising operation
// destroys the old pixels first, so a failed one leaves the bitmap empty.
class IDMBitmap : public IDMMetaFile
{
public:
    // bits null: all pixels zero. 1 unless width, height >= 1 and 4 x width x height fits int.
    virtual int Init(int width, int height, const void* bits) = 0;
    virtual int InitFromFrame(IDMImgFrame* frame) = 0;
    // Frame 0 of the image, through a new object of the default image decoder. The image type
    // is not used.
    virtual int LoadFromFile(const wchar_t* path, const wchar_t* imgType) = 0;
    virtual int LoadFromMemory(const BYTE* data, int length, const wchar_t* imgType) = 0;
    // The DMHSL_ adjustment; rect null: the whole bitmap.
    virtual int AdjustHsl(int hue, int saturation, int lightness, const RECT* rect) = 0;
    // No pixel backup is kept: always DM_ECODE_FAIL.
    virtual int RestoreBackup() = 0;
    // A .bmp file of the pixels as held.
    virtual int SaveToFile(const wchar_t* path) = 0;
    // The A byte of the pixels of rect (null: all); colours unchanged.
    virtual int SetAlpha(BYTE alpha, const RECT* rect) = 0;
    // One process-wide slot for all bitmaps: saves do not nest.
    virtual int SaveAlpha(const RECT* rect) = 0;
    virtual int RestoreAlpha() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetByteCount() = 0;
    virtual int GetStride() = 0;
    // 0xFFFFFFFF outside the bitmap or without pixels.
    virtual DMColorValue GetPixel(int x, int y) = 0;
    // The value is written unchanged (not premultiplied).
    virtual bool SetPixel(int x, int y, DMColorValue clr) = 0;
    virtual void* GetBits() = 0;
    virtual HBITMAP GetBitmap() = 0;
};

// The render factory. Each Create answers 0 with a new object carrying one reference for the
// caller, or 1 (null out pointer, null bitmap) creating nothing.
class IDMRender : public DMBase
{
public:
    virtual int CreateBitmap(IDMBitmap** ppBitmap) = 0;
    // A null description gives a font without a GDI font.
    virtual int CreateFont(const LOGFONTW* plf, IDMFont** ppFont) = 0;
    virtual int CreateRegion(IDMRegion** ppRgn) = 0;
    virtual int CreatePen(DMColorValue clr, int style, int width, IDMPen** ppPen) = 0;
    virtual int CreateSolidBrush(DMColorValue clr, IDMBrush** ppBrush) = 0;
    virtual int CreateBitmapBrush(IDMBitmap* pBitmap, IDMBrush** ppBrush) = 0;
    // A 0 x 0 canvas is valid: no pixels, but its DC still measures text.
    virtual int CreateCanvas(int width, int height, IDMCanvas** ppCanvas) = 0;
};

// The application's render factory (the default of type 8), with a reference for the caller;
// empty when there is none.
DMSmartPtrT<IDMRender> GetDefaultRender();

} // namespace DM
