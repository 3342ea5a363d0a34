// Sprites over the GUI manager on a 320 x 240 screen (one GUI unit a pixel, y up), with a resource
// registry, a clock the test moves, and data written by the project's writers: texture packs on
// pages of solid or split colour, materials and movement files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gametools/resources/DataKeeper.h"
#include "platform/win32/base/Win32Time.h"
#include "tests/engine/gui_sound/gui/GUITestFixture.h"
#include "tests/support/TexturePackFiles.h"

namespace GameTools {
class SpriteManager;
class TexturePack;
}  // namespace GameTools

namespace SpriteTest {

// Colours of the pages, as the device reads them back.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;

// The picture of a 16 x 16 page: one colour, or red on its left half and green on its right.
enum class Page { Red, Green, Blue, RedLeftGreenRight };

class SpriteFixture : public GUITest::GUIFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The sprite manager, made at the first call: sprites register only while one exists. SetUp
    // leaves its holder alone, so that a test decides when the holder is first used.
    GameTools::SpriteManager& Manager();
    GameTools::DataKeeper& Keeper();

    // Writes a data file under the root; `name` uses backslashes as data names do.
    void WriteData(std::string name, const std::string& bytes);
    // 16 x 16 pages "data\<folder>\page0", "page1", ... and a material "data\<folder>\pages.srf"
    // whose one layer is their sequence at `speed` frames per second. Returns the material's name.
    std::string WritePages(const std::string& folder, const std::vector<Page>& pages, float speed = 0.0f);
    // The pack "data\packs\<name>.tpf" on those pages, registered in the registry under `name`.
    GameTools::TexturePack* AddPack(const std::string& name, const TestSupport::TexturePackFile& pack,
                                    const std::vector<Page>& pages);

    // Moves the injected clock on and runs the engine's timer update.
    void Tick(double seconds);
    // One frame as the game runs it: timers (the clock moved by `seconds`), cameras, the GUI's input pass, the
    // sprite manager's hit tests and update, the GUI's visuals, the materials' animations, drawing.
    void RunFrame(double seconds = 0.001);
    // A pixel of the back buffer at a GUI point (y up), without alpha.
    std::uint32_t GuiPixel(float x, float y);
    // Puts the cursor on a GUI point.
    void CursorAt(float x, float y);

    std::vector<std::wstring> Logged(const std::wstring& text) const;

    std::unique_ptr<GameTools::DataKeeper> m_keeper;

private:
    Platform::TimeSource m_previousClock;
    std::int64_t m_now = 5'000'000'000;
};

}  // namespace SpriteTest
