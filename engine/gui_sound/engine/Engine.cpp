/*
 * Builds the engine's singletons in dependency order and installs each in its own Instance holder,
 * then drives the engine's part of every frame. Update covers configuration, time, window messages
 * and input before the game runs; UpdateObjects and Draw refresh and render the scene; EndFrame
 * presents the frame and clears per-frame input and configuration flags. Sound is optional, so
 * every use of it checks for null.
 */
#include "engine/gui_sound/engine/Engine.h"

#include <cstdint>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/input/Controls_DI8.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/gui/Console.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "engine/render/light/Light.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "platform/win32/base/Win32Com.h"

namespace Halvorn {

namespace {

// A fixed seed, so every run starts the same random sequence.
constexpr std::uint32_t kRandomSeed = 1235;

// The first back end of the program's table that starts; none when the table is empty or every
// back end failed (no sound device), and the program then runs silently.
void CreateSound() {
    for (const SoundSystemBackEnd& backEnd : GetSoundSystemBackEnds()) {
        std::unique_ptr<SoundSystem> system;
        try {
            // A back end that throws or returns null is skipped, and the next one in the table is
            // tried.
            system = backEnd.create();
        } catch (const Error&) {
            continue;
        }
        if (!system) continue;
        // The holder takes the system over. If the SoundManager fails to build, the system keeps
        // running without a manager.
        SoundSystem::Instance(system.release());
        try {
            SoundManager::Instance(new SoundManager());
        } catch (const Error&) {
        }
        return;
    }
    // Warns only when back ends existed and every one of them failed.
    if (!GetSoundSystemBackEnds().empty()) LogWarning(L"No sound system started: the program goes on silent");
}

}  // namespace

Engine::Engine(const EngineSettings& settings) : m_settings(std::make_unique<EngineSettings>(settings)) {
    EngineSettings& s = *m_settings;
    // With no name, the version is forced as well. For example, 74 gives the title "Halvorn
    // v0.74", since 74 / 100 is 0 and 74 % 100 is 74.
    if (s.applicationName.empty()) {
        s.applicationName = L"Halvorn";
        s.version = 74;
    }
    // A thread on which COM was already started keeps it: only our own start is undone at the end.
    m_comInitialised = CoInitialize(nullptr) == S_OK;

    // The log comes first so that later managers can report, and the file manager is in place
    // before the configuration is loaded.
    MessageManager::Instance(
        new MessageManager(s.applicationName, s.logName, s.logFolder, s.logEnabled, s.logReopenPerMessage));
    TimerManager::Instance(new TimerManager());
    FileManager::Instance(new FileManager(s.rootFolder, s.writeFolder, s.usePacks));

    Config* config = Config::Instance(new Config(s.configFolder, s.configName, s.resetVideoModeAfterLoad, s.videoMode,
                                                 s.resetFullScreenAfterLoad, s.fullScreenDefault));
    config->Load();
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The window's size comes from the settings' mode string, e.g. "800x600x32" into width and
    // height, while full screen comes from the loaded configuration.
    Config::ParseVideoMode(s.videoMode, width, height);

    try {
        // If the texture info box fails to build, it is skipped and start-up goes on.
        TextureInfoBox::Instance(new TextureInfoBox());
    } catch (const Error&) {
    }

    Window::Instance(new Window_WinOS(GetTitle(), s.centerWindow, width, height,
                                      *config->GetEngineVariables()->fullScreen, s.windowX, s.windowY, s.parentWindow,
                                      static_cast<std::uint32_t>(s.iconResourceId), s.restoreMessage));
    RenderSystem::Instance(new RenderSystem_D3D8(s.renderOption1, s.renderOption2));
    CameraManager::Instance(new CameraManager());
    LightManager::Instance(new LightManager());
    ShaderManager::Instance(new ShaderManager());
    ModelManager::Instance(new ModelManager());
    SpriteGroupManager::Instance(new SpriteGroupManager());
    ParticleSystemManager::Instance(new ParticleSystemManager());
    Controls::Instance(new Controls_DI8());
    // Sound starts after input and before the GUI, and its failure never stops start-up.
    CreateSound();
    GUIManager::Instance(new GUIManager());

    randomSeed = kRandomSeed;
}

Engine::~Engine() {
    if (Window* window = Window::Instance()) window->closing = true;
    if (m_settings->saveConfigOnExit)
        if (Config* config = Config::Instance()) config->Save();
    m_settings.reset();
    if (m_comInitialised) CoUninitialize();
}

void Engine::Update() {
    Config::Instance()->Update();
    TimerManager::Instance()->Update();
    Window::Instance()->ProcessMessages();
    Controls::Instance()->Update();
    GUIManager::Instance()->Update();
    // The game framework makes the console later, if at all.
    if (Console* console = Console::Instance()) console->Update();
    MessageManager::Instance()->ClearMessages();
}

void Engine::UpdateObjects() {
    RenderSystem::Instance()->Update();
    CameraManager::Instance()->Update();
    ParticleSystemManager::Instance()->Update();
    SpriteGroupManager::Instance()->Update();
    LightManager::Instance()->Update();
    ShaderManager::Instance()->Update();
    // Either sound holder may be empty when no back end started.
    if (SoundSystem* system = SoundSystem::Instance()) system->Refresh();
    if (SoundManager* sounds = SoundManager::Instance()) sounds->Update(true);
}

void Engine::Draw() {
    GUIManager::Instance()->UpdateVisuals();
    ModelManager* models = ModelManager::Instance();
    models->Update();
    models->Render();
}

void Engine::EndFrame() {
    Controls* controls = Controls::Instance();
    Config* config = Config::Instance();
    RenderSystem* renderSystem = RenderSystem::Instance();
    // Once presented the back buffer no longer holds the frame, so the picture is read before that.
    const bool screenshot = controls->IsKeyPressed(Key::Printscrn);
    if (screenshot) renderSystem->TakeScreenshot(m_screenshot);
    renderSystem->SwapBuffers();
    // Marks the screenshot command as not idle, the same way RequestExit marks exit, so the game
    // can pick up the new picture.
    if (screenshot) config->SetCommandIdle("sc_take_screenshot", false);
    // Pressed keys and changed flags are reset only after presentation, so the whole frame has
    // seen them.
    controls->ResetPressed();
    config->ClearChangedFlags();
    if (IsExitRequested()) MessageManager::Instance()->AddMessage(L"\nExiting...\n", MessageManager::KindMessage);
}

void Engine::RequestExit() { Config::Instance()->SetCommandIdle("exit", false); }

// Exit is a configuration command: it counts as requested for as long as it is not idle.
bool Engine::IsExitRequested() const { return !Config::Instance()->IsCommandIdle("exit"); }

std::wstring Engine::GetTitle() const {
    return m_settings->applicationName + L" v" + IntToWString(m_settings->version / 100) + L"." +
           IntToWString(m_settings->version % 100, 2);
}

}  // namespace Halvorn
