/*
 * Owns every timer, keeps the multimedia timer period at its minimum while the manager lives, and
 * paces frames. The constructor begins the period before it creates the global timer, and the
 * destructor ends the same period after the timers are gone. Update busy-waits on the global
 * timer, then derives the frame time and the frame rate.
 */
#include "engine/core/time/TimerManager.h"

#include "platform/win32/base/Win32Time.h"

namespace Halvorn {

namespace {
// The minimum period begun by the manager, 0 when none was begun.
UINT g_beganPeriod = 0;
}  // namespace

TimerManager::TimerManager() {
    // The finest period the system offers, for the whole run, so that the fallback clock has
    // millisecond resolution.
    TIMECAPS caps{};
    // If the capabilities cannot be read, no period is begun and g_beganPeriod stays 0, so the
    // destructor ends none.
    if (timeGetDevCaps(&caps, sizeof(caps)) == MMSYSERR_NOERROR) {
        g_beganPeriod = caps.wPeriodMin;
        timeBeginPeriod(g_beganPeriod);
    }
    globalTimer = CreateTimer(true, 0.0);
}

TimerManager::~TimerManager() {
    DeleteTimer(globalTimer);
    globalTimer = nullptr;
    timers.clear();
    if (g_beganPeriod != 0) {
        // timeEndPeriod takes the same value that timeBeginPeriod was given.
        timeEndPeriod(g_beganPeriod);
        g_beganPeriod = 0;
    }
}

Timer* TimerManager::CreateTimer(bool highResolution, double initialTime) {
    auto timer = std::make_unique<Timer>();
    timer->highResolution = highResolution;
    // Seeding lastMs with the current reading makes the first Update add almost nothing. `time` is
    // then set directly, and the second Update refreshes lastMs. Both updates run at speed 1,
    // because the speed is set afterwards.
    timer->lastMs = GetTimeMs(highResolution);
    timer->Update();
    timer->time = initialTime;
    timer->Update();
    timer->speed = defaultSpeed;
    // A fresh allocation has a new address, so the insert always succeeds, and the set keeps
    // ownership.
    return timers.insert(std::move(timer)).first->get();
}

void TimerManager::DeleteTimer(Timer* timer) {
    // The transparent comparator lets a plain pointer be looked up without wrapping it in a
    // unique_ptr that would own it.
    const auto found = timers.find(timer);
    if (found != timers.end()) timers.erase(found);
}

void TimerManager::Update() {
    double elapsed = 0.0;
    // Busy-waits until at least 1 ms of global time has passed since the last frame.
    do {
        globalTimer->Update();
        elapsed = globalTimer->time - lastGlobalTime;
        frameTime = static_cast<float>(elapsed);
    } while (elapsed < 0.001);

    ++frameCount;
    lastGlobalTime = globalTimer->time;
    fpsAccumulator += static_cast<float>(elapsed);
    // Example: frames of 16 ms reach 1.008 s on the 63rd frame, so the rate is 63 and 0.008 s
    // carries into the next second.
    if (fpsAccumulator > 1.0f) {
        framesPerSecond = frameCount;
        frameCount = 0;
        fpsAccumulator -= 1.0f;
    }
}

}  // namespace Halvorn
