/*
 * Implements the counter, the multimedia timer and the processor calls over one shared TimeSource.
 * Now() reads the installed nanoseconds function, or CLOCK_MONOTONIC when none is set. Every clock
 * reading here comes from it, so a source installed by SetTimeSource moves all of them together.
 * Processors() and AllProcessorsMask() feed GetSystemInfo and SetThreadAffinityMask, and a
 * source's nonzero processor count overrides the system's. Timer periods and affinity masks are
 * only checked for valid arguments.
 */
#include "platform/win32/base/Win32Time.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <utility>

namespace {

// Ticks per second: 1'000'000'000 / kCounterFrequency gives 100 nanoseconds per tick.
constexpr LONGLONG kCounterFrequency = 10'000'000;

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A function-local static is built on first use, so it exists for any caller, even one that runs
// during static initialization.
Platform::TimeSource& Source() {
    static Platform::TimeSource source;
    return source;
}

std::int64_t Now() {
    const Platform::TimeSource& source = Source();
    return source.nanoseconds ? source.nanoseconds() : MonotonicNanoseconds();
}

// Asked once: the engine pins and unpins around every counter read, and sysconf reads /sys.
DWORD Processors() {
    // A source's nonzero count is read on every call, so it can change between calls; only the
    // sysconf answer is cached.
    if (Source().processors != 0) return Source().processors;
    static const DWORD online = [] {
        const long n = sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf gives -1 on failure; one processor is reported then.
        return n > 0 ? static_cast<DWORD>(n) : DWORD{1};
    }();
    return online;
}

DWORD_PTR AllProcessorsMask() {
    const DWORD n = Processors();
    constexpr DWORD bits = sizeof(DWORD_PTR) * 8;
    // Four processors give 0b1111. From 64 processors on a 64-bit DWORD_PTR the shift would be out
    // of range, so every bit is set instead.
    return n >= bits ? ~DWORD_PTR{0} : (DWORD_PTR{1} << n) - 1;
}

// The documented calls take one thread pseudo-handle for "this thread"; any non-null value will do.
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

}  // namespace

namespace Platform {

TimeSource SetTimeSource(TimeSource source) { return std::exchange(Source(), std::move(source)); }

std::int64_t ClockMilliseconds() { return Now() / 1'000'000; }

std::int64_t ClockNanoseconds() { return Now(); }

bool ClockInjected() { return static_cast<bool>(Source().nanoseconds); }

void SleepNanoseconds(std::int64_t nanoseconds) {
    if (nanoseconds <= 0) return;
    if (Source().sleep) {
        Source().sleep(nanoseconds);
        return;
    }
    // With an injected clock and no sleep function, a real wait would not advance that clock, so
    // the call returns at once.
    if (ClockInjected()) return;
    // For example 1'500'000'000 ns splits into 1 s and 500'000'000 ns.
    timespec wait{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
    // A signal cuts the sleep short; the rest is slept again.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace Platform

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency || !Source().counterPresent) {
        // The output is zeroed even on failure, so a caller that ignores the result reads a
        // frequency of 0.
        if (frequency) frequency->QuadPart = 0;
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count || !Source().counterPresent || !Source().counterReadable) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Nanoseconds divided by 100: 2'500'000'000 ns reads as 25'000'000 ticks.
    count->QuadPart = Now() / (1'000'000'000 / kCounterFrequency);
    return TRUE;
}

// Milliseconds, wrapping at 2^32 like the system's count since start.
DWORD timeGetTime() { return static_cast<DWORD>(static_cast<std::uint64_t>(Now() / 1'000'000)); }

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    // The caller's size must cover both fields; a smaller structure is refused rather than partly
    // filled.
    if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1'000'000;
    return MMSYSERR_NOERROR;
}

// Only a zero period is refused; every other value succeeds and changes nothing.
MMRESULT timeBeginPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

void GetSystemInfo(SYSTEM_INFO* info) {
    if (!info) return;
    *info = SYSTEM_INFO{};
    const long page = sysconf(_SC_PAGESIZE);
    info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    info->dwActiveProcessorMask = AllProcessorsMask();
    info->dwNumberOfProcessors = Processors();
    info->dwAllocationGranularity = info->dwPageSize;  // mmap offsets need only page alignment
}

HANDLE GetCurrentThread() { return kCurrentThread; }

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask) {
    // A mask with no bit among the existing processors is refused. Otherwise the full mask is
    // returned as the previous one, since no pinning is kept.
    if (!thread || (mask & AllProcessorsMask()) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return AllProcessorsMask();
}
