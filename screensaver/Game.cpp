/*
 * Runs the screensaver. Construction builds the engine from fixed settings, places the saver's
 * window, creates the text, font, sound and game-data tools, and loads both resource lists at
 * once. Frame is then called each frame: it handles console and video-mode commands, resets the
 * device when required, and drives the engine's update and draw around UpdateGame. UpdateGame owns
 * the GameLogic, which starts the pending scene and restarts on Ctrl+R or Ctrl+O. The destructor
 * releases the logic before the objects it points to.
 */
#include "screensaver/Game.h"

#include <algorithm>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/engine/EngineSettings.h"
#include "engine/gui_sound/gui/Console.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureManager.h"
#include "gametools/gui/GUIFontTool.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/SpriteManager.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/files/Win32KnownFolders.h"
#include "platform/win32/window/Win32Message.h"
#include "screensaver/GameData.h"
#include "screensaver/GameLogic.h"
#include "screensaver/ScreenSaverCallbacks.h"
#include "screensaver/ScreenSaverWindow.h"

namespace ScenePlayer {

using Halvorn::Config;

namespace {

// The seed Init gives the engine's generator; it is the same on every run.
constexpr std::uint32_t kRandomSeed = 1235;
// The extent Init gives the GUI manager, the same size as the default video mode in LoadSettings.
constexpr float kGuiWidth = 1366.0f;
constexpr float kGuiHeight = 768.0f;
constexpr int kTextureIndexDigits = 5;
// The number of frames Frame counts while v_window_change_mode is pending before it issues the
// video mode update.
constexpr std::int32_t kModeChangeDelayFrames = 2;
// Attempt the reset (with its spacing and failure limit), and clear the pending state once it works.
constexpr std::uint32_t kResetFlags = 3;

// Executed commands are re-armed before their work is done.
bool TakeCommand(Config& config, const char* name) {
    // An idle command was not issued. An issued one is set idle again here, so each console call
    // is reported once.
    if (config.IsCommandIdle(name)) return false;
    config.SetCommandIdle(name, true);
    return true;
}

}  // namespace

Game::Game() {
    programFolder = Halvorn::ToNarrow(Halvorn::GetExeFolder());
    Init();
}

Game::~Game() {
    // The logic goes first because it was built with pointers to the engine, the game data, the
    // texts and the sound library.
    logic.reset();
    gameData.reset();
    texts.reset();
    fonts.reset();
    // The library keeps the group volumes in the configuration, which the engine writes next.
    soundLibrary.reset();
    engine.reset();
}

std::wstring Game::ConfigFolder() {
    // Finds the user's configuration folder as Platform::XdgBaseFolder resolves it, and creates a
    // subfolder in it. An empty base gives an empty path, which turns off saving the configuration
    // in LoadSettings.
    const std::string base = Platform::XdgBaseFolder("XDG_CONFIG_HOME", "/.config");
    if (base.empty()) return std::wstring();
    const std::wstring folder = Halvorn::ToWide(base) + L"/halvorn";
    Halvorn::CreateFolderPath(folder + L"/");
    return folder;
}

void Game::Init() {
    auto settings = std::make_unique<Halvorn::EngineSettings>();
    LoadSettings(*settings);
    engine = std::make_unique<Halvorn::Engine>(*settings);

    // The engine made its window the size of the saver's window; the saver shows its scene over
    // the primary display only, or fills the preview, and the back buffer follows the new size.
    if (auto* window = dynamic_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance())) {
        PlaceScreenSaverWindow(*window, Platform::CurrentScreenSaverCommand().FillsGivenWindow());
        Halvorn::RenderSystem::Instance()->ResetDevice(kResetFlags);
    }

    // The texture manager is cached here for the console reports in DebugConsoleReport.
    textureManager = Halvorn::ShaderManager::Instance()->textureManager.get();
    Halvorn::randomSeed = kRandomSeed;

    RegisterConsoleCommands();

