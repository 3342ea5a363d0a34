#include "questengine/clicks/RapidClickManager.h"

#include "engine/core/time/TimerManager.h"

namespace QuestEngine {

RapidClickManager::RapidClickManager(float window_, std::uint32_t count_) : window(window_), count(count_) {
    timer = Halvorn::TimerManager::Instance()->CreateTimer(false, 0.0);
}

RapidClickManager::~RapidClickManager() {
    if (Halvorn::TimerManager* manager = Halvorn::TimerManager::Instance()) manager->DeleteTimer(timer);
}

void RapidClickManager::RegisterClick() {
    timer->Update();
    clickTimes.push_back(timer->time);
}

void RapidClickManager::Update(bool paused) {
    // The timer manager only moves its global timer, so the manager brings its own up to date
    // every frame; a timer read only at clicks would count each long gap as one nominal frame.
    timer->Update();
    timer->paused = paused;
    rapid = false;
    // Only the most recent count clicks are ever judged. Trimmed on every update, paused or not, so
    // that clicks recorded during a pause cannot pile up, and the queue holds exactly the count again
    // when play goes on.
    while (clickTimes.size() > count) clickTimes.pop_front();
    if (paused || count == 0) return;
    if (clickTimes.size() == count) {
        rapid = clickTimes.back() - clickTimes.front() <= static_cast<double>(window);
        clickTimes.pop_front();
    }
}

}  // namespace QuestEngine
