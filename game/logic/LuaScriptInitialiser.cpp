/*
 * Its constructor lists, through the base's `AddGlobal`, what each scene Lua state receives: a
 * type name, its register function or null, a global name or null, and the object. The layer and
 * control classes get no global, so scripts reach them only through `get_layer`, `get_shader` and
 * `get_model`.
 */
#include "game/logic/LuaScriptInitialiser.h"

#include "game/logic/LuaSceneLayer.h"
#include "game/logic/LuaScenePlayer.h"
#include "gametools/script/ScriptStorage.h"

namespace TheGame {

LuaScriptInitialiser::LuaScriptInitialiser(GameTools::ScriptStorage* storage, LuaScenePlayer* scenePlayer) {
    // The base registers the storage's type itself.
    AddGlobal(GameTools::ScriptStorage::kTypeName, nullptr, "_storage", storage);
    AddGlobal(LuaSceneLayer::kTypeName, &RegisterLuaSceneLayer, nullptr, nullptr);
    AddGlobal(LuaAnimationControl::kTypeName, &RegisterLuaAnimationControl, nullptr, nullptr);
    AddGlobal(LuaScenePlayer::kTypeName, &LuaScenePlayer::Register, "_halvorn", scenePlayer);
}

LuaScriptInitialiser::~LuaScriptInitialiser() = default;

}  // namespace TheGame
