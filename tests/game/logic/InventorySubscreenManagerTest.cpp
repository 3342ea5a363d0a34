/*
 * Exercises the inventory subscreen manager against scenes and a list file that each test writes
 * into the data folder. The fixture builds the manager under a container window, starts every
 * player it made, and drives frames in the order the game uses: timer, camera, GUI, hit tests, the
 * subscreen players, then the manager. The manager's `current`, `pending`, `openX` and `openY`
 * fields are set directly by the helpers, so tests can stage states that the game logic would
 * reach. Scripts report what they receive by appending to the level variable "log", which
 * `TakeLog` reads and empties.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sprites/SpriteManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/TestStrings.h"

namespace {

using QuestEngine::Subscreen;
using QuestEngine::SubscreenManagerState;
using ScenePlayerTest::Box;
using ScenePlayerTest::XmlElement;
using TheGame::InventorySubscreenManager;

constexpr char kFolder[] = "data\\scenes\\";

// The layers every subscreen scene needs: the dark surround over the screen and the close button.
std::vector<XmlElement> Standard() {
    // The surround covers the whole 320 by 240 screen, while the button only spans 300..310 by
    // 220..230, so a click at 20,20 reaches the surround and not the button.
    return {Box("noctrel", "0 0", "320 240"), Box("close_button", "300 220", "10 10", {{"type", "button"}})};
}

// Appends what the scene's "ON_OPEN" and "ON_CLOSE" receive to the level variable "log": the
// scene's name, whether the first argument is the scene itself, and the position.
std::string Recording(const std::string& name) {
    // A Lua fragment closed by the text in front of it: opened as "iss_key" at 40, 12.5 it appends
    // "open iss_key true 40 12.5;", where "true" is the test's expectation that `s` equals the
    // global `scene`.
    const std::string line = " " + name + " \" .. tostring(s == scene) .. \" \" .. x .. \" \" .. y .. \";\")";
    // Each call reads the current log and appends to it, so several calls in one frame pile up
    // until `TakeLog` empties it.
    return "function ON_OPEN(s, x, y) s:set_var('log', s:get_var('log') .. \"open" + line + " end\n" +
           "function ON_CLOSE(s, x, y) s:set_var('log', s:get_var('log') .. \"close" + line + " end\n";
}

// An entry of the list whose scene is "data\scenes\<name>\<name>.xml".
XmlElement Node(const std::string& name, std::vector<XmlElement> children = {}) {
    // Children become subscreens whose `parent` is this entry's subscreen, as the loading test
    // checks.
    return XmlElement{name, {{"scene_folder", name}, {"scene_file", name + ".xml"}}, std::move(children)};
}

// Each test owns one manager at a time; `Load` replaces it, so references from an earlier `Load`
// must not be used afterwards.
class InventorySubscreens : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Bindings go in before any scene loads, so the scripts read while the manager is built
        // have the scene functions they call.
        GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
        m_root = Gui().CreateContainerWindow(Gui().middleLayer);
    }

    void TearDown() override {
        // The manager and its players go first, while the bindings and the fixture's GUI they were
        // built on still exist.
        m_manager.reset();
        GameTools::LuaScript::SetSceneScriptBindings(nullptr);
        PlayerFixture::TearDown();
    }

    // The scene of a subscreen with its scripts (file name to text, beside the scene); by default
    // one script recording its "ON_OPEN" and "ON_CLOSE".
    void Scene(const std::string& name, std::map<std::string, std::string> scripts = {}) {
        // An explicit map, even one with only empty texts, replaces the recording script.
        if (scripts.empty()) scripts[name + ".lua"] = Recording(name);
        ScenePlayerTest::SceneSetup setup{.layers = Standard()};
        for (const auto& [file, text] : scripts) {
            WriteData(kFolder + name + "\\" + file, text);
            // An empty text still writes its file but is not listed in the scene, so that scene
            // has no script of that name.
            if (!text.empty()) setup.scripts.push_back(ScenePlayerTest::Script(file));
        }
        WriteScene(name + "\\" + name + ".xml", setup);
    }

    // The manager over a list of these nodes, its players started as the game logic starts them.
    InventorySubscreenManager& Load(std::vector<XmlElement> nodes) {
        // Written before construction because the constructor reads the list; the data-fault test
        // shows it throws there on a broken file.
        WriteData(std::string(kFolder) + InventorySubscreenManager::kFileName,
                  TestSupport::BuildXml(XmlElement{"inventory_subscreens", {}, std::move(nodes)}));
        m_manager =
            std::make_unique<InventorySubscreenManager>(m_root, &m_variables, kFolder, &Keeper(), nullptr, nullptr);
        for (const auto& player : m_manager->GetPlayersGroup().GetPlayers()) player->Start();
        return *m_manager;
    }

    std::wstring LoadFailure(std::vector<XmlElement> nodes) {
        // Returns the message of the `FatalError` the load throws.
        return TestSupport::ThrownText<Halvorn::FatalError>([&] { Load(std::move(nodes)); });
    }

    // One game frame: the subscreen players, then the manager.
    void GameFrame(bool paused = false, double seconds = ScenePlayerTest::kFrame) {
        Tick(seconds);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        Manager().UpdateHitTests();
        Manager().Update();
        m_manager->GetPlayersGroup().Update();
        // After the players group, so a close variable set by a script during this frame's player
        // update is seen in this same frame.
        m_manager->Update(paused);
        Gui().UpdateVisuals();
        // Ends the frame so a press held into the next frame is not taken again.
        Input().ResetPressed();
    }

    // A frame in which the player clicks on the dark surround of a shown subscreen.
    void ClickSurround(bool paused = false) {
        CursorAt(20, 20);
        // Pressed for exactly one frame; releasing afterwards lets the next call be a fresh click.
        SetMouseButton(true);
        GameFrame(paused);
        SetMouseButton(false);
    }

    // What the game logic does when an inventory item opens its subscreen and none is open.
    void Open(const std::string& name, float x, float y) {
        // Mirrors the order the manager itself uses: current and opened first, so "ON_OPEN" sees
        // an open scene, then the position kept for later "ON_CLOSE" calls and for a pending
        // subscreen that opens in its place.
        Subscreen& subscreen = Get(name);
        // Overwritten on each call, so opening a child after its parent leaves the child current
        // and the parent still open.
        m_manager->current = &subscreen;
        subscreen.SetOpened(true);
        InventorySubscreenManager::CallScriptsWithPosition(subscreen.player->GetScripts(), "ON_OPEN", x, y);
        m_manager->openX = x;
        m_manager->openY = y;
    }

    Subscreen& Get(const std::string& name) {
        Subscreen* subscreen = m_manager->FindSubscreen(name);
        // Failing loudly keeps a mistyped name from becoming a null dereference later in the test.
        if (!subscreen) throw std::runtime_error("no subscreen " + name);
        return *subscreen;
    }

    std::string TakeLog() {
        // Emptied after reading, so each check sees only the calls made since the previous one.
        std::string log = *m_variables.GetVariable("log");
        m_variables.SetVariable("log", "");
        return log;
    }
    std::string CloseVariable() const { return *m_variables.GetVariable(InventorySubscreenManager::kCloseVariable); }

    SceneTools::SceneVariableManager m_variables;
    Halvorn::GUIWindow* m_root = nullptr;
    std::unique_ptr<InventorySubscreenManager> m_manager;
};

// The first two cases put the list's first root window into a root that already has children; the
// expected depths are 680 for a root at 600 with children at 30, 80 and 5, and 500 for a root at 1
// with children at 1 and 2 and for a root with no children.
TEST_F(InventorySubscreens, LoadInFrontOfTheLocationWithTheirOwnPlayers) {
    Scene("iss_key");
    Scene("iss_key_lock");
    Scene("iss_map");
    const struct {
        std::int32_t rootDepth;
        std::vector<std::int32_t> childDepths;
        std::int32_t base;
    } cases[] = {
        {600, {30, 80, 5}, 680},
        {1, {1, 2}, 500},
        {600, {}, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // The previous manager goes before its root is replaced, so no player outlives the window
        // it sits in.
        m_manager.reset();
        // A root of its own, so that its depth layer is its global one.
        m_root = Gui().CreateContainerWindow(nullptr);
        m_root->SetDepthLayer(c.rootDepth);
        for (std::int32_t depth : c.childDepths) Gui().CreateContainerWindow(m_root)->SetDepthLayer(depth);
        InventorySubscreenManager& manager = Load({Node("iss_key", {Node("iss_key_lock")}), Node("iss_map")});

        // Depth-first: the child "iss_key_lock" follows its parent at index 1, ahead of the later
        // top-level "iss_map".
        ASSERT_EQ(manager.GetSubscreens().size(), 3u);
        Subscreen& key = Get("iss_key");
        EXPECT_EQ(manager.GetSubscreens()[1]->name, "iss_key_lock");
        EXPECT_EQ(Get("iss_key_lock").parent, &key);
        EXPECT_EQ(Get("iss_map").parent, nullptr);
        EXPECT_EQ(key.player->GetRootWindow()->parent, m_root);
        EXPECT_EQ(key.player->GetRootWindow()->depthLayer, c.base);
        // Later entries of the list sit in front of earlier ones.
        EXPECT_GT(Get("iss_map").player->GetRootWindow()->depthLayer,
                  Get("iss_key_lock").player->GetRootWindow()->depthLayer);
    }

    // One player per subscreen; the name lookup maps each back and gives "" for any player it does
    // not own, including null.
    const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players = m_manager->GetPlayersGroup().GetPlayers();
    ASSERT_EQ(players.size(), 3u);
    for (const auto& subscreen : m_manager->GetSubscreens())
        EXPECT_EQ(m_manager->GetSubscreenNameOfPlayer(subscreen->player), subscreen->name);
    SceneTools::ScenePlayer& location = Make(WriteScene("room.xml", {.layers = {Box("floor", "0 0", "10 10")}}));
    EXPECT_EQ(m_manager->GetSubscreenNameOfPlayer(&location), "");
    EXPECT_EQ(m_manager->GetSubscreenNameOfPlayer(nullptr), "");
    EXPECT_EQ(m_manager->current, nullptr);
    EXPECT_EQ(m_manager->pending, nullptr);
}

// A click on the surround only calls "ON_CLOSE"; closing needs the close variable set to exactly
// "1", after which the manager empties it.
TEST_F(InventorySubscreens, AClickOnlyAsksTheScriptsUntilTheyAnswerThroughTheCloseVariable) {
    Scene("iss_key");
    Scene("iss_map");
    InventorySubscreenManager& manager = Load({Node("iss_key"), Node("iss_map")});
    Subscreen& key = Get("iss_key");
    Open("iss_key", 40.0f, 12.5f);
    EXPECT_EQ(TakeLog(), "open iss_key true 40 12.5;");
    GameFrame(false, 0.25);

    // The recorded position is the one from `Open`, 40 and 12.5, not the click's 20, 20.
    ClickSurround();
    EXPECT_EQ(TakeLog(), "close iss_key true 40 12.5;");
    EXPECT_TRUE(key.opened) << "a close request only asks";
    ClickSurround();
    EXPECT_EQ(TakeLog(), "close iss_key true 40 12.5;") << "asked again in every frame with a request";
    GameFrame();
    EXPECT_EQ(TakeLog(), "") << "no request, no call";
    // With `paused` true the manager neither asks the scripts nor, as later frames show, acts on
    // the click.
    ClickSurround(true);
    EXPECT_EQ(TakeLog(), "") << "a paused frame asks nothing";

    // Any value but "1" is left alone and the subscreen stays open.
    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "yes");
    GameFrame();
    EXPECT_TRUE(key.opened) << "only \"1\" closes";
    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "1");
    GameFrame();
    EXPECT_FALSE(key.opened);
    EXPECT_EQ(manager.current, nullptr);
    EXPECT_EQ(CloseVariable(), "");
    EXPECT_EQ(TakeLog(), "") << "closing calls no script";

    // With no subscreen current the variable is not consumed, so it still reads "1".
    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "1");
    GameFrame();
    EXPECT_EQ(CloseVariable(), "1") << "read and emptied only while one is open";
}

// The manager copies `controlsEnabled` onto the close button and the surround window in each
// frame, so toggling it both ways shows the copy is not one-time.
TEST_F(InventorySubscreens, TheCurrentSubscreenTakesTheControlsFlagEveryFrame) {
    Scene("iss_key");
    InventorySubscreenManager& manager = Load({Node("iss_key")});
    Subscreen& key = Get("iss_key");
    Open("iss_key", 0.0f, 0.0f);
    for (bool enabled : {false, true}) {
        manager.controlsEnabled = enabled;
        GameFrame();
        EXPECT_EQ(key.closeButton->enabled, enabled);
        EXPECT_EQ(key.surroundLayer->GetWindow()->enabled, enabled);
    }
}

// A pending subscreen opens in the frame the current one closes, unless that close makes its
// parent current, in which case it waits for the parent too.
TEST_F(InventorySubscreens, APendingSubscreenOpensWhenTheClosedOneLeavesNoneCurrent) {
    Scene("iss_box");
    Scene("iss_box_lid");
    Scene("iss_map");
    InventorySubscreenManager& manager = Load({Node("iss_box", {Node("iss_box_lid")}), Node("iss_map")});
    Subscreen& box = Get("iss_box");
    Subscreen& lid = Get("iss_box_lid");
    Subscreen& map = Get("iss_map");

    // Without a parent: the waiting one opens in the frame the open one closes, at the open position.
    Open("iss_box", 7.0f, 8.0f);
    // Set directly, as the game logic does when an item asks for another subscreen while one is
    // open.
    manager.pending = &map;
    GameFrame();
    EXPECT_EQ(manager.current, &box) << "waits while the open one stays";
    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "1");
    TakeLog();
    GameFrame();
    EXPECT_FALSE(box.opened);
    EXPECT_EQ(manager.current, &map);
    EXPECT_TRUE(map.opened);
    EXPECT_EQ(manager.pending, nullptr);
    // "ON_OPEN" of the waiting one gets the position of the subscreen it replaced: 7, 8.
    EXPECT_EQ(TakeLog(), "open iss_map true 7 8;");

    // With a parent: the parent becomes current and the waiting one waits for it to close too.
    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "1");
    // Closes "iss_map", leaving nothing open before the parent case.
    GameFrame();
    Open("iss_box", 1.0f, 2.0f);
    Open("iss_box_lid", 1.0f, 2.0f);
    manager.pending = &map;
    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "1");
    TakeLog();
    // Closing the child makes "iss_box" current; because a subscreen is current again, "iss_map"
    // is not opened and no script runs.
    GameFrame();
    EXPECT_FALSE(lid.opened);
    EXPECT_EQ(manager.current, &box);
    EXPECT_EQ(manager.pending, &map);
    EXPECT_FALSE(map.opened);
    EXPECT_EQ(TakeLog(), "");

    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "1");
    GameFrame();
    EXPECT_EQ(manager.current, &map);
    EXPECT_TRUE(map.opened);
    // The position is the last one given to `Open`, 1 and 2.
    EXPECT_EQ(TakeLog(), "open iss_map true 1 2;");
}

// `NotifyClose` passes the stored open position to "ON_CLOSE" and does nothing for null or for a
// subscreen that is not open.
TEST_F(InventorySubscreens, NotifyCloseAsksOnlyAnOpenSubscreen) {
    Scene("iss_key");
    // Its only script sets the log to "opened" and defines no "ON_CLOSE".
    Scene("iss_plain", {{"plain.lua", "function ON_OPEN(s, x, y) s:set_var('log', 'opened') end\n"}});
    InventorySubscreenManager& manager = Load({Node("iss_key"), Node("iss_plain")});
    manager.openX = 3.0f;
    manager.openY = 4.0f;
    manager.NotifyClose(&Get("iss_key"));
    manager.NotifyClose(nullptr);
    EXPECT_EQ(TakeLog(), "") << "a closed subscreen is not asked";
    Get("iss_key").SetOpened(true);
    manager.NotifyClose(&Get("iss_key"));
    EXPECT_EQ(TakeLog(), "close iss_key true 3 4;");

    // Without "ON_CLOSE" a request changes nothing: the subscreen stays open until something else
    // sets the close variable.
    Get("iss_key").SetOpened(false);
    Open("iss_plain", 0.0f, 0.0f);
    TakeLog();
    GameFrame(false, 0.25);
    // Three clicks, three requests, none answered, so the subscreen stays open.
    for (int i = 0; i < 3; ++i) ClickSurround();
    EXPECT_TRUE(Get("iss_plain").opened);
    EXPECT_EQ(TakeLog(), "");
    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "1");
    GameFrame();
    EXPECT_FALSE(Get("iss_plain").opened);
}

// The scripts run in file-name order a, b, c, d regardless of map or scene order; b raises an
// error that is logged, c still runs, and d has no "ON_OPEN".
TEST_F(InventorySubscreens, ScriptsAreCalledInNameOrderPastAFailingOne) {
    Scene("iss_key", {{"b.lua", "function ON_OPEN(s, x, y) error('broken') end\n"},
                      {"c.lua", "function ON_OPEN(s, x, y) s:set_var('log', s:get_var('log') .. 'c' .. x .. y) end\n"},
                      {"a.lua", "function ON_OPEN(s, x, y) s:set_var('log', s:get_var('log') .. 'a' .. x .. y) end\n"},
                      {"d.lua", "function OTHER() s:set_var('log', 'other') end\n"}});
    Load({Node("iss_key")});
    InventorySubscreenManager::CallScriptsWithPosition(Get("iss_key").player->GetScripts(), "ON_OPEN", 1.5f, -2.0f);
    // a and c each append their letter, then x as "1.5" and y as "-2", giving "a1.5-2c1.5-2".
    EXPECT_EQ(TakeLog(), "a1.5-2c1.5-2");
    EXPECT_FALSE(Logged(L"broken").empty()) << "the failure is reported";
}

// In the first case the child is current and its parent is saved with it; in the second a
// top-level subscreen is current with no parent.
TEST_F(InventorySubscreens, TheStateRoundTripsThroughANewManager) {
    Scene("iss_box");
    Scene("iss_box_lid");
    Scene("iss_map");
    const std::vector<XmlElement> list = {Node("iss_box", {Node("iss_box_lid")}), Node("iss_map")};
    const struct {
        std::vector<std::string> open;
        std::string current, parent;
    } cases[] = {
        {{"iss_box", "iss_box_lid"}, "iss_box_lid", "iss_box"},
        {{"iss_map"}, "iss_map", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        Load(list);
        for (const std::string& name : c.open) Open(name, 55.5f, -3.25f);
        TakeLog();
        SubscreenManagerState saved;
        m_manager->SaveState(saved);
        EXPECT_EQ(saved.currentName, c.current);
        EXPECT_EQ(saved.parentName, c.parent);
        EXPECT_EQ(saved.positionX, 55.5f);
        EXPECT_EQ(saved.positionY, -3.25f);

        // A fresh manager over the same list, so the restore works from names alone.
        InventorySubscreenManager& restored = Load(list);
        restored.LoadState(saved);
        ASSERT_NE(restored.current, nullptr);
        EXPECT_EQ(restored.current->name, c.current);
        for (const auto& subscreen : restored.GetSubscreens())
            EXPECT_EQ(subscreen->opened, std::find(c.open.begin(), c.open.end(), subscreen->name) != c.open.end())
                << subscreen->name;
        SubscreenManagerState again;
        restored.SaveState(again);
        EXPECT_EQ(again.currentName, saved.currentName);
        EXPECT_EQ(again.parentName, saved.parentName);
        EXPECT_EQ(again.positionX, saved.positionX);
        EXPECT_EQ(again.positionY, saved.positionY);
        EXPECT_EQ(TakeLog(), "") << "the scenes' own saved states restore them, not their scripts";
    }

    // Nothing open: two empty names, the position as it was.
    InventorySubscreenManager& manager = Load(list);
    // Names filled with stale values, to show that saving with nothing open empties them.
    SubscreenManagerState state{};
    state.currentName = "iss_map";
    state.parentName = "iss_box";
    state.positionX = 9.0f;
    manager.SaveState(state);
    EXPECT_EQ(state.currentName, "");
    EXPECT_EQ(state.parentName, "");
    EXPECT_EQ(state.positionX, 9.0f);
    // Two empty names are the "nothing open" form and log no error, unlike an empty current with a
    // parent.
    manager.LoadState(state);
    EXPECT_EQ(manager.current, nullptr);
    EXPECT_TRUE(LogErrors().empty());
}

// Unknown names, an empty current with a parent, a wrong or missing parent for a child, and a
// parent for a top-level subscreen are each logged once and leave everything closed.
TEST_F(InventorySubscreens, ASavedStateTheDataNoLongerFitsIsLoggedAndOpensNothing) {
    Scene("iss_box");
    Scene("iss_box_lid");
    Scene("iss_map");
    const std::vector<XmlElement> list = {Node("iss_box", {Node("iss_box_lid")}), Node("iss_map")};
    const struct {
        std::string current, parent;
        std::wstring error;
    } cases[] = {
        {"iss_gone", "", L"SubscreenManager::LoadState: Current scene does not contain subscreen 'iss_gone'!"},
        {"iss_box_lid", "iss_gone",
         L"SubscreenManager::LoadState: Current scene does not contain subscreen (parent) 'iss_gone'!"},
        {"", "iss_box", L"SubscreenManager::LoadState: Current scene does not contain subscreen ''!"},
        {"iss_box_lid", "iss_map",
         L"SubscreenManager::LoadState: Subscreen 'iss_map' is not the parent of subscreen 'iss_box_lid'!"},
        {"iss_box_lid", "", L"SubscreenManager::LoadState: Subscreen '' is not the parent of subscreen 'iss_box_lid'!"},
        {"iss_map", "iss_box",
         L"SubscreenManager::LoadState: Subscreen 'iss_box' is not the parent of subscreen 'iss_map'!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current + "/" + c.parent);
        InventorySubscreenManager& manager = Load(list);
        // Counted first so only the one entry this load adds is checked.
        const std::size_t before = LogErrors().size();
        SubscreenManagerState state;
        state.currentName = c.current;
        state.parentName = c.parent;
        state.positionX = 5.0f;
        manager.LoadState(state);
        const std::vector<std::wstring> errors = LogErrors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_NE(errors.back().find(c.error), std::wstring::npos) << errors.back();
        EXPECT_EQ(manager.current, nullptr);
        // The saved 5 is not taken when the state is rejected.
        EXPECT_EQ(manager.openX, 0.0f);
        for (const auto& subscreen : manager.GetSubscreens()) EXPECT_FALSE(subscreen->opened) << subscreen->name;
    }
}

// Names are checked for the whole list, nested entries included, before any scene is loaded.
TEST_F(InventorySubscreens, DataFaultsAreFatalBeforeAnySceneIsRead) {
    Scene("iss_key");
    // Written so the scene exists; the name alone is rejected.
    Scene("iss_a..b");
    const struct {
        std::vector<XmlElement> list;
        std::wstring text;
    } cases[] = {
        // The scene of the first entry does not exist: reading it first would be another report.
        {{Node("iss_missing"), Node("iss_a..b")},
         L"Inventory subscreen 'iss_a..b' cannot name a file: it is empty or holds '\\', '/' or '..'"},
        {{Node("iss_missing"), Node("iss_key", {Node("iss..lid")})},
         L"Inventory subscreen 'iss..lid' cannot name a file: it is empty or holds '\\', '/' or '..'"},
        {{XmlElement{"iss_key", {{"scene_file", "iss_key.xml"}}, {}}},
         L"Subscreen 'iss_key' has no 'scene_folder' attribute"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadFailure(c.list), c.text);

    // A list that cannot be read is the XML reader's report naming it.
    WriteData(std::string(kFolder) + InventorySubscreenManager::kFileName, "<inventory_subscreens><a></b>");
    const std::wstring broken = TestSupport::ThrownText<Halvorn::FatalError>(
        [&] { InventorySubscreenManager manager(m_root, &m_variables, kFolder, &Keeper(), nullptr, nullptr); });
    // Only checked for the file name, since the rest of the message belongs to the XML reader.
    EXPECT_NE(broken.find(L"inventory_subscreens.xml"), std::wstring::npos) << broken;

    // A waiting subscreen that the list does not have (here one of another list).
    Scene("iss_chest");
    InventorySubscreenManager& manager = Load({Node("iss_key")});
    WriteData(std::string(kFolder) + InventorySubscreenManager::kFileName,
              TestSupport::BuildXml(XmlElement{"inventory_subscreens", {}, {Node("iss_chest")}}));
    // Built after the list is rewritten, so it reads "iss_chest", while `manager` keeps the list
    // it read when it was built.
    InventorySubscreenManager other(m_root, &m_variables, kFolder, &Keeper(), nullptr, nullptr);
    Open("iss_key", 0.0f, 0.0f);
    manager.pending = other.FindSubscreen("iss_chest");
    m_variables.SetVariable(InventorySubscreenManager::kCloseVariable, "1");
    // The failure comes only when the current one closes and the manager tries to open a pending
    // subscreen it does not own.
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { manager.Update(false); }),
              L"Cannot open subscreen 'iss_chest'. Subscreen does not exist in levels.xml!");
}

}  // namespace
