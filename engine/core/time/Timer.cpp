/*
 * Reads the millisecond clock and advances timers from it. The processor count and counter
 * frequency are read once per process and reused by every later reading. GetTimeMs picks the
 * high-resolution counter or the multimedia timer, and Timer::Update turns the difference between
 * two readings into scaled seconds.
 */
#include "engine/core/time/Timer.h"

#include "platform/win32/base/Win32Time.h"

namespace Halvorn {

namespace {

struct ClockState {
    bool multiProcessor = false;
    bool counterPresent = false;
    LONGLONG frequency = 0;
};

// Read once, on the first clock reading of the process.
const ClockState& Clock() {
    // A function-local static, so the lambda runs once, on the first call, and later calls return
    // the same state.
    static const ClockState state = [] {
        ClockState s;
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        s.multiProcessor = info.dwNumberOfProcessors > 1;
        LARGE_INTEGER frequency{};
        // A zero frequency counts as no counter, so the division by `frequency` below never
        // divides by zero.
        s.counterPresent = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
        s.frequency = frequency.QuadPart;
        return s;
    }();
    return state;
}

}  // namespace

std::uint32_t GetTimeMs(bool highResolution) {
    const ClockState& clock = Clock();
    if (highResolution && clock.counterPresent) {
        // Counters of different processors may disagree, so the read always happens on the first.
        DWORD_PTR previousMask = 0;
        // SetThreadAffinityMask returns 0 when it fails; previousMask then stays 0, and the old
        // mask is not put back.
        if (clock.multiProcessor) previousMask = SetThreadAffinityMask(GetCurrentThread(), 1);
        LARGE_INTEGER count{};
        const BOOL read = QueryPerformanceCounter(&count);
        if (previousMask != 0) SetThreadAffinityMask(GetCurrentThread(), previousMask);
        // Ticks become milliseconds, truncated to 32 bits so the value wraps. Example:
        // 25,000,000,000 ticks at 10,000,000 per second give 2,500,000 ms.
        if (read) return static_cast<std::uint32_t>(count.QuadPart * 1000 / clock.frequency);
    }
    // Used when high resolution was not asked for, when there is no counter, or when the counter
    // read failed.
    return timeGetTime();
}

void Timer::Update() {
    std::uint32_t previous = lastMs;
    const std::uint32_t now = GetTimeMs(highResolution);
    lastMs = now;
    // A clock that wrapped or went back makes the step zero. Example: previous 4,294,967,290 and
    // now 5 give previous 5.
    if (previous > now) previous = now;
    // lastMs is already updated, so when the timer resumes it does not count the paused time.
    if (paused) return;

    // Example: 50 ms at speed 2 gives 0.1 s. 300 ms at speed 1 gives 0.3 s, which the check below
    // turns into 1/30 s.
    float step = static_cast<float>(static_cast<double>(now - previous) * speed * 0.001);
    if (step < 0.0f) step = 0.0f;
    if (step > 0.2f) step = 1.0f / 30.0f;
    time += step;
}

}  // namespace Halvorn
