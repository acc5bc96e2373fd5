/*
 * Fills one SHELLEXECUTEINFOW per call and hands it to a replaceable function pointer, so a
 * substitute can receive the record instead of the shell.
 */
#include "ShellOpen.h"

namespace {

ShellExecuteExFn g_shellExecuteEx = ::ShellExecuteExW;

} // namespace

ShellExecuteExFn SetShellExecuteEx(ShellExecuteExFn fn)
{
    ShellExecuteExFn previous = g_shellExecuteEx;
    g_shellExecuteEx = fn ? fn : ::ShellExecuteExW;
    return previous;
}

void ShellOpen(const wchar_t* file, const wchar_t* parameters, HWND owner, HMONITOR monitor)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWDEFAULT;
    // A given monitor wins over the owner's; with neither, SEE_MASK_HMONITOR stays clear and
    // hMonitor is not used.
    if (!monitor && owner)
        monitor = ::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
    if (monitor) {
        info.hMonitor = monitor;
        info.fMask |= SEE_MASK_HMONITOR;
    }
    g_shellExecuteEx(&info);
}
