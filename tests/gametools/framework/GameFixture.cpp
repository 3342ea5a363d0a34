/*
 * Builds a small game over data written to a temporary root and drives its frames for the tests.
 * SetUp points XDG_DATA_HOME into the test folder, creates the save folder and writes the texts,
 * font, one tone, the audio and playlist files and the levels. StartGame builds a TestGame on the
 * fixture's settings; its Build runs Init, loads the sound library and adds a music handler and
 * the step handler. TearDown destroys the game before the engine fixture's own teardown and
 * restores the variable. RunUntilExit, WakingFrame and Pump run frames or deliver window events.
 */
#include "tests/gametools/framework/GameFixture.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/engine/EngineSettings.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "gametools/framework/GameHandlerSoundsBase.h"
#include "gametools/sound/SoundLibrary.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/gametools/framework/ProfileFixtures.h"
#include "tests/gametools/gui/GUIToolFixture.h"
#include "tests/gametools/sound/SoundLibraryFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameBaseTest {

using namespace Halvorn;

namespace {

// SetUp points this variable at m_dir/appdata, which is why SaveFolder lies under that path.
const char* const kDataHome = "XDG_DATA_HOME";

// The music handler of the game: loads the playlists and starts the menu music.
class MusicHandler : public GameFramework::GameHandlerSoundsBase {
public:
    // Build loads the library before creating this handler, and SetUp's playlists file defines the
    // looping "menu" list played here.
    explicit MusicHandler(GameTools::SoundLibrary* library) {
        musicBox = std::make_unique<GameTools::MusicBox>(library);
        musicBox->LoadPlaylists();
        musicBox->Play("menu", {});
    }
};

}  // namespace

std::unique_ptr<GameFramework::StageRecord> TestLevels::CreateStage() {
    return std::make_unique<GameFramework::StageRecord>();
}

std::unique_ptr<GameFramework::LevelRecord> TestLevels::CreateLevel() {
    return std::make_unique<GameFramework::LevelRecord>();
}

// The distributor "tester" is the same name that ends SaveFolder's path.
TestGame::TestGame(const std::wstring& root, const EngineSettings& display)
    : GameBase(L"Lantern Works", L"Software\\Lantern Works\\Harbour Lights", kGameTitle, 105, root, "tester", 0),
      display(display) {
    // `display` is set in the member list before Build runs, so the overrides that read it see the
    // test's choices.
    Build();
}

TestGame::TestGame(const GameFramework::GameLoaderBase& loader, const EngineSettings& display)
    : GameBase(loader.maker, loader.registryKey, loader.title, loader.version, loader.rootFolder, loader.distributor,
               loader.restoreMessage),
      display(display) {
    Build();
}

void TestGame::Build() {
    // Init comes first; the sound library is loaded only after it.
    Init();
    soundLibrary->Load();
    // The handlers vector owns both handlers; `step` stays a plain pointer into it and is valid as
    // long as the game lives.
    handlers.push_back(std::make_unique<MusicHandler>(soundLibrary.get()));
    auto handler = std::make_unique<StepHandler>();
    step = handler.get();
    handlers.push_back(std::move(handler));
}

void TestGame::DefaultVideoSettings(EngineSettings& settings) {
    // The base fills every default first; only these four fields are then replaced by the test's
    // choices.
    GameBase::DefaultVideoSettings(settings);
    settings.usePacks = display.usePacks;
    settings.videoMode = display.videoMode;
    settings.fullScreenDefault = display.fullScreenDefault;
    settings.centerWindow = display.centerWindow;
}

std::unique_ptr<GameFramework::LevelManagerBase> TestGame::CreateLevelManager() {
    auto levels = std::make_unique<TestLevels>();
    levels->Load();
    return levels;
}

std::unique_ptr<GameFramework::ProfileManagerBase> TestGame::CreateProfileManager() {
    auto profiles = std::make_unique<ProfileFixtures::TestProfileManager>(saveFolder);
    profiles->LoadProfiles(true);
    return profiles;
}

// The thread starts in the member list; m_thread is declared after m_stop and m_pushed, so both
// are built before the lambda reads them. For its first 150 ms it only sleeps in 2 ms steps; after
// that it pushes one user event per pass, counting only pushes that return 1.
Waker::Waker()
    : m_thread([this] {
          const auto start = std::chrono::steady_clock::now();
          while (!m_stop.load()) {
              if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kDelayMs)) {
                  SDL_Event event{};
                  event.type = SDL_USEREVENT;
                  if (SDL_PushEvent(&event) == 1) ++m_pushed;
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
      }) {}

