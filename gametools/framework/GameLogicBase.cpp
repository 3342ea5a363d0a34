#include "gametools/framework/GameLogicBase.h"

#include <string>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/framework/LevelManagerBase.h"

namespace GameFramework {

GameLogicBase::GameLogicBase(LevelRecord* level, void* context) : context(context), level(level) {
    Halvorn::LogText(L"");
    // A level without a place still says which level it is, with nothing between the brackets.
    const char* place = level->element ? level->element->GetAttribute("place") : nullptr;
    Halvorn::LogText(L"Loading level " + Halvorn::UIntToWString(level->stageIndex + 1) + L"-" +
                     Halvorn::UIntToWString(level->levelIndex + 1) + L" (" + Halvorn::ToWide(place ? place : "") +
                     L") ...");
}

}  // namespace GameFramework
