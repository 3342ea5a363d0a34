/*
 * Builds a full game data root and a test-driven clock for tests that construct the real game
 * object. SetUp installs a time source that reads clockNs and points XDG_DATA_HOME at a temporary
 * folder. It writes an ini asking for a 320x240 window, then the texts, font, audio, levels,
 * cursors, empty resource lists, hint files and the UI and menu scenes. StartGame builds the game
 * over this root, and Step advances clockNs before running one frame, so engine time moves only
 * when the test steps. TearDown stops the game before the engine teardown, then restores the
 * earlier time source and environment variable.
 */
#include "tests/game/app/GameAppFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/window/Window.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "game/app/GameLoader.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/win32/window/Win32Window.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/GameUIScreensFixture.h"
#include "tests/game/app/MenuScreensFixture.h"
#include "tests/gametools/gui/GUIToolFixture.h"
#include "tests/gametools/sound/SoundLibraryFixture.h"
#include "tests/scenetools/layers/LayerFixture.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/QuestFiles.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameAppTest {

namespace {

// The environment variable under which the save folder is placed; SetUp saves its old value and
// TearDown restores it.
const char* const kDataHome = "XDG_DATA_HOME";

// Each of these resource lists is written as an empty list, so loading finds every file but loads
// no resources from them.
const char* const kResourceLists[] = {
    "data\\ui\\game_ui_resources_loaded.xml",
    "data\\cursors\\resources.xml",
    "data\\ingame_ui\\resources.xml",
    "data\\inventory\\resources.xml",
    "data\\diary\\resources.xml",
    "data\\map\\resources.xml",
    "data\\scenes\\common\\resources.xml",
    "data\\scenes\\common\\resources_subscreens.xml",
    "data\\ho_triangle_puzzle\\resources.xml",
    "data\\ui\\main_menu_resources_loaded.xml",
    "data\\ui\\main_menu_resources_loaded_ce.xml",
};

}  // namespace

// The time source is swapped before the engine fixture starts, so the engine reads the test's
// clock from its first read. The previous source is kept for TearDown.
void GameAppFixture::SetUp() {
    Platform::TimeSource source;
    source.nanoseconds = [this] { return clockNs; };
    m_previousTime = Platform::SetTimeSource(source);
    EngineFixture::SetUp();
    // Remembers whether the variable existed at all, so TearDown can unset it instead of setting
    // it to an empty value.
    if (const char* old = std::getenv(kDataHome)) {
        m_hadDataHome = true;
        m_oldDataHome = old;
    }
    setenv(kDataHome, (m_dir / "appdata").c_str(), 1);
    // The save folder must exist before the ini file is written into it.
    std::filesystem::create_directories(SaveFolder());
    // A small window instead of the game's full screen.
    m_dir.Write(SaveFolder().substr(m_dir.Path().size() + 1) + "/Quennowen Vorsaline CE.ini",
                "v_mode 320x240x32\nv_fullscreen 0\n");

    TestSupport::TextFileContent texts;
    texts.inputLetters = {true, "abc"};
    // "game_title" carries a nested "ce_full" text, which gives the full title.
    texts.texts = {TestSupport::Text("game_title", kGameTitleText, {TestSupport::Text("ce_full", kFullTitleText)})};
    WriteData("data\\texts\\texts.xml", TestSupport::BuildTextFile(texts));
    GUIToolTest::WriteFontFiles(m_dir, "console", nullptr);
    // A half-second 440 Hz tone is the only music track, and the main menu playlist loops it.
    const std::vector<std::uint8_t> wav = SoundLibraryTest::ToneWav(440, 0.5);
    WriteData("data\\audio\\bell.wav", std::string(wav.begin(), wav.end()));
    WriteData("data\\audio\\audio.xml", "<audio><music><bell file_name='bell.wav' track='music'/></music></audio>");
    WriteData("data\\audio\\playlists.xml",
              "<playlists><list name='main_menu_playlist' play_mode='loop'><track music='music/bell'/></list>"
              "</playlists>");
    // Two stages with one level each, each level naming its place and scene folder.
    WriteData("data\\levels\\levels.xml",
              "<levels><stage><level place='Harbour' scene_folder='harbour'/></stage>"
              "<stage><level place='Lighthouse' scene_folder='lighthouse'/></stage></levels>");
    WriteData("data\\cursors\\cursors.xml", "<cursors><default size='20 20'/><click size='20 20'/></cursors>");
    WriteData("data\\inventory\\inventory.xml", "<inventory/>");
    for (const char* list : kResourceLists) WriteData(list, TestSupport::BuildResourceList({}));
    WriteData("data\\inventory_scenes\\inventory_subscreens.xml", "<inventory_subscreens/>");
    // The hint files of both gameplays, which a new profile reads.
    for (const std::string level : {"se", "ce"}) {
        WriteData("data\\hint_system\\quest_" + level + ".xml",
                  TestSupport::BuildQuestFile({"end", std::nullopt, {TestSupport::ClickRow("hall", "end", "door")}}));
        WriteData("data\\hint_system\\quest_specialty_" + level + ".xml",
                  TestSupport::BuildQuestFile({std::nullopt, "1", {TestSupport::ClickRow("hall", "spare", "box")}}));
        WriteData("data\\hint_system\\navigation_" + level + ".xml",
                  TestSupport::BuildNavigationFile({std::nullopt, {{"hall", std::nullopt, {}}}}));
    }
    // The game UI's scene with the five containers it hangs the screens in, the strategy window and
    // the in-game options window, and a menu with the windows of the profiles and options screens.
    std::vector<TestSupport::XmlElement> containers;
    // The five containers share position "0 0" and size "10 10"; the game UI needs each of these
    // layers to be present.
    for (const char* layer : {"window_game_logic_bottom", "window_game_logic_upper", "window_cursor",
                              "window_main_menu_bottom", "window_credits"})
        containers.push_back(SceneLayerTest::Box(layer, "0 0", "10 10"));
    containers.push_back(StrategyWindowLayer(2, 2));
    containers.push_back(OptionsWindowLayer());
    // The scene root holds the layers and an empty maps element, so no events are mapped.
    WriteData("data\\ui\\gui_loaded.xml",
              TestSupport::BuildXml(TestSupport::XmlElement{
                  "game_ui",
                  {},
                  {TestSupport::XmlElement{"layers", {}, containers}, TestSupport::XmlElement{"maps", {}, {}}}}));
    WriteData("data\\ui\\main_menu_loaded_ce.xml",
              TestSupport::BuildXml(TestSupport::XmlElement{"main_menu",
                                                            {},
                                                            {TestSupport::XmlElement{"layers", {}, MenuScreenLayers()},
                                                             TestSupport::XmlElement{"maps", {}, {}}}}));
}

