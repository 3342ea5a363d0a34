/*
 * Builds the adventure test world on top of the game logic fixture and gives tests short ways to
 * drive and read it. SetUp writes the HUD scene, the audio table, the text table and the key's
 * drop-zone attributes, then lays out the yard scene and its script before any game logic exists.
 * The helpers that act (Hold, ClickAt, RightClickFrame, PushHintAndSkip) move the cursor and
 * buttons through the base fixture's PointAt, SetMouseButton, PlayFrame and HudFrame, one frame
 * per step. The helpers that read (Comment, PanelVariable, ErrorsWith) look at the HUD's comment
 * box, the panel scene's variables and the log. NewGame and StartYard bracket each case of a test:
 * one tears down the logic and HUD, the other loads the yard again.
 */
#include "tests/game/logic/AdventureFixture.h"

#include <gtest/gtest.h>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/ui/CommentBox.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDMap.h"
#include "game/ui/Inventory.h"
#include "game/ui/InventorySlot.h"
#include "game/ui/UI.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/support/XmlFiles.h"

namespace GameLogicTest {

namespace {

using TestSupport::Text;

// Each ON_USE handler notes its own text, so a test can tell which zone the key's use reached. The
// lid handler's name spells the nested layer shelf/lid with three underscores. The mini game
// handler joins the value of _mini_game_skipped onto its note with Lua's '..' operator.
const char kYardScript[] =
    "function ON_USE_key_ON_door() note(scene, 'use door') end\n"
    "function ON_USE_key_ON_chest() note(scene, 'use chest') end\n"
    "function ON_USE_key_ON_shelf___lid() note(scene, 'use lid') end\n"
    "function ON_MINI_GAME_COMPLETE_lock() note(scene, 'lock skipped ' .. scene:get_var('_mini_game_skipped')) end\n";

// ASSERT_NE returns only from this void helper, so a missing zone node fails the test without
// stopping SetUp. The attribute name is streamed into the failure to show which one was meant.
void SetAttribute(GameTools::XMLNode<char>* node, const char* name, const char* value) {
    ASSERT_NE(node, nullptr) << name;
    GameTools::XMLNode<char>::SetAttribute(node, name, value, true);
}

// Only setting the flag is not enough; UpdateVisible carries the change through the window tree.
void Show(Halvorn::GUIWindow& window, bool shown) {
    window.visible = shown;
    window.UpdateVisible();
}

}  // namespace

void AdventureFixture::SetUp() {
    GameLogicFixture::SetUp();
    // The panel's buttons, one over the other in the top right corner.
    std::vector<XmlElement> bonus;
    // Five bonus boxes, bonus_0 to bonus_4, each holding a points child, all at origin 0 0 with
    // size 1 1.
    for (int i = 0; i < 5; ++i)
        bonus.push_back(Box("bonus_" + std::to_string(i), "0 0", "1 1", {}, {Box("points", "0 0", "1 1")}));
    // hint_button and skip_button share the rectangle at 290 225 with size 20 10. The point (300,
    // 230) that PushHintAndSkip uses lies inside it, so one press reaches both buttons.
    WriteHudScene(TheGame::UI::kSceneFile, "ui",
                  {Box("bonus_container", "0 0", "1 1", {}, bonus),
                   Box("dialog_text_parent", "0 0", "1 1", {},
                       {Box("dialog_text_area", "0 0", "1 1", {{"type", "text_label"}, {"font", "main"}})}),
                   Box("right_part_parent", "0 0", "1 1", {},
                       {Box("hint_skip_button_parent", "0 0", "1 1", {},
                            {Box("hint_button_parent", "0 0", "1 1", {},
                                 {Box("hint_button", "290 225", "20 10", {{"type", "button"}})}),
                             Box("skip_button_parent", "0 0", "1 1", {},
                                 {Box("skip_button", "290 225", "20 10", {{"type", "button"}})})})})},
                  "");

    // The sound names here are the ones the key's attributes refer to below as sounds/key_any and
    // sounds/key_door.
    WriteData("data\\audio\\audio.xml",
              "<audio><sounds><show_give_item_pop_up file_name='give.wav'/><key_door file_name='key_door.wav'/>"
              "<key_any file_name='key_any.wav'/></sounds></audio>");
    // The library is created and loaded only after the audio file has been written.
    m_sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    m_sounds->Load();
    // Both kinds of misuse text are on by default; a test can write the table again with either
    // one off.
    WriteTexts(true, true);

    // Edits the loaded inventory description in place. The key and its drop_zones must already
    // exist; each zone lookup is checked inside SetAttribute. The shelf's lid gets no zone entry.
    GameTools::XMLNode<char>* key = m_gameData->GetInventoryDescription()->GetChild("key");
    ASSERT_NE(key, nullptr);
    SetAttribute(key, "sound", "sounds/key_any");
    GameTools::XMLNode<char>* zones = key->GetChild("drop_zones");
    ASSERT_NE(zones, nullptr);
    SetAttribute(zones->GetChild("door"), "sound", "sounds/key_door");
    SetAttribute(zones->GetChild("door"), "condition", "door_jammed!='1'");
    SetAttribute(zones->GetChild("chest"), "condition", "chest_open='1'");

    // Each Box takes a lower-left position and a size. For example, the door at 200 150 with size
    // 110 80 spans x 200-310 and y 150-230, and the chest at 270 190 with size 40 40 lies wholly
    // inside it.
    GameScene& yard = Scene(LocationScene(kAdventurePlace));
    yard.layers = {Box("background", "0 0", "320 240"),
                   Box("door", "200 150", "110 80", {{"accepts_items", "key"}}),
                   Box("chest", "270 190", "40 40", {{"accepts_items", "key"}}),
                   Box("shelf", "90 170", "60 60", {}, {Box("lid", "0 0", "60 60", {{"accepts_items", "key"}})}),
                   Box("rug", "20 115", "30 30", {{"do_not_discard_item", "1"}}),
                   Box("apple", "160 120", "15 15", {{"inventory_item", "item3"}, {"comment", "apple"}}),
                   Box("key", "180 120", "15 15", {{"inventory_item", "item4"}}),
                   Box("hut", "220 120", "15 15", {{"subscreen", "yard_shed"}})};
    yard.script = kYardScript;
}

// Starts from the base fixture's HUD texts and appends to their first element, taken as the
// gameplay table. With both flags off, item_misuse is still written, but empty.
void AdventureFixture::WriteTexts(bool chestMisuse, bool defaultMisuse) {
    std::vector<XmlElement> texts = HudTexts();
    XmlElement& gameplay = texts.front();
    std::vector<XmlElement> misuse;
    // The nesting goes item, then zone, then a text entry 'a'; 'default' stands in the item's
    // place.
    if (chestMisuse) misuse.push_back(Text("key", "", {Text("chest", "", {Text("a", "the chest is shut")})}));
    if (defaultMisuse) misuse.push_back(Text("default", "", {Text("a", "that does not work")}));
    gameplay.children.push_back(Text(
        "comments", "",
        {Text("scenes", "", {Text("yard", "", {Text("apple", "a red apple")})}), Text("item_misuse", "", misuse)}));
    gameplay.children.push_back(
        Text("ui", "", {Text("skip_unavailable", "no skip"), Text("hint_unavailable", "no hint")}));
    Texts(texts);
}

void AdventureFixture::UseQuests(const TestSupport::QuestFileContent& quests,
                                 const std::optional<TestSupport::NavigationFileContent>& navigation) {
    // Both levels get identical quest content. A navigation file is written only when one is
    // given, so otherwise any file written earlier stays.
    for (const std::string level : {"se", "ce"}) {
        WriteData("data\\hint_system\\quest_" + level + ".xml", TestSupport::BuildQuestFile(quests));
        if (navigation)
            WriteData("data\\hint_system\\navigation_" + level + ".xml", TestSupport::BuildNavigationFile(*navigation));
    }
    // CreateHintSystem is called on each level only after both of its files exist.
    m_profile->GetLevelSE().CreateHintSystem();
    m_profile->GetLevelCE().CreateHintSystem();
}

// The game logic is destroyed before the HUD, cursor and UI. The record is then reset using its
// own folder, and _current_place is set to kHoPlace.
void AdventureFixture::NewGame() {
    DestroyGameLogic();
    m_hud.reset();
    m_cursor.reset();
    m_gameUI.reset();
    QuestEngine::ProfileHOGLevel& record = m_profile->GetCurrentLevel();
    record.ResetForNewGame(record.GetFolder());
    record.GetVariables()->SetVariable("_current_place", kHoPlace);
}

// The one name 'lock' ties together the location's mini_games entry, the layer's mini_game_name
// and the script's ON_MINI_GAME_COMPLETE_lock handler.
void AdventureFixture::AddMiniGame() {
    Location(kAdventurePlace)
        .children.push_back(XmlElement{"mini_games", {}, {XmlElement{"lock", {{"type", "script_stub"}}, {}}}});
    Scene(LocationScene(kAdventurePlace))
        .layers.push_back(Box("lock", "240 120", "15 15", {{"mini_game_name", "lock"}}));
}

TheGame::GameLogic& AdventureFixture::StartYard() {
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    // The map and diary roots are hidden after loading; the two frames that follow let the change
    // take hold before the test acts.
    Show(*m_hud->GetMap()->GetPlayer().GetRootWindow(), false);
    Show(*m_hud->GetDiary()->GetPlayer().GetRootWindow(), false);
    PlayFrames(2);
    return logic;
}

TheGame::Inventory& AdventureFixture::Bar() const { return *m_hud->GetInventory(); }

// Two frames after AddItem let the new slot settle. The cursor is then placed and one frame run
// before PickItem, so the item is picked at that point; a last frame follows. The kOver constants
// are whole numbers, so the int casts lose nothing.
QuestEngine::InventoryItemStateManager& AdventureFixture::Hold(const std::string& item, const Halvorn::Vector2& at) {
    TheGame::Inventory& bar = Bar();
    TheGame::InventorySlot* slot = bar.AddItem(item);
    PlayFrames(2);
    PointAt(static_cast<int>(at.x), static_cast<int>(at.y));
    PlayFrame();
    bar.PickItem(slot);
    PlayFrame();
    return *slot->entry;
}

// The first frame moves the cursor with no button down. The press in the second frame,
// PlayFrame(true), therefore happens at a point the previous frame already knew.
void AdventureFixture::ClickAt(const Halvorn::Vector2& at) {
    PointAt(static_cast<int>(at.x), static_cast<int>(at.y));
    PlayFrame();
    PlayFrame(true);
}

// Mouse2 is down only while the UI and then the game logic update inside this HUD frame, and it is
// released before the frame ends. click is passed on to HudFrame.
void AdventureFixture::RightClickFrame(bool click) {
    HudFrame(
        [&] {
            Input().SetKeyState(Halvorn::Key::Mouse2, true);
            m_gameUI->Update();
            m_logic->Update();
            Input().SetKeyState(Halvorn::Key::Mouse2, false);
        },
        click);
}

// Three frames: move to the shared button spot, press, release.
void AdventureFixture::PushHintAndSkip() {
    PointAt(300, 230);
    PlayFrame();
    SetMouseButton(true);
    PlayFrame();
    SetMouseButton(false);
    PlayFrame();
}

std::wstring AdventureFixture::Comment() const { return m_hud->GetUI()->GetCommentBox().GetText().text; }

// The panel is the UI's own scene. A variable never set reads as an empty string, just like one
// set to empty.
std::string AdventureFixture::PanelVariable(const std::string& name) const {
    const std::string* value = m_hud->GetUI()->GetScene().GetVariables()->GetVariable(name);
    return value ? *value : std::string();
}

// Counts matching lines, not occurrences: a line holding the text twice counts once.
int AdventureFixture::ErrorsWith(const std::wstring& text) const {
    int count = 0;
    for (const std::wstring& line : LogErrors())
        if (line.find(text) != std::wstring::npos) ++count;
    return count;
}

}  // namespace GameLogicTest
