// Installs the launcher's crash filter the way its entry function does, then writes through
// a null pointer on the main thread. The process ends with the access violation's status;
// any other exit code means the fault did not happen or the filter did not end it.
#include <windows.h>

#include "CrashDumpFilter.h"

int main()
{
    SetUnhandledExceptionFilter(CrashDumpFilter);
    // Both volatile: the compiler may neither drop the store nor assume the address.
    volatile int* volatile target = nullptr;
    *target = 1;
    return 10;
}
