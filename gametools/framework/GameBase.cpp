#include "gametools/framework/GameBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/config/Config.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/files/WriteFailureReport.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/engine/EngineSettings.h"
#include "engine/gui_sound/gui/Console.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureManager.h"
#include "gametools/framework/GameHandlerBase.h"
#include "gametools/framework/GameLogicBase.h"
#include "gametools/framework/LevelManagerBase.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/framework/ProfileManagerBase.h"
#include "gametools/gui/GUIFontTool.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/SpriteManager.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Stdio.h"
#include "platform/win32/files/Win32Folder.h"
#include "platform/win32/window/Win32Message.h"

namespace GameFramework {

using Halvorn::Config;
using Halvorn::GUIManager;
using Halvorn::RenderSystem;
using Halvorn::Window;

namespace {

constexpr std::uint32_t kMebibyteShift = 20;
constexpr std::int32_t kStatisticsDepthLayer = 10000;
constexpr float kStatisticsMargin = 10.0f;
constexpr int kTextureIndexDigits = 5;

// Whether a file can be made in the folder, tried with one that is removed again; else the system's
// reason.
bool CanWriteIn(const std::wstring& folder, std::wstring& reason) {
    const std::wstring probe = Halvorn::JoinPath(folder, L"write_check.tmp");
    std::FILE* file = _wfopen(probe.c_str(), L"wb");
    if (!file) {
        reason = Halvorn::ToWide(Platform::LastErrorReason());
        return false;
    }
    std::fclose(file);
    _wremove(probe.c_str());
    return true;
}

// Makes every folder along the path that is missing, the last one too, and keeps the system's reason
// for the first that cannot be made: the folders below it fail only because it is missing. A name
// along the way that is already there is no failure; a file there makes the next step fail.
void MakeFolderPath(const std::wstring& folder, std::wstring& reason) {
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != L'\\' && folder[end] != L'/') continue;
        const std::wstring part = folder.substr(0, end);
        if (CreateDirectoryW(part.c_str(), nullptr)) continue;
        if (GetLastError() == ERROR_ALREADY_EXISTS && (end < folder.size() || Halvorn::IsFolder(part))) continue;
        reason = Halvorn::ToWide(Platform::LastErrorReason());
        return;
    }
}

// Executed commands are re-armed before their work is done.
bool TakeCommand(Config& config, const char* name) {
    if (config.IsCommandIdle(name)) return false;
    config.SetCommandIdle(name, true);
    return true;
}

}  // namespace

GameBase::GameBase(const std::wstring& maker, const std::wstring& registryKey, const std::wstring& title,
                   std::int32_t version, const std::wstring& rootFolder, const std::string& distributor,
                   std::uint32_t restoreMessage)
    : maker(maker),
      title(title),
      version(version),
      distributor(distributor),
      registryKey(registryKey),
      restoreMessage(restoreMessage),
      rootFolder(rootFolder),
      saveFolder(Halvorn::FileManager::GetAppDataFolder() + L"\\" + maker + L"\\" + title) {}

GameBase::~GameBase() {
    if (statisticsLabel)
        if (GUIManager* gui = GUIManager::Instance()) gui->DestroyTextLabel(statisticsLabel);
    statisticsLabel = nullptr;

    for (auto& handler : handlers) handler.reset();
    handlers.clear();

    if (profileManager)
        if (ProfileBase* current = profileManager->GetCurrentProfile()) {
            profileManager->SetCurrentProfile(profileManager->FindProfile(current->GetName()));
            profileManager->SaveProfileList();
        }

    profileManager.reset();
    levelManager.reset();
    textTool.reset();
    fontTool.reset();
    // The library keeps the group volumes in the configuration and locks them as it goes, so the
    // ".ini" file that the engine writes next holds the volumes of the last frame.
    soundLibrary.reset();
    engine.reset();
}

