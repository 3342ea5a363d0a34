/*
 * Implements the video fixture. SetUp puts the engine on a clock that reads m_nanoseconds, which
 * SetClock moves and Clock reads back, and TearDown brings back the previous clock. Data files go
 * under the temporary root, and WriteVideo can write a key-frame index beside each video it
 * encodes. The free helpers build the eight-colour test video and compare or print pixels as
 * 0xRRGGBB.
 */
#include "tests/gametools/video/VideoFixture.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log/MessageManager.h"

namespace VideoTest {

using namespace Halvorn;

// The time source is installed before Start, so the engine begins on the test's clock. The lambda
// reads m_nanoseconds on every call, so SetClock takes effect at once.
void VideoFixture::SetUp() {
    GUIFixture::SetUp();
    Platform::TimeSource source;
    source.nanoseconds = [this] { return m_nanoseconds; };
    m_previousClock = Platform::SetTimeSource(source);
    RenderTest::Screen screen;
    Start(screen);
}

// The previous clock comes back only after the GUI is torn down, because the installed source
// still reads this fixture.
void VideoFixture::TearDown() {
    GUIFixture::TearDown();
    Platform::SetTimeSource(m_previousClock);
}

void VideoFixture::WriteData(std::string name, const std::string& bytes) {
    for (char& c : name)
        if (c == '\\') c = '/';
    m_dir.Write("root/" + name, bytes);
}

TestSupport::EncodedVideo VideoFixture::WriteVideo(const std::string& name,
                                                   const TestSupport::TheoraVideoLayout& layout, bool withIndex) {
    TestSupport::EncodedVideo video = TestSupport::EncodeTheora(layout);
    WriteData(name, video.bytes);
    // The index takes the name up to its last dot, so data\\clip.ogv gives data\\clip.vkf. A name
    // without a dot keeps all of it.
    if (withIndex)
        WriteData(name.substr(0, name.rfind('.')) + ".vkf", TestSupport::BuildKeyFrameIndex(video.keyFrames));
    return video;
}

void VideoFixture::SetClock(double seconds) {
    // Rounds to the nearest nanosecond: 0.05 s gives kClockStart plus 50,000,000.
    m_nanoseconds = kClockStart + static_cast<std::int64_t>(seconds * 1e9 + 0.5);
}

std::vector<std::wstring> VideoFixture::Logged(const std::wstring& text) const {
    std::vector<std::wstring> lines;
    for (const std::wstring& line : LogLines())
        if (line.find(text) != std::wstring::npos) lines.push_back(line);
    return lines;
}

std::uint32_t VideoFixture::GuiPixel(int x, int y) { return Pixel(x, 239 - y) & 0xFFFFFF; }

std::vector<TestSupport::Rgb> EightColours() {
    return {{200, 40, 40},  {40, 200, 40},  {40, 40, 200},   {200, 200, 40},
            {40, 200, 200}, {200, 40, 200}, {120, 120, 120}, {230, 150, 60}};
}

TestSupport::TheoraVideoLayout EightFrames(std::uint32_t width, std::uint32_t height) {
    TestSupport::TheoraVideoLayout layout;
    layout.width = width;
    layout.height = height;
    layout.frames = EightColours();
    layout.patternColumns = width / 2;
    return layout;
}

bool Near(std::uint32_t pixel, const TestSupport::Rgb& colour, int tolerance) {
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return std::abs(r - colour.r) <= tolerance && std::abs(g - colour.g) <= tolerance &&
           std::abs(b - colour.b) <= tolerance;
}

std::string Text(std::uint32_t pixel) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", pixel & 0xFFFFFF);
    return text;
}

}  // namespace VideoTest
