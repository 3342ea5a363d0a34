// Owns every timer, keeps the system timer resolution raised for its lifetime, and paces the
// frames with its global timer: each frame is at least 1 ms of global time after the previous one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/time/Timer.h"

namespace Halvorn {

class TimerManager : public GlobalPointerHolder<TimerManager> {
public:
    TimerManager();
    virtual ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    // A running timer owned by the manager, starting at initialTime seconds.
    Timer* CreateTimer(bool highResolution, double initialTime);
    // Deletes a timer of this manager; any other pointer is ignored.
    void DeleteTimer(Timer* timer);

    // Once per frame: spins on the clock until the global timer has advanced at least 1 ms since
    // the last frame, then sets frameTime and counts the frame rate. Other timers are untouched.
    void Update();

    // Timers by address; lookups take a plain pointer.
    struct ByAddress {
        using is_transparent = void;
        static const Timer* Get(const std::unique_ptr<Timer>& t) { return t.get(); }
        static const Timer* Get(const Timer* t) { return t; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::less<const Timer*>()(Get(a), Get(b));
        }
    };

    std::set<std::unique_ptr<Timer>, ByAddress> timers;  // the global timer included
    Timer* globalTimer = nullptr;                        // high resolution, speed 1
    float defaultSpeed = 1.0f;
    std::uint32_t framesPerSecond = 0;  // frames of the last completed second; 0 during the first
    std::uint32_t frameCount = 0;       // frames of the current second
    float fpsAccumulator = 0.0f;        // seconds toward the current second
    float frameTime = 0.0f;             // global seconds between the last two frames
    double lastGlobalTime = 0.0;        // the global timer's time at the last frame
};

}  // namespace Halvorn
