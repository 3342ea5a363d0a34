/*
 * Builds everything the HUD tests load: a GameData registry with its texts, fonts and materials,
 * the game UI scene and cursor file, the HUD's interface scenes and data files, the hint files and
 * a new profile. The free Write* functions take a DataWriter so they can write to any target; the
 * fixture passes its own WriteData through Writer(). MakeHud builds the game UI, then the cursor,
 * then the HUD manager on top of both, and MakeLoadedHud also runs the HUD's load step.
 */
#include "tests/game/ui/HudFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/ui/HUDMap.h"
#include "game/ui/MiniGameDescription.h"
#include "game/ui/RapidClickPenalty.h"
#include "game/ui/ScoreManager.h"
#include "game/ui/UI.h"
#include "gametools/framework/ProfileBase.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "tests/game/ui/InventoryPanelFixture.h"
#include "tests/support/QuestFiles.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TheoraWriter.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {

namespace {

using ScenePlayerTest::Layer;
using TestSupport::Text;

// The container windows of the game UI scene, each a 10 x 10 box at the origin.
const std::vector<std::string> kGameUIContainers = {"window_game_logic_bottom", "window_game_logic_upper",
                                                    "window_cursor", "window_main_menu_bottom", "window_credits"};

// A slot of the map: its picture with the name label along its top.
XmlElement MapSlot(const std::string& tag, const std::string& position) {
    // Nesting: the tagged box holds "slot", which holds "opened_picture" and "scene_name_label".
    return Box(tag, position, "60 60", {},
               {Box("slot", "0 0", "60 60", {},
                    {Box("opened_picture", "0 0", "60 60"), Box("scene_name_label", "0 40", "60 20")})});
}

// A text label layer that shows `animation`'s text from the panel's start.
XmlElement NameLabel(const std::string& name, const std::string& position, const std::string& animation = "hello") {
    // `maps` names the map whose _init event starts the label's animation.
    return Box(name, position, "100 12", {{"type", "text_label"}, {"font", "main"}, {"maps", animation}});
}

// The panel: its five bonus layers, the dialog's two layers, the hint and skip buttons the game
// logic's frame asks for and, unless left out, the scene-name layer; the profile's name goes into
// three text labels and not into a plain layer of that name.
std::vector<XmlElement> PanelLayers(bool withSceneName) {
    // Five bonus layers, each with a "points" child.
    std::vector<XmlElement> bonus;
    for (int i = 0; i < 5; ++i)
        bonus.push_back(Box("bonus_" + std::to_string(i), "0 0", "10 10", {}, {Box("points", "0 0", "10 10")}));
    // The buttons are 1 x 1 layers of type "button".
    const auto button = [](const std::string& name) { return Box(name, "0 0", "1 1", {{"type", "button"}}); };
    std::vector<XmlElement> layers{
        Box("bonus_container", "0 0", "10 10", {}, bonus),
        Box("right_part_parent", "0 0", "1 1", {},
            {Box("hint_skip_button_parent", "0 0", "1 1", {},
                 {Box("hint_button_parent", "0 0", "1 1", {}, {button("hint_button")}),
                  Box("skip_button_parent", "0 0", "1 1", {}, {button("skip_button")})})}),
        Box("dialog_text_parent", "20 100", "200 20", {},
            {Box("dialog_text_area", "0 0", "200 20", {{"type", "text_label"}, {"font", "main"}})}),
        NameLabel("engene_profile_name", "10 200"),
        Box("greeting", "10 180", "200 20", {}, {NameLabel("engene_profile_name_inner", "0 0", "twice")}),
        NameLabel("top_engene_profile_name_2", "10 160"),
        Box("engene_profile_name_box", "200 200", "10 10"),
        NameLabel("plain_label", "10 140")};
    // The scene-name text sits two levels deep, under "scene_name_parrent" and "off_set_parrent",
    // names used as they stand.
    if (withSceneName)
        layers.push_back(Box("scene_name_parrent", "100 10", "100 20", {},
                             {Box("off_set_parrent", "0 0", "100 20", {},
                                  {Box("scene_name_text", "0 0", "100 20", {{"type", "text_label"}})})}));
    return layers;
}

// Each map starts the animation of the same name on its _init event.
std::vector<XmlElement> PanelMaps() {
    std::vector<XmlElement> maps;
    for (const char* animation : {"hello", "twice"})
        maps.push_back(
            XmlElement{animation, {}, {XmlElement{"s", {{"event", "_init"}, {"animation", animation}}, {}}}});
    return maps;
}

// "hello" puts %PROFILE_NAME% into the text once and "twice" puts it in twice.
std::vector<XmlElement> PanelAnimations() {
    return {XmlElement{"hello", {}, {XmlElement{"text_label", {{"text", "'hi %PROFILE_NAME%'"}}, {}}}},
            XmlElement{"twice", {}, {XmlElement{"text_label", {{"text", "'%PROFILE_NAME% and %PROFILE_NAME%'"}}, {}}}}};
}

}  // namespace

