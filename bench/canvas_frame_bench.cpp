// One frame of the game window drawn into a 1440x900 canvas, against the floor of copying the
// whole frame once with BitBlt from one DIB section to another.
//
//   canvas_frame_bench [--frames N]
//
// The frame: ClearRect of the whole area, the 30-pixel title bar as a nine-grid, a row of six
// button state images from their state strips, and the browser area as a 1440x870 canvas
// copied with BitBlt. Both sides run interleaved; the medians and their ratio are printed,
// with the median of each step of the frame beside them.
#include "BenchUtil.h"
#include "DMCanvasImpl.h"
#include "DMRenderImpl.h"

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

using bench::kHeight;
using bench::kWidth;
using bench::Median;
using bench::Now;

using namespace DM;

namespace {

const int kTitle = 30;
const int kButtons = 6;
const int kButton = 30;    // square buttons, four states side by side in each strip



// Premultiplied content with varied alpha, like a decoded PNG skin.
void FillSkin(IDMBitmap* bitmap, int seed)
{
    DWORD* p = (DWORD*)bitmap->GetBits();
    int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            DWORD a = (x + y * 3 + seed) % 4 == 0 ? 0 : 160 + (x * 7 + y * 5 + seed) % 96;
            DWORD r = ((x * 3 + seed) & 0xFF) * a / 255;
            DWORD g = ((y * 5 + seed) & 0xFF) * a / 255;
            DWORD b = ((x + y + seed) & 0xFF) * a / 255;
            p[y * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

HBITMAP NewDib(int w, int h, void** bits)
{
    return DMDIBHelper::NewDIB32(w, h, bits);
}

struct Steps
{
    std::vector<double> clear, title, buttons, browser, frame;
};

} // namespace

int main(int argc, char** argv)
{
    int frames = 200;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!strcmp(argv[i], "--frames"))
            frames = atoi(argv[++i]);
    }
    if (frames < bench::kMinFrames)
        frames = bench::kMinFrames;

    DMRenderImpl render;
    DMCanvasImpl* canvas = new DMCanvasImpl(&render, kWidth, kHeight);
    DMCanvasImpl* browser = new DMCanvasImpl(&render, kWidth, kHeight - kTitle);
    SIZE sz = {};
    if (canvas->GetSize(&sz) || sz.cx != kWidth || !browser->GetPixelBits()) {
        fprintf(stderr, "canvas_frame_bench: the canvases cannot be made\n");
        return bench::kExitFailed;
    }
    {
        // The browser area as the page left it: opaque pixels.
        DWORD* p = (DWORD*)browser->GetPixelBits();
        for (int i = 0; i < kWidth * (kHeight - kTitle); ++i)
            p[i] = 0xFF000000u | (DWORD)(i * 2654435761u >> 8);
    }

    IDMBitmap* title = nullptr;
    render.CreateBitmap(&title);
    title->Init(64, kTitle, nullptr);
    FillSkin(title, 1);
    IDMBitmap* strips[kButtons] = {};
    for (int i = 0; i < kButtons; ++i) {
        render.CreateBitmap(&strips[i]);
        strips[i]->Init(kButton * 4, kButton, nullptr);
        FillSkin(strips[i], 10 + i);
    }

    // The floor: the whole frame copied once.
    void* srcBits = nullptr;
    void* dstBits = nullptr;
    HBITMAP hSrc = NewDib(kWidth, kHeight, &srcBits);
    HBITMAP hDst = NewDib(kWidth, kHeight, &dstBits);
    if (!hSrc || !hDst) {
        fprintf(stderr, "canvas_frame_bench: the floor's DIB sections cannot be made\n");
        return bench::kExitFailed;
    }
    memset(srcBits, 0x5A, (size_t)kWidth * kHeight * 4);
    HDC dcSrc = CreateCompatibleDC(nullptr);
    HDC dcDst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(dcSrc, hSrc);
    HGDIOBJ oldDst = SelectObject(dcDst, hDst);

    const RECT all = {0, 0, kWidth, kHeight};
    const RECT titleSrc = {0, 0, 64, kTitle};
    const RECT titleMargin = {8, 8, 8, 8};
    const RECT titleDest = {0, 0, kWidth, kTitle};
    const RECT browserDest = {0, kTitle, kWidth, kHeight};
    const RECT stateSrc = {0, 0, kButton, kButton};

    Steps steps;
    std::vector<double> floor;
    for (int n = 0; n < frames + bench::kWarmupFrames; ++n) {
        double t0 = Now();
        canvas->ClearRect(&all, DMColorValue(0));
        double t1 = Now();
        canvas->DrawBitmapNine(title, &titleSrc, &titleMargin, &titleDest);
        double t2 = Now();
        for (int i = 0; i < kButtons; ++i) {
            int left = kWidth - (kButtons - i) * (kButton + 4);
            RECT dest = {left, 0, left + kButton, kButton};
            canvas->DrawBitmap(strips[i], &stateSrc, &dest);
        }
        double t3 = Now();
        canvas->BitBlt(browser, 0, 0, &browserDest);
        GdiFlush();
        double t4 = Now();

        double f0 = Now();
        BitBlt(dcDst, 0, 0, kWidth, kHeight, dcSrc, 0, 0, SRCCOPY);
        GdiFlush();
        double f1 = Now();

        if (n < bench::kWarmupFrames)
            continue;   // warm-up
        steps.clear.push_back(t1 - t0);
        steps.title.push_back(t2 - t1);
        steps.buttons.push_back(t3 - t2);
        steps.browser.push_back(t4 - t3);
        steps.frame.push_back(t4 - t0);
        floor.push_back(f1 - f0);
    }

    double frame = Median(steps.frame), base = Median(floor);
    printf("canvas frame %dx%d, %d frames (medians, ms)\n", kWidth, kHeight, frames);
    printf("  ClearRect of the area      %8.3f\n", Median(steps.clear) * 1e3);
    printf("  nine-grid title bar (%dpx) %8.3f\n", kTitle, Median(steps.title) * 1e3);
    printf("  %d button state images      %8.3f\n", kButtons, Median(steps.buttons) * 1e3);
    printf("  browser area BitBlt        %8.3f\n", Median(steps.browser) * 1e3);
    printf("  frame                      %8.3f\n", frame * 1e3);
    printf("  floor: one full BitBlt     %8.3f\n", base * 1e3);
    printf("frame / floor ratio: %.2f [3]\n", base > 0 ? frame / base : 0.0);

    SelectObject(dcSrc, oldSrc);
    SelectObject(dcDst, oldDst);
    DeleteDC(dcSrc);
    DeleteDC(dcDst);
    DeleteObject(hSrc);
    DeleteObject(hDst);
    for (IDMBitmap* b : strips)
        b->Release();
    title->Release();
    browser->Release();
    canvas->Release();
    return bench::kExitOk;
}
