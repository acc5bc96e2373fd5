// The 32-bit top-down DIB section under every bitmap and every temporary drawing surface.
#pragma once

#include "DMDef.h"
#include "DMColorValue.h"

namespace DM {

class DMDIBHelper
{
public:
    DMDIBHelper();
    ~DMDIBHelper();
    DMDIBHelper(const DMDIBHelper&) = delete;
    DMDIBHelper& operator=(const DMDIBHelper&) = delete;

    // Destroys the current DIB and makes a zeroed one; null (and empty) unless width and
    // height are at least 1 and 4 x width x height fits a signed 32-bit value.
    HBITMAP CreateDIB(int width, int height);
    void DestroyDIB();
    // A free-standing DIB section, owned by the caller; null under the same size rule.
    static HBITMAP NewDIB32(int width, int height, void** ppBits);
    // Whether width x height pixels of 4 bytes can be made at all.
    static bool IsValidSize(int width, int height);

    // Results 0 success, 1 failure; see IDMBitmap.
    int AdjustHsl(int hue, int saturation, int lightness, const RECT* rect);
    int SetAlpha(BYTE alpha, const RECT* rect);
    int SaveAlpha(const RECT* rect);
    int RestoreAlpha();
    int SaveFile(const wchar_t* path);
    DMColorValue GetPixel(int x, int y);
    bool SetPixel(int x, int y, DMColorValue clr);

    HBITMAP GetBitmap() const { return m_hBitmap; }
    void* GetBits() const { return m_pPixelBits; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetStride() const { return m_nStride; }
    int GetByteCount() const { return m_nImageSize; }

    // Colour conversions of the HSL adjustment: channels 0..255, h in degrees, s and l 0..1.
    static void RgbToHsl(BYTE r, BYTE g, BYTE b, float* h, float* s, float* l);
    static void HslToRgb(float h, float s, float l, BYTE* r, BYTE* g, BYTE* b);
    static float HueToChannel(float m1, float m2, float h);

public:
    HBITMAP m_hBitmap;      // owned; null without pixels
    void* m_pPixelBits;     // first byte of the top row
    int m_nImageSize;       // bytes
    int m_nWidth;
    int m_nHeight;
    int m_nStride;          // bytes per row
    BITMAPINFO* m_pBMI;     // owned

private:
    // rect (null: the whole bitmap) clipped to the bitmap.
    RECT ClipToBitmap(const RECT* rect) const;
};

} // namespace DM