Waker::~Waker() {
    // Set the flag before joining, or join would wait forever; the thread sees it within one 2 ms
    // sleep.
    m_stop = true;
    m_thread.join();
}

void GameFixture::SetUp() {
    EngineFixture::SetUp();
    // The old value is kept, and whether there was one, so TearDown can restore or unset it.
    if (const char* old = std::getenv(kDataHome)) {
        m_hadDataHome = true;
        m_oldDataHome = old;
    }
    setenv(kDataHome, (m_dir / "appdata").c_str(), 1);
    std::filesystem::create_directories(SaveFolder());

    TestSupport::TextFileContent texts;
    texts.inputLetters = {true, "abc"};
    texts.texts = {TestSupport::Text("game_title", "Harbour Lights")};
    GUIToolTest::WriteRootData(m_dir, "data\\texts\\texts.xml", TestSupport::BuildTextFile(texts));
    GUIToolTest::WriteFontFiles(m_dir, "console", nullptr);
    // The tone's bytes go into a string because WriteRootData takes text.
    const std::vector<std::uint8_t> wav = SoundLibraryTest::ToneWav(440, 0.5);
    GUIToolTest::WriteRootData(m_dir, "data\\audio\\bell.wav", std::string(wav.begin(), wav.end()));
    // The bell sits under "music", and the "menu" playlist loops "music/bell", so MusicHandler
    // finds its track.
    GUIToolTest::WriteRootData(m_dir, "data\\audio\\audio.xml",
                               "<audio><music><bell file_name='bell.wav' track='music'/></music></audio>");
    GUIToolTest::WriteRootData(m_dir, "data\\audio\\playlists.xml",
                               "<playlists><list name='menu' play_mode='loop'><track music='music/bell'/></list>"
                               "</playlists>");
    // One stage of two levels; only the first has a place.
    GUIToolTest::WriteRootData(m_dir, "data\\levels\\levels.xml",
                               "<levels><stage><level place='Harbour'/><level/></stage></levels>");
}

void GameFixture::TearDown() {
    // The game goes first, while the engine fixture's state still exists.
    StopGame();
    EngineFixture::TearDown();
    if (m_hadDataHome)
        setenv(kDataHome, m_oldDataHome.c_str(), 1);
    else
        unsetenv(kDataHome);
}

TestGame& GameFixture::StartGame() {
    // The sound back end is chosen before the game is built, since the constructor already loads
    // the sound library.
    SetSoundSystemBackEnds({EngineObjectTest::kOfflineBass});
    game = std::make_unique<TestGame>(TestSupport::W(m_dir / "root"), settings);
    Window* window = Window::Instance();
    window->SetVideoMode(window->width, window->height, window->fullScreen, true);
    SetForegroundWindow(Handle());
    return *game;
}

void GameFixture::StopGame() { game.reset(); }

int GameFixture::RunUntilExit(int limit) {
    int frames = 0;
    // The check comes before each frame, so the frame that requests exit is the last: with exit in
    // frame 3 and a limit of 10, 3 is returned.
    while (!game->engine->IsExitRequested() && frames < limit) {
        game->Frame();
        ++frames;
    }
    return frames;
}

bool GameFixture::WakingFrame() {
    Waker waker;
    game->Frame();
    // Pushed is read before the Waker's destructor stops its thread; a frame shorter than 150 ms
    // returns false.
    return waker.Pushed() > 0;
}

void GameFixture::Pump() { Window::Instance()->ProcessMessages(); }

std::string GameFixture::IniText() const { return TestSupport::TempDir::Read(SaveFolder() + "/Harbour Lights.ini"); }

std::string GameFixture::SaveFolder() const { return m_dir / "appdata/Lantern Works/Harbour Lights/tester"; }

std::vector<std::wstring> GameFixture::LinesStartingWith(const std::wstring& text) const {
    std::vector<std::wstring> lines;
    for (const std::wstring& line : LogLines())
        if (line.rfind(text, 0) == 0) lines.push_back(line);
    return lines;
}

}  // namespace GameBaseTest