void GameBase::Init() {
    saveFolder += L"\\" + Halvorn::ToWide(distributor);
    // The engine opens its log and ".ini" file here first; on the first run nothing has made it yet.
    std::wstring reason;
    MakeFolderPath(saveFolder, reason);
    // Told once, before the log's own failure would tell only of the log: every save of the run
    // fails too, and the player must not believe that progress is kept. A new player's first save
    // failing ends the game, so a first start ends at the window that asks for a name.
    const wchar_t* const lost =
        L"Players, their progress, the options and the log will not be saved, and no new player can be made: "
        L"naming one ends the game with an error.";
    if (!Halvorn::IsFolder(saveFolder))
        Halvorn::ReportWriteFailure(L"Cannot make the save folder", saveFolder, reason, lost);
    else if (!CanWriteIn(saveFolder, reason))
        Halvorn::ReportWriteFailure(L"Cannot write in the save folder", saveFolder, reason, lost);

    auto settings = std::make_unique<Halvorn::EngineSettings>();
    DefaultVideoSettings(*settings);
    engine = std::make_unique<Halvorn::Engine>(*settings);

    textureManager = Halvorn::ShaderManager::Instance()->textureManager.get();
    GUIManager* gui = GUIManager::Instance();
    guiSoundManager = gui->soundManager.get();

    RegisterConsoleVariables();

    textTool = std::make_unique<GUITools::GUITextTool>();
    fontTool = std::make_unique<GUITools::GUIFontTool>();

    GameTools::SpriteManager::Instance(new GameTools::SpriteManager());
    // Disabled, as the game leaves it; a record held before goes.
    CursorAreaHolder::Instance(new GameTools::CursorArea());

    Window::Instance()->SetTitle(textTool->GetText("game_title"));

    ApplyScreenSize();

    const float environment = DefaultEnvironmentVolume();
    const float voice = DefaultVoiceVolume();
    const float sound = DefaultSoundVolume();
    const float music = DefaultMusicVolume();
    soundLibrary = std::make_unique<GameTools::SoundLibrary>(music, sound, voice, environment);

    levelManager = CreateLevelManager();
    profileManager = CreateProfileManager();
    LoadGUISounds();

    // The overlay starts off whatever the ".ini" file says.
    Config::Instance()->SetValue("d_show_statistics", "0");

    const Halvorn::Camera& camera = *gui->camera;
    statisticsLabel = gui->CreateTextLabel(Halvorn::Vector2{kStatisticsMargin, camera.orthoHeight - kStatisticsMargin},
                                           Halvorn::Vector2{camera.orthoWidth - kStatisticsMargin, 0.0f}, nullptr,
                                           nullptr, gui->middleLayer);
    statisticsLabel->visible = false;
    statisticsLabel->UpdateVisible();
    statisticsLabel->SetFont(statisticsLabel->defaultRule.get(), "console");
    statisticsLabel->alignFlags = Halvorn::GUITextLabel::kAlignLeft | Halvorn::GUITextLabel::kAlignTop;
    statisticsLabel->multilined = true;
    statisticsLabel->SetDepthLayer(kStatisticsDepthLayer);
}

void GameBase::DefaultVideoSettings(Halvorn::EngineSettings& settings) {
    settings.applicationName = title;
    settings.version = version;
    settings.rootFolder = rootFolder;
    settings.saveConfigOnExit = true;
    settings.logEnabled = true;
    settings.logName = title;
    settings.logFolder = saveFolder;
    settings.configName = title;
    settings.configFolder = saveFolder;
    settings.writeFolder = saveFolder;
    settings.usePacks = true;
    settings.videoMode = "1024x768x32";
    settings.fullScreenDefault = true;
    settings.centerWindow = true;
    settings.restoreMessage = restoreMessage;
}

void GameBase::ApplyScreenSize() { GUIManager::Instance()->SetGUIExtent(800.0f, 600.0f); }

void GameBase::RegisterConsoleVariables() {
    Config& config = *Config::Instance();
    config.RegisterCommand("d_get_used_video_memory_size");
    config.RegisterCommand("d_get_manages_occupation");
    config.RegisterCommand("d_get_loaded_textures");
    config.RegisterInt(&texturesCacheSize, Halvorn::UIntToString(textureManager->cacheSize >> kMebibyteShift),
                       "d_set_textures_cache", false);
    config.RegisterBool(&showStatistics, "0", "d_show_statistics", true, false);
    config.RegisterBool(&showLayers, "0", "d_show_layers", true, false);
    config.RegisterBool(&pauseOnNoFocus, "1", "d_pause_on_no_focus", true, false);
    config.RegisterCommand("g_update_video_mode");
    config.RegisterBool(&hideGlints, "0", "d_hide_glints", true, false);
    config.RegisterBool(&printFrameScriptsMemory, "0", "d_print_frame_scripts_memory", false, false);
}

void GameBase::LoadConsole() {
    Halvorn::ShaderDescriptor panel;
    panel.AddLayer("data\\console\\console", false, false);
    Halvorn::Console::Instance(new Halvorn::Console(panel, "console", engine->GetTitle(), 0.95f, 308.0f, 1000.0f));
}

