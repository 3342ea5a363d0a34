/*
 * Keeps the scripts' named timers in a map ordered by name. CreateTimer adds or replaces a timer,
 * and Advance adds the engine's frame time to every timer and marks it advanced. IsTimer reports
 * the run-out timers and RemoveExpired drops them, so scripts polling between those two calls see
 * each run-out timer once. LoadState rebuilds the map from saved timers.
 */
#include "scenetools/timers/SceneTimerManager.h"

#include <cmath>

#include "engine/core/files/BinaryFields.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "scenetools/timers/SceneTimerManagerState.h"

namespace SceneTools {

namespace {

constexpr float kTolerance = 0.0001f;

}  // namespace

SceneTimerManager::SceneTimerManager() = default;

SceneTimerManager::~SceneTimerManager() = default;

void SceneTimerManager::CreateTimer(const std::string& name, float duration, float minimum) {
    // The scene state file holds the name as a short string.
    if (!Halvorn::FitsShortString(name, L"Timer", L"is not created")) return;
    auto timer = std::make_unique<SceneTimer>();
    // The duration is kept as given when the minimum is at or below the tolerance, or lies within
    // 0.0001 of the duration. Duration 5 with minimum 2 instead draws a value from the engine's
    // generator between 5 and 2.
    const bool fixed = minimum <= kTolerance || std::fabs(duration - minimum) <= kTolerance;
    timer->duration = fixed ? duration : Halvorn::RandomFloatRange(duration, minimum);
    m_timers.insert_or_assign(name, std::move(timer));
}

void SceneTimerManager::Advance() {
    const Halvorn::TimerManager* engineTimers = Halvorn::TimerManager::Instance();
    // Without the engine's timer manager, timers are still marked advanced but gain no time, so a
    // zero-duration timer still runs out.
    const float seconds = engineTimers ? engineTimers->frameTime : 0.0f;
    for (auto& [name, timer] : m_timers) {
        timer->elapsed += seconds;
        timer->advanced = true;
        timer->overshoot = timer->elapsed - timer->duration;
    }
}

void SceneTimerManager::RemoveExpired() {
    std::erase_if(m_timers, [](const auto& entry) { return entry.second->HasRunOut(); });
}

bool SceneTimerManager::IsTimer(const std::string& name) const {
    const auto found = m_timers.find(name);
    return found != m_timers.end() && found->second->HasRunOut();
}

void SceneTimerManager::LoadState(const SceneTimerManagerState& state) {
    m_timers.clear();
    for (const auto& saved : state.timers) {
        auto timer = std::make_unique<SceneTimer>();
        timer->duration = saved->duration;
        timer->elapsed = saved->elapsed;
        timer->overshoot = saved->elapsed - saved->duration;
        // One saved before its first advance has time left to be seen in.
        timer->advanced = saved->elapsed > 0.0f;
        m_timers.insert_or_assign(saved->name, std::move(timer));
    }
}

}  // namespace SceneTools
