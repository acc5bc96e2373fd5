// Timing helpers shared by the benchmarks.
#pragma once

#include <algorithm>
#include <vector>
#include <windows.h>

namespace bench {

// A benchmark's exit code: it ran, it could not measure, or its command line was wrong.
enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// The frame benchmarks run this many frames untimed first, and time at least kMinFrames.
const int kWarmupFrames = 3;
const int kMinFrames = 5;

// The game window's size, the frame the benchmarks draw.
const int kWidth = 1440;
const int kHeight = 900;

// Seconds from the performance counter.
inline double Now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)frequency.QuadPart;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// value / base, 0 without a base.
inline double Ratio(double value, double base)
{
    return base > 0 ? value / base : 0.0;
}

} // namespace bench
