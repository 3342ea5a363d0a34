#include "game/app/GameHandlerOptions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "game/app/GameMainMenu.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

constexpr const char* kTrackingVariable = "_engine_track_main_menu_options";
constexpr const char* kGroupNames[] = {"music", "environment", "sounds", "voices"};
constexpr const char* kGuiGroup = "_GUI_SOUNDS";
constexpr const char* kSliderPaths[] = {"window_options/controls/slider_music",
                                        "window_options/controls/slider_environment",
                                        "window_options/controls/slider_sound", "window_options/controls/slider_voice"};
constexpr const char* kSampleSounds[] = {"sounds/music_volume_slider", "sounds/environment_volume_slider",
                                         "sounds/volume_slider", "sounds/voice_volume_slider"};
constexpr float kSampleFadeIn = 0.2f;
constexpr float kSampleFadeOut = 0.5f;
constexpr float kTicksPerVolume = 1000.0f;

template <class Widget>
Widget* FindWidget(const GameMainMenu& menu, const std::string& path) {
    SceneTools::SceneLayer* layer = menu.GetLayer(path);
    auto* widget = dynamic_cast<Widget*>(layer->GetWindow());
    if (!widget)
        Halvorn::LogFatal(L"GameHandlerOptions: The layer '" + Halvorn::ToWide(path) + L"' has no such control");
    return widget;
}

}  // namespace

GameHandlerOptions::GameHandlerOptions(GameTools::SoundLibrary* soundLibrary, GameMainMenu* mainMenu)
    : GameHandlerOptionsBase(soundLibrary), m_mainMenu(mainMenu) {
    Bind();
}

void GameHandlerOptions::Bind() { m_mainMenu->GetVariables()->BindVariable(kTrackingVariable, m_tracking); }

void GameHandlerOptions::FindWidgets() {
    for (std::size_t i = 0; i < kGroups; ++i)
        m_sliders[i] = FindWidget<Halvorn::GUISlider>(*m_mainMenu, kSliderPaths[i]);
    m_fullScreenBox = FindWidget<Halvorn::GUICheckBox>(*m_mainMenu, "window_options/controls/fullscreen_check_box");
    m_customCursorBox =
        FindWidget<Halvorn::GUICheckBox>(*m_mainMenu, "window_options/controls/custom_cursor_check_box");
    // The scripts work the three buttons; a window without them is broken data all the same.
    for (const char* button :
         {"window_options/controls/button_1", "window_options/controls/button_2", "window_options/controls/button_0"})
        FindWidget<Halvorn::GUIButton>(*m_mainMenu, button);
    for (Halvorn::GUISlider* slider : m_sliders) {
        slider->tickCount = kSliderTicks;
        slider->tick = std::min(slider->tick, kSliderTicks - 1);
        slider->step = kSliderStep;
        slider->UpdateVisuals();
    }
    GameFramework::customCursorsEnabled = customCursors;
}

void GameHandlerOptions::Update() {
    GameHandlerOptionsBase::Update();
    // While play runs the menu is taken down and its widgets with it.
    SceneTools::ScenePlayer* scene = m_mainMenu->GetScene();
    const bool sceneChanged = scene != m_widgetScene;
    m_widgetScene = scene;
    if (!scene) return;
    if (!m_initialised) {
        m_initialised = true;
        FindWidgets();
    } else if (m_mainMenu->IsJustBuilt() || sceneChanged) {
        FindWidgets();
        Bind();
    }

    if (*m_tracking == "1")
        Open();
    else if (!m_tracking->empty())
        UpdateOpenWindow();
}

void GameHandlerOptions::Open() {
    SetTracking("track");
    ReadSettings();
    m_snapshotVolumes = {musicVolume, environmentVolume, soundsVolume, voicesVolume};
    m_snapshotCustomCursors = customCursors;
    ShowWorkingValues();
}

