// A list entry that shows its group's title text ("Coins x3"): it pulses when one of the group's
// items is found, taking the new text on the way, and crosses the title out with an animated stroke
// and a sound once the group is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/Color.h"
#include "game/ui/GroupTitleBase.h"

namespace Halvorn {
class GUITextLabel;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

class GroupTitle : public GroupTitleBase {
public:
    static constexpr const char* kCrossOutShader = "gameplay/ui/ho/cross_out_0";
    static constexpr const char* kCrossOutSound = "sounds/ho_item_cross_out";
    static constexpr const char* kDefaultFont = "ho_item_title";
    static constexpr float kPulseSpeed = 1.7f;  // pulse stages per second
    static constexpr float kDoneAlpha = 0.4f;
    // The pulse stages: growing, shrinking out of sight, growing back with the new text, settling.
    static constexpr std::int32_t kStateGrow = 2;
    static constexpr std::int32_t kStateVanish = 3;
    static constexpr std::int32_t kStateReturn = 4;
    static constexpr std::int32_t kStateSettle = 5;

    // `resources` gives the cross-out's material. A group complete already starts done, its title
    // crossed out at the stroke's last frame and dimmed, without a sound.
    GroupTitle(Halvorn::GUIWindow* entryArea, GameTools::SoundLibrary* soundLibrary, GameTools::DataKeeper& resources,
               const Halvorn::Vector2& place, const Halvorn::Vector2& extent, QuestEngine::Group* shownGroup);
    ~GroupTitle() override;

    void Update(bool hidden) override;
    // The group's own colour, or its default colour while the group's revert condition holds (or
    // when it has no colour of its own).
    void ApplyVariables(const SceneTools::SceneVariableManager& variables) override;
    void OnItemFound() override;
    Halvorn::Vector2 GetCenter() const override;
    void SetDepthLayers() override;

    Halvorn::GUITextLabel* label = nullptr;  // owned through the GUI manager's label list
    std::wstring text;                       // the title being shown
    Halvorn::Color colour;
    std::unique_ptr<GameTools::Sprite2D> crossOut;
    Halvorn::GUIWindow* titleWindow = nullptr;  // owned through the GUI manager's window list
    bool crossOutStarted = false;
    bool pulse = false;
    float pulseTime = 0.0f;
    float scale = 1.0f;  // of the text in the last frame

private:
    // The stage's scale, alpha and shown text at pulse time t; at the stage's end the next stage.
    void StepPulse(std::wstring& shown);
};

}  // namespace TheGame
