/*
 * Gives the abstract factory its out-of-line virtual destructor.
 */
#include "questengine/minigames/MiniGamesFactoryBase.h"

namespace QuestEngine {

MiniGamesFactoryBase::~MiniGamesFactoryBase() = default;

}  // namespace QuestEngine
