// Watches the player's wrong clicks in a hidden-object scene and raises a flag when the last few
// came too close together. Its own timer is the clock, so time spent paused never counts.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/time/Timer.h"

namespace QuestEngine {

class RapidClickManager {
public:
    // Rapid when `count` wrong clicks fall within `window` seconds.
    RapidClickManager(float window, std::uint32_t count);
    virtual ~RapidClickManager();
    RapidClickManager(const RapidClickManager&) = delete;
    RapidClickManager& operator=(const RapidClickManager&) = delete;

    // Records a wrong click at the timer's current time.
    void RegisterClick();
    // Once per frame: follows the pause, clears the flag and judges the most recent clicks.
    void Update(bool paused);

    Halvorn::Timer* timer = nullptr;  // owned by the timer manager, deleted with this manager
    // Kept in the timer's own precision: a float would merge clicks late in a long session.
    std::deque<double> clickTimes;  // oldest first
    bool rapid = false;
    float window = 1.2f;
    std::uint32_t count = 5;
};

}  // namespace QuestEngine