    // Registers the sprite manager that Frame refreshes and updates each frame.
    GameTools::SpriteManager::Instance(new GameTools::SpriteManager());
    texts = std::make_unique<GUITools::GUITextTool>();
    fonts = std::make_unique<GUITools::GUIFontTool>();
    soundLibrary = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);

    gameData = std::make_unique<GameData>();
    // These calls put the game data at its final step with full progress before any resource list
    // is loaded.
    gameData->LoadPending(-1, 0.0);
    gameData->OnLoadStep(-1);
    gameData->progress = 1.0f;
    gameData->step = GameData::kFinalStep + gameData->extra_steps;

    // Every entry of a list is created at once: the screensaver loads nothing over frames.
    gameData->LoadResourcesFile("data\\scenes\\scene\\resources.xml", true);
    // This is the scene UpdateGame starts on its first frame, when no logic exists yet.
    pendingSceneFile = kSceneFile;
    gameData->LoadResourcesFile("data\\scenes\\common\\resources.xml", true);

    Halvorn::GUIManager::Instance()->SetGUIExtent(kGuiWidth, kGuiHeight);

    // The console panel takes the engine's title, so it is created after the engine.
    InitConsole();
}

void Game::LoadSettings(Halvorn::EngineSettings& settings) {
    const std::wstring folder = Halvorn::ToWide(programFolder);
    const std::wstring configFolder = ConfigFolder();
    settings.applicationName = L"ScreenSaver";
    settings.version = 100;
    settings.rootFolder = folder;
    settings.logName = L"ScreenSaver";
    settings.logFolder = folder;
    settings.logEnabled = false;
    settings.logReopenPerMessage = false;
    settings.configName = L"ScreenSaver";
    settings.configFolder = configFolder;
    // Without a folder of the user's there is nowhere to keep the settings.
    settings.saveConfigOnExit = !configFolder.empty();
    settings.videoMode = "1366x768x32";
    settings.fullScreenDefault = true;
    settings.resetFullScreenAfterLoad = true;
    settings.iconResourceId = 101;
    settings.centerWindow = true;
    settings.windowX = 0;
    settings.windowY = 0;
    settings.parentWindow = ScreenSaverWindow();
}

void Game::RegisterConsoleCommands() {
    Config& config = *Config::Instance();
    config.RegisterCommand("d_get_used_video_memory_size");
    config.RegisterCommand("d_get_manages_occupation");
    config.RegisterCommand("d_get_loaded_textures");
    // Unlike the commands above, d_show_statistics is a setting bound to the showStatistics
    // member.
    config.RegisterBool(&showStatistics, "0", "d_show_statistics", true, false);
    config.RegisterCommand("g_update_video_mode");
}

void Game::InitConsole() {
    Halvorn::ShaderDescriptor panel;
    panel.AddLayer("data\\console\\console", false, false);
    Halvorn::Console::Instance(new Halvorn::Console(panel, "console", engine->GetTitle(), 0.95f, 308.0f, 1000.0f));
}

void Game::DebugConsoleReport() {
    Config& config = *Config::Instance();
    // The used bytes are divided by 1048576 and shown with two decimals, so 3145728 bytes reports
    // as 3 Mb.
    if (TakeCommand(config, "d_get_used_video_memory_size"))
        Halvorn::LogText(L"Video Memory Used: " +
                         Halvorn::FloatToWString(static_cast<float>(textureManager->GetUsedMemory()) / 1048576.0f, 2) +
                         L" Mb");

    if (TakeCommand(config, "d_get_manages_occupation")) {
        std::uint32_t soundCount = 0;
        if (Halvorn::SoundManager* sounds = Halvorn::SoundManager::Instance())
            soundCount = static_cast<std::uint32_t>(sounds->sounds.liveHandles.size());
        Halvorn::LogText(L"Shader count: " + Halvorn::UIntToWString(static_cast<std::uint32_t>(
                                                 Halvorn::ShaderManager::Instance()->shadersByKey.size())));
        Halvorn::LogText(L"Textures count: " +
                         Halvorn::UIntToWString(static_cast<std::uint32_t>(textureManager->textures.size())));
        Halvorn::LogText(L"Models count: " + Halvorn::IntToWString(Halvorn::ModelManager::Instance()->visibleModels));
        Halvorn::LogText(L"Sounds count: " + Halvorn::UIntToWString(soundCount));
    }

    if (TakeCommand(config, "d_get_loaded_textures")) {
        std::vector<Halvorn::Texture2D*> textures;
        textureManager->GetTextures(textures);
        // Logs one line per loaded texture with its index, its name and its used memory.
        for (std::size_t i = 0; i < textures.size(); ++i)
            Halvorn::LogText(L"Texture " + Halvorn::UIntToWString(static_cast<std::uint32_t>(i), kTextureIndexDigits) +
                             L": " + Halvorn::ToWide(textures[i]->name) + L" (used memory: " +
                             Halvorn::UIntToWString(textures[i]->memorySize) + L")");
    }
}

