/*
 * Owns one 32-bit top-down DIB section and edits its pixels directly in memory: HSL shifts, alpha
 * fills, single pixels and a dump to a BMP file. The creating method sets handle, pixel pointer,
 * sizes and header together and the destroying one clears them together, so the pixel methods test
 * the pointer before touching memory. Area operations first clip their rectangle to the bitmap.
 * Alpha can be saved before an operation that disturbs it and restored afterwards, through one
 * slot shared by all instances, so a save must be paired with its restore before another save
 * replaces it.
 */
#include "DMDIBHelper.h"

#include "DMDC.h"
#include "IDMRender.h"
#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace DM {

namespace {

// The 40-byte header and one colour entry.
const size_t kHeaderBlock = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD);

void FillHeader(BITMAPINFOHEADER& h, int width, int height)
{
    memset(&h, 0, sizeof(h));
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = -abs(height);   // negative: rows top-down
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
}

// One saved area of alpha bytes for the whole process; saves do not nest.
struct AlphaSlot
{
    RECT rc;
    BYTE* buffer;   // null when nothing is saved
};

AlphaSlot g_AlphaSlot = {{0, 0, 0, 0}, nullptr};
// Areas of up to 60000 pixels are saved here without a heap allocation. The slot's pointer is
// compared with this address to decide whether it may be freed.
BYTE g_AlphaStatic[60000];

// Frees only a heap buffer. The rectangle is left alone, because a null buffer alone marks the
// slot as empty.
void ForgetSavedAlpha()
{
    if (g_AlphaSlot.buffer && g_AlphaSlot.buffer != g_AlphaStatic)
        free(g_AlphaSlot.buffer);
    g_AlphaSlot.buffer = nullptr;
}

bool IsWholeRect(const RECT& rc, int width, int height)
{
    return rc.left == 0 && rc.top == 0 && rc.right == width && rc.bottom == height;
}

// A write that succeeds but stores fewer bytes than asked counts as a failure.
bool WriteAll(HANDLE hFile, const void* data, DWORD size)
{
    DWORD written = 0;
    return ::WriteFile(hFile, data, size, &written, nullptr) && written == size;
}

} // namespace

DMDIBHelper::DMDIBHelper()
    : m_hBitmap(nullptr), m_pPixelBits(nullptr), m_nImageSize(0), m_nWidth(0), m_nHeight(0),
      m_nStride(0), m_pBMI(nullptr)
{
}

DMDIBHelper::~DMDIBHelper()
{
    DestroyDIB();
}

// The limit keeps 4 * width * height within an int, which the size members rely on. For example
// 23170 x 23170 gives 536848900 pixels and passes, while 23171 x 23171 gives 536895241, above
// 536870911, and is refused.
bool DMDIBHelper::IsValidSize(int width, int height)
{
    // Both at most INT_MAX, so the product of the two fits 64 bits before the factor 4 is taken.
    return width >= 1 && height >= 1 && (long long)width * height <= (long long)(INT_MAX / 4);
}

// The previous bitmap is destroyed first, so even a refused size leaves the object empty. The
// returned handle stays owned by this object; a caller must not delete it.
HBITMAP DMDIBHelper::CreateDIB(int width, int height)
{
    DestroyDIB();
    if (!IsValidSize(width, height))
        return nullptr;
    m_pBMI = static_cast<BITMAPINFO*>(calloc(1, kHeaderBlock));
    if (!m_pBMI)
        return nullptr;
    FillHeader(m_pBMI->bmiHeader, width, height);

    DMAutoDC screen;
    void* bits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(screen, m_pBMI, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hBitmap || !bits) {
        if (hBitmap)
            ::DeleteObject(hBitmap);
        // Releases the header allocated above; no bitmap handle has been stored in the members
        // yet.
        DestroyDIB();
        return nullptr;
    }
    m_hBitmap = hBitmap;
    m_pPixelBits = bits;
    m_nWidth = width;
    m_nHeight = height;
    // At four bytes a pixel each row is already DWORD-aligned, so there is no padding and the
    // pixels form one unbroken run. The whole-bitmap loops depend on this.
    m_nStride = 4 * width;
    m_nImageSize = 4 * width * height;
    return m_hBitmap;
}

