// What the host-window benchmarks share: the application over the launcher's skin pack, a
// message pump, and timed repaints.
#pragma once

#include "BenchUtil.h"
#include "DMApp.h"
#include "DMHWnd.h"
#include "DMResZipImpl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace bench {

// /a/b -> Z:\a\b, as Wine shows Unix paths.
inline std::wstring WindowsPath(const char* path)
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

// NAME SKIN.zip [--frames N]: false (and a usage line) without the pack; frames is at least 5.
inline bool ParseHostBenchArgs(int argc, char** argv, const char* name, int& frames, const char*& pack)
{
    pack = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = atoi(argv[++i]);
        else
            pack = argv[i];
    }
    if (!pack) {
        fprintf(stderr, "usage: %s SKIN.zip [--frames N]\n", name);
        return false;
    }
    if (frames < bench::kMinFrames)
        frames = bench::kMinFrames;
    return true;
}

inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The skin pack as the launcher loads it, with its global definitions applied.
inline bool LoadSkinPack(DM::DMApp& app, const char* packArg)
{
    DM::DMRegHelperT<DM::DMResZipImpl> reg;
    app.Register(reg, true);
    std::wstring pack = WindowsPath(packArg);
    DM::DMZipPackParam param = {};
    param.fileName = pack.c_str();
    if (app.LoadResourcePack(reinterpret_cast<WPARAM>(&param), 0, L"DMResZipImpl") != DM::DM_ECODE_OK
        || app.ApplyGlobalDefinitions(L"global") != DM::DM_ECODE_OK) {
        fprintf(stderr, "the skin pack %s cannot be loaded\n", packArg);
        return false;
    }
    return true;
}

// Shows the host and lets its first paint happen.
inline void ShowAndSettle(DM::DMHWnd* host)
{
    ShowWindow(host->m_hWnd, SW_SHOWNOACTIVATE);
    for (int i = 0; i < 50 && host->GetDraw() && host->GetDraw()->IsPending(); ++i) {
        Pump();
        Sleep(5);
    }
    Pump();
}

// Lets Wine push what was drawn into windows on to the display, as it does whenever the thread
// finds its queue empty; waiting messages stay queued.
inline void FlushToDisplay()
{
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// Where the host's paint requests go: its auxiliary window when translucent.
inline HWND PaintTarget(DM::DMHWnd* host)
{
    return host->GetDummyWnd().IsWindow() ? host->GetDummyWnd().m_hWnd : host->m_hWnd;
}

// A repaint as a control asks for one and the host renders and presents it: the rectangles
// invalidated through the container, then the host's render and present into hdc (a DC of the
// window; none for a translucent host), up to the display. Seconds.
inline double TimedRenderAndPresent(DM::DMHWnd* host, const RECT* rects, int count, HDC hdc)
{
    double t0 = Now();
    for (int i = 0; i < count; ++i)
        host->InvalidateRect(&rects[i], 0);
    host->RenderAndPresent(hdc);
    // Presented already: no paint request is left for the system to send.
    ::ValidateRect(PaintTarget(host), nullptr);
    GdiFlush();
    FlushToDisplay();
    return Now() - t0;
}

// The same repaint answered by the window's own WM_PAINT, the system's paint cycle included.
inline double TimedPaint(DM::DMHWnd* host, const RECT* rects, int count)
{
    double t0 = Now();
    for (int i = 0; i < count; ++i)
        host->InvalidateRect(&rects[i], 0);
    ::UpdateWindow(PaintTarget(host));
    GdiFlush();
    FlushToDisplay();
    return Now() - t0;
}

} // namespace bench
