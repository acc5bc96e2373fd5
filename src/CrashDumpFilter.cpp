/*
 * Names a dump file after the process id and the local time, has MiniDumpWriteDump fill it, and
 * gives the same answer whether or not that worked.
 */
#include "CrashDumpFilter.h"

#include <dbghelp.h>

#include "DMWideFormat.h"
#include "ExeDirPath.h"

LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* info)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t name[MAX_PATH] = {0};
    // A crash at 07:08:09 gives a name ending in "-07-08-09.dmp"; the zero padding keeps one
    // process's dumps in time order when sorted by name.
    DM::DMSwprintf(name, MAX_PATH, L"rurerazerorad-%lu-%04d-%02d-%02d-%02d-%02d-%02d.dmp",
                   GetCurrentProcessId(), t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    DM::DMString path = ExeDirPath(name);
    if (path.IsEmpty())
        return EXCEPTION_EXECUTE_HANDLER;

    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        MINIDUMP_EXCEPTION_INFORMATION exception = {};
        exception.ThreadId = GetCurrentThreadId();
        exception.ExceptionPointers = info;
        // The process dumps itself, so the exception pointers are valid in its own address space.
        exception.ClientPointers = FALSE;
        MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpWithFullMemory,
                          &exception, NULL, NULL);
        CloseHandle(file);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}
