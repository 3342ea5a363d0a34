/*
 * Gives the hidden-object alternative game's base its logging constructor and destructor, and a
 * default state whose save and load do nothing.
 */
#include "questengine/minigames/HoAlternativeMinigame.h"

#include "engine/core/log/MessageManager.h"

namespace QuestEngine {

HoAlternativeMinigameState::~HoAlternativeMinigameState() = default;

HoAlternativeMinigame::HoAlternativeMinigame(const HoAlternativeCreation& creation) : m_values(creation) {
    Halvorn::LogText(L"HoAlternativeMinigame");
}

HoAlternativeMinigame::~HoAlternativeMinigame() { Halvorn::LogText(L"~HoAlternativeMinigame"); }

std::unique_ptr<HoAlternativeMinigameState> HoAlternativeMinigame::CreateState() const {
    return std::make_unique<HoAlternativeMinigameState>();
}

}  // namespace QuestEngine