void GameHandlerOptions::UpdateOpenWindow() {
    Halvorn::Config& config = *Halvorn::Config::Instance();
    customCursors = m_customCursorBox->checked;
    // The window mode was changed by other means (a key, the console) while the window is open.
    if (!config.IsCommandIdle("v_window_change_mode")) m_fullScreenBox->checked = **fullScreenStorage;

    const std::array<float*, kGroups> volumes = WorkingVolumes();
    for (std::size_t i = 0; i < kGroups; ++i) {
        *volumes[i] = static_cast<float>(m_sliders[i]->tick) / kTicksPerVolume;
        const std::int32_t index = soundLibrary ? soundLibrary->FindGroup(kGroupNames[i]) : -1;
        const float current = index < 0 ? 0.0f : soundLibrary->groups[static_cast<std::size_t>(index)]->volume;
        if (std::fabs(current - *volumes[i]) > kVolumeTolerance) SetGroupVolume(static_cast<Group>(i), *volumes[i]);
    }

    if (soundLibrary) {
        for (std::size_t i = 0; i < kGroups; ++i) {
            const bool held = m_sliders[i]->IsActive();
            const bool playing = soundLibrary->GetSoundState(kSampleSounds[i]) == GameTools::SoundLibrary::kPlaying;
            if (held && !playing)
                soundLibrary->PlaySound(kSampleSounds[i], true, kSampleFadeIn);
            else if (!held && playing)
                soundLibrary->StopSound(kSampleSounds[i], true, kSampleFadeOut);
        }
    }

    if (*m_tracking == "ok")
        Confirm();
    else if (*m_tracking == "default")
        LoadDefaults();
    else if (*m_tracking == "cancel")
        Cancel();
}

void GameHandlerOptions::Confirm() {
    Halvorn::Config& config = *Halvorn::Config::Instance();
    fullScreen = m_fullScreenBox->checked;
    if (fullScreen != **fullScreenStorage) {
        **fullScreenStorage = fullScreen;
        config.SetCommandIdle("g_update_video_mode", false);
    }
    customCursors = m_customCursorBox->checked;
    SaveCustomCursors();
    SetTracking("");
}

void GameHandlerOptions::LoadDefaults() {
    ResetToDefaults();
    SetAllGroupVolumes();
    ShowWorkingValues();
    SetTracking("track");
}

void GameHandlerOptions::Cancel() {
    musicVolume = m_snapshotVolumes[kMusic];
    environmentVolume = m_snapshotVolumes[kEnvironment];
    soundsVolume = m_snapshotVolumes[kSounds];
    voicesVolume = m_snapshotVolumes[kVoices];
    customCursors = m_snapshotCustomCursors;
    SetAllGroupVolumes();
    SaveCustomCursors();
    SetTracking("");
}

void GameHandlerOptions::SaveCustomCursors() {
    Halvorn::Config& config = *Halvorn::Config::Instance();
    config.SetValue("ui_custom_cursors", customCursors ? "1" : "0");
    config.Save();
    GameFramework::customCursorsEnabled = customCursors;
}

void GameHandlerOptions::ShowWorkingValues() {
    const std::array<float*, kGroups> volumes = WorkingVolumes();
    for (std::size_t i = 0; i < kGroups; ++i) {
        Halvorn::GUISlider& slider = *m_sliders[i];
        const float ticks = std::max(0.0f, *volumes[i] * kTicksPerVolume);
        slider.tick = std::min(static_cast<std::uint32_t>(ticks), slider.tickCount - 1);
        slider.UpdateVisuals();
    }
    m_fullScreenBox->checked = fullScreen;
    m_customCursorBox->checked = customCursors;
}

std::array<float*, GameHandlerOptions::kGroups> GameHandlerOptions::WorkingVolumes() {
    return {&musicVolume, &environmentVolume, &soundsVolume, &voicesVolume};
}

void GameHandlerOptions::SetGroupVolume(Group group, float volume) {
    if (!soundLibrary) return;
    soundLibrary->SetGroupVolume(kGroupNames[group], volume);
    if (group == kSounds) soundLibrary->SetGroupVolume(kGuiGroup, volume);
}

void GameHandlerOptions::SetAllGroupVolumes() {
    const std::array<float*, kGroups> volumes = WorkingVolumes();
    for (std::size_t i = 0; i < kGroups; ++i) SetGroupVolume(static_cast<Group>(i), *volumes[i]);
}

void GameHandlerOptions::SetTracking(const std::string& value) {
    m_mainMenu->GetVariables()->SetVariable(kTrackingVariable, value);
}

}  // namespace TheGame
