// Construction and the staged loading of a location.
#include "game/logic/GameLogic.h"

#include "engine/render/camera/Camera.h"
#include "game/logic/CollectionPieceFly.h"
#include "game/logic/EffectsFactory.h"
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

GameLogic::GameLogic(const GameLogicServices& services)
    : GameFramework::GameLogicBase(services.location, nullptr), m_services(services) {}

std::wstring GameLogic::GetCameraAnimationFilePath() const { return {}; }

std::wstring GameLogic::GetVideoStateFilePath() const { return {}; }

void GameLogic::BindGameVariables() {}

void GameLogic::LoadStages() {}

void GameLogic::LoadLocationPlayer() {}

bool GameLogic::LoadSubscreensPass() { return true; }

void GameLogic::LoadScenesAndLists() {}

void GameLogic::LoadInventoryAndManagers() {}

void GameLogic::LoadItemListState() {}

void GameLogic::LoadRecordsAndStart() {}

bool GameLogic::Load() { return true; }

void GameLogic::SetupScenePlayer(SceneTools::ScenePlayer&, const std::string&) {}

}  // namespace TheGame