// The base fixture's registry is replaced by a GameData, and `m_gameData` keeps it under its own
// type.
void HudFixture::SetUp() {
    HudWindowFixture::SetUp();
    // Every resource the HUD's parts ask for lives in the game's own registry.
    m_keeper = std::make_unique<TheGame::GameData>();
    // The static_cast holds because the object was made as a GameData one line above.
    m_gameData = static_cast<TheGame::GameData*>(m_keeper.get());
    Texts(HudTexts());
    Halvorn::ShaderDescriptor font;
    font.AddLayer("data\\font\\white", false, true);
    // Both fonts use main.fnt with the white layer; an ASSERT failure here ends SetUp early.
    for (const char* name : {"button", TheGame::HUDMap::kTitleFont})
        ASSERT_NE(Gui().fontManager->LoadFont(false, name, "main.fnt", font), nullptr);

    // Resources come first, because their step loads the registry that the later parts ask for.
    WriteResources();
    WriteGameUIAndCursor();
    WriteInterface();
    MakeProfile();
}

// The parts are released in reverse order of construction, because the HUD manager was given the
// cursor, the game UI and the profile.
void HudFixture::TearDown() {
    m_hud.reset();
    m_cursor.reset();
    m_gameUI.reset();
    m_profile.reset();
    HudWindowFixture::TearDown();
}

// A tree of texts: gameplay/dialogs/talk/a is "first" and /b is "second", and
// gameplay/map/location_titles/house is "house".
std::vector<XmlElement> HudFixture::HudTexts() {
    return {Text("gameplay", "",
                 {Text("dialogs", "", {Text("talk", "", {Text("a", "first"), Text("b", "second")})}),
                  Text("map", "", {Text("location_titles", "", {Text("house", "house")})})})};
}

void HudFixture::AddShader(const std::string& name, SpriteTest::Page colour, int pages, float speed) {
    std::string folder = name;
    std::replace(folder.begin(), folder.end(), '/', '_');
    const std::string material =
        WritePages("shaders\\" + folder, std::vector<SpriteTest::Page>(static_cast<std::size_t>(pages), colour), speed);
    Keeper().AddShader(
        name, Halvorn::ShaderManager::Instance()->LoadShader(material, true, Halvorn::ShaderManager::ModeManaged));
}

void HudFixture::WriteResources() {
    for (const char* name : {"plain", "red", "ui/cursors/default", "ui/cursors/gears", "map/scroll"})
        AddShader(name, SpriteTest::Page::Red);
    // Four green pages played at speed 15, so the flash has frames to step through.
    AddShader("gameplay/ui/inventory/slot_flash", SpriteTest::Page::Green, 4, 15.0f);
    InventoryPanelTest::QueueBarResources(
        Keeper(), [this](const std::string& name, const std::string& bytes) { WriteData(name, bytes); });
    WriteData(TheGame::GameData::kInventoryFile,
              TestSupport::BuildXml(XmlElement{"inventory", {}, InventoryPanelTest::InventoryPanelFixture::Items()}));
    // The load step must report success once every file above has been written.
    ASSERT_TRUE(m_gameData->OnLoadStep(-1));
    Manager();
}

void HudFixture::WriteGameUIAndCursor() {
    std::vector<XmlElement> containers;
    for (std::size_t i = 0; i < kGameUIContainers.size(); ++i)
        containers.push_back(Box(kGameUIContainers[i], "0 0", "10 10"));
    WriteHudScene(TheGame::GUIGameUI::kSceneFile, "game_ui", containers, "");
    WriteData(TheGame::GUIGameCursor::kCursorFile,
              TestSupport::BuildXml(XmlElement{"cursors", {}, {XmlElement{"default", {{"size", "20 20"}}, {}}}}));
}

