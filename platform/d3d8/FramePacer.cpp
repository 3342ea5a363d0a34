#include "platform/d3d8/FramePacer.h"

#include "platform/win32/base/Win32Time.h"

namespace Platform {

std::int64_t FramePacer::PeriodNanoseconds(int refreshHz) { return 1'000'000'000 / (refreshHz > 0 ? refreshHz : 60); }

void FramePacer::Reset(bool retrace, std::int64_t periodNs, bool swapCanWait) {
    *this = FramePacer{};
    m_retrace = retrace;
    m_period = periodNs > 0 ? periodNs : PeriodNanoseconds(0);
    m_pacing = retrace && !swapCanWait;
}

void FramePacer::BeforeSwap() {
    if (!m_retrace) return;
    std::int64_t now = ClockNanoseconds();
    if (m_pacing && m_seenSwap) {
        const std::int64_t due = m_lastSwapStart + m_period;
        if (now < due) {
            SleepNanoseconds(due - now);
            now = ClockNanoseconds();
        }
    }
    m_swapStart = now;
}

void FramePacer::AfterSwap() {
    if (!m_retrace) return;
    const std::int64_t end = ClockNanoseconds();
    if (m_pacing) {
        // Called just after a retrace, a waiting swap lasts about a whole period: a driver that
        // honours the interval after all (a window shown again) needs no sleeps, which would now
        // make it miss every other retrace.
        if (!IsShort(end - m_swapStart)) {
            m_pacing = false;
            m_fastFrames = 0;
        }
    } else if (m_seenSwap && IsShort(end - m_lastSwapEnd)) {
        if (++m_fastFrames >= kFastFramesToPace) m_pacing = true;
    } else {
        m_fastFrames = 0;
    }
    m_seenSwap = true;
    m_lastSwapStart = m_swapStart;
    m_lastSwapEnd = end;
}

}  // namespace Platform
