#pragma once

#include <windows.h>

// The unhandled-exception filter: writes a full-memory dump beside the executable and answers
// EXCEPTION_EXECUTE_HANDLER, so the process ends without the system's error dialog.
LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* info);
