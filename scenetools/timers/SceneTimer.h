// One named one-shot timer of a scene's scripts; it has run out once its elapsed time reaches its
// duration.
#pragma once

namespace SceneTools {

class SceneTimer {
public:
    virtual ~SceneTimer() = default;

    bool HasRunOut() const { return duration <= elapsed; }

    float elapsed = 0.0f;  // seconds since creation
    float duration = 0.0f;
    float overshoot = 0.0f;  // elapsed - duration after the last advance
};

}  // namespace SceneTools
