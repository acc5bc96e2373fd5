// The game window's layout ("dui_gamewnd" of the skin pack: the title bar, its buttons and the
// browser element) in a real 1440x900 host window, repainted through its own WM_PAINT, against
// the floor of one full-frame BitBlt from a DIB section to the same window.
//
//   host_frame_bench SKIN.zip [--frames N]
//
// SKIN.zip is the launcher's skin pack (build/res/skin.zip). Three repaints are timed: the
// whole window invalidated, one button's rectangle (a hover), and two buttons at the ends of
// the title bar's row (the hover moving from one to the other). Each is rendered by the paint
// engine and presented by the host into a DC of its window, the ratio the targets are for; and
// once more through the window's WM_PAINT, which adds the system's paint cycle. Every time
// includes handing the window's pixels on to the display.
#include "BenchHost.h"
#include "DMDIBHelper.h"
#include "DUIWindow.h"

#include <vector>

using namespace bench;
using namespace DM;

int main(int argc, char** argv)
{
    int frames = 200;
    const char* packArg = nullptr;
    if (!ParseHostBenchArgs(argc, argv, "host_frame_bench", frames, packArg))
        return bench::kExitUsage;

    DMApp app(GetModuleHandleW(nullptr));
    if (!LoadSkinPack(app, packArg))
        return bench::kExitFailed;

    DMSmartPtrT<DMHWnd> host(new DMHWnd);
    HWND h = host->Create(L"dui_gamewnd");
    DUIWindow* first = h ? host->FindChildByName(L"btn_refresh") : nullptr;
    DUIWindow* last = h ? host->FindChildByName(L"btn_close") : nullptr;
    if (!first || !last) {
        fprintf(stderr, "host_frame_bench: the host window cannot be made\n");
        return bench::kExitFailed;
    }
    ShowAndSettle(host);
    RECT client;
    GetClientRect(h, &client);
    const RECT one[1] = {first->GetWindowRectRef()};
    const RECT two[2] = {first->GetWindowRectRef(), last->GetWindowRectRef()};

    // The floor: one frame's bytes copied to the whole window, the browser's window included.
    void* bits = nullptr;
    HBITMAP dib = DMDIBHelper::NewDIB32(kWidth, kHeight, &bits);
    HDC dcMem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dcMem, dib);
    memset(bits, 0x5A, (size_t)kWidth * kHeight * 4);

    // Each kind of repaint twice: rendered and presented by the host, and through WM_PAINT.
    const struct
    {
        const char* name;
        const RECT* rects;
        int count;
        const char* target;
    } kinds[] = {
        {"full frame", &client, 1, "5"},
        {"one button dirty", one, 1, "1"},
        {"two buttons dirty", two, 2, "2"},
    };
    const int nKinds = sizeof(kinds) / sizeof(kinds[0]);
    std::vector<double> present[nKinds], paint[nKinds], floor;
    HDC dc = GetDC(h);
    HDC dcWhole = GetDCEx(h, nullptr, DCX_CACHE);   // not clipped by the browser's window
    for (int n = 0; n < frames + bench::kWarmupFrames; ++n) {
        double t[2 * nKinds];
        for (int k = 0; k < nKinds; ++k) {
            t[2 * k] = TimedRenderAndPresent(host, kinds[k].rects, kinds[k].count, dc);
            Pump();
            t[2 * k + 1] = TimedPaint(host, kinds[k].rects, kinds[k].count);
            Pump();
        }
        double t0 = Now();
        BitBlt(dcWhole, 0, 0, kWidth, kHeight, dcMem, 0, 0, SRCCOPY);
        GdiFlush();
        FlushToDisplay();
        double tFloor = Now() - t0;
        // What the floor drew over the browser's window goes again.
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        if (n < bench::kWarmupFrames)
            continue;   // warm-up
        for (int k = 0; k < nKinds; ++k) {
            present[k].push_back(t[2 * k]);
            paint[k].push_back(t[2 * k + 1]);
        }
        floor.push_back(tFloor);
    }
    ReleaseDC(h, dcWhole);
    ReleaseDC(h, dc);

    double base = Median(floor);
    printf("host frame, game window layout %ldx%ld, %d frames (medians, ms; targets in brackets)\n", client.right,
           client.bottom, frames);
    for (int k = 0; k < nKinds; ++k) {
        double a = Median(present[k]), b = Median(paint[k]);
        printf("  %-18s render + present %8.3f   ratio %5.2f [%s]   through WM_PAINT %8.3f   ratio %5.2f\n",
               kinds[k].name, a * 1e3, Ratio(a, base), kinds[k].target, b * 1e3, Ratio(b, base));
    }
    printf("  floor: one full-window BitBlt      %8.3f\n", base * 1e3);

    SelectObject(dcMem, old);
    DeleteDC(dcMem);
    DeleteObject(dib);
    host->DestroyWindow();
    host.Release();
    return bench::kExitOk;
}