void Game::ResetDevice() { Halvorn::RenderSystem::Instance()->ResetDevice(kResetFlags); }

void Game::Frame() {
    Halvorn::Window& window = *Halvorn::Window::Instance();
    Halvorn::RenderSystem& renderSystem = *Halvorn::RenderSystem::Instance();
    Config& config = *Config::Instance();

    // A suspended window blocks in WaitMessage until a message arrives, processes the messages,
    // and skips the frame's update and drawing.
    if (window.suspended) {
        WaitMessage();
        window.ProcessMessages();
        return;
    }

    // A pending video mode update, issued from the console or by the mode change at the end of
    // Frame, is applied and then re-armed.
    if (!config.IsCommandIdle("g_update_video_mode")) {
        renderSystem.ApplyVideoMode();
        config.SetCommandIdle("g_update_video_mode", true);
    }

    if (renderSystem.resetRequired) {
        ResetDevice();
        // The next poll releases the keyboard and the mouse; the one after acquires them again.
        Halvorn::Controls::Instance()->inputDisabled = true;
    }

    // The engine updates, the console reports are taken and the sprite hit tests are refreshed.
    // The game logic then runs before the engine's objects and the sprites update, and the frame
    // is drawn.
    engine->Update();
    DebugConsoleReport();
    GameTools::SpriteManager::Instance()->UpdateHitTests();
    UpdateGame();
    engine->UpdateObjects();
    GameTools::SpriteManager::Instance()->Update();
    engine->Draw();
    engine->EndFrame();

    // The window's mode change is announced two frames ahead of the video mode it needs.
    if (!config.IsCommandIdle("v_window_change_mode") && ++modeChangeFrames == kModeChangeDelayFrames) {
        modeChangeFrames = 0;
        config.SetCommandIdle("v_window_change_mode", true);
        config.SetCommandIdle("g_update_video_mode", false);
    }
}

void Game::UpdateGame() {
    const Halvorn::Controls& input = *Halvorn::Controls::Instance();
    // Before the first scene runs there is nothing to restart: the pending scene starts below.
    if (logic && input.IsKeyDown("LCTRL") && input.IsKeyPressed("R")) {
        logic.reset();
        logic = std::make_unique<GameLogic>(currentSceneFile, engine.get(), gameData.get(), texts.get(),
                                            soundLibrary.get());
    }
    // Left Ctrl with O drops the logic, and the block below rebuilds it from the pending scene
    // file within this same call.
    if (input.IsKeyDown("LCTRL") && input.IsKeyPressed("O")) logic.reset();
    if (!logic) {
        const std::wstring sceneFile = pendingSceneFile;
        if (!sceneFile.empty())
            logic =
                std::make_unique<GameLogic>(sceneFile, engine.get(), gameData.get(), texts.get(), soundLibrary.get());
        // Records the scene the logic was built from, which Ctrl+R uses to rebuild it.
        currentSceneFile = sceneFile;
    }
    if (logic) logic->Update();
}

}  // namespace ScenePlayer