// The game is destroyed before the engine fixture tears down, and the time source is restored only
// after that.
void GameAppFixture::TearDown() {
    StopGame();
    EngineFixture::TearDown();
    Platform::SetTimeSource(m_previousTime);
    if (m_hadDataHome)
        setenv(kDataHome, m_oldDataHome.c_str(), 1);
    else
        unsetenv(kDataHome);
}

void GameAppFixture::WriteData(const std::string& name, const std::string& bytes) {
    GUIToolTest::WriteRootData(m_dir, name, bytes);
}

// A 32x32 picture of a single colour with three bytes per pixel, so 1024 pixels take 3072 bytes
// before JPEG encoding.
void GameAppFixture::WritePicture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    constexpr std::uint32_t kSide = 32;
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < kSide * kSide; ++i) pixels.insert(pixels.end(), {r, g, b});
    WriteData(name, TestSupport::EncodeJpeg(kSide, kSide, TestSupport::JpegColours::Rgb, pixels));
}

std::wstring GameAppFixture::Root() const { return TestSupport::W(m_dir / "root"); }

std::string GameAppFixture::SaveFolder() const {
    return m_dir / "appdata/Tessaly Games/Quennowen Vorsaline CE/default";
}

// The sound back-ends are set before the game is constructed. The window's current size and
// full-screen flag are then applied again, with true as the last argument, and the window is given
// the focus.
TheGame::Game& GameAppFixture::StartGame() {
    Halvorn::SetSoundSystemBackEnds({EngineObjectTest::kOfflineBass});
    game = std::make_unique<TheGame::Game>(TheGame::GameLoader::kMaker, L"SOFTWARE\\Tessaly Games\\Quennowen",
                                           TheGame::GameLoader::kTitle, 100, Root(), "default", 0);
    Halvorn::Window* window = Halvorn::Window::Instance();
    window->SetVideoMode(window->width, window->height, window->fullScreen, true);
    SetForegroundWindow(Handle());
    return *game;
}

void GameAppFixture::StopGame() { game.reset(); }

void GameAppFixture::Step(int ms) {
    // ms is widened to 64 bits before the multiply; the default 50 ms moves the clock by
    // 50,000,000 ns.
    clockNs += std::int64_t{ms} * 1'000'000;
    game->Frame();
}

// Reads the whole back buffer on every call. Coordinates outside it return 0, and inside it the
// buffer is read row by row, so (3, 2) in a 320-wide buffer is index 643.
D3DCOLOR GameAppFixture::Pixel(int x, int y) {
    auto& renderSystem = static_cast<Halvorn::RenderSystem_D3D8&>(*Halvorn::RenderSystem::Instance());
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    EXPECT_EQ(D3D8GetDiagnostics(renderSystem.device.get())->ReadBackBuffer(pixels, width, height), D3D_OK);
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= width || static_cast<UINT>(y) >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
}

std::string GameAppFixture::Variable(const std::string& name) { return *game->variables->GetVariable(name); }

// Keeps the lines that begin with the text, in log order; an empty text matches every line.
std::vector<std::wstring> GameAppFixture::LinesStartingWith(const std::wstring& text) const {
    std::vector<std::wstring> lines;
    for (const std::wstring& line : LogLines())
        if (line.rfind(text, 0) == 0) lines.push_back(line);
    return lines;
}

}  // namespace GameAppTest
