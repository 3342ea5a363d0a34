// The table of things the game awards points for ("data\score_system\score.xml"), the offset from
// the scored point at which a points pop-up is shown ("data\score_system\score_settings.xml"), and
// the names this profile has already been scored for, a copy of the record store's name set B.
//
// score.xml: every child of the root is one entry, keyed by its "name" (a later entry of the same
// name replaces the earlier one): "points" (decimal, -1 when absent), "add_score" (integer, 0 when
// the entry adds nothing to the score; default 1) and, for "plate" elements only, "icon_name" (the
// plate icon's shader). score_settings.xml: a "popup_displacement" child carries "value", two
// numbers; of several the last counts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/math/Vector2.h"

namespace TheGame {

class ProfileRecordStore;

struct ScoreEntry {
    bool isPlate = false;
    std::int32_t points = -1;
    std::string iconName;
    bool addScore = true;
};

class ScoreManager {
public:
    static constexpr const char* kScoreFile = "data\\score_system\\score.xml";
    static constexpr const char* kSettingsFile = "data\\score_system\\score_settings.xml";

    // Reads both files. A file error, and a pop-up offset without its value, are fatal reports.
    ScoreManager();

    void LoadFrom(const ProfileRecordStore& store);

    std::set<std::string> scoredNames;
    std::map<std::string, std::unique_ptr<ScoreEntry>> entries;
    Halvorn::Vector2 popupDisplacement;

private:
    void Load();
    void LoadSettings();
};

}  // namespace TheGame
