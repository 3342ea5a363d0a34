/*
 * Builds a whole engine for each test inside one process. SetUp parks whatever an earlier test
 * left in the holders, then writes settings over the test's folder. Start registers the sound back
 * ends and builds the engine. TearDown deletes the engine before parking the holders, then clears
 * the back ends and drops pending SDL events. Frame runs the four engine steps in the game
 * framework's order.
 */
#include "tests/engine/gui_sound/engine/EngineFixture.h"

#include <SDL.h>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/Light.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "platform/bass/BassOffline.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"
#include "tests/engine/gui_sound/gui/GUITestFixture.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/support/TestStrings.h"

namespace EngineObjectTest {

using namespace Halvorn;

const SoundSystemBackEnd kOfflineBass{"BASS offline",
                                      [] { return std::unique_ptr<SoundSystem>(new SoundSystem_BASS(0)); }};

EngineSettings TestSettings(const TestSupport::TempDir& dir) {
    // The root must exist before the engine mounts it.
    dir.Write("root/.keep", "");
    EngineSettings settings;
    settings.applicationName = L"Engine test";
    // Shown in the title as "v1.05".
    settings.version = 105;
    settings.rootFolder = TestSupport::W(dir / "root");
    settings.writeFolder = TestSupport::W(dir / "save");
    settings.configFolder = TestSupport::W(dir / "config");
    settings.configName = L"Test";
    settings.logFolder = TestSupport::W(dir.Path());
    settings.usePacks = false;
    settings.videoMode = "320x240x32";
    settings.centerWindow = true;
    return settings;
}

void ParkEngine() {
    // Everything that holds device objects goes while the device is there.
    if (dynamic_cast<RenderSystem_D3D8*>(RenderSystem::Instance())) {
        GUITest::ReleaseGui();
        SoundTest::ParkSound();
        ParticleSystemManager::Instance(new ParticleSystemManager());
        SpriteGroupManager::Instance(new SpriteGroupManager());
        ModelManager::Instance(new ModelManager());
        ShaderManager::Instance(new ShaderManager());
        LightManager::Instance(new LightManager());
        CameraManager::Instance(new CameraManager());
    }
    // Also covers engines without D3D8; after the call above, this one installs no second parked
    // back end.
    SoundTest::ParkSound();
    // Replaced only when a holder is set.
    if (Controls::Instance()) Controls::Instance(new Controls());
    RenderTest::ParkWindowAndRenderSystem();
}

void EngineFixture::SetUp() {
    ParkEngine();
    settings = TestSettings(m_dir);
}

void EngineFixture::TearDown() {
    // The engine object goes before the holders are parked.
    Stop();
    ParkEngine();
    // So that the next test's Start gets only the back ends it passes.
    SetSoundSystemBackEnds({});
    // Drops injected events this test left unread.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

Engine& EngineFixture::Start(std::vector<SoundSystemBackEnd> backEnds) {
    SetSoundSystemBackEnds(std::move(backEnds));
    engine = std::make_unique<Engine>(settings);
    Window* window = Window::Instance();
    window->SetVideoMode(window->width, window->height, window->fullScreen, true);
    SetForegroundWindow(Handle());
    return *engine;
}

void EngineFixture::Stop() { engine.reset(); }

void EngineFixture::Frame() {
    engine->Update();
    engine->UpdateObjects();
    engine->Draw();
    engine->EndFrame();
}

std::vector<std::wstring> EngineFixture::LogLines() const {
    std::vector<std::wstring> lines;
    // Every kind of message, unlike SoundFixture::LogLines.
    for (const LogMessage* message : MessageManager::Instance()->GetMessages()) lines.push_back(message->text);
    return lines;
}

// Valid only after Start, while the window holder holds a Window_WinOS.
HWND EngineFixture::Handle() const { return static_cast<Window_WinOS*>(Window::Instance())->handle; }

std::vector<std::int16_t> EngineFixture::RenderSound(std::size_t frames) {
    std::vector<std::int16_t> out(2 * frames, 0x5555);
    EXPECT_TRUE(Platform::BassRenderOffline(out.data(), frames));
    return out;
}

}  // namespace EngineObjectTest
