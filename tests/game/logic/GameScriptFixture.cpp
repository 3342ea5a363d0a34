/*
 * Test scaffolding for scene scripts. A script initialiser adds a Lua global record() that joins
 * its arguments with spaces through the _join helper, appends the text to a static list and passes
 * it to an optional static hook. SetUp wires the scene script bindings and builds a
 * ScenePlayerCreator over the fixture's resources, variables, initialiser and listeners. MakeScene
 * writes script files and a scene description, then creates and starts the scene. GameFrame steps
 * one frame, Run executes a chunk inside one of a scene's scripts and returns its results as text,
 * and TakeRecords drains what record() collected.
 */
#include "tests/game/logic/GameScriptFixture.h"

#include <lua.hpp>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sprites/SpriteManager.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/scripts/SceneScriptManager.h"

namespace GameLogicTest {

namespace {

// What record() and Run show of values.
const char kJoin[] =
    "function _join(...)\n"
    "  local out = {}\n"
    "  for i = 1, select('#', ...) do out[#out + 1] = tostring((select(i, ...))) end\n"
    "  return table.concat(out, ' ')\n"
    "end\n";

// Puts _join under the arguments at index 1 and calls it with every argument, so record(1, nil)
// stores "1 nil"; a non-string result is stored as empty.
int RecordBody(lua_State* state) {
    lua_getglobal(state, "_join");
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    const char* text = lua_tostring(state, -1);
    RecordingInitialiser::Records().push_back(text ? text : "");
    // The hook sees each record as it is stored, while the script is still running.
    if (RecordingInitialiser::OnRecord()) RecordingInitialiser::OnRecord()(RecordingInitialiser::Records().back());
    return 0;
}

}  // namespace

void RecordingInitialiser::RegisterTypes(lua_State* state) {
    LuaScriptInitialiser::RegisterTypes(state);
    // A failed load leaves its message on the stack; it is popped so the stack stays as it was.
    if (luaL_dostring(state, kJoin) != 0) lua_pop(state, 1);
    lua_register(state, "record", &GameTools::GuardedLuaFunction<&RecordBody>);
}

// A function-local static shared by every script and every test, so SetUp clears it.
std::vector<std::string>& RecordingInitialiser::Records() {
    static std::vector<std::string> records;
    return records;
}

std::function<void(const std::string&)>& RecordingInitialiser::OnRecord() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void GameScriptFixture::SetUp() {
    PlayerFixture::SetUp();
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
    // The list and the hook outlive each test, so both are reset before a new one starts.
    RecordingInitialiser::Records().clear();
    RecordingInitialiser::OnRecord() = nullptr;
    SceneTools::ScenePlayerCreatorBase::Values values;
    values.resources = &Keeper();
    values.variables = &m_variables;
    values.scriptInitialiser = &m_initialiser;
    m_creator = std::make_unique<TheGame::ScenePlayerCreator>(values, &m_listeners);
}

void GameScriptFixture::TearDown() {
    // Players go before the bindings are cleared, while their scripts can still reach the
    // bindings.
    DestroyPlayers();
    RecordingInitialiser::OnRecord() = nullptr;
    GameTools::LuaScript::SetSceneScriptBindings(nullptr);
    PlayerFixture::TearDown();
}

SceneTools::ScenePlayer& GameScriptFixture::MakeScene(const std::string& name, const ScenePlayerTest::SceneSetup& setup,
                                                      const std::map<std::string, std::string>& scripts) {
    for (const auto& [file, text] : scripts) WriteData("data\\scenes\\" + file, text);
    const std::string file = WriteScene(name + ".xml", setup);
    SceneTools::ScenePlayer& scene =
        Adopt(m_creator->CreateScene(name, file, Gui().middleLayer, nullptr, nullptr, false));
    // The creator is set before Start so the start-up can already create scenes through it.
    scene.SetCreator(m_creator.get());
    scene.Start();
    return scene;
}

void GameScriptFixture::GameFrame() {
    // The scene player tests' frame with the listeners' update before the frame's input ends.
    Tick(ScenePlayerTest::kFrame);
    Halvorn::CameraManager::Instance()->Update();
    Gui().Update();
    Manager().UpdateHitTests();
    Manager().Update();
    for (const auto& player : m_players) player->Update();
    // After the players, so listener events raised in this frame are handled before visuals update
    // and pressed input resets.
    m_listeners.Update();
    Gui().UpdateVisuals();
    Input().ResetPressed();
}

std::string GameScriptFixture::Run(const SceneTools::ScenePlayer& scene, const std::string& script,
                                   const std::string& chunk) {
    GameTools::LuaScript& lua = *scene.GetScripts().GetScripts().at(script);
    lua_State* state = lua.GetState();
    // Remembered so both the error path and the success path return the stack to this height.
    const int top = lua_gettop(state);
    if (luaL_loadstring(state, chunk.c_str()) != 0 || lua.Call(0, LUA_MULTRET) != 0) {
        // Without the chunk's place ("[string \"...\"]:1: ").
        std::string message = lua_tostring(state, -1);
        // The last "\"]:" marks the end of the chunk name; the text after the next ": " is kept,
        // so [string "f()"]:1: boom becomes <error boom>.
        const std::size_t place = message.rfind("\"]:");
        if (message.starts_with("[string") && place != std::string::npos)
            message.erase(0, message.find(": ", place) + 2);
        message = "<error " + message + ">";
        lua_settop(state, top);
        return message;
    }
    // Values the chunk returned; with none, _join gives "", and "return 1, nil" gives "1 nil".
    const int results = lua_gettop(state) - top;
    lua_getglobal(state, "_join");
    lua_insert(state, top + 1);
    lua_call(state, results, 1);
    std::string text = lua_tostring(state, -1);
    lua_settop(state, top);
    return text;
}

std::vector<std::string> GameScriptFixture::TakeRecords() {
    std::vector<std::string> records;
    // The swap hands the records over and leaves the shared list empty.
    records.swap(RecordingInitialiser::Records());
    return records;
}

}  // namespace GameLogicTest
