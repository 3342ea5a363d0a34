// What the main menu's options window and the in-game options window share: the nine controls found
// by path, four volume sliders that move their sound groups at once with a sample sound while one is
// held, the full-screen and custom-cursor check boxes, the snapshot that "cancel" goes back to, and
// the way settings reach the ".ini" file and the window mode. The two handlers differ in where their
// window lives and when the check boxes act.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "gametools/framework/GameHandlerOptionsBase.h"

namespace Halvorn {
class GUICheckBox;
class GUISlider;
class GUIWindow;
}  // namespace Halvorn

namespace TheGame {

class OptionsWindowHandler : public GameFramework::GameHandlerOptionsBase {
public:
    // Ticks of a volume slider: 0 to 1000.
    static constexpr std::uint32_t kSliderTicks = 1001;
    static constexpr std::uint32_t kSliderStep = 30;
    // A group's volume follows its slider only when they differ by more than this.
    static constexpr float kVolumeTolerance = 0.0011f;

protected:
    enum Group : std::size_t { kMusic, kEnvironment, kSounds, kVoices, kGroups };
    // The window of the layer at a path of the window's scene; a missing layer is fatal.
    using WindowLookup = std::function<Halvorn::GUIWindow*(const std::string&)>;

    explicit OptionsWindowHandler(GameTools::SoundLibrary* soundLibrary);

    // Finds the nine controls (a layer holding another kind of control is fatal) and gives the
    // sliders their ticks and step.
    void FindWidgets(const WindowLookup& find);
    // The working values into the snapshot, and back.
    void TakeSnapshot();
    void RestoreSnapshot();
    // The working volumes and flags onto the sliders and check boxes.
    void ShowWorkingValues();
    // Every frame while the window is open: the full-screen box follows a window mode changed by
    // other means, the groups follow their sliders and a held slider plays its sample.
    void FollowControls();
    void SetAllGroupVolumes();
    // The working full-screen flag becomes the game's, asking for the new video mode when it
    // changes.
    void ApplyFullScreen();
    // The working custom-cursor flag into "ui_custom_cursors" and the global setting; the
    // configuration is written to its file.
    void SaveCustomCursors();

    std::array<Halvorn::GUISlider*, kGroups> m_sliders{};
    Halvorn::GUICheckBox* m_fullScreenBox = nullptr;
    Halvorn::GUICheckBox* m_customCursorBox = nullptr;

private:
    std::array<float*, kGroups> WorkingVolumes();
    void SetGroupVolume(Group group, float volume);

    std::array<float, kGroups> m_snapshotVolumes{};
    bool m_snapshotFullScreen = false;
    bool m_snapshotCustomCursors = false;
};

}  // namespace TheGame
