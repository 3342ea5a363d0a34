/*
 * Holds the widget and sound work of the options window. FindWidgets binds the nine controls once.
 * TakeSnapshot and RestoreSnapshot save and restore the working volumes and flags. FollowControls
 * runs each frame, copying slider ticks into the working volumes and sound groups.
 * ShowWorkingValues pushes the working values back onto the controls. ApplyFullScreen and
 * SaveCustomCursors commit the two flags. Every per-group array is indexed by Group, so the group
 * names, slider paths and sample sounds must stay in the same order.
 */
#include "game/app/OptionsWindowHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "gametools/sound/SoundLibrary.h"

namespace TheGame {

namespace {

constexpr const char* kGroupNames[] = {"music", "environment", "sounds", "voices"};
// This group receives the "sounds" volume as well, so interface sounds follow the sounds slider.
constexpr const char* kGuiGroup = "_GUI_SOUNDS";
constexpr const char* kSliderPaths[] = {"window_options/controls/slider_music",
                                        "window_options/controls/slider_environment",
                                        "window_options/controls/slider_sound", "window_options/controls/slider_voice"};
constexpr const char* kSampleSounds[] = {"sounds/music_volume_slider", "sounds/environment_volume_slider",
                                         "sounds/volume_slider", "sounds/voice_volume_slider"};
constexpr float kSampleFadeIn = 0.2f;
constexpr float kSampleFadeOut = 0.5f;
// A tick of 500 means a volume of 0.5.
constexpr float kTicksPerVolume = 1000.0f;

template <class Widget>
Widget* FindWidget(const OptionsWindowHandler& handler,
                   const std::function<Halvorn::GUIWindow*(const std::string&)>& find, const std::string& path) {
    // The cast gives null when the layer holds another kind of control, which leads to the fatal
    // report "<handler>: The layer '<path>' has no such control".
    auto* widget = dynamic_cast<Widget*>(find(path));
    if (!widget)
        Halvorn::LogFatal(Halvorn::ToWide(handler.GetName()) + L": The layer '" + Halvorn::ToWide(path) +
                          L"' has no such control");
    return widget;
}

}  // namespace

OptionsWindowHandler::OptionsWindowHandler(GameTools::SoundLibrary* soundLibrary)
    : GameHandlerOptionsBase(soundLibrary) {}

void OptionsWindowHandler::FindWidgets(const WindowLookup& find) {
    for (std::size_t i = 0; i < kGroups; ++i)
        m_sliders[i] = FindWidget<Halvorn::GUISlider>(*this, find, kSliderPaths[i]);
    m_fullScreenBox = FindWidget<Halvorn::GUICheckBox>(*this, find, "window_options/controls/fullscreen_check_box");
    m_customCursorBox =
        FindWidget<Halvorn::GUICheckBox>(*this, find, "window_options/controls/custom_cursor_check_box");
    // The scripts work the three buttons; a window without them is broken data all the same.
    for (const char* button :
         {"window_options/controls/button_1", "window_options/controls/button_2", "window_options/controls/button_0"})
        FindWidget<Halvorn::GUIButton>(*this, find, button);
    for (Halvorn::GUISlider* slider : m_sliders) {
        slider->tickCount = kSliderTicks;
        // With 1001 ticks the highest index is 1000, so a larger saved tick is clamped to it.
        slider->tick = std::min(slider->tick, kSliderTicks - 1);
        slider->step = kSliderStep;
        slider->UpdateVisuals();
    }
}

void OptionsWindowHandler::TakeSnapshot() {
    m_snapshotVolumes = {musicVolume, environmentVolume, soundsVolume, voicesVolume};
    m_snapshotFullScreen = fullScreen;
    m_snapshotCustomCursors = customCursors;
}

void OptionsWindowHandler::RestoreSnapshot() {
    // Only the working fields change here; the sound groups and controls keep their values until
    // SetAllGroupVolumes or ShowWorkingValues runs.
    const std::array<float*, kGroups> volumes = WorkingVolumes();
    for (std::size_t i = 0; i < kGroups; ++i) *volumes[i] = m_snapshotVolumes[i];
    fullScreen = m_snapshotFullScreen;
    customCursors = m_snapshotCustomCursors;
}

void OptionsWindowHandler::FollowControls() {
    // While a window-mode change is in progress, the box mirrors the stored full-screen value
    // instead of the user's click.
    if (!Halvorn::Config::Instance()->IsCommandIdle("v_window_change_mode"))
        m_fullScreenBox->checked = **fullScreenStorage;

    const std::array<float*, kGroups> volumes = WorkingVolumes();
    for (std::size_t i = 0; i < kGroups; ++i) {
        *volumes[i] = static_cast<float>(m_sliders[i]->tick) / kTicksPerVolume;
        const std::int32_t index = soundLibrary ? soundLibrary->FindGroup(kGroupNames[i]) : -1;
        // A missing library or group reads as volume 0.
        const float current = index < 0 ? 0.0f : soundLibrary->groups[static_cast<std::size_t>(index)]->volume;
        // A one-tick difference of 0.001 is within the 0.0011 tolerance and is not sent. For
        // example, a group at 0.500 with the slider at 501 stays put, while 502 updates it.
        if (std::fabs(current - *volumes[i]) > kVolumeTolerance) SetGroupVolume(static_cast<Group>(i), *volumes[i]);
    }

    if (!soundLibrary) return;
    for (std::size_t i = 0; i < kGroups; ++i) {
        const bool held = m_sliders[i]->IsActive();
        const bool playing = soundLibrary->GetSoundState(kSampleSounds[i]) == GameTools::SoundLibrary::kPlaying;
        // Checking the play state means a held slider starts its sample once, fading in over 0.2
        // s, instead of restarting every frame. Releasing the slider fades the sample out over 0.5
        // s.
        if (held && !playing)
            soundLibrary->PlaySound(kSampleSounds[i], true, kSampleFadeIn);
        else if (!held && playing)
            soundLibrary->StopSound(kSampleSounds[i], true, kSampleFadeOut);
    }
}

void OptionsWindowHandler::ApplyFullScreen() {
    if (fullScreen == **fullScreenStorage) return;
    **fullScreenStorage = fullScreen;
    // The video mode is requested only when the flag actually changes, by marking
    // "g_update_video_mode" as no longer idle.
    Halvorn::Config::Instance()->SetCommandIdle("g_update_video_mode", false);
}

void OptionsWindowHandler::SaveCustomCursors() {
    Halvorn::Config& config = *Halvorn::Config::Instance();
    config.SetValue("ui_custom_cursors", customCursors ? "1" : "0");
    config.Save();
    // The global setting changes only after the configuration has been saved.
    GameFramework::customCursorsEnabled = customCursors;
}

void OptionsWindowHandler::ShowWorkingValues() {
    const std::array<float*, kGroups> volumes = WorkingVolumes();
    for (std::size_t i = 0; i < kGroups; ++i) {
        Halvorn::GUISlider& slider = *m_sliders[i];
        const float ticks = std::max(0.0f, *volumes[i] * kTicksPerVolume);
        // The volume is truncated into ticks, so 0.7555 gives 755. Negative volumes give 0, and
        // anything above the last tick, such as 1.5 (1500 ticks), gives 1000.
        slider.tick = std::min(static_cast<std::uint32_t>(ticks), slider.tickCount - 1);
        slider.UpdateVisuals();
    }
    m_fullScreenBox->checked = fullScreen;
    m_customCursorBox->checked = customCursors;
}

std::array<float*, OptionsWindowHandler::kGroups> OptionsWindowHandler::WorkingVolumes() {
    return {&musicVolume, &environmentVolume, &soundsVolume, &voicesVolume};
}

void OptionsWindowHandler::SetGroupVolume(Group group, float volume) {
    if (!soundLibrary) return;
    soundLibrary->SetGroupVolume(kGroupNames[group], volume);
    // The "sounds" group also drives the interface sound group.
    if (group == kSounds) soundLibrary->SetGroupVolume(kGuiGroup, volume);
}

void OptionsWindowHandler::SetAllGroupVolumes() {
    const std::array<float*, kGroups> volumes = WorkingVolumes();
    // Unlike FollowControls, this sends every group's volume regardless of the tolerance.
    for (std::size_t i = 0; i < kGroups; ++i) SetGroupVolume(static_cast<Group>(i), *volumes[i]);
}

}  // namespace TheGame