void WriteHudInterface(const DataWriter& write, bool withSceneName) {
    write("data\\ingame_ui\\ui_inventory.xml", TestSupport::BuildXml(InventoryPanelTest::InventoryScene()));
    write("data\\ingame_ui\\ui_inventory.lua", InventoryPanelTest::kInventoryScript);
    WriteHudSceneFile(write, TheGame::HUDManager::kDiaryScene, "diary", {Box("page", "0 0", "100 100")}, "");
    // The plain and CE map variants get the same three slots and the same entry file; only "house"
    // has a title text in HudTexts.
    for (bool bonus : {false, true}) {
        WriteHudSceneFile(
            write, bonus ? TheGame::HUDMap::kSceneFileCE : TheGame::HUDMap::kSceneFile, "map",
            {Box("root_container", "0 0", "320 240", {},
                 {MapSlot("hall_slot", "10 10"), MapSlot("yard_slot", "100 10"), MapSlot("mill_slot", "200 10")})},
            "");
        write(bonus ? TheGame::HUDMap::kEntryFileCE : TheGame::HUDMap::kEntryFile,
              TestSupport::BuildXml(XmlElement{
                  "scenes",
                  {},
                  {XmlElement{"hall_slot", {{"name", "house"}}, {}}, XmlElement{"yard_slot", {{"name", "yard"}}, {}},
                   XmlElement{"mill_slot", {{"name", "mill"}}, {}}}}));
    }
    WriteHudSceneFile(write, TheGame::MiniGameDescription::kSceneFile, "ui_minigame_description",
                      {Box("parent", "50 20", "220 60", {},
                           {Box("background", "0 0", "220 60", {},
                                {Box("text", "10 10", "200 40", {{"type", "text_label"}, {"font", "main"}})})})},
                      "");
    WriteHudPanel(write, withSceneName);
    // A two-frame clip in one colour serves as both the penalty video and its alpha.
    TestSupport::TheoraVideoLayout video;
    video.frames.assign(2, TestSupport::Rgb{200, 40, 40});
    write(TheGame::RapidClickPenalty::kVideoFile, TestSupport::EncodeTheora(video).bytes);
    write(TheGame::RapidClickPenalty::kAlphaFile, TestSupport::EncodeTheora(video).bytes);
    // One scored item, "vase" worth 10 points, and a popup displacement of 5, -7.
    write(
        TheGame::ScoreManager::kScoreFile,
        TestSupport::BuildXml(XmlElement{"score", {}, {XmlElement{"item", {{"name", "vase"}, {"points", "10"}}, {}}}}));
    write(TheGame::ScoreManager::kSettingsFile,
          TestSupport::BuildXml(
              XmlElement{"score_settings", {}, {XmlElement{"popup_displacement", {{"value", "5 -7"}}, {}}}}));
}

void WriteHudPanel(const DataWriter& write, bool withSceneName) {
    WriteHudSceneFile(write, TheGame::UI::kSceneFile, "ui", PanelLayers(withSceneName), "", PanelMaps(),
                      PanelAnimations());
}

void WriteHudHintFiles(const DataWriter& write) {
    // Each level, "se" and "ce", gets its own quest, specialty quest and navigation file linking
    // hall, yard and mill.
    for (const std::string level : {"se", "ce"}) {
        write("data\\hint_system\\quest_" + level + ".xml",
              TestSupport::BuildQuestFile({"end", std::nullopt, {TestSupport::ClickRow("hall", "end", "door")}}));
        write("data\\hint_system\\quest_specialty_" + level + ".xml",
              TestSupport::BuildQuestFile({std::nullopt, "1", {TestSupport::ClickRow("hall", "spare", "box")}}));
        write("data\\hint_system\\navigation_" + level + ".xml",
              TestSupport::BuildNavigationFile({std::nullopt,
                                                {{"hall", "house", {TestSupport::Way("yard", "door")}},
                                                 {"yard", "yard", {TestSupport::Way("hall", "gate")}},
                                                 {"mill", "mill", {}}}}));
    }
}

void HudFixture::WriteInterface(bool withSceneName) { WriteHudInterface(Writer(), withSceneName); }

void HudFixture::WritePanel(bool withSceneName) { WriteHudPanel(Writer(), withSceneName); }

void HudFixture::MakeProfile() {
    // The hint files are written before the profile is made.
    WriteHudHintFiles(Writer());
    m_profile = std::make_unique<TheGame::Profile>(TestSupport::W(m_save.Path()),
                                                   GameFramework::ProfileBase::kNewPlayer, L"Anna", false);
    m_profile->Reset(1);
    // Both levels start in "hall".
    for (QuestEngine::ProfileHOGLevel* level : {&m_profile->GetLevelSE(), &m_profile->GetLevelCE()})
        level->GetVariables()->SetVariable("_current_place", "hall");
}

// The writer keeps `this`, so it is valid only while the fixture lives.
DataWriter HudFixture::Writer() {
    return [this](const std::string& name, const std::string& bytes) { WriteData(name, bytes); };
}

TheGame::HUDManager& HudFixture::MakeHud() {
    m_gameUI = std::make_unique<TheGame::GUIGameUI>(nullptr, m_texts.get(), &m_appVariables, nullptr, m_gameData);
    m_cursor = std::make_unique<TheGame::GUIGameCursor>(m_gameData, m_gameUI->windowCursor);
    // The HUD is placed under the game UI's upper game-logic window.
    m_hud = std::make_unique<TheGame::HUDManager>(m_gameUI.get(), m_cursor.get(), m_profile.get(), m_sounds.get(),
                                                  m_gameData, m_texts.get(), m_gameUI->windowGameLogicUpper);
    return *m_hud;
}

TheGame::HUDManager& HudFixture::MakeLoadedHud() {
    TheGame::HUDManager& hud = MakeHud();
    hud.LoadStep();
    return hud;
}

std::string HudFixture::LevelVariable(const std::string& name) const {
    // Reads the variable from the profile's current level.
    return *m_profile->GetCurrentLevel().GetVariables()->GetVariable(name);
}

}  // namespace GameUiTest