void GameBase::Frame() {
    Window& window = *Window::Instance();
    RenderSystem& renderSystem = *RenderSystem::Instance();
    Config& config = *Config::Instance();

    if (window.suspended) {
        // The first frame after the suspend broadcast still runs in full.
        if (suspendedFrames != 0) {
            WaitMessage();
            window.ProcessMessages();
            return;
        }
        suspendedFrames = 1;
    } else {
        suspendedFrames = 0;
    }

    const bool unusableDevice = !renderSystem.deviceReady && renderSystem.resetPending;
    if (*pauseOnNoFocus && (!window.HasFocus() || window.minimised || window.suspended || unusableDevice)) {
        if (RunInactiveFrame()) return;
    } else {
        inactive = false;
    }

    if (!config.IsCommandIdle("g_update_video_mode")) {
        renderSystem.ApplyVideoMode();
        config.SetCommandIdle("g_update_video_mode", true);
    }

    if (renderSystem.resetRequired) {
        ResetDevice();
        // The next poll releases the keyboard and the mouse; the one after acquires them again.
        Halvorn::Controls::Instance()->inputDisabled = true;
    }

    engine->Update();
    AfterEngineUpdate();
    AfterEngineUpdate2();
    DebugConsoleReport();
    GameTools::SpriteManager::Instance()->UpdateHitTests();
    CursorAreaHolder::Instance()->Step();
    UpdateHandlers();
    engine->UpdateObjects();
    GameTools::SpriteManager::Instance()->Update();
    engine->Draw();
    engine->EndFrame();

    // The window's mode change is announced two frames ahead of the video mode it needs.
    if (!config.IsCommandIdle("v_window_change_mode") && ++windowChangeCounter == 2) {
        windowChangeCounter = 0;
        config.SetCommandIdle("v_window_change_mode", true);
        config.SetCommandIdle("g_update_video_mode", false);
    }
}

bool GameBase::RunInactiveFrame() {
    // Pausing is one-way here: the game decides when play resumes.
    if (gameLogic && gameLogic->pauseState == 0) gameLogic->SetPauseState(1);
    if (!inactive) {
        inactive = true;
        return false;
    }
    Window& window = *Window::Instance();
    const bool wasMinimised = window.minimised;
    window.ProcessMessages();
    if (wasMinimised && !window.minimised) return false;

    RenderSystem::Instance()->Update();
    Halvorn::TimerManager::Instance()->Update();
    if (Halvorn::SoundManager* sounds = Halvorn::SoundManager::Instance()) sounds->Update(false);
    // A paused game sleeps until the system has something for it.
    WaitMessage();
    return true;
}

void GameBase::UpdateHandlers() {
    soundLibrary->Update();
    // A handler may append handlers; those are updated in this same pass.
    for (std::size_t i = 0; i < handlers.size(); ++i)
        if (GameHandlerBase* handler = handlers[i].get()) handler->Update();

    if (std::atoi(Config::Instance()->GetValueText("d_show_statistics").c_str()) != 0) {
        statisticsLabel->visible = true;
        statisticsLabel->UpdateVisible();
        RefreshStatistics();
    } else {
        statisticsLabel->visible = false;
        statisticsLabel->UpdateVisible();
    }
}

void GameBase::RefreshStatistics() {
    const Halvorn::ModelManager& models = *Halvorn::ModelManager::Instance();
    const std::wstring text = L"FPS: " + Halvorn::UIntToWString(Halvorn::TimerManager::Instance()->framesPerSecond) +
                              L"\nModel count: " + Halvorn::IntToWString(models.drawnModels) + L"\nTriangle count: " +
                              Halvorn::IntToWString(models.drawnPrimitives) + L"\n";
    statisticsLabel->SetPosition(Halvorn::Vector2{GUIManager::Instance()->GetGUILeft(), statisticsLabel->position.y});
    statisticsLabel->SetText(text);
}

void GameBase::DebugConsoleReport() {
    Config& config = *Config::Instance();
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
        std::sort(textures.begin(), textures.end(), [](const Halvorn::Texture2D* a, const Halvorn::Texture2D* b) {
            return a->memorySize < b->memorySize;
        });
        for (std::size_t i = 0; i < textures.size(); ++i)
            Halvorn::LogText(L"Texture " + Halvorn::UIntToWString(static_cast<std::uint32_t>(i), kTextureIndexDigits) +
                             L": " + Halvorn::ToWide(textures[i]->name) + L" (used memory: " +
                             Halvorn::UIntToWString(textures[i]->memorySize) + L")");
    }

    // Unsigned, so that a size beyond 4095 MiB wraps instead of overflowing: 4096 MiB comes to 0 and
    // is left alone like any value that is not a size.
    const std::int32_t megabytes = *texturesCacheSize;
    if (megabytes > 0) {
        const std::uint32_t bytes = static_cast<std::uint32_t>(megabytes) << kMebibyteShift;
        if (bytes != 0 && bytes != textureManager->cacheSize) textureManager->SetCacheSize(bytes);
    }
}

void GameBase::ResetDevice() { RenderSystem::Instance()->ResetDevice(1); }

}  // namespace GameFramework
