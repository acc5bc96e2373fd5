// The login window's layout ("dui_loginwnd" of the skin pack) in a real translucent 1092x762
// host: one button's repaint, rendered and pushed with a layered update (by the host, and once
// more through its auxiliary window's WM_PAINT), against the floor of one layered update of the
// same window with a 1x1 dirty rectangle (the platform's fixed cost of a layered update).
//
//   layered_frame_bench SKIN.zip [--frames N]
//
// SKIN.zip is the launcher's skin pack (build/res/skin.zip). The layout's real-window browser
// element is the launcher's own class and keeps a window of its own: it is not registered here,
// so the element is left out of the tree.
#include "BenchHost.h"
#include "DMAppData.h"
#include "DUIWindow.h"

#include <vector>

using namespace bench;
using namespace DM;

namespace {

typedef BOOL(WINAPI* UpdateLayeredIndirectFn)(HWND, const UPDATELAYEREDWINDOWINFO*);

} // namespace

int main(int argc, char** argv)
{
    int frames = 100;
    const char* packArg = nullptr;
    if (!ParseHostBenchArgs(argc, argv, "layered_frame_bench", frames, packArg))
        return bench::kExitUsage;

    DMApp app(GetModuleHandleW(nullptr));
    if (!LoadSkinPack(app, packArg))
        return bench::kExitFailed;
    UpdateLayeredIndirectFn update =
        (UpdateLayeredIndirectFn)(void*)DMAppData::getSingletonPtr()->GetUpdateLayeredWindowIndirect();
    if (!update) {
        fprintf(stderr, "layered_frame_bench: UpdateLayeredWindowIndirect is not there\n");
        return bench::kExitFailed;
    }

    DMSmartPtrT<DMHWnd> host(new DMHWnd);
    HWND h = host->Create(L"dui_loginwnd");
    DUIWindow* button = h ? host->FindChildByName(L"btn_close") : nullptr;
    if (!button || !host->GetDummyWnd().IsWindow()) {
        fprintf(stderr, "layered_frame_bench: the translucent host cannot be made\n");
        return bench::kExitFailed;
    }
    ShowAndSettle(host);
    IDMCanvas* shown = host->GetCachedCanvas();
    if (!shown) {
        fprintf(stderr, "layered_frame_bench: the host has not presented\n");
        return bench::kExitFailed;
    }
    const RECT one[1] = {button->GetWindowRectRef()};

    std::vector<double> present, paint, floor;
    for (int n = 0; n < frames + bench::kWarmupFrames; ++n) {
        double tPresent = TimedRenderAndPresent(host, one, 1, nullptr);
        Pump();
        double tPaint = TimedPaint(host, one, 1);
        Pump();

        RECT wr;
        GetWindowRect(h, &wr);
        POINT ptDst = {wr.left, wr.top}, ptSrc = {0, 0};
        SIZE sz = {wr.right - wr.left, wr.bottom - wr.top};
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        RECT pixel = {0, 0, 1, 1};
        UPDATELAYEREDWINDOWINFO info = {sizeof(info), nullptr, &ptDst, &sz, shown->GetDC(), &ptSrc, 0, &bf,
                                        ULW_ALPHA, &pixel};
        double t0 = Now();
        update(h, &info);
        GdiFlush();
        FlushToDisplay();
        double tFloor = Now() - t0;
        Pump();
        if (n < bench::kWarmupFrames)
            continue;   // warm-up
        present.push_back(tPresent);
        paint.push_back(tPaint);
        floor.push_back(tFloor);
    }

    RECT client;
    GetClientRect(h, &client);
    double base = Median(floor), a = Median(present), b = Median(paint);
    printf("layered frame, login window layout %ldx%ld, %d frames (medians, ms; target in brackets)\n",
           client.right, client.bottom, frames);
    printf("  one button dirty (%ldx%ld) render + present %8.3f   ratio %5.2f [1.5]   through WM_PAINT %8.3f"
           "   ratio %5.2f\n",
           one[0].right - one[0].left, one[0].bottom - one[0].top, a * 1e3, Ratio(a, base), b * 1e3,
           Ratio(b, base));
    printf("  floor: a 1x1 dirty layered update   %8.3f\n", base * 1e3);

    host->DestroyWindow();
    host.Release();
    return bench::kExitOk;
}
