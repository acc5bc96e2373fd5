#include "DMFunctions.h"

#include "DMDC.h"
#include "DMWideFormat.h"

#include <shlwapi.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

namespace DM {

namespace {

// OLE sizes count hundredths of a millimetre.
const int kHiMetricPerInch = 2540;

FILE* OpenForReading(const wchar_t* path)
{
    if (!path || !*path)
        return nullptr;
    FILE* file = nullptr;
    if (_wfopen_s(&file, path, L"rb") != 0)
        return nullptr;
    return file;
}

} // namespace

// Tests by opening for reading, so a file that is present but cannot be opened counts as missing.
bool FileExists(const wchar_t* path)
{
    FILE* file = OpenForReading(path);
    if (!file)
        return false;
    fclose(file);
    return true;
}

// The caller allocates buffer with room for size bytes. A file shorter than size still answers
// true, so only *read tells how much arrived; *read is left alone when the file does not open.
bool ReadFileBytes(const wchar_t* path, BYTE*& buffer, DWORD size, DWORD* read)
{
    if (!buffer)
        return false;
    FILE* file = OpenForReading(path);
    if (!file)
        return false;
    size_t n = fread(buffer, 1, size, file);
    if (read)
        *read = (DWORD)n;
    fclose(file);
    return true;
}

// An answer of 0 is ambiguous: the file may be empty, may not open, or ftell may have failed with
// -1.
DWORD GetFileLength(const wchar_t* path)
{
    FILE* file = OpenForReading(path);
    if (!file)
        return 0;
    long pos = ftell(file);
    fseek(file, 0, SEEK_END);
    long length = ftell(file);
    fseek(file, pos, SEEK_SET);
    fclose(file);
    return length > 0 ? (DWORD)length : 0;
}

DMString GetModulePath(HMODULE module)
{
    DMString path;
    for (DWORD size = MAX_PATH;; size *= 2) {
        wchar_t* buffer = path.GetBuffer((int)size);
        if (!buffer)
            return DMString();
        // A full buffer means the name was cut (and, on some systems, left unterminated).
        DWORD n = GetModuleFileNameW(module, buffer, size);
        if (n == 0)
            return DMString();
        if (n < size) {
            path.ReleaseBuffer((int)n);
            return path;
        }
        if (size > (DWORD)kMaxLongPath)
            return DMString();
    }
}

bool GetExeDir(wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    DMString name = GetModulePath(GetModuleHandleW(nullptr));
    int slash = name.ReverseFind(L'\\');
    if (slash < 0 || slash + 1 >= size)
        return false;
    return swprintf_s(buffer, (size_t)size, L"%s", (const wchar_t*)name.Left(slash + 1)) >= 0;
}

// dest is untouched when the arguments or the executable's directory fail, and an empty string
// when combining fails or the result does not fit. file must not point into dest, which is cleared
// before file is read.
bool CombineWithExeDir(const wchar_t* file, wchar_t* dest, unsigned size)
{
    if (!file || !dest || size == 0)
        return false;
    wchar_t dir[MAX_PATH] = {0};
    if (!GetExeDir(dir, MAX_PATH))
        return false;
    memset(dest, 0, size * sizeof(wchar_t));
    // PathCombineW writes up to MAX_PATH characters: combine aside, then copy what fits.
    wchar_t combined[MAX_PATH] = {0};
    if (!PathCombineW(combined, dir, file))
        return false;
    size_t length = wcslen(combined);
    if (length >= size)
        return false;
    memcpy(dest, combined, (length + 1) * sizeof(wchar_t));
    return true;
}

// The caller keeps bitmap and owns the returned cursor. In the colour case bitmap must not be
// selected into another DC, since GDI allows a bitmap in one DC at a time.
HCURSOR CreateCursorFromBitmap(HBITMAP bitmap, bool bBitmapIsMask, COLORREF transparent, int xHotspot, int yHotspot)
{
    if (!bitmap)
        return nullptr;

    ICONINFO info = {};
    info.fIcon = FALSE;
    info.xHotspot = (DWORD)xHotspot;
    info.yHotspot = (DWORD)yHotspot;
    if (bBitmapIsMask) {
        info.hbmMask = bitmap;
        info.hbmColor = bitmap;
        return CreateIconIndirect(&info);
    }

    BITMAP bm = {};
    if (!GetObjectW(bitmap, sizeof(bm), &bm))
        return nullptr;
    HBITMAP hMask = nullptr;
    HBITMAP hColor = nullptr;
    {
        DMAutoDC screen(nullptr);
        DMMemoryDC srcDC(screen);
        DMMemoryDC maskDC(screen);
        DMMemoryDC colorDC(screen);
        hMask = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
        hColor = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
        if (hMask && hColor) {
            srcDC.SelectBitmap(bitmap);
            maskDC.SelectBitmap(hMask);
            colorDC.SelectBitmap(hColor);
            for (int x = 0; x < bm.bmWidth; ++x) {
                for (int y = 0; y < bm.bmHeight; ++y) {
                    COLORREF pixel = GetPixel(srcDC, x, y);
                    // A white mask pixel with a black colour pixel leaves the screen as it is; a
                    // black mask pixel lets the colour replace it.
                    if (pixel == transparent) {
                        SetPixel(maskDC, x, y, RGB(255, 255, 255));
                        SetPixel(colorDC, x, y, RGB(0, 0, 0));
                    } else {
                        SetPixel(maskDC, x, y, RGB(0, 0, 0));
                        SetPixel(colorDC, x, y, pixel);
                    }
                }
            }
        }
        // The memory DCs put their first bitmaps back here, before the new ones are used.
    }
    HCURSOR cursor = nullptr;
    if (hMask && hColor) {
        info.hbmMask = hMask;
        info.hbmColor = hColor;
        cursor = CreateIconIndirect(&info);
    }
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the cursor was
    // made.
    if (hMask)
        DeleteObject(hMask);
    if (hColor)
        DeleteObject(hColor);
    return cursor;
}

// MulDiv rounds to the nearest unit: at 96 dpi, 2540 becomes 96 pixels and 1270 becomes 48. A null
// hwnd uses the screen's resolution.
void HiMetricToPixel(const SIZE* himetric, SIZE* pixels, HWND hwnd)
{
    if (!himetric || !pixels)
        return;
    DMAutoDC dc(hwnd);
    pixels->cx = MulDiv(GetDeviceCaps(dc, LOGPIXELSX), himetric->cx, kHiMetricPerInch);
    pixels->cy = MulDiv(GetDeviceCaps(dc, LOGPIXELSY), himetric->cy, kHiMetricPerInch);
}

// The inverse of HiMetricToPixel, up to rounding: at 96 dpi one pixel becomes 26, which converts
// back to 1.
void PixelToHiMetric(const SIZE* pixels, SIZE* himetric, HWND hwnd)
{
    if (!pixels || !himetric)
        return;
    DMAutoDC dc(hwnd);
    himetric->cx = MulDiv(kHiMetricPerInch, pixels->cx, GetDeviceCaps(dc, LOGPIXELSX));
    himetric->cy = MulDiv(kHiMetricPerInch, pixels->cy, GetDeviceCaps(dc, LOGPIXELSY));
}

// Content that fits is centred at its own size, never enlarged: 40x20 in a 100x100 rectangle at
// the origin gives left 30, top 40. Larger content is shrunk with its proportions kept.
bool CenterFitRect(RECT* rect, int cx, int cy)
{
    if (!rect)
        return false;
    const int W = rect->right - rect->left;
    const int H = rect->bottom - rect->top;
    // Nothing to fit into or nothing to fit; a zero height would divide by zero below.
    if (W <= 0 || cx <= 0 || H <= 0 || cy <= 0)
        return true;

    int left = rect->left;
    int top = rect->top;
    int width = cx;
    int height = cy;
    if (cx <= W && cy <= H) {
        left += (W - cx) / 2;
        top += (H - cy) / 2;
    } else {
        const float r = (float)cy / (float)cx;
        // Content relatively taller than the rectangle is limited by height, otherwise by width.
        // For 200x100 in 100x100, r is 0.5 against 1, so the width becomes 100, the height 50 and
        // the top moves down 25.
        if (r > (float)H / (float)W) {
            height = H;
            width = (int)((float)H / r);
            left += (W - width) / 2;
        } else {
            width = W;
            height = (int)((float)W * r);
            top += (H - height) / 2;
        }
    }
    rect->left = left;
    rect->top = top;
    rect->right = left + width;
    rect->bottom = top + height;
    return true;
}

int swprintf_s(wchar_t* buffer, size_t count, const wchar_t* format, ...)
{
    if (!buffer || count == 0)
        return -1;
    va_list args;
    va_start(args, format);
    int n = DMVsnwprintf(buffer, count, format, args);
    va_end(args);
    // A failed format leaves an empty string instead of partial text.
    if (n < 0)
        buffer[0] = 0;
    return n;
}

} // namespace DM
