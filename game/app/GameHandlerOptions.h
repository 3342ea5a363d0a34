// The main menu's options window: four volume sliders that act at once, a full-screen and a
// custom-cursor check box that act only on "ok", "default" that loads the defaults into the window,
// and "cancel" that restores what the window found when it opened. The menu's scripts drive it
// through "_engine_track_main_menu_options": "1" opens, the handler answers "track"; "ok",
// "default" and "cancel" are commands; empty is closed.
#pragma once

#include <array>
#include <string>

#include "gametools/framework/GameHandlerOptionsBase.h"

namespace Halvorn {
class GUICheckBox;
class GUISlider;
}  // namespace Halvorn

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class GameMainMenu;

class GameHandlerOptions : public GameFramework::GameHandlerOptionsBase {
public:
    // Ticks of a volume slider: 0 to 1000.
    static constexpr std::uint32_t kSliderTicks = 1001;
    static constexpr std::uint32_t kSliderStep = 30;
    // A group's volume follows its slider only when they differ by more than this.
    static constexpr float kVolumeTolerance = 0.0011f;

    // Neither is owned.
    GameHandlerOptions(GameTools::SoundLibrary* soundLibrary, GameMainMenu* mainMenu);

    void Update() override;
    const char* GetName() const override { return "GameHandlerOptions"; }

private:
    enum Group : std::size_t { kMusic, kEnvironment, kSounds, kVoices, kGroups };

    void FindWidgets();
    void Bind();
    void Open();
    void UpdateOpenWindow();
    void Confirm();
    void LoadDefaults();
    void Cancel();
    // The working volumes and check boxes into the window.
    void ShowWorkingValues();
    std::array<float*, kGroups> WorkingVolumes();
    void SetGroupVolume(Group group, float volume);
    void SetAllGroupVolumes();
    void SaveCustomCursors();
    void SetTracking(const std::string& value);

    GameMainMenu* m_mainMenu;
    bool m_initialised = false;
    // The menu scene the widgets belong to; null while the menu is down.
    const SceneTools::ScenePlayer* m_widgetScene = nullptr;
    std::array<float, kGroups> m_snapshotVolumes{};
    bool m_snapshotCustomCursors = false;
    std::array<Halvorn::GUISlider*, kGroups> m_sliders{};
    Halvorn::GUICheckBox* m_fullScreenBox = nullptr;
    Halvorn::GUICheckBox* m_customCursorBox = nullptr;
    const std::string* m_tracking = nullptr;
};

}  // namespace TheGame
