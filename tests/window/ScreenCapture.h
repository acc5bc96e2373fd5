// What a window or the screen shows, read back through a 32-bit top-down DIB section.
#pragma once

#include <windows.h>

#include <string.h>
#include <vector>

namespace wintest {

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
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC mem = ::CreateCompatibleDC(src);
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) {
        ::DeleteDC(mem);
        return c;
    }
    HGDIOBJ old = ::SelectObject(mem, bmp);
    memset(bits, 0x11, (size_t)w * h * 4);   // neither black nor any layout colour
    if (::BitBlt(mem, 0, 0, w, h, src, x, y, SRCCOPY)) {
        ::GdiFlush();
        c.width = w;
        c.height = h;
        c.pixels.assign((DWORD*)bits, (DWORD*)bits + (size_t)w * h);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    return c;
}

} // namespace wintest
