// The GUI and the engine below it over a temporary root, with an engine clock the test drives and
// writers for videos (colour lists encoded in memory) and their key-frame indexes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/base/Win32Time.h"
#include "tests/engine/gui_sound/gui/GUITestFixture.h"
#include "tests/support/TheoraWriter.h"

namespace VideoTest {

class VideoFixture : public GUITest::GUIFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a data file under the root; `name` uses backslashes as data names do.
    void WriteData(std::string name, const std::string& bytes);
    // Encodes the video to `name` and, when asked, its index beside it; returns what was encoded.
    TestSupport::EncodedVideo WriteVideo(const std::string& name, const TestSupport::TheoraVideoLayout& layout,
                                         bool withIndex = true);

    // The engine clock, in seconds since the test began.
    void SetClock(double seconds);
    double Clock() const { return static_cast<double>(m_nanoseconds - kClockStart) * 1e-9; }

    // The log's lines that hold the text.
    std::vector<std::wstring> Logged(const std::wstring& text) const;

    // The back buffer's pixel at a GUI point (y up) of the 320 x 240 screen, without alpha.
    std::uint32_t GuiPixel(int x, int y);

    static constexpr std::int64_t kClockStart = 1000000000;
    std::int64_t m_nanoseconds = kClockStart;
    Platform::TimeSource m_previousClock;
};

// Eight frames at 10 per second, a key frame every fourth; the colours fill the right half.
std::vector<TestSupport::Rgb> EightColours();
TestSupport::TheoraVideoLayout EightFrames(std::uint32_t width = 64, std::uint32_t height = 48);

// Each channel within the tolerance.
bool Near(std::uint32_t pixel, const TestSupport::Rgb& colour, int tolerance = 4);
std::string Text(std::uint32_t pixel);

}  // namespace VideoTest
