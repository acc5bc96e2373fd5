/*
 * Wraps the runtime's wide printf and scanf functions so that null arguments give an error value
 * instead of reaching the runtime. The variadic functions only collect their arguments and pass
 * them to the va_list forms, which hold the checks.
 */
#include "DMWideFormat.h"

#include <stdio.h>
#include <wchar.h>

// The runtime's scanner behind a va_list (declared by wchar.h only outside C++'s C99 mode).
extern "C" int __cdecl __ms_vswscanf(const wchar_t* src, const wchar_t* fmt, va_list args);

namespace DM {

int DMVsnwprintf(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args)
{
    if (!fmt)
        return -1;
    // A null buffer asks for the length alone, without the terminator. A real buffer of size zero
    // has no room even for the terminator, so it fails.
    if (!buf || count == 0)
        return buf ? -1 : DMVscwprintf(fmt, args);
    // the runtime's own formatter: wide "%s" is a wide string
    int n = _vsnwprintf(buf, count, fmt, args);
    // The runtime writes no terminator when the text fills the buffer exactly: "abcd" with count 4
    // returns 4. The last character is then given up, leaving "abc" and -1.
    if (n < 0 || (size_t)n >= count) {
        buf[count - 1] = 0;
        return -1;
    }
    return n;
}

int DMVscwprintf(const wchar_t* fmt, va_list args)
{
    if (!fmt)
        return -1;
    return _vscwprintf(fmt, args);
}

int DMScwprintf(const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int n = DMVscwprintf(fmt, args);
    va_end(args);
    return n;
}

int DMSwprintf(wchar_t* buf, size_t count, const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int n = DMVsnwprintf(buf, count, fmt, args);
    va_end(args);
    return n;
}

int DMVswscanf(const wchar_t* src, const wchar_t* fmt, va_list args)
{
    if (!src || !fmt)
        return EOF;
    return __ms_vswscanf(src, fmt, args);
}

int DMSwscanf(const wchar_t* src, const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int n = DMVswscanf(src, fmt, args);
    va_end(args);
    return n;
}

} // namespace DM
