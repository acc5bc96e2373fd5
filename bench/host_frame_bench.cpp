// The game window's layout (title bar, its buttons, an empty browser area) in a real 1440x900
// host window, repainted through its own WM_PAINT, against the floor of one full-frame BitBlt
// from a DIB section to the same window.
//
//   host_frame_bench SKIN.zip [--frames N]
//
// SKIN.zip is the launcher's skin pack (build/res/skin.zip). Three repaints are timed: the
// whole window invalidated, one button's rectangle (a hover), and two buttons at the ends of
// the title bar's row (the hover moving from one to the other). Each is rendered by the paint
// engine and presented by the host's paint handler.
#include "BenchHost.h"
#include "DMDIBHelper.h"
#include "DUIWindow.h"

#include <vector>

using namespace bench;
using namespace DM;

namespace {

const int kWidth = 1440;
const int kHeight = 900;

// The game window's layout with its browser's place left empty.
const char kGameLayout[] =
    "<dm initsize=\"1440,900\" minsize=\"1024,768\" maxsize=\"-1,-1\" bresize=\"1\" btranslucent=\"0\""
    " alpha=\"0xff\" title=\"Qorvane\">"
    "<root clrbg=\"#20262eff\"><window pos=\"1,0,-1,-1\" bfocusable=\"1\">"
    "<window pos=\"0,0,-0,@30\" bdrag=\"1\" skin=\"wnd_game_title\">"
    "<window name=\"btn_refresh\" pos=\"-372,4,@80,@21\" skin=\"btn_refresh\"/>"
    "<window name=\"btn_clear_cache\" pos=\"-282,4,@72,@21\" skin=\"btn_clear_cache\"/>"
    "<window name=\"btn_bosskey\" pos=\"-200,4,@94,@21\" skin=\"btn_bosskey\"/>"
    "<window name=\"btn_min\" pos=\"-72,13,@17,@4\" skin=\"btn_min\"/>"
    "<window name=\"btn_restore\" pos=\"-49,6,@21,@18\" bvisible=\"0\" skin=\"btn_restore\"/>"
    "<window name=\"btn_max\" pos=\"-49,7,@21,@16\" skin=\"btn_max\"/>"
    "<window name=\"btn_close\" pos=\"-22,7,@16,@16\" skin=\"btn_close\"/>"
    "</window></window></root></dm>";

} // namespace

int main(int argc, char** argv)
{
    int frames = 200;
    const char* packArg = nullptr;
    if (!ParseHostBenchArgs(argc, argv, "host_frame_bench", frames, packArg))
        return 2;

    DMApp app(GetModuleHandleW(nullptr));
    if (!LoadSkinPack(app, packArg))
        return 1;

    DMSmartPtrT<DMHWnd> host(new DMHWnd);
    HWND h = host->CreateFromBuffer(kGameLayout, sizeof(kGameLayout) - 1, L"bench", WS_POPUP | WS_CLIPCHILDREN, 0,
                                    0, 0, 0, 0, nullptr, nullptr);
    DUIWindow* first = h ? host->FindChildByName(L"btn_refresh") : nullptr;
    DUIWindow* last = h ? host->FindChildByName(L"btn_close") : nullptr;
    if (!first || !last) {
        fprintf(stderr, "host_frame_bench: the host window cannot be made\n");
        return 1;
    }
    ShowAndSettle(host);
    RECT client;
    GetClientRect(h, &client);
    const RECT one[1] = {first->GetWindowRectRef()};
    const RECT two[2] = {first->GetWindowRectRef(), last->GetWindowRectRef()};

    // The floor: the same frame's bytes copied to the window once.
    void* bits = nullptr;
    HBITMAP dib = DMDIBHelper::NewDIB32(kWidth, kHeight, &bits);
    HDC dcMem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dcMem, dib);
    memset(bits, 0x5A, (size_t)kWidth * kHeight * 4);

    std::vector<double> full, dirty1, dirty2, floor;
    HDC dc = GetDC(h);
    for (int n = 0; n < frames + 3; ++n) {
        double tFull = TimedRepaint(host, &client, 1);
        double tOne = TimedRepaint(host, one, 1);
        double tTwo = TimedRepaint(host, two, 2);
        double t0 = Now();
        BitBlt(dc, 0, 0, kWidth, kHeight, dcMem, 0, 0, SRCCOPY);
        GdiFlush();
        double tFloor = Now() - t0;
        Pump();
        if (n < 3)
            continue;   // warm-up
        full.push_back(tFull);
        dirty1.push_back(tOne);
        dirty2.push_back(tTwo);
        floor.push_back(tFloor);
    }
    ReleaseDC(h, dc);

    double base = Median(floor);
    printf("host frame, game window layout %ldx%ld, %d frames (medians, ms; targets in brackets)\n", client.right,
           client.bottom, frames);
    printf("  full frame: render + present       %8.3f   ratio %.2f [5]\n", Median(full) * 1e3,
           Ratio(Median(full), base));
    printf("  one button dirty (%ldx%ld)          %8.3f   ratio %.2f [1]\n", one[0].right - one[0].left,
           one[0].bottom - one[0].top, Median(dirty1) * 1e3, Ratio(Median(dirty1), base));
    printf("  two buttons dirty                  %8.3f   ratio %.2f [2]\n", Median(dirty2) * 1e3,
           Ratio(Median(dirty2), base));
    printf("  floor: one full BitBlt to window   %8.3f\n", base * 1e3);

    SelectObject(dcMem, old);
    DeleteDC(dcMem);
    DeleteObject(dib);
    host->DestroyWindow();
    host.Release();
    return 0;
}
