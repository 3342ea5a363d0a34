// Game scenes on the scene player tests' screen with the game's script set-up: the scene-script
// functions, the game's initialiser ("_storage", "_halvorn" and the module "TheGame") and its
// creator over one listener registry. Every state also gets record(...), which notes its arguments
// as one text (tostring of each, joined by blanks). A frame runs the players, then the listeners,
// as the game logic does.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/logic/LuaEventListeners.h"
#include "game/logic/LuaScenePlayer.h"
#include "game/logic/LuaScriptInitialiser.h"
#include "game/logic/ScenePlayerCreator.h"
#include "gametools/script/ScriptStorage.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"

namespace GameLogicTest {

using ScenePlayerTest::Box;
using ScenePlayerTest::Layer;
using ScenePlayerTest::Script;
using ScenePlayerTest::XmlElement;

// The game's initialiser with record() added.
class RecordingInitialiser : public TheGame::LuaScriptInitialiser {
public:
    using LuaScriptInitialiser::LuaScriptInitialiser;
    void RegisterTypes(lua_State* state) override;

    static std::vector<std::string>& Records();
    // Called inside record() with its text.
    static std::function<void(const std::string&)>& OnRecord();
};

class GameScriptFixture : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the scripts ("data\scenes\" + name) and the scene file, then makes the scene through
    // the creator under `name`, starts it and lets it create nested scenes through the creator.
    SceneTools::ScenePlayer& MakeScene(const std::string& name, const ScenePlayerTest::SceneSetup& setup,
                                       const std::map<std::string, std::string>& scripts);
    // One game frame: the players' update, then the listeners', within the frame's input.
    void GameFrame();
    // Runs the chunk in the scene's script; its results by record's rules, or "<error message>"
    // (the message without the chunk's place).
    static std::string Run(const SceneTools::ScenePlayer& scene, const std::string& script, const std::string& chunk);
    // Takes the records made so far.
    static std::vector<std::string> TakeRecords();

    TheGame::LuaEventListeners m_listeners;
    GameTools::ScriptStorage m_storage;
    TheGame::LuaScenePlayer m_halvorn{&m_listeners};
    RecordingInitialiser m_initialiser{&m_storage, &m_halvorn};
    SceneTools::SceneVariableManager m_variables;
    std::unique_ptr<TheGame::ScenePlayerCreator> m_creator;
};

}  // namespace GameLogicTest
