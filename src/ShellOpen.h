#pragma once

#include <windows.h>

#include <shellapi.h>

// Opens file with parameters through the shell's "open" verb, shown as its program chooses,
// without any error dialog; the started process is neither kept nor waited for, and a failure
// goes unreported. The window is started on monitor, else on the monitor of owner when one
// is given.
void ShellOpen(const wchar_t* file, const wchar_t* parameters, HWND owner, HMONITOR monitor);

// What ShellOpen hands its record to: the shell's ShellExecuteExW unless replaced. Answers
// the one it replaced; null puts the shell's back.
using ShellExecuteExFn = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
ShellExecuteExFn SetShellExecuteEx(ShellExecuteExFn fn);
