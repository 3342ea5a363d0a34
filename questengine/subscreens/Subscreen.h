// A close-up scene opened over a location (a drawer, a box the player zooms into), with its own
// scene player, its close button and the dark surround around it; subscreens nest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn {
class GUIButton;
class GUIWindow;
}  // namespace Halvorn

namespace SceneTools {
class SceneEffectsFactoryBase;
class SceneLayer;
class ScenePlayer;
class ScenePlayersGroup;
}  // namespace SceneTools

namespace QuestEngine {

// Where the players of subscreens are made.
struct SceneCreationSettings {
    Halvorn::GUIWindow* parentWindow = nullptr;
    SceneTools::SceneEffectsFactoryBase* effectsFactory = nullptr;
};

class Subscreen {
public:
    // The player starts hidden (alpha 0) and disabled at the depth layer; a scene without the close
    // button or the surround layer is fatal.
    Subscreen(SceneTools::ScenePlayersGroup& group, const SceneCreationSettings& settings, const std::string& name,
              const std::string& scenePath, Subscreen* parent, std::int32_t depthLayer);
    virtual ~Subscreen();
    Subscreen(const Subscreen&) = delete;
    Subscreen& operator=(const Subscreen&) = delete;

    // Per frame: fades in while opened and out while closed, a full fade in a quarter second; the
    // window takes input only while it can be seen.
    void UpdateFade();
    // The surround clicked or the close button pressed, while the scene takes mouse input.
    bool IsCloseRequested() const;
    // Opening a child hands the input over from its parent; closing gives it back.
    void SetOpened(bool value);
    // The close button's and the surround's input.
    void SetControlsEnabled(bool enabled);

    std::string name;
    SceneTools::ScenePlayer* player = nullptr;  // owned by the players group
    bool opened = false;
    SceneTools::SceneLayer* surroundLayer = nullptr;
    Halvorn::GUIButton* closeButton = nullptr;
    Subscreen* parent = nullptr;
};

// The first player of that name in the parallel lists (a players group's), or null.
SceneTools::ScenePlayer* FindScenePlayerByName(const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                                               const std::vector<std::string>& names, const std::string& name);

}  // namespace QuestEngine
