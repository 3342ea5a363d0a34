// Frames at the display's rate where the swap was asked to wait for the retrace but does not (no
// vsync in the driver or the X server, as under Xvfb with software GL): such a swap returns at once,
// and an idle game would draw as fast as a core allows. The pacer then sleeps out the rest of each
// refresh period before the swap. A swap that does wait is left alone, so a real retrace is never
// missed because of a sleep.
#pragma once

#include <cstdint>

namespace Platform {

class FramePacer {
public:
    // The display's refresh period for a rate in Hz; 60 Hz when the rate is unknown (0 or less).
    static std::int64_t PeriodNanoseconds(int refreshHz);

    // Starts over for a new swap setting: `retrace` is whether the swap was asked to wait for the
    // retrace; `swapCanWait` false when the driver refused the swap interval outright, so that
    // pacing starts with the first frame.
    void Reset(bool retrace, std::int64_t periodNs, bool swapCanWait);

    // Around the swap. Before it, a paced frame sleeps until one period after the previous swap.
    void BeforeSwap();
    void AfterSwap();

    // Whether frames are being held to the period (the swap was seen not to wait).
    bool Pacing() const { return m_pacing; }

private:
    // Unpaced frames that came this much faster than the period, in a row, show a swap that does
    // not wait; a paced swap that itself takes this long waited for a retrace.
    static constexpr int kFastFramesToPace = 8;

    bool IsShort(std::int64_t span) const { return span * 4 < m_period * 3; }

    bool m_retrace = false;
    std::int64_t m_period = 0;
    bool m_pacing = false;
    int m_fastFrames = 0;
    bool m_seenSwap = false;
    std::int64_t m_swapStart = 0;
    std::int64_t m_lastSwapStart = 0;
    std::int64_t m_lastSwapEnd = 0;
};

}  // namespace Platform
