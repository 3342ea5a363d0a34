// The high-resolution counter, the multimedia timer and the processor calls the engine clock uses,
// all over the monotonic clock. The counter ticks at 10 MHz, as on current Windows, so that the
// engine's counter x 1000 stays inside 64 bits for centuries of uptime. Thread pinning and timer
// periods are accepted and change nothing: the monotonic clock is the same on every processor and
// always has sub-millisecond resolution.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32SystemInfo.h"

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

using MMRESULT = UINT;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
DWORD timeGetTime();
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
HANDLE GetCurrentThread();
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);

namespace Platform {

// What the time calls read. Tests install their own to drive the clock; the default reads
// clock_gettime(CLOCK_MONOTONIC). A missing counter fails the frequency query, an unreadable one
// fails the counter read, as the documented calls report it.
struct TimeSource {
    std::function<std::int64_t()> nanoseconds;  // monotonic time since an arbitrary start
    // How a caller waits for the clock (see SleepNanoseconds); tests that inject a clock may move it
    // here.
    std::function<void(std::int64_t nanoseconds)> sleep;
    bool counterPresent = true;
    bool counterReadable = true;
    DWORD processors = 0;  // 0: the processors online
};

// Installs a source (an empty `nanoseconds` restores the monotonic clock) and returns the one before.
TimeSource SetTimeSource(TimeSource source);

// The source's time in milliseconds, for the window timers. An installed clock moves only when its
// owner moves it, so waiting for it in real time could last forever: callers that would sleep until
// a time on it only poll while ClockInjected() is true.
std::int64_t ClockMilliseconds();
std::int64_t ClockNanoseconds();
bool ClockInjected();

// Waits that long on the source's clock: the installed source's `sleep`, else nothing at all while
// a clock is injected, else a real sleep.
void SleepNanoseconds(std::int64_t nanoseconds);

}  // namespace Platform
