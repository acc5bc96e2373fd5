// The log hook: one process-wide receiver of the toolkit's diagnostic reports.
//
// The receiver is the default object of registry type 10; the engine data installs and removes
// it. Without a receiver a report costs one pointer test and nothing is formatted.
#pragma once

#include "DMBase.h"

namespace DM {

// A log receiver. The hook calls Write under its lock, one report at a time.
class IDMLog : public DMBase
{
public:
    // text is the formatted message; level and line are the reporter's, passed through unchanged.
    virtual int Write(int level, const wchar_t* function, const wchar_t* file, int line, const wchar_t* text) = 0;
};

// Formats the message ("%s" takes a wide string) and hands it to the installed receiver;
// answers the receiver's answer, or 1 when none is installed. A format the formatter cannot
// apply is handed over as it stands.
int LogWrite(int level, const wchar_t* function, const wchar_t* file, int line, const wchar_t* format, ...);

// Makes sink (or null) the installed receiver. The hook holds no reference of its own.
void SetLogSink(IDMLog* sink);

} // namespace DM

// A report from the calling source line; function is the reporter's qualified name.
#define DMLOG_WRITE(level, function, format, ...) \
    ::DM::LogWrite((level), (function), L"" __FILE__, __LINE__, (format), ##__VA_ARGS__)
