// What every Lua state of the game's scenes gets beyond the scene-script functions: the game's
// script storage as "_storage", the classes of the module "TheGame", and the game logic's
// LuaScenePlayer as "_halvorn".
#pragma once

#include "gametools/script/ScriptInitialiserBase.h"

namespace GameTools {
class ScriptStorage;
}

namespace TheGame {

class LuaScenePlayer;

class LuaScriptInitialiser : public GameTools::ScriptInitialiserBase {
public:
    // Neither is owned; both outlive every state opened with the initialiser.
    LuaScriptInitialiser(GameTools::ScriptStorage* storage, LuaScenePlayer* scenePlayer);
    ~LuaScriptInitialiser() override;
};

}  // namespace TheGame
