// Wide formatted print and scan with the platform's meaning of the conversions.
//
// mingw's C++ mode replaces swprintf/swscanf with C99 versions in which "%s" in a wide format
// means a narrow string. Throughout the toolkit "%s" in a wide format takes a wide string
// ("%hs" a narrow one) and "%d" a 32-bit int; every wide format and scan goes through here.
#pragma once

#include "DMDef.h"

#include <stdarg.h>
#include <stddef.h>

namespace DM {

// Formats into buf, at most count characters including the terminator.
// Answers the characters written (terminator not counted). When the text does not fit, or the
// format cannot be applied, the answer is -1 and buf holds what fitted, terminated.
// buf null with count 0: the count pass, as DMVscwprintf.
int DMVsnwprintf(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args);

// The characters the text would have, without the terminator; -1 when the format cannot be applied.
int DMVscwprintf(const wchar_t* fmt, va_list args);
int DMScwprintf(const wchar_t* fmt, ...);

int DMSwprintf(wchar_t* buf, size_t count, const wchar_t* fmt, ...);

// Scans src; answers the number of fields assigned, or EOF (-1) when src ends before the first.
int DMVswscanf(const wchar_t* src, const wchar_t* fmt, va_list args);
int DMSwscanf(const wchar_t* src, const wchar_t* fmt, ...);

} // namespace DM