// May be called repeatedly, since each member is reset. The pixel memory belongs to the DIB
// section and goes with the handle, so its pointer is only cleared, not freed.
void DMDIBHelper::DestroyDIB()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    free(m_pBMI);
    m_pBMI = nullptr;
    m_pPixelBits = nullptr;
    m_nImageSize = 0;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nStride = 0;
}

// Touches no member of the object: the new bitmap belongs to the caller, who must delete it. The
// output pointer is nulled first, so it is null on a refused size too.
HBITMAP DMDIBHelper::NewDIB32(int width, int height, void** ppBits)
{
    if (ppBits)
        *ppBits = nullptr;
    if (!IsValidSize(width, height))
        return nullptr;
    BITMAPINFO bmi;
    memset(&bmi, 0, sizeof(bmi));
    FillHeader(bmi.bmiHeader, width, height);
    DMAutoDC screen;
    void* bits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (ppBits)
        *ppBits = hBitmap ? bits : nullptr;
    return hBitmap;
}

// A null rectangle means the whole bitmap. On a 100 x 80 bitmap {-10, 5, 50, 200} becomes {0, 5,
// 50, 80}. With no bitmap the result is empty, because both sizes are 0.
RECT DMDIBHelper::ClipToBitmap(const RECT* rect) const
{
    RECT whole = {0, 0, m_nWidth, m_nHeight};
    if (!rect)
        return whole;
    RECT rc;
    if (!::IntersectRect(&rc, rect, &whole))
        ::SetRectEmpty(&rc);
    return rc;
}

// ---- HSL ---------------------------------------------------------------------------------

void DMDIBHelper::RgbToHsl(BYTE r, BYTE g, BYTE b, float* h, float* s, float* l)
{
    int mx, mn;
    int largest;   // 0 red, 1 green, 2 blue
    if (r >= g) {
        mx = r;
        largest = 0;
    } else {
        mx = g;
        largest = 1;
    }
    if (b > r && b > g) {
        mx = b;
        largest = 2;
    }
    mn = r < g ? r : g;
    if (b < mn)
        mn = b;

    float L = (float)(mx + mn) / 510.0f;
    // Greys have no hue, and leaving here keeps the divisions by d below from dividing by zero.
    if (mx == mn) {
        *h = 0.0f;
        *s = 0.0f;
        *l = (float)mn / 255.0f;
        return;
    }
    const int d = mx - mn;
    float S = L <= 0.5f ? (float)d / (float)(mx + mn) : (float)d / (float)(510 - mx - mn);
    float H;
    // Each sector is centred on its main colour. Red adds 360 so that a negative difference stays
    // positive, and the wrap below brings the rest back: (255, 128, 0) gives 30.1 + 360, then
    // 30.1; (255, 0, 128) gives 329.9.
    if (largest == 0)
        H = (float)(60 * (g - b)) / (float)d + 360.0f;
    else if (largest == 1)
        H = (float)(60 * (b - r)) / (float)d + 120.0f;
    else
        H = (float)(60 * (r - g)) / (float)d + 240.0f;
    if (H >= 360.0f)
        H -= 360.0f;
    *h = H;
    *s = S;
    *l = L;
}

// Maps a hue angle to one channel between m1 and m2: rising to 60 degrees, flat to 180, falling to
// 240, then low. The loops accept angles outside 0 to 360, which the channel offsets and hue
// shifts produce.
float DMDIBHelper::HueToChannel(float m1, float m2, float h)
{
    while (h < 0.0f)
        h += 360.0f;
    while (h >= 360.0f)
        h -= 360.0f;
    if (h < 60.0f)
        return m1 + (m2 - m1) * h / 60.0f;
    if (h < 180.0f)
        return m2;
    if (h < 240.0f)
        return m1 + (m2 - m1) * (240.0f - h) / 60.0f;
    return m1;
}

