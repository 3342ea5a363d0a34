// The hints of a hidden-object scene and its close-up subscreens: each scene's hints file lists
// hints that apply under a condition over the level's scene variables and point at layers or fixed
// places; on request one applying hint is picked at random, a hint that uses up the charge first.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace QuestEngine {

struct HiddenObjectHintPoint {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    // The layer path of a layer point; the position as text for a fixed one.
    std::string name;
};

struct HiddenObjectHint {
    std::string condition;
    bool wastesHint = true;
    std::vector<HiddenObjectHintPoint> points;
};

// What the manager needs of a scene description: the scene's (or subscreen's) name, its hints file
// (none when empty) and its subscreens.
struct HintSceneDescription {
    std::string name;
    std::string hintsPath;
    std::vector<HintSceneDescription> subscreens;
};

class HiddenObjectsHintManager {
public:
    // Reads the hints file of the scene and, recursively, of its subscreens; each scene's player is
    // the first of its name in the parallel lists (a players group's); a scene without a player has
    // no layers to point at.
    HiddenObjectsHintManager(SceneTools::SceneVariableManager& variables,
                             const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                             const std::vector<std::string>& names, const HintSceneDescription& scene);
    virtual ~HiddenObjectsHintManager();
    HiddenObjectsHintManager(const HiddenObjectsHintManager&) = delete;
    HiddenObjectsHintManager& operator=(const HiddenObjectsHintManager&) = delete;

    // The hints of the scene whose condition holds now, in file order, their layer points moved to
    // the layers' current centres. A scene without hints is fatal.
    void SelectAvaliableHints(const std::string& sceneName, std::vector<HiddenObjectHint*>& out);
    // One applying hint drawn with the engine's generator, one that wastes the hint before any that
    // does not; null when none applies.
    HiddenObjectHint* SelectRandomHint(const std::string& sceneName);

private:
    // The hints of one scene with the player and file they were read from: a hint's layers are
    // always the layers of its own scene.
    struct HintList {
        std::string file;
        SceneTools::ScenePlayer* player = nullptr;
        std::vector<HiddenObjectHint> hints;
    };

    void LoadSceneHints(const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                        const std::vector<std::string>& names, const HintSceneDescription& scene);
    static void LoadHints(HintList& list);

    SceneTools::SceneVariableManager& m_variables;
    std::map<std::string, std::unique_ptr<HintList>> m_hintsByScene;
    SceneTools::ScenePlayer* m_scenePlayer = nullptr;
};

}  // namespace QuestEngine
