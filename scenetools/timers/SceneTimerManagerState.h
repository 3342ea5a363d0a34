// The saved timers of a scene: name, duration and elapsed time of each.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace SceneTools {

struct SceneTimerState {
    std::string name;
    float duration = 0.0f;
    float elapsed = 0.0f;
};

class SceneTimerManagerState {
public:
    virtual ~SceneTimerManagerState() = default;

    std::vector<std::unique_ptr<SceneTimerState>> timers;
};

}  // namespace SceneTools
