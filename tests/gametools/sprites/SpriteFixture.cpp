/*
 * Builds the sprite tests' world and drives it: SetUp starts a 320 x 240 screen over the GUI
 * fixture, makes fresh sprite group and particle managers, and points the platform clock at a
 * counter that only Tick moves. Helpers write DXT1 pages, materials and texture packs under the
 * temp root, then register packs in a lazily made registry. RunFrame runs one frame's updates in
 * the engine's order and draws it. TearDown drops sprites first, then the registry's packs, then
 * the managers, and puts the saved clock back before the GUI fixture's own teardown.
 */
#include "tests/gametools/sprites/SpriteFixture.h"

#include "engine/core/input/Controls.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/sprites/TexturePack.h"
#include "tests/support/TextureFiles.h"

namespace SpriteTest {

using namespace Halvorn;

namespace {

// Side of a page in pixels; with 4 x 4 pixel DXT1 blocks a page holds 4 x 4 = 16 blocks.
constexpr int kPageSize = 16;

// Blocks go in row by row, one solid-colour block each, so every pixel of a block has its block's
// colour.
std::string PagePicture(Page page) {
    const std::string red = TestSupport::SolidDxt1Block(0xF800);
    const std::string green = TestSupport::SolidDxt1Block(0x07E0);
    const std::string blue = TestSupport::SolidDxt1Block(0x001F);
    std::string blocks;
    for (int row = 0; row < kPageSize / 4; ++row)
        for (int column = 0; column < kPageSize / 4; ++column) switch (page) {
                case Page::Red:
                    blocks += red;
                    break;
                case Page::Green:
                    blocks += green;
                    break;
                case Page::Blue:
                    blocks += blue;
                    break;
                // Block columns 0 and 1 (pixels 0 to 7) are red and columns 2 and 3 (pixels 8 to
                // 15) green, so the split falls in the page's middle.
                case Page::RedLeftGreenRight:
                    blocks += column < kPageSize / 8 ? red : green;
                    break;
            }
    return TestSupport::BuildCompressedDds({kPageSize, kPageSize, "DXT1"}, blocks);
}

}  // namespace

void SpriteFixture::SetUp() {
    GUIFixture::SetUp();
    RenderTest::Screen screen;  // 320 x 240
    Start(screen);
    SpriteGroupManager::Instance(new SpriteGroupManager);
    ParticleSystemManager::Instance(new ParticleSystemManager);
    // The clock reads m_now, so time moves only through Tick; the previous source is kept for
    // TearDown to put back.
    Platform::TimeSource source;
    source.nanoseconds = [this] { return m_now; };
    m_previousClock = Platform::SetTimeSource(source);
    // The timer manager is made after the clock is swapped, and Tick(0.1) then runs its first
    // update at the injected time.
    TimerManager::Instance(new TimerManager);
    Tick(0.1);
}

void SpriteFixture::TearDown() {
    // Sprites go while the GUI manager and the registry's packs still exist.
    if (GameTools::SpriteManager::Instance()) GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
    // The registry's packs go after the sprites that point at them and before the render managers
    // are replaced.
    m_keeper.reset();
    ParticleSystemManager::Instance(new ParticleSystemManager);
    SpriteGroupManager::Instance(new SpriteGroupManager);
    Platform::SetTimeSource(m_previousClock);
    GUIFixture::TearDown();
}

GameTools::SpriteManager& SpriteFixture::Manager() {
    // Made at the first call rather than in SetUp, so a test decides when the manager's holder is
    // first used.
    if (!GameTools::SpriteManager::Instance()) GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
    return *GameTools::SpriteManager::Instance();
}

GameTools::DataKeeper& SpriteFixture::Keeper() {
    if (!m_keeper) m_keeper = std::make_unique<GameTools::DataKeeper>();
    return *m_keeper;
}

void SpriteFixture::WriteData(std::string name, const std::string& bytes) {
    // Data names use backslashes; the temp directory is written with forward slashes under
    // "root/".
    for (char& c : name)
        if (c == '\\') c = '/';
    m_dir.Write("root/" + name, bytes);
}

std::string SpriteFixture::WritePages(const std::string& folder, const std::vector<Page>& pages, float speed) {
    for (std::size_t i = 0; i < pages.size(); ++i)
        WriteData("data\\" + folder + "\\page" + std::to_string(i) + ".dds", PagePicture(pages[i]));
    TestSupport::MaterialLayer layer;
    layer.kind = 2;
    // One layer of pages.size() frames starting at page0; the cast keeps only the low 16 bits of
    // larger counts.
    layer.frameCount = static_cast<std::uint16_t>(pages.size());
    layer.speed = speed;
    layer.textureName = "data\\" + folder + "\\page0";
    TestSupport::Material material;
    material.layers = {layer};
    // The returned name keeps backslashes, as the engine's data names do.
    const std::string name = "data\\" + folder + "\\pages.srf";
    WriteData(name, TestSupport::BuildMaterialFile(material));
    return name;
}

GameTools::TexturePack* SpriteFixture::AddPack(const std::string& name, const TestSupport::TexturePackFile& pack,
                                               const std::vector<Page>& pages) {
    const std::string path = "data\\packs\\" + name + ".tpf";
    WriteData(path, TestSupport::BuildTexturePackFile(pack));
    // The pack's material is its file's name with "srf": pages of their own per pack.
    for (std::size_t i = 0; i < pages.size(); ++i)
        WriteData("data\\packs\\" + name + "_page" + std::to_string(i) + ".dds", PagePicture(pages[i]));
    TestSupport::MaterialLayer layer;
    layer.kind = 2;
    layer.frameCount = static_cast<std::uint16_t>(pages.size());
    layer.textureName = "data\\packs\\" + name + "_page0";
    TestSupport::Material material;
    material.layers = {layer};
    WriteData("data\\packs\\" + name + ".srf", TestSupport::BuildMaterialFile(material));
    // The registry owns the pack; the returned pointer stays valid until m_keeper is reset in
    // TearDown.
    Keeper().AddTexturePack(name, std::make_unique<GameTools::TexturePack>(path, false));
    return Keeper().GetTexturePack(name);
}

void SpriteFixture::Tick(double seconds) {
    // Seconds become whole nanoseconds, truncated: 0.1 adds 100,000,000 to a clock that starts at
    // 5,000,000,000.
    m_now += static_cast<std::int64_t>(seconds * 1e9);
    TimerManager::Instance()->Update();
}

void SpriteFixture::RunFrame(double seconds) {
    Tick(seconds);
    CameraManager::Instance()->Update();
    Gui().Update();
    // Hit tests come before the manager's update, and pressed input is cleared last, so a press is
    // seen by one frame only.
    Manager().UpdateHitTests();
    Manager().Update();
    Gui().UpdateVisuals();
    ShaderManager::Instance()->Update();
    LightManager::Instance()->Update();
    Draw();
    Input().ResetPressed();
}

std::uint32_t SpriteFixture::GuiPixel(float x, float y) {
    // GUI y grows upward while rows grow downward on the 240-row buffer: GUI y 0 is row 239.
    // Coordinates are truncated, and the top byte is masked off.
    return Pixel(static_cast<int>(x), 239 - static_cast<int>(y)) & 0xFFFFFF;
}

void SpriteFixture::CursorAt(float x, float y) { MoveCursorTo(static_cast<int>(x), 239 - static_cast<int>(y)); }

// A line counts if it holds the text anywhere, since the log adds its own marks around each line.
std::vector<std::wstring> SpriteFixture::Logged(const std::wstring& text) const {
    std::vector<std::wstring> found;
    for (const std::wstring& line : LogLines())
        if (line.find(text) != std::wstring::npos) found.push_back(line);
    return found;
}

}  // namespace SpriteTest
