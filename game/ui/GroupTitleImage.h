// A list entry that shows its group's silhouette picture (the list's silhouette mode). A group with
// a revert condition shows a green silhouette until the condition's variable is set, then fades to
// the plain one; a found silhouette disappears.
#pragma once

#include <memory>
#include <string>

#include "game/ui/GroupTitleBase.h"

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

class GroupTitleImage : public GroupTitleBase {
public:
    static constexpr const char* kGreenSuffix = "_green";
    static constexpr float kCrossFadeSpeed = 3.0f;  // alpha per second

    // The pictures come from the group's "silhouette_shader" (and that name with "_green") in the
    // registry, fitted into the entry and centred.
    GroupTitleImage(GameTools::SoundLibrary* soundLibrary, const Halvorn::Vector2& extent,
                    GameTools::DataKeeper& resources, Halvorn::GUIWindow* entryArea, const Halvorn::Vector2& place,
                    QuestEngine::Group* shownGroup);
    ~GroupTitleImage() override;

    void Update(bool hidden) override;
    void Leave() override;
    // Cross-fades the two silhouettes; nothing without a condition.
    void ApplyVariables(const SceneTools::SceneVariableManager& variables) override;
    Halvorn::Vector2 GetCenter() const override;

    std::unique_ptr<GameTools::Sprite2D> picture;
    std::unique_ptr<GameTools::Sprite2D> greenPicture;  // only with a condition
    std::string condition;                              // the group's "revert_color_condition"

private:
    bool m_leaving = false;  // an entry that leaves never comes back
    // A picture of the material at its own size, scaled to fit the entry and centred in it.
    std::unique_ptr<GameTools::Sprite2D> MakePicture(GameTools::DataKeeper& resources, const std::string& shader);
};

}  // namespace TheGame
