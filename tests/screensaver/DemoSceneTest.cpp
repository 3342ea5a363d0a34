// The demo screensaver as built, its scene's pack appended to the program, played in this process on
// the stand-in clock, 10 ms a timer tick: the back buffer shows each layer in its texture's colour
// (one texture in each PVR pixel type) as the veil fades in and the moon drifts, the script's timer
// blinks the star, and nothing is written beside the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/win32/base/Win32ProgramPath.h"
#include "platform/win32/base/Win32Time.h"
#include "scenetools/player/ScenePlayer.h"
#include "screensaver/Game.h"
#include "screensaver/GameLogic.h"
#include "tests/screensaver/ScreenSaverFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace ScreenSaverTest {
namespace {

struct Rgb {
    int red, green, blue;
};

// The demo's texture colours (demo/sources/screensaver/assets.xml).
constexpr Rgb kSky{20, 30, 80};
constexpr Rgb kVeil{238, 102, 34};
constexpr Rgb kMoon{255, 255, 0};
constexpr Rgb kStar{0, 255, 255};

constexpr float kGuiWidth = 1366.0f;
constexpr float kGuiHeight = 768.0f;

std::map<std::string, std::uintmax_t> Listing(const std::string& folder) {
    std::map<std::string, std::uintmax_t> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return files;
}

class DemoScene : public ScreenSaverFixture {
protected:
    void SetUp() override {
        Platform::TimeSource source;
        source.nanoseconds = [this] { return m_clockNs; };
        m_previousTime = Platform::SetTimeSource(source);
        ScreenSaverFixture::SetUp();
        // The built demo program in a folder of its own, in place of the fixture's.
        m_program = m_dir.Write("demo/screensaver", TestSupport::TempDir::Read(DEMO_SCREENSAVER));
        Platform::SetProgramPathForTest(TestSupport::W(m_program));
    }
    void TearDown() override {
        ScreenSaverFixture::TearDown();
        Platform::SetTimeSource(m_previousTime);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_clockNs += 10'000'000;
            Tick();
            KeepErrors();
        }
    }

    // The log holds a frame's messages until the next frame: its errors and warnings are kept here.
    // The demo gives the console no font (a font named "console" is released before the console
    // at exit), so the console's own complaint about its characters is not the scene's.
    void KeepErrors() {
        for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
            if ((message->kind == Halvorn::MessageManager::KindError ||
                 message->kind == Halvorn::MessageManager::KindWarning) &&
                message->text.find(L"GUITextLabel::UpdateCharacters: unknown character") == std::wstring::npos)
                m_errors.push_back(message->text);
    }

    // The colour presented at a point of the GUI (y upward), from the back buffer's rows (downward).
    Rgb At(float guiX, float guiY) const {
        auto& renderSystem = static_cast<Halvorn::RenderSystem_D3D8&>(*Halvorn::RenderSystem::Instance());
        std::vector<D3DCOLOR> pixels;
        UINT width = 0;
        UINT height = 0;
        EXPECT_EQ(D3D8GetDiagnostics(renderSystem.device.get())->ReadBackBuffer(pixels, width, height), D3D_OK);
        if (pixels.empty()) return Rgb{-1, -1, -1};
        const auto x = static_cast<std::size_t>(guiX / kGuiWidth * static_cast<float>(width));
        const auto y = static_cast<std::size_t>((1.0f - guiY / kGuiHeight) * static_cast<float>(height));
        const D3DCOLOR c = pixels[std::min<std::size_t>(y, height - 1) * width + std::min<std::size_t>(x, width - 1)];
        return Rgb{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
    }

    static ::testing::AssertionResult Near(const Rgb& seen, const Rgb& expected, int tolerance = 4) {
        if (std::abs(seen.red - expected.red) <= tolerance && std::abs(seen.green - expected.green) <= tolerance &&
            std::abs(seen.blue - expected.blue) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "saw " << seen.red << "," << seen.green << "," << seen.blue << " for "
                                             << expected.red << "," << expected.green << "," << expected.blue;
    }

    // The veil's share of a colour between the sky's and the veil's, by the red channel.
    static float VeilShare(const Rgb& seen) {
        return static_cast<float>(seen.red - kSky.red) / static_cast<float>(kVeil.red - kSky.red);
    }

    const SceneTools::ScenePlayer& Player() const { return *TheGame().logic->player; }

    std::int64_t m_clockNs = 1'000'000'000;
    std::vector<std::wstring> m_errors;
    Platform::TimeSource m_previousTime;
    std::string m_program;
};

TEST_F(DemoScene, AHundredFramesShowTheLayersMovingInTheirTexturesColours) {
    const auto before = Listing(m_dir / "demo");
    Start();
    KeepErrors();
    Frames(2);
    ASSERT_NE(TheGame().logic, nullptr);
    // The sky (RGBA 8888) away from every other layer; the star (PVRTC 2 bpp) before its first
    // blink; the moon (PVRTC 4 bpp) where it starts.
    EXPECT_TRUE(Near(At(1300, 100), kSky));
    EXPECT_TRUE(Near(At(1232, 636), kStar));
    const float moonX = 164.0f, moonY = 564.0f;
    EXPECT_TRUE(Near(At(moonX, moonY), kMoon));
    // The veil (RGBA 4444) fades in over two seconds: a little of it now, more with every frame.
    float share = VeilShare(At(200, 150));
    EXPECT_LT(share, 0.1f);
    for (int step = 0; step < 4; ++step) {
        Frames(25);
        const Rgb seen = At(200, 150);
        const float now = VeilShare(seen);
        EXPECT_GT(now, share + 0.05f) << "frame " << 2 + 25 * (step + 1);
        // Between the sky's colour and the veil's on every channel.
        EXPECT_GE(seen.green, kSky.green - 2);
        EXPECT_LE(seen.green, kVeil.green + 2);
        share = now;
    }
    // A hundred and two frames on, about half of the veil shows, and the moon has left its start.
    EXPECT_NEAR(share, 0.51f, 0.06f);
    EXPECT_TRUE(Near(At(moonX, moonY), kSky));
    // The script's timer ran out once and started the star's blink.
    EXPECT_EQ(Player().GetVariable("_blinks"), "1");
    // The whole scene loaded: the textures, the effect, the script.
    EXPECT_EQ(m_errors, std::vector<std::wstring>{});
    // Nothing beside the program.
    EXPECT_EQ(Listing(m_dir / "demo"), before);
}

}  // namespace
}  // namespace ScreenSaverTest
