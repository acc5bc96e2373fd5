#include "WindowIcons.h"

void SetWindowIcons(HWND hWnd)
{
    HINSTANCE module = GetModuleHandleW(NULL);
    // The window uses the icons for its whole life; a process opens at most two windows, so
    // they are left to the process's end.
    HANDLE big = LoadImageW(module, MAKEINTRESOURCEW(IDI_LAUNCHER), IMAGE_ICON, kBigIconSize, kBigIconSize,
                            LR_DEFAULTCOLOR);
    HANDLE small = LoadImageW(module, MAKEINTRESOURCEW(IDI_LAUNCHER), IMAGE_ICON, kSmallIconSize, kSmallIconSize,
                              LR_DEFAULTCOLOR);
    SendMessageW(hWnd, WM_SETICON, ICON_BIG, (LPARAM)big);
    SendMessageW(hWnd, WM_SETICON, ICON_SMALL, (LPARAM)small);
}
