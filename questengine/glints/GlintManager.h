// Glints: small sparkles over the layers of a scene and its subscreens that draw the player's eye.
// The glints of one scene form a group that starts them one at a time, in turn, with pauses between;
// only the group of the scene in front shows, and a glint whose quests are all solved stays dark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace QuestEngine {

class Glint;
class QuestGraph;
class QuestItem;
class SubscreenManager;

struct GlintTiming {
    float pauseBetween = 6.0f;
    float pauseAfterLast = 9.0f;
    float firstPause = 5.0f;
};

class GlintGroup {
public:
    GlintGroup(std::string groupName, const GlintTiming& groupTiming)
        : name(std::move(groupName)), timing(groupTiming) {
        wait = timing.firstPause;
    }

    // Counts the frame time whether the group is in front or not; when the pause is over the next
    // eligible glint after the last one started restarts its animation.
    void Update();

    std::string name;  // the subscreen's; empty for the scene's own group
    bool active = false;
    std::vector<Glint*> glints;
    float elapsed = 0.0f;
    float wait = 0.0f;
    std::uint32_t index = 0;
    GlintTiming timing;
};

class Glint {
public:
    // A 64 x 64 sparkle of the shader on the player's root window, placed over its layer; an unknown
    // layer, or one with no window to place it by, is fatal.
    Glint(GameTools::XMLNode<char>& element, GlintGroup& group, SceneTools::ScenePlayer& player,
          GameTools::DataKeeper& resources, const std::string& shader, const std::string& sceneName);
    virtual ~Glint();
    Glint(const Glint&) = delete;
    Glint& operator=(const Glint&) = delete;

    // Without quests, or with one unsolved.
    bool HasOpenQuest() const;
    // The layer's window is shown.
    bool IsLayerShown() const;
    // Starts the sparkle's animation again from its first frame.
    void Restart();
    // Per frame: the scene's camera, the visibility, the place.
    void Update();
    // Centred on the layer, moved by the offset.
    void UpdatePosition();

    std::string name;
    GlintGroup* group = nullptr;
    std::unique_ptr<GameTools::Sprite2D> sprite;
    std::vector<QuestItem*> quests;
    GameTools::XMLNode<char>* element = nullptr;
    SceneTools::ScenePlayer* player = nullptr;
    SceneTools::SceneLayer* layer = nullptr;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool enabled = true;
};

class GlintManager {
public:
    // The glints of the level's scene element ("place", "glints_file", "scene_folder") and of its
    // "subscreens" tree, each attached to the quests of its scene in the main quest graph. Players
    // are found by name in the parallel lists (a players group's); an unknown subscreen is fatal.
    GlintManager(const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                 const std::vector<std::string>& names, QuestGraph& questGraph, GameTools::DataKeeper& resources,
                 SubscreenManager* subscreens, const GlintTiming& timing, GameTools::XMLNode<char>& sceneElement);
    virtual ~GlintManager();
    GlintManager(const GlintManager&) = delete;
    GlintManager& operator=(const GlintManager&) = delete;

    // Per frame, after `enabled` is set: which group is in front, the groups' turns, every glint.
    void UpdateVisibility();
    // An unknown name is logged and changes nothing.
    void ToggleGlint(const std::string& glintName, bool on);
    Glint* FindGlint(const std::string& glintName) const;
    GlintGroup* FindGroup(const std::string& subscreenName) const;

    GameTools::DataKeeper* resources = nullptr;
    SubscreenManager* subscreens = nullptr;
    GlintTiming timing;
    std::string glintShader = "gameplay/glint";
    bool enabled = false;
    std::vector<std::unique_ptr<Glint>> glints;
    std::vector<std::unique_ptr<GlintGroup>> subscreenGroups;
    std::unique_ptr<GlintGroup> sceneGroup;
    GameTools::XMLNode<char>* levelSceneElement = nullptr;

private:
    void LoadGlints(GlintGroup& group, SceneTools::ScenePlayer& player, const std::string& sceneName,
                    GameTools::XMLNode<char>& element);
    void AttachGlintsToQuests(const std::string& sceneName);
    void LoadSubscreenGlints(const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                             const std::vector<std::string>& names, GameTools::XMLNode<char>& element);
    // The element's glints file, "data\scenes\<scene_folder>\<glints_file>".
    static std::unique_ptr<GameTools::XMLNode<char>> ReadGlintsFile(GameTools::XMLNode<char>& element);

    QuestGraph& m_questGraph;
    // The glints files, which hold the glints' elements.
    std::vector<std::unique_ptr<GameTools::XMLNode<char>>> m_files;
};

}  // namespace QuestEngine
