/*
 * Checks the profile's saved level and location indices against the level lists. When they are not
 * listed, it logs that, moves the active record to the start location and returns that location.
 */
#include "game/app/PlayLocation.h"

#include <string>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "game/app/Profile.h"

namespace TheGame {

namespace {

bool IsListed(const LevelManager& levels, std::int32_t level, std::int32_t location) {
    const auto& lists = levels.GetLevels();
    // Negative indices are rejected before the casts, which would otherwise wrap them to huge
    // sizes.
    if (level < 0 || location < 0 || static_cast<std::size_t>(level) >= lists.size()) return false;
    return static_cast<std::size_t>(location) < lists[static_cast<std::size_t>(level)].size();
}

}  // namespace

LevelId CurrentPlayLocation(Profile& profile, const LevelManager& levels) {
    const QuestEngine::ProfileHOGLevel& record = profile.GetCurrentLevel();
    if (IsListed(levels, record.locationFirst, record.locationSecond))
        return LevelId{static_cast<std::uint32_t>(record.locationFirst),
                       static_cast<std::uint32_t>(record.locationSecond)};

    const LevelId start = levels.GetStartLevel(profile.IsBonusGameplay());
    Halvorn::LogError(L"The profile's location (" + Halvorn::IntToWString(record.locationFirst) + L", " +
                      Halvorn::IntToWString(record.locationSecond) +
                      L") is not in levels.xml; play goes on at the start location (" +
                      Halvorn::UIntToWString(start.stage) + L", " + Halvorn::UIntToWString(start.level) + L")");
    // The start location comes from the level data itself; if even that is not listed, the error
    // is logged as fatal.
    if (!IsListed(levels, static_cast<std::int32_t>(start.stage), static_cast<std::int32_t>(start.level)))
        Halvorn::LogFatal(L"Can't find the start location of the gameplay in levels.xml");
    // Written back so the next call finds a listed location and logs nothing.
    profile.SetCurrentLocation(static_cast<std::int32_t>(start.stage), static_cast<std::int32_t>(start.level));
    return start;
}

}  // namespace TheGame
