/*
 * Checks the performance counter, timeGetTime, timer periods, system info and thread affinity
 * against a clock source that FixedClock installs with SetTimeSource and restores when it goes out
 * of scope. The counter runs at 10 MHz, so it reads nanoseconds / 100, and timeGetTime reads
 * nanoseconds / 1,000,000 cut to 32 bits. The source's flags let a test make the counter absent or
 * unreadable. Its processor count of 4 drives the system info and the affinity checks.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/base/Win32Time.h"

namespace {

// Installs a fixed clock for one test and puts the previous source back.
class FixedClock {
public:
    explicit FixedClock(std::int64_t ns, bool present = true, bool readable = true) : ns(ns) {
        Platform::TimeSource source;
        // The lambda reads the member through this, so changing ns moves the clock and copying the
        // object is deleted.
        source.nanoseconds = [this] { return this->ns; };
        source.counterPresent = present;
        source.counterReadable = readable;
        // Four processors give the mask 0xF, which the affinity checks expect.
        source.processors = 4;
        m_previous = Platform::SetTimeSource(source);
    }
    ~FixedClock() { Platform::SetTimeSource(m_previous); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    std::int64_t ns;

private:
    Platform::TimeSource m_previous;
};

TEST(Win32Time, MonotonicClockMovesForward) {
    LARGE_INTEGER frequency{}, first{}, second{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // At 10,000,000 ticks a second, one tick is 100 ns and 10,000 ticks make a millisecond.
    EXPECT_EQ(frequency.QuadPart, 10'000'000);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    const DWORD ms = timeGetTime();
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_LE(first.QuadPart, second.QuadPart);
    // Both read the same clock.
    EXPECT_LE(static_cast<DWORD>(first.QuadPart / 10'000), ms);
    EXPECT_LE(ms, static_cast<DWORD>(second.QuadPart / 10'000));
}

TEST(Win32Time, InjectedClockDrivesCounterAndMillisecondTimer) {
    struct Case {
        std::int64_t ns;
        LONGLONG counter;
        DWORD ms;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1'234'567'899, 12'345'678, 1234},
        {((std::int64_t{1} << 32) + 7) * 1'000'000, ((std::int64_t{1} << 32) + 7) * 10'000, 7},  // ms wrap
    };
    for (const Case& c : cases) {
        FixedClock clock(c.ns);
        LARGE_INTEGER count{};
        ASSERT_TRUE(QueryPerformanceCounter(&count));
        EXPECT_EQ(count.QuadPart, c.counter) << c.ns;
        EXPECT_EQ(timeGetTime(), c.ms) << c.ns;
    }
}

TEST(Win32Time, MissingOrUnreadableCounterFailsAsDocumented) {
    {
        // Without a counter, the frequency call fails and zeroes its output, but timeGetTime still
        // reads 5,000,000 ns as 5 ms.
        FixedClock clock(5'000'000, /*present=*/false);
        LARGE_INTEGER value{};
        value.QuadPart = 99;
        EXPECT_FALSE(QueryPerformanceFrequency(&value));
        EXPECT_EQ(value.QuadPart, 0);
        EXPECT_FALSE(QueryPerformanceCounter(&value));
        EXPECT_EQ(timeGetTime(), 5u);
    }
    {
        // An unreadable counter still reports its frequency; only reading the count fails.
        FixedClock clock(0, /*present=*/true, /*readable=*/false);
        LARGE_INTEGER value{};
        EXPECT_TRUE(QueryPerformanceFrequency(&value));
        EXPECT_FALSE(QueryPerformanceCounter(&value));
    }
}

TEST(Win32Time, PeriodsAndAffinityAreAcceptedWithoutEffect) {
    FixedClock clock(0);
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof(caps)), MMSYSERR_NOERROR);
    EXPECT_GE(caps.wPeriodMin, 1u);
    EXPECT_LE(caps.wPeriodMin, caps.wPeriodMax);
    // A size smaller than TIMECAPS is refused.
    EXPECT_EQ(timeGetDevCaps(&caps, 1), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    // A period of zero is refused.
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);

    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, 4u);
    EXPECT_EQ(info.dwActiveProcessorMask, DWORD_PTR{0xF});
    EXPECT_GT(info.dwPageSize, 0u);

    // Pinning answers with the previous mask so the caller can restore it.
    const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), 1);
    EXPECT_EQ(previous, DWORD_PTR{0xF});
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), previous), DWORD_PTR{0xF});
    // Bit 4 names a fifth processor, which four processors do not have.
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{0x10}), 0u);  // no such processor
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
