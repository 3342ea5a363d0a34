/*
 * Reads the scene's XML tree and builds its player once, in the constructor; each Update then
 * steps the player.
 */
#include "screensaver/GameLogic.h"

#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/Timer.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/player/ScenePlayer.h"
#include "screensaver/GameData.h"

namespace ScenePlayer {

GameLogic::GameLogic(const std::wstring& sceneFile, Halvorn::Engine* engine, GameData* gameData, GUITools::GUITextTool*,
                     GameTools::SoundLibrary* soundLibrary)
    : engine(engine), timer(std::make_unique<Halvorn::Timer>()), gameData(gameData), sceneFile(sceneFile) {
    const std::string narrowFile = Halvorn::ToNarrow(sceneFile);
    {
        // The parser lives only for the load, while the tree it fills stays in sceneTree.
        GameTools::XMLParser parser;
        parser.LoadFile(narrowFile, sceneTree);
    }
    // The player hangs under whatever rootWindow holds now, which is null until the registry's
    // OnLoadStep has made it.
    player = std::make_unique<SceneTools::ScenePlayer>(narrowFile, gameData, gameData->rootWindow, nullptr,
                                                       soundLibrary, nullptr, nullptr, nullptr, false);
    if (player->playState == SceneTools::ScenePlayer::kCreated) player->Start();
    if (!player->AreScriptsLoaded()) player->LoadScripts(nullptr);
}

// Without these resets the members would go in reverse declaration order, with the player first
// and the timer last.
GameLogic::~GameLogic() {
    timer.reset();
    player.reset();
    sceneTree.reset();
}

void GameLogic::Update() { player->Update(); }

}  // namespace ScenePlayer
