// Text for the tests: UTF-8 from and to the platform's wide strings, rectangles as
// "(left,top,right,bottom)", and logs joined into one line. Every test converts through these.
#pragma once

#include <windows.h>

#include <stdio.h>
#include <string>
#include <vector>

// UTF-8 of count wide characters (count -1: up to the terminating NUL); a null pointer gives
// "(null)", which only ever lands in a failure message.
inline std::string Utf8(const wchar_t* wide, int count = -1)
{
    if (!wide)
        return "(null)";
    if (count < 0)
        count = static_cast<int>(wcslen(wide));
    if (count == 0)
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide, count, &utf8[0], n, nullptr, nullptr);
    return utf8;
}

inline std::string Utf8(const std::wstring& wide)
{
    return Utf8(wide.data(), static_cast<int>(wide.size()));
}

inline std::wstring Widen(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

inline std::string Str(const RECT& rc)
{
    char buf[96];
    snprintf(buf, sizeof(buf), "(%ld,%ld,%ld,%ld)", rc.left, rc.top, rc.right, rc.bottom);
    return buf;
}

inline std::string Str(LONG l, LONG t, LONG r, LONG b)
{
    RECT rc = {l, t, r, b};
    return Str(rc);
}

// The parts in order, sep between each two.
inline std::string Joined(const std::vector<std::string>& parts, const char* sep)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : sep) + p;
    return out;
}
