// One named one-shot timer of a scene's scripts; it has run out once it has been advanced and its
// elapsed time reaches its duration. Even a timer of no duration runs out only at its first advance,
// so the scripts of that frame see it before the clean-up after them removes it.
#pragma once

namespace SceneTools {

class SceneTimer {
public:
    virtual ~SceneTimer() = default;

    bool HasRunOut() const { return advanced && duration <= elapsed; }

    float elapsed = 0.0f;  // seconds since creation
    float duration = 0.0f;
    float overshoot = 0.0f;  // elapsed - duration after the last advance
    bool advanced = false;   // advanced at least once since it was created
};

}  // namespace SceneTools
