/*
 * Builds a small game on disk and runs GameLogic over it. Describe fills in-memory descriptions of
 * scenes, extra files, the level list and the inventory subscreens; every accessor that hands them
 * out for editing clears m_written, so the next MakeGameLogic writes them all again before it
 * builds a GameLogic from the HUD fixture's objects. Loading runs pass by pass inside HUD frames,
 * and each played frame updates the game UI before the logic. Helpers read the current level's
 * variables and find scene players and layers by name, throwing when one is missing.
 */
#include "tests/game/logic/GameLogicFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/gui_sound/sound/SoundManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/GroupsDisplayList.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/support/XmlFiles.h"

namespace GameLogicTest {

namespace {

// Returns the first child with the name, or null.
XmlElement* FindChild(XmlElement& parent, const std::string& name) {
    for (XmlElement& child : parent.children)
        if (child.name == name) return &child;
    return nullptr;
}

// The returned pointer points into the element's attributes and stays valid only while that vector
// is not changed.
const std::string* FindAttribute(const XmlElement& element, const std::string& name) {
    for (const auto& [key, value] : element.attributes)
        if (key == name) return &value;
    return nullptr;
}

// The hidden-object list's scene: its sliding panel, a background with the titles' area and the
// counter, and the selection.
XmlElement ListScene() {
    // The titles' area and the counter label sit inside the sliding panel's background.
    const std::vector<XmlElement> background{
        Box("titles_parent", "10 5", "300 40"),
        Box("items_list_label", "0 45", "100 10", {{"type", "text_label"}, {"font", "main"}})};
    return XmlElement{
        "ui_ho_list",
        {},
        {XmlElement{
             "layers",
             {},
             {Box("parent", "0 0", "320 60", {},
                  {Box("slide_parent", "0 0", "320 60", {}, {Box("background", "0 0", "320 60", {}, background)}),
                   Box("selection", "0 0", "320 60")})}},
         XmlElement{"maps", {}, {}}}};
}

}  // namespace

void GameLogicFixture::SetUp() {
    // The base HUD setup comes first; Describe then fills the default game, which derived fixtures
    // change in their own SetUp.
    HudFixture::SetUp();
    AddShader("gameplay/ui/ho/cross_out_0", SpriteTest::Page::Blue, 4);
    Describe();
}

void GameLogicFixture::TearDown() {
    // The logic goes first because its services point into the HUD and the level manager; the
    // level manager is released last.
    DestroyGameLogic();
    HudFixture::TearDown();
    m_levels.reset();
}

std::vector<XmlElement> GameLogicFixture::SubscreenLayers() {
    // Every subscreen gets a full-screen noctrel overlay and a close button in the top-right
    // corner.
    return {Box("noctrel", "0 0", "320 240"), Box("close_button", "300 220", "10 10", {{"type", "button"}})};
}

XmlElement GameLogicFixture::SceneEntry(const std::string& name, const std::string& folder, const std::string& file,
                                        std::vector<XmlElement> children) {
    return XmlElement{name, {{"scene_folder", folder}, {"scene_file", file}}, std::move(children)};
}

// For a place "x" the path is data\scenes\x\x.xml.
std::string GameLogicFixture::LocationScene(const std::string& place) {
    return "data\\scenes\\" + place + "\\" + place + ".xml";
}

// Uses the same folder-and-file layout as LocationScene, for a subscreen's own name.
std::string GameLogicFixture::SubscreenScene(const std::string& name) {
    return "data\\scenes\\" + name + "\\" + name + ".xml";
}

std::string GameLogicFixture::InventorySubscreenScene(const std::string& name) {
    return kInventoryScenes + name + "\\" + name + ".xml";
}

void GameLogicFixture::Describe() {
    // The hall: two stages, the first of two groups (a vase; a cup and a plate), the second of a
    // clock; a door that takes the key; one subscreen.
    XmlElement hall = SceneEntry(
        kHoPlace, kHoPlace, std::string(kHoPlace) + ".xml",
        {XmlElement{"subscreens", {}, {SceneEntry(kHoSubscreen, kHoSubscreen, std::string(kHoSubscreen) + ".xml")}}});
    // The "place" attribute is what Location searches for, and it is inserted first among the
    // location's attributes.
    hall.attributes.insert(hall.attributes.begin(), {"place", kHoPlace});
    hall.attributes.push_back({"item_groups_file", "groups.xml"});
    // Two stages, each pointing at its own items file; GameLogicPlay replaces both items files
    // later.
    AddFile("data\\scenes\\hall\\groups.xml",
            TestSupport::BuildXml(XmlElement{"groups",
                                             {},
                                             {XmlElement{"first", {{"items_file", "items_0.xml"}}, {}},
                                              XmlElement{"second", {{"items_file", "items_1.xml"}}, {}}}}));
    AddFile("data\\scenes\\hall\\items_0.xml",
            TestSupport::BuildXml(
                XmlElement{"items",
                           {},
                           {XmlElement{"vase", {{"group", "vase"}, {"layer_full_name", "objects/vase"}}, {}},
                            XmlElement{"cup", {{"group", "dishes"}, {"layer_full_name", "objects/cup"}}, {}},
                            XmlElement{"plate", {{"group", "dishes"}, {"layer_full_name", "objects/plate"}}, {}}}}));
    AddFile("data\\scenes\\hall\\items_1.xml",
            TestSupport::BuildXml(XmlElement{
                "items", {}, {XmlElement{"clock", {{"group", "clock"}, {"layer_full_name", "objects/clock"}}, {}}}}));
    Scene(LocationScene(kHoPlace)) = GameScene{kHoPlace,
                                               {Box("background", "0 0", "320 240"),
                                                Box("objects", "0 0", "320 240", {},
                                                    {Box("vase", "20 20", "30 30"), Box("cup", "60 20", "30 30"),
                                                     Box("plate", "100 20", "30 30"), Box("clock", "140 20", "30 30")}),
                                                Box("door", "250 60", "50 100", {{"accepts_items", "key"}})},
                                               "",
                                               {},
                                               {}};
    // The hall's one subscreen is a drawer: the common subscreen layers plus its inside.
    std::vector<XmlElement> drawer = SubscreenLayers();
    drawer.push_back(Box("drawer_inside", "100 80", "120 80"));
    Scene(SubscreenScene(kHoSubscreen)) = GameScene{kHoSubscreen, drawer, "", {}, {}};

    // The yard: an adventure location of three subscreens, one of them inside another.
    std::vector<XmlElement> yardSubscreens;
    for (const char* name : {"yard_shed", "yard_well", "yard_box"}) {
        yardSubscreens.push_back(SceneEntry(name, name, std::string(name) + ".xml"));
        Scene(SubscreenScene(name)) = GameScene{name, SubscreenLayers(), "", {}, {}};
    }
    // The yard's subscreens are listed under its "subscreens" child, which Subscreens finds or
    // creates.
    XmlElement yard = SceneEntry(kAdventurePlace, kAdventurePlace, std::string(kAdventurePlace) + ".xml",
                                 {XmlElement{"subscreens", {}, yardSubscreens}});
    yard.attributes.insert(yard.attributes.begin(), {"place", kAdventurePlace});
    Scene(LocationScene(kAdventurePlace)) =
        GameScene{kAdventurePlace,
                  {Box("background", "0 0", "320 240"), Box("gate", "10 60", "40 100", {{"go_to", kHoPlace}})},
                  "",
                  {},
                  {}};

    XmlElement mill = SceneEntry(kBonusPlace, kBonusPlace, std::string(kBonusPlace) + ".xml");
    mill.attributes.insert(mill.attributes.begin(), {"place", kBonusPlace});
    Scene(LocationScene(kBonusPlace)) = GameScene{kBonusPlace, {Box("background", "0 0", "320 240")}, "", {}, {}};

    // Stage "se" holds the hall and the yard, and stage "ce" the mill; FindLevelByPlace turns a
    // place into a stage and level index in this list.
    m_levelList = XmlElement{"levels", {}, {XmlElement{"se", {}, {hall, yard}}, XmlElement{"ce", {}, {mill}}}};

    // Two inventory subscreens.
    m_inventorySubscreens = XmlElement{"inventory_subscreens", {}, {}};
    for (const char* name : {"inv_letter", "inv_box"}) {
        m_inventorySubscreens.children.push_back(SceneEntry(name, name, std::string(name) + ".xml"));
        Scene(InventorySubscreenScene(name)) = GameScene{name, SubscreenLayers(), "", {}, {}};
    }

    // The hidden-object list's scene is a plain file written with the rest.
    AddFile(TheGame::GroupsDisplayList::kListScene, TestSupport::BuildXml(ListScene()));
    // Marks everything unwritten, so the first MakeGameLogic writes the game.
    m_written = false;
}

// Clears m_written because the caller may edit the returned location. On an unknown place it
// records a test failure and returns a static dummy that is shared by all such calls, so edits to
// it reach no file.
XmlElement& GameLogicFixture::Location(const std::string& place) {
    m_written = false;
    for (XmlElement& stage : m_levelList.children)
        for (XmlElement& location : stage.children) {
            const std::string* value = FindAttribute(location, "place");
            if (value && *value == place) return location;
        }
    ADD_FAILURE() << "no location '" << place << "' in the described levels.xml";
    static XmlElement none;
    return none;
}

XmlElement& GameLogicFixture::Subscreens(const std::string& place) {
    XmlElement& location = Location(place);
    // Creates an empty "subscreens" child when the location has none.
    if (XmlElement* tree = FindChild(location, "subscreens")) return *tree;
    location.children.push_back(XmlElement{"subscreens", {}, {}});
    return location.children.back();
}

XmlElement& GameLogicFixture::InventorySubscreens() {
    m_written = false;
    return m_inventorySubscreens;
}

GameScene& GameLogicFixture::Scene(const std::string& dataName) {
    m_written = false;
    // operator[] creates an empty GameScene for a name that is not there yet.
    return m_scenes[dataName];
}

void GameLogicFixture::AddFile(const std::string& dataName, const std::string& bytes) {
    m_written = false;
    // A second file under the same name replaces the first.
    m_files[dataName] = bytes;
}

void GameLogicFixture::WriteScene(const std::string& dataName, const GameScene& scene) {
    XmlElement root{scene.name, {}, {XmlElement{"layers", {}, scene.layers}}};
    // The folder keeps the trailing backslash: data\scenes\hall\hall.xml gives data\scenes\hall\,
    // and the script goes to that folder as <scene name>.lua.
    const std::string folder = dataName.substr(0, dataName.rfind('\\') + 1);
    // Every scene script is prefixed with the note function, which the level-note tests read back.
    WriteData(folder + scene.name + ".lua", GameUiTest::kNoteFunction + scene.script);
    root.children.push_back(XmlElement{"scripts", {}, {ScenePlayerTest::Script(scene.name + ".lua")}});
    root.children.push_back(XmlElement{"maps", {}, scene.maps});
    if (!scene.animations.empty()) root.children.push_back(XmlElement{"animations", {}, scene.animations});
    WriteData(dataName, TestSupport::BuildXml(root));
}

// Writes the scenes, the extra files, the level list and the inventory subscreens list, then
// reloads the level manager when no game logic exists.
void GameLogicFixture::WriteGame() {
    for (const auto& [name, scene] : m_scenes) WriteScene(name, scene);
    for (const auto& [name, bytes] : m_files) WriteData(name, bytes);
    WriteData(TheGame::LevelManager::kLevelListFile, TestSupport::BuildXml(m_levelList));
    WriteData(std::string(kInventoryScenes) + "inventory_subscreens.xml", TestSupport::BuildXml(m_inventorySubscreens));
    // The game logic keeps records of the level list: it is read again only while there is none.
    if (!m_logic) {
        m_levels = std::make_unique<TheGame::LevelManager>();
        m_levels->Load();
    }
    m_written = true;
}

// Destroys any earlier logic first, writes the game only when something changed, and makes the HUD
// only once per test.
TheGame::GameLogic& GameLogicFixture::MakeGameLogic(const std::string& place) {
    DestroyGameLogic();
    if (!m_written) WriteGame();
    const bool newHud = !m_hud;
    if (newHud) MakeHud();
    const TheGame::LevelId id = m_levels->FindLevelByPlace(place);
    // The profile's current location is set before the logic is built, so LevelVariables then
    // reads this level's variables.
    m_profile->SetCurrentLocation(static_cast<std::int32_t>(id.stage), static_cast<std::int32_t>(id.level));

    TheGame::GameLogicServices services;
    services.location = m_levels->GetLevels().at(id.stage).at(id.level).get();
    services.level = m_levels->GetStages().at(id.stage).get();
    services.gameUI = m_gameUI.get();
    services.levelManager = m_levels.get();
    services.sounds = m_sounds.get();
    services.music = &m_music;
    services.profile = m_profile.get();
    services.cursor = m_cursor.get();
    services.gameData = m_gameData;
    services.locationData = m_gameData;
    services.texts = m_texts.get();
    services.firstWindow = m_gameUI->windowGameLogicBottom;
    services.secondWindow = m_gameUI->windowGameLogicUpper;
    services.hud = m_hud.get();
    m_logic = std::make_unique<TheGame::GameLogic>(services);
    // LoadStep is called only for a HUD created here, and only after the logic exists.
    if (newHud) m_hud->LoadStep();
    return *m_logic;
}

bool GameLogicFixture::LoadPass() {
    bool done = false;
    // Each pass calls Load inside one HUD frame, and Load's result says whether loading is
    // complete.
    HudFrame([&] { done = m_logic->Load(); });
    return done;
}

int GameLogicFixture::LoadToEnd() {
    // Gives up after 50 passes with a test failure and 0; otherwise it returns the number of
    // passes used.
    for (int passes = 1; passes <= 50; ++passes)
        if (LoadPass()) return passes;
    ADD_FAILURE() << "the game logic did not finish loading";
    return 0;
}

TheGame::GameLogic& GameLogicFixture::MakeLoadedGameLogic(const std::string& place) {
    TheGame::GameLogic& logic = MakeGameLogic(place);
    LoadToEnd();
    return logic;
}

void GameLogicFixture::PlayFrame(bool click) {
    HudFrame(
        [&] {
            // The UI updates before the logic; without a logic, for example after
            // DestroyGameLogic, only the UI runs, and the click flag is passed on to HudFrame.
            m_gameUI->Update();
            if (m_logic) m_logic->Update();
        },
        click);
}

void GameLogicFixture::PlayFrames(int count) {
    for (int i = 0; i < count; ++i) PlayFrame();
}

void GameLogicFixture::DestroyGameLogic() { m_logic.reset(); }

SceneTools::SceneVariableManager& GameLogicFixture::LevelVariables() const {
    // The level is the profile's current one, as set by the last MakeGameLogic.
    return *m_profile->GetCurrentLevel().GetVariables();
}

std::string GameLogicFixture::LevelValue(const std::string& name) const {
    const std::string* value = LevelVariables().GetVariable(name);
    // A missing variable reads as an empty string, the same as one set to "".
    return value ? *value : std::string();
}

std::vector<std::string> GameLogicFixture::TakeLevelNotes() { return TakeNotes(LevelVariables()); }

// Searches the players group by name first, then the inventory subscreens, and throws when neither
// has the scene.
SceneTools::ScenePlayer& GameLogicFixture::PlayerNamed(const std::string& name) const {
    if (!m_logic) throw std::runtime_error("no game logic");
    const SceneTools::ScenePlayersGroup& group = *m_logic->GetPlayersGroup();
    for (std::size_t i = 0; i < group.GetNames().size(); ++i)
        if (group.GetNames()[i] == name) return *group.GetPlayers()[i];
    if (const TheGame::InventorySubscreenManager* inventory = m_logic->GetInventorySubscreens())
        for (const auto& subscreen : inventory->GetSubscreens())
            if (subscreen->name == name) return *subscreen->player;
    throw std::runtime_error("no scene player '" + name + "'");
}

SceneTools::SceneLayer& GameLogicFixture::LayerOf(const SceneTools::ScenePlayer& player, const std::string& path) {
    // Throws with the scene's name when the layer path is not found.
    SceneTools::SceneLayer* layer = player.GetLayer(path);
    if (!layer) throw std::runtime_error("no layer '" + path + "' in scene '" + player.GetName() + "'");
    return *layer;
}

}  // namespace GameLogicTest