void DMDIBHelper::HslToRgb(float h, float s, float l, BYTE* r, BYTE* g, BYTE* b)
{
    if (l > 1.0f)
        l = 1.0f;
    if (s > 1.0f)
        s = 1.0f;
    if (s == 0.0f) {
        BYTE v = (BYTE)(int)(l * 255.0f);
        *r = *g = *b = v;
        return;
    }
    // m2 is the highest channel value and m1 the lowest. For h 30, s 1, l 0.5 they are 1 and 0:
    // red reads angle 150 and gets 255, green reads 30 and gets 127 after truncation, blue reads
    // -90, wrapped to 270, and gets 0.
    float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    float m1 = 2.0f * l - m2;
    *r = (BYTE)(int)(HueToChannel(m1, m2, h + 120.0f) * 255.0f);
    *g = (BYTE)(int)(HueToChannel(m1, m2, h) * 255.0f);
    *b = (BYTE)(int)(HueToChannel(m1, m2, h - 120.0f) * 255.0f);
}

namespace {

// Bytes lie in memory as blue, green, red, alpha; alpha is left as it is. Hue is added in degrees,
// while saturation and lightness are percentages, so 100 keeps a value and 200 doubles it up to
// the clamp at 1.
inline void AdjustPixel(BYTE* p, int hue, int saturation, int lightness)
{
    float h, s, l;
    DMDIBHelper::RgbToHsl(p[2], p[1], p[0], &h, &s, &l);
    h += (float)hue;
    s = (float)saturation * s / 100.0f;
    l = (float)lightness * l / 100.0f;
    DMDIBHelper::HslToRgb(h, s, l, &p[2], &p[1], &p[0]);
}

} // namespace

// An empty clipped area is reported as a failure here, unlike in the alpha methods, which treat it
// as nothing to do.
int DMDIBHelper::AdjustHsl(int hue, int saturation, int lightness, const RECT* rect)
{
    RECT rc = ClipToBitmap(rect);
    if (::IsRectEmpty(&rc) || !m_pPixelBits || saturation < 0 || lightness < 0)
        return DM_ECODE_FAIL;
    if (DMIsHslNone(hue, saturation, lightness))
        return DM_ECODE_OK;

    BYTE* bits = static_cast<BYTE*>(m_pPixelBits);
    if (IsWholeRect(rc, m_nWidth, m_nHeight)) {
        BYTE* end = bits + m_nImageSize;
        for (BYTE* p = bits; p < end; p += 4)
            AdjustPixel(p, hue, saturation, lightness);
    } else {
        for (int y = rc.top; y < rc.bottom; ++y) {
            BYTE* p = bits + y * m_nStride + rc.left * 4;
            for (int x = rc.left; x < rc.right; ++x, p += 4)
                AdjustPixel(p, hue, saturation, lightness);
        }
    }
    return DM_ECODE_OK;
}

// ---- alpha -------------------------------------------------------------------------------

int DMDIBHelper::SetAlpha(BYTE alpha, const RECT* rect)
{
    RECT rc = ClipToBitmap(rect);
    if (::IsRectEmpty(&rc) || !m_pPixelBits)
        return DM_ECODE_OK;
    BYTE* bits = static_cast<BYTE*>(m_pPixelBits);
    if (IsWholeRect(rc, m_nWidth, m_nHeight)) {
        BYTE* end = bits + m_nImageSize;
        for (BYTE* p = bits + 3; p < end; p += 4)
            *p = alpha;
    } else {
        for (int y = rc.top; y < rc.bottom; ++y) {
            BYTE* p = bits + y * m_nStride + rc.left * 4 + 3;
            for (int x = rc.left; x < rc.right; ++x, p += 4)
                *p = alpha;
        }
    }
    return DM_ECODE_OK;
}

