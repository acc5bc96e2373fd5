// The game window's layout (title bar, its buttons, an empty browser area) in a real 1440x900
// host window, rendered into the host's canvas and presented to the window, against the floor
// of one full-frame BitBlt from a DIB section to the same window.
//
//   host_frame_bench SKIN.zip [--frames N]
//
// SKIN.zip is the launcher's skin pack (build/res/skin.zip). Two frames are timed: the whole
// window invalidated, and one button's rectangle invalidated (the hover repaint). Each is
// rendered by the paint engine and presented the way WM_PAINT presents it.
#include "BenchUtil.h"
#include "DMApp.h"
#include "DMDIBHelper.h"
#include "DMDrawImpl.h"
#include "DMHWnd.h"
#include "DMImg9SkinImpl.h"
#include "DMImgListSkinImpl.h"
#include "DMLayoutImpl.h"
#include "DMResZipImpl.h"
#include "DMStyleImpl.h"
#include "DUIWindow.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

using bench::Median;
using bench::Now;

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

// /a/b -> Z:\a\b, as Wine shows Unix paths.
std::wstring WindowsPath(const char* path)
{
    std::wstring w;
    int n = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    if (n > 0) {
        w.resize(n - 1);
        MultiByteToWideChar(CP_UTF8, 0, path, -1, &w[0], n);
    }
    if (!w.empty() && w[0] == L'/') {
        for (wchar_t& c : w)
            c = c == L'/' ? L'\\' : c;
        w = L"Z:" + w;
    }
    return w;
}

template <class T>
bool Reg(DMApp& app)
{
    DMRegHelperT<T> reg;
    return app.Register(reg, true) == 0;
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 200;
    const char* packArg = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = atoi(argv[++i]);
        else
            packArg = argv[i];
    }
    if (!packArg) {
        fprintf(stderr, "usage: host_frame_bench SKIN.zip [--frames N]\n");
        return 2;
    }
    if (frames < 5)
        frames = 5;

    int code = 0;
    {
        DMApp app(GetModuleHandleW(nullptr));
        if (!Reg<DUIWindow>(app) || !Reg<DMLayoutImpl>(app) || !Reg<DMStyleImpl>(app) || !Reg<DMDrawImpl>(app)
            || !Reg<DMResZipImpl>(app) || !Reg<DMImgListSkinImpl>(app) || !Reg<DMImg9SkinImpl>(app)) {
            fprintf(stderr, "host_frame_bench: registration failed\n");
            return 1;
        }
        app.SetDefaultClass(L"DMLayoutImpl", REGTYPE_LAYOUT);
        app.SetDefaultClass(L"style", REGTYPE_STYLE);
        app.SetDefaultClass(L"DMDrawImpl", REGTYPE_DRAW);
        std::wstring pack = WindowsPath(packArg);
        DMZipPackParam param = {};
        param.fileName = pack.c_str();
        if (app.LoadResourcePack(reinterpret_cast<WPARAM>(&param), 0, L"DMResZipImpl") != 0
            || app.ApplyGlobalDefinitions(L"global") != 0) {
            fprintf(stderr, "host_frame_bench: the skin pack %s cannot be loaded\n", packArg);
            return 1;
        }

        DMSmartPtrT<DMHWnd> host(new DMHWnd);
        HWND h = host->CreateFromBuffer(kGameLayout, sizeof(kGameLayout) - 1, L"bench", WS_POPUP | WS_CLIPCHILDREN,
                                        0, 0, 0, 0, 0, nullptr, nullptr);
        DUIWindow* button = h ? host->FindChildByName(L"btn_refresh") : nullptr;
        if (!h || !button) {
            fprintf(stderr, "host_frame_bench: the host window cannot be made\n");
            return 1;
        }
        ShowWindow(h, SW_SHOWNOACTIVATE);
        for (int i = 0; i < 50 && host->GetDraw()->IsPending(); ++i) {
            Pump();
            Sleep(5);
        }
        RECT client;
        GetClientRect(h, &client);
        const RECT rcButton = button->GetWindowRectRef();

        // The floor: the same frame's bytes copied to the window once.
        void* bits = nullptr;
        HBITMAP dib = DMDIBHelper::NewDIB32(kWidth, kHeight, &bits);
        HDC dcMem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dcMem, dib);
        memset(bits, 0x5A, (size_t)kWidth * kHeight * 4);

        std::vector<double> full, dirty, floor;
        HDC dc = GetDC(h);
        for (int n = 0; n < frames + 3; ++n) {
            double t0 = Now();
            host->InvalidateRect(&client, 0);
            host->RenderAndPresent(dc);
            GdiFlush();
            double t1 = Now();
            host->InvalidateRect(&rcButton, 0);
            host->RenderAndPresent(dc);
            GdiFlush();
            double t2 = Now();
            BitBlt(dc, 0, 0, kWidth, kHeight, dcMem, 0, 0, SRCCOPY);
            GdiFlush();
            double t3 = Now();
            Pump();
            if (n < 3)
                continue;   // warm-up
            full.push_back(t1 - t0);
            dirty.push_back(t2 - t1);
            floor.push_back(t3 - t2);
        }
        ReleaseDC(h, dc);

        double base = Median(floor);
        printf("host frame, game window layout %ldx%ld, %d frames (medians, ms)\n", client.right, client.bottom,
               frames);
        printf("  full frame: render + present       %8.3f   ratio %.2f\n", Median(full) * 1e3,
               base > 0 ? Median(full) / base : 0.0);
        printf("  one button dirty (%ldx%ld): same   %8.3f   ratio %.2f\n", rcButton.right - rcButton.left,
               rcButton.bottom - rcButton.top, Median(dirty) * 1e3, base > 0 ? Median(dirty) / base : 0.0);
        printf("  floor: one full BitBlt to window   %8.3f\n", base * 1e3);

        SelectObject(dcMem, old);
        DeleteDC(dcMem);
        DeleteObject(dib);
        host->DestroyWindow();
        host.Release();
    }
    return code;
}
