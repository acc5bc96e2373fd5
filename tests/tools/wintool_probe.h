// What the probe program and the tool's tests agree on.
#pragma once

#include <windows.h>

const wchar_t kProbeClass[] = L"WinToolProbe";
const int kProbeX = 120, kProbeY = 140, kProbeWidth = 300, kProbeHeight = 200;
const DWORD kKeyBase = 1000000;
const DWORD kClickBase = 2000000;
