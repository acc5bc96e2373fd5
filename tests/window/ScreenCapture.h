// Pixels read back from DCs: a 32-bit top-down DIB section in a memory DC, and what a window
// or the screen shows copied into one.
#pragma once

#include <windows.h>

#include <string.h>
#include <vector>

namespace wintest {

// A 32-bit top-down DIB section selected into a memory DC.
struct DibDC
{
    DibDC(const DibDC&) = delete;
    DibDC& operator=(const DibDC&) = delete;
    DibDC(int w, int h) : width(w)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = ::CreateCompatibleDC(nullptr);
        bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
        old = ::SelectObject(dc, bmp);
    }
    ~DibDC()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
    }
    DWORD At(int x, int y) const { return bits[y * width + x]; }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    DWORD* bits = nullptr;
    int width;
};

struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// BitBlt from the given DC (the window's own or the screen's) at (x, y).
inline Capture Grab(HDC src, int x, int y, int w, int h)
{
    Capture c;
    DibDC mem(w, h);
    if (!mem.bits)
        return c;
    memset(mem.bits, 0x11, (size_t)w * h * 4);   // neither black nor any layout colour
    if (::BitBlt(mem.dc, 0, 0, w, h, src, x, y, SRCCOPY)) {
        ::GdiFlush();
        c.width = w;
        c.height = h;
        c.pixels.assign(mem.bits, mem.bits + (size_t)w * h);
    }
    return c;
}

} // namespace wintest