// An empty area returns before the slot is touched, so an earlier save survives it.
int DMDIBHelper::SaveAlpha(const RECT* rect)
{
    RECT rc = ClipToBitmap(rect);
    if (::IsRectEmpty(&rc) || !m_pPixelBits)
        return DM_ECODE_OK;
    ForgetSavedAlpha();
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    const size_t need = (size_t)w * (size_t)h;
    // A 300 x 200 area needs exactly 60000 bytes and uses the static buffer; 301 x 200 goes to the
    // heap.
    BYTE* buf = need <= sizeof(g_AlphaStatic) ? g_AlphaStatic : static_cast<BYTE*>(malloc(need));
    if (!buf) {
        ::SetRectEmpty(&g_AlphaSlot.rc);
        return DM_ECODE_OK;
    }
    g_AlphaSlot.rc = rc;
    g_AlphaSlot.buffer = buf;
    const BYTE* bits = static_cast<const BYTE*>(m_pPixelBits);
    BYTE* out = buf;
    for (int y = rc.top; y < rc.bottom; ++y) {
        const BYTE* p = bits + y * m_nStride + rc.left * 4 + 3;
        for (int x = 0; x < w; ++x, p += 4)
            *out++ = *p;
    }
    return DM_ECODE_OK;
}

int DMDIBHelper::RestoreAlpha()
{
    const RECT saved = g_AlphaSlot.rc;
    if (!g_AlphaSlot.buffer || ::IsRectEmpty(&saved))
        return DM_ECODE_OK;
    // The saved area may come from another bitmap: write back only what lies inside this one.
    RECT rc = ClipToBitmap(&saved);
    if (!::IsRectEmpty(&rc) && m_pPixelBits) {
        const int w = saved.right - saved.left;
        BYTE* bits = static_cast<BYTE*>(m_pPixelBits);
        for (int y = rc.top; y < rc.bottom; ++y) {
            // The buffer is packed by the saved width, not the clipped one. If 100 columns were
            // saved and this bitmap has 60, each row copies 60 bytes but the next starts 100
            // further on.
            const BYTE* in = g_AlphaSlot.buffer + (size_t)(y - saved.top) * w + (rc.left - saved.left);
            BYTE* p = bits + y * m_nStride + rc.left * 4 + 3;
            for (int x = rc.left; x < rc.right; ++x, p += 4)
                *p = *in++;
        }
    }
    // The static buffer stays in the slot, so a second restore writes the same bytes again.
    if (g_AlphaSlot.buffer != g_AlphaStatic)
        ForgetSavedAlpha();
    return DM_ECODE_OK;
}

// ---- pixels and file ---------------------------------------------------------------------

DMColorValue DMDIBHelper::GetPixel(int x, int y)
{
    // The value for a position outside the bitmap is also a possible pixel value, so a caller
    // can't tell the two apart.
    if (!m_pPixelBits || x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight)
        return DMColorValue(0xFFFFFFFF);
    const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(m_pPixelBits) + y * m_nStride);
    return DMColorValue(row[x]);
}

bool DMDIBHelper::SetPixel(int x, int y, DMColorValue clr)
{
    if (!m_pPixelBits || x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight)
        return false;
    DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(m_pPixelBits) + y * m_nStride);
    row[x] = clr.ToDWORD();
    return true;
}

// Writes file header, info header and pixels in that order. The stored height is negative, so the
// rows go out top-down as they lie in memory.
int DMDIBHelper::SaveFile(const wchar_t* path)
{
    if (!path || !m_pPixelBits || !m_pBMI)
        return DM_ECODE_FAIL;
    HANDLE hFile = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return DM_ECODE_FAIL;

    const DWORD headers = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);   // 54
    BITMAPFILEHEADER fh;
    memset(&fh, 0, sizeof(fh));
    fh.bfType = 0x4D42;   // "BM"
    // A 100 x 50 bitmap gives 54 + 20000 = 20054 bytes.
    fh.bfSize = headers + (DWORD)m_nImageSize;
    fh.bfOffBits = headers;

    // The chain stops at the first failed write, and the handle is closed either way.
    bool ok = WriteAll(hFile, &fh, sizeof(fh))
              && WriteAll(hFile, &m_pBMI->bmiHeader, sizeof(BITMAPINFOHEADER))
              && WriteAll(hFile, m_pPixelBits, (DWORD)m_nImageSize);
    ::CloseHandle(hFile);
    return ok ? DM_ECODE_OK : DM_ECODE_FAIL;
}

// The pixel offset of 54 holds only if the compiler adds no padding to this structure.
static_assert(sizeof(BITMAPFILEHEADER) == 14, "packed file header");

} // namespace DM
