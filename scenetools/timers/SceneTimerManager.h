// The named one-shot timers that a scene's scripts create and poll. Timers advance by the engine's
// frame time; a run-out timer stays visible to IsTimer until RemoveExpired.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "scenetools/timers/SceneTimer.h"

namespace SceneTools {

class SceneTimerManagerState;

class SceneTimerManager {
public:
    using Timers = std::map<std::string, std::unique_ptr<SceneTimer>>;

    SceneTimerManager();
    virtual ~SceneTimerManager();
    SceneTimerManager(const SceneTimerManager&) = delete;
    SceneTimerManager& operator=(const SceneTimerManager&) = delete;

    // Replaces any timer of the name. With a minimum above zero that differs from the duration, the
    // duration is drawn from the engine's generator between the two. A name longer than a short
    // string holds is refused with a logged error.
    void CreateTimer(const std::string& name, float duration, float minimum);
    void Advance();
    void RemoveExpired();
    // The timer exists and has run out.
    bool IsTimer(const std::string& name) const;
    // Replaces every timer by those of the state.
    void LoadState(const SceneTimerManagerState& state);

    // In name order; the scene player saves them from here.
    const Timers& GetTimers() const { return m_timers; }

private:
    Timers m_timers;
};

}  // namespace SceneTools
