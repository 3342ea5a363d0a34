// The saved sounds of a scene: the looping and save-state sounds that were playing, with their
// scene group and position, and the scene groups that were muted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SceneTools {

struct SceneSavedSound {
    std::string name;
    std::int32_t group = 0;
    float time = 0.0f;  // seconds; 0 for sounds not marked to save their position
};

class SceneSoundManagerState {
public:
    virtual ~SceneSoundManagerState() = default;

    std::vector<SceneSavedSound> sounds;
    std::vector<std::int32_t> mutedGroups;  // ascending
    bool closing = false;                   // stored with the state; nothing reads it
};

}  // namespace SceneTools
