// A small program for the tool's own tests to drive:
//   msgbox FLAGS TEXT CAPTION   shows MessageBoxW and exits with the pressed button's id
//   window TITLE [activate]     shows a window titled TITLE (and a hidden one titled
//                               TITLE-hidden), made the foreground window only when asked
//                               (other tests running beside may watch activation); exits on
//                               the first key press with kKeyBase + vk, on a left click with
//                               kClickBase + x * 1000 + y (client coordinates), on WM_CLOSE
//                               with 0
//   sleep                       never ends by itself
//   exit N                      exits with N
#include <windows.h>
#include <wchar.h>

#include <string>

#include "wintool_probe.h"

namespace {

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_KEYDOWN:
        PostQuitMessage(static_cast<int>(kKeyBase + wp));
        return 0;
    case WM_LBUTTONDOWN:
        PostQuitMessage(static_cast<int>(kClickBase + LOWORD(lp) * 1000 + HIWORD(lp)));
        return 0;
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

int ShowWindows(const wchar_t* title, bool activate)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.hCursor = LoadCursorW(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kProbeClass;
    if (!RegisterClassW(&wc))
        return 90;
    std::wstring hiddenTitle = std::wstring(title) + L"-hidden";
    HWND hidden = CreateWindowExW(0, kProbeClass, hiddenTitle.c_str(), WS_OVERLAPPEDWINDOW,
                                  0, 0, 100, 100, NULL, NULL, wc.hInstance, NULL);
    HWND hwnd = CreateWindowExW(0, kProbeClass, title, WS_POPUP | WS_BORDER, kProbeX, kProbeY,
                                kProbeWidth, kProbeHeight, NULL, NULL, wc.hInstance, NULL);
    if (!hidden || !hwnd)
        return 91;
    if (activate) {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
    } else {
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    }
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 5 && wcscmp(argv[1], L"msgbox") == 0)
        return MessageBoxW(NULL, argv[3], argv[4], static_cast<UINT>(wcstoul(argv[2], NULL, 0)));
    if ((argc == 3 || argc == 4) && wcscmp(argv[1], L"window") == 0)
        return ShowWindows(argv[2], argc == 4 && wcscmp(argv[3], L"activate") == 0);
    if (argc == 2 && wcscmp(argv[1], L"sleep") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    if (argc == 3 && wcscmp(argv[1], L"exit") == 0)
        return static_cast<int>(wcstoul(argv[2], NULL, 0));
    return 99;
}
