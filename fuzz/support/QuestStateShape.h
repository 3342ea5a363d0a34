// The level whose quest-state record the quest state harness reads and its seeds are written for:
// quests of every kind in two scenes, one with the longest name a record can hold.
#pragma once

#include <string>

#include "tests/support/QuestFiles.h"

namespace FuzzSupport {

inline const char* const kQuestStateLevel = "quest_state_level.xml";

// `extra` adds a quest that the harness's level does not have, as an older or newer level would.
inline std::string MakeQuestStateLevel(bool extra = false) {
    using namespace TestSupport;
    QuestFileContent content{"leave", std::nullopt, {}};
    content.quests = {
        CollectRow("hall", "get_key", "key"),
        After(ApplyRow("hall", "open_door", "key", "door/lock"), {"get_key"}),
        After(DialogRow("yard", "ask_smith", "smith"), {"open_door"}),
        ConditionRow("yard", "lamp_lit", "_lamp='1'", "lamp"),
        ClickRow("yard", "ring_bell", "bell"),
        With(MiniGameRow("yard", std::string(254, 'm'), "lock"), {{"ignore_for_game_progress", "1"}}),
        After(DialogRow("yard", "leave", "bye"), {"ask_smith", "ring_bell"}),
    };
    if (extra) content.quests.push_back(CollectRow("cellar", "get_rope", "rope"));
    return BuildQuestFile(content);
}

}  // namespace FuzzSupport
