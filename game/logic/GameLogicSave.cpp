// Saving the player's progress when the game logic goes, and the teardown.
#include "engine/render/camera/Camera.h"
#include "game/logic/CollectionPieceFly.h"
#include "game/logic/EffectsFactory.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/logic/LuaEventListeners.h"
#include "game/logic/LuaScriptInitialiser.h"
#include "game/logic/MiniGamesFactory.h"
#include "game/logic/ScenePlayerCreator.h"
#include "game/ui/HoItemFly.h"
#include "gametools/script/ScriptStorage.h"
#include "questengine/clicks/RapidClickManager.h"
#include "questengine/glints/GlintManager.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/ho_hints/HiddenObjectsHintManager.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "questengine/zones/DropZone.h"
#include "scenetools/camera/SceneCameraAnimation.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/player/ScenePlayersGroup.h"

namespace TheGame {

GameLogic::~GameLogic() { TearDown(); }

void GameLogic::SaveProgress() {}

void GameLogic::TearDown() {}

}  // namespace TheGame
