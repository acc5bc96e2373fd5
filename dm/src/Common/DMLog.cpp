#include "DMLog.h"

#include "DMLockGuard.h"
#include "DMTempBuffer.h"
#include "DMWideFormat.h"

#include <stdarg.h>

namespace DM {

namespace {

// Guards the installed receiver and every call into it. Made during static initialisation,
// before any toolkit code can report, and deleted at process exit.
class LogLock
{
public:
    LogLock() { InitializeCriticalSection(&m_cs); }
    ~LogLock() { DeleteCriticalSection(&m_cs); }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;

    CRITICAL_SECTION m_cs;
};

LogLock g_logLock;
IDMLog* volatile g_pLogSink = nullptr;

} // namespace

int LogWrite(int level, const wchar_t* function, const wchar_t* file, int line, const wchar_t* format, ...)
{
    // Unlocked first look: the usual case has no receiver.
    if (!g_pLogSink)
        return DM_ECODE_FAIL;

    DMLockGuard guard(g_logLock.m_cs);
    IDMLog* sink = g_pLogSink;
    if (!sink)
        return DM_ECODE_FAIL;
    if (!format)
        return sink->Write(level, function, file, line, L"");

    va_list args;
    va_start(args, format);
    va_list countArgs;
    va_copy(countArgs, args);
    int count = DMVscwprintf(format, countArgs);
    va_end(countArgs);
    if (count < 0) {
        va_end(args);
        return sink->Write(level, function, file, line, format);
    }

    DMTempBuffer buffer;
    wchar_t* text = static_cast<wchar_t*>(buffer.Allocate(2 * (size_t)count + 2));
    if (!text) {
        va_end(args);
        return DM_ECODE_FAIL;
    }
    DMVsnwprintf(text, (size_t)count + 1, format, args);
    va_end(args);
    return sink->Write(level, function, file, line, text);
}

void SetLogSink(IDMLog* sink)
{
    DMLockGuard guard(g_logLock.m_cs);
    g_pLogSink = sink;
}

} // namespace DM
