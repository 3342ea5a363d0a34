// The achievement set that the achievements harness loads into and its seeds are saved from: a
// stepped achievement, one without steps and one of a single step, in this order.
#pragma once

#include "questengine/achievements/AchievementManager.h"

namespace FuzzSupport {

inline void AddFuzzAchievements(QuestEngine::AchievementManager& manager) {
    manager.AddAchievement("finder", 3);
    manager.AddAchievement("sleeper", -1);
    manager.AddAchievement("runner", 1);
}

}  // namespace FuzzSupport
