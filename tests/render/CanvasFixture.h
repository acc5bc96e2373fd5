// A canvas made directly over a factory on the stack, and pixel access to its own bits.
#pragma once

#include <gtest/gtest.h>

#include "DMCanvasImpl.h"
#include "DMRenderImpl.h"

#include <functional>
#include <vector>

namespace canvas_test {

using namespace DM;

class CanvasTest : public ::testing::Test
{
protected:
    // The factory is never released to 0: the canvas only borrows it.
    DMRenderImpl render;

    DMCanvasImpl* Make(int w, int h)
    {
        DMCanvasImpl* p = new DMCanvasImpl(&render, w, h);
        owned.push_back(p);
        return p;
    }

    void TearDown() override
    {
        for (DMCanvasImpl* p : owned)
            p->Release();
    }

public:
    static DWORD Px(IDMCanvas* c, int x, int y)
    {
        GdiFlush();
        SIZE sz;
        c->GetSize(&sz);
        return ((const DWORD*)c->GetPixelBits())[y * sz.cx + x];
    }

    static void SetPx(IDMCanvas* c, int x, int y, DWORD v)
    {
        GdiFlush();
        SIZE sz;
        c->GetSize(&sz);
        ((DWORD*)c->GetPixelBits())[y * sz.cx + x] = v;
    }

    // Every pixel that breaks the expectation, at most a few reported.
    static ::testing::AssertionResult AllPixels(IDMCanvas* c, const std::function<bool(int, int, DWORD)>& ok)
    {
        SIZE sz;
        c->GetSize(&sz);
        int bad = 0;
        ::testing::AssertionResult r = ::testing::AssertionFailure();
        for (int y = 0; y < sz.cy; ++y) {
            for (int x = 0; x < sz.cx; ++x) {
                DWORD v = Px(c, x, y);
                if (!ok(x, y, v)) {
                    if (bad < 5)
                        r << "(" << x << "," << y << ")=0x" << std::hex << v << std::dec << " ";
                    ++bad;
                }
            }
        }
        if (bad == 0)
            return ::testing::AssertionSuccess();
        return r << "and " << bad << " pixel(s) in all";
    }

    static bool In(const RECT& rc, int x, int y) { return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom; }

protected:
    // An image whose pixels tell where they come from: opaque, red x, green y.
    IDMBitmap* CoordBitmap(int w, int h)
    {
        IDMBitmap* b = nullptr;
        render.CreateBitmap(&b);
        b->Init(w, h, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b->SetPixel(x, y, DMColorValue(CoordValue(x, y)));
        bitmaps.push_back(b);
        return b;
    }
public:
    static DWORD CoordValue(int x, int y) { return 0xFF000000u | ((DWORD)x << 16) | ((DWORD)y << 8) | 0x01; }
    static int SrcX(DWORD v) { return (int)((v >> 16) & 0xFF); }
    static int SrcY(DWORD v) { return (int)((v >> 8) & 0xFF); }

protected:
    ~CanvasTest() override
    {
        for (IDMBitmap* b : bitmaps)
            b->Release();
    }

private:
    std::vector<DMCanvasImpl*> owned;
    std::vector<IDMBitmap*> bitmaps;
};

} // namespace canvas_test
