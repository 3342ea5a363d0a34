// The HUD over a profile, game UI, cursor and interface data written by the test: construction on
// the profile's gameplay, the layer windows and the overlay, the one loading call that builds and
// restores every part, a damaged save, the profile's name in the panel, and what deleting it leaves
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/app/DifficultySettings.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/GameData.h"
#include "game/app/PiecesCollector.h"
#include "game/app/Profile.h"
#include "game/app/ProfileRecordStore.h"
#include "game/app/VideoManager.h"
#include "game/ui/Dialog.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HintArrows.h"
#include "game/ui/Inventory.h"
#include "game/ui/MiniGameDescription.h"
#include "game/ui/RapidClickPenalty.h"
#include "game/ui/ScoreManager.h"
#include "game/ui/UI.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/comments/CommentManager.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/ui/HudFixture.h"
#include "tests/game/ui/InventoryPanelFixture.h"
#include "tests/support/QuestFiles.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TheoraWriter.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {
namespace {

using Halvorn::GUITextLabel;
using Halvorn::GUIWindow;
using ScenePlayerTest::Layer;
using TestSupport::Text;
using TheGame::HUDManager;

class HUDManagerTest : public HudFixture {
protected:
    // The background sprite is attached to the GUI's back layer, so it is released before the
    // fixture tears the GUI down.
    void TearDown() override {
        m_background.reset();
        HudFixture::TearDown();
    }

    // Adds up every kind of GUI object, so the test can check that deleting the HUD leaves the
    // total where it was.
    std::size_t WidgetCount() {
        Halvorn::GUIManager& gui = Gui();
        return gui.windows.Count() + gui.buttons.Count() + gui.checkBoxes.Count() + gui.textLabels.Count() +
               gui.editBoxes.Count() + gui.sliders.Count() + gui.scrollAreas.Count();
    }

    std::unique_ptr<GameTools::Sprite2D> m_background;
};

TEST_F(HUDManagerTest, TheGameplayTypeChoosesTheLevelRecordAndTheBuildVariablesAreSet) {
    struct Case {
        std::uint32_t type;
        const char* name;
    };
    // Type 1 picks the CE record and the name "ce". Both 0 and 7 pick SE with "se", so any type
    // but 1 falls to SE.
    for (const Case& c : {Case{0, "se"}, Case{1, "ce"}, Case{7, "se"}}) {
        SCOPED_TRACE(c.type);
        m_hud.reset();
        m_profile->currentLevel = c.type;
        QuestEngine::ProfileHOGLevel& record = c.type == 1 ? m_profile->GetLevelCE() : m_profile->GetLevelSE();
        QuestEngine::ProfileHOGLevel& other = c.type == 1 ? m_profile->GetLevelSE() : m_profile->GetLevelCE();
        // Marks the record that was not chosen, to show that construction writes only into the
        // chosen record.
        other.GetVariables()->SetVariable("_gameplay_type", "untouched");
        HUDManager& hud = MakeHud();
        EXPECT_EQ(hud.GetVariables(), record.GetVariables());
        EXPECT_EQ(hud.GetHintSystem(), record.GetHintSystem());
        // Before loading, the HUD is at step 0 with no game state, although it already uses the
        // record's variables and hint system.
        EXPECT_EQ(hud.GetLoadStep(), 0);
        EXPECT_EQ(hud.GetGameState(), nullptr) << "the record is taken as game state when loading";
        SceneTools::SceneVariableManager& variables = *record.GetVariables();
        EXPECT_EQ(*variables.GetVariable("_gameplay_type"), c.name);
        EXPECT_EQ(*variables.GetVariable("_is_collectors_edition"), "1");
        for (const char* empty : {"_survey_build", "_is_cheat_build", "_is_release_build"}) {
            ASSERT_TRUE(variables.GetVariable(empty)) << empty;
            EXPECT_EQ(*variables.GetVariable(empty), "") << empty;
        }
        EXPECT_EQ(*other.GetVariables()->GetVariable("_gameplay_type"), "untouched");
        // After loading, the chosen record is the game state, and the map plays the CE scene file
        // only for type 1.
        MakeLoadedHud();
        EXPECT_EQ(m_hud->GetGameState(), &record);
        EXPECT_EQ(m_hud->GetMap()->GetPlayer().GetSceneFile(),
                  c.type == 1 ? TheGame::HUDMap::kSceneFileCE : TheGame::HUDMap::kSceneFile);
    }
}

TEST_F(HUDManagerTest, ConstructionTakesADifficultyCopyAndBuildsTheWindowsTheCollectorAndTheVideo) {
    m_profile->difficulty.skipRecharge = 42.5f;
    HUDManager& hud = MakeHud();
    // The change made after construction does not reach the HUD, which keeps its own copy at a
    // different address.
    m_profile->difficulty.skipRecharge = 1.0f;
    ASSERT_NE(hud.GetDifficulty(), nullptr);
    EXPECT_EQ(hud.GetDifficulty()->skipRecharge, 42.5f);
    EXPECT_NE(hud.GetDifficulty(), &m_profile->difficulty);

    GUIWindow* root = m_gameUI->windowGameLogicUpper;
    // Indexed by window number minus one: windows 1 and 2 sit at depth 500, window 3 at 600, 4 at
    // 610, 5 at 200 and 6 at 0.
    const std::int32_t depths[] = {500, 500, 600, 610, 200, 0};
    for (std::size_t number = 1; number <= HUDManager::kLayerWindowCount; ++number) {
        SCOPED_TRACE(number);
        GUIWindow* window = hud.GetLayerWindow(number);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parent, root);
        EXPECT_EQ(window->depthLayer, depths[number - 1]);
        EXPECT_EQ(window->model, nullptr) << "a plain container";
    }
    // The cursor's text label is re-parented under the interface root when the HUD is built.
    EXPECT_EQ(m_cursor->textLabel->parent, root) << "the label beside the pointer is drawn with the interface";
    ASSERT_NE(hud.GetScore(), nullptr);
    EXPECT_EQ(hud.GetScore()->popupDisplacement.y, -7.0f);
    ASSERT_NE(hud.GetRecords(), nullptr);
    ASSERT_NE(hud.GetVideo(), nullptr);
    EXPECT_EQ(hud.GetVideo()->player, nullptr);

    // The collector reads the active record's variables.
    ASSERT_NE(hud.GetPieces(), nullptr);
    // The collector turns the variable's value "4" into piece 3 on its next Update.
    hud.GetVariables()->SetVariable("_extras_puzzle_piece_collected", "4");
    hud.GetPieces()->Update();
    EXPECT_EQ(hud.GetPieces()->GetPieces(), (std::set<std::int32_t>{3}));
}

TEST_F(HUDManagerTest, TheOverlayIsATransparentBlackSheetOverTheWholeGui) {
    // A full-screen red sprite behind the HUD shows whether the overlay covers it: red means the
    // overlay is clear, black means it is opaque.
    m_background = std::make_unique<GameTools::Sprite2D>(Keeper().GetShader("red"), Halvorn::Vector2{},
                                                         Halvorn::Vector2{320.0f, 240.0f}, Halvorn::Vector2{1, 1});
    m_background->AttachToWindow(Gui().backLayer);
    HUDManager& hud = MakeHud();
    GameTools::Sprite2D& overlay = *hud.GetOverlay();
    ASSERT_NE(overlay.window, nullptr);
    EXPECT_EQ(overlay.window->parent, m_gameUI->windowGameLogicUpper);
    EXPECT_EQ(overlay.window->depthLayer, 0);
    EXPECT_EQ(overlay.window->size.x, 320.0f);
    EXPECT_EQ(overlay.window->size.y, 240.0f);
    EXPECT_TRUE(overlay.window->visible);
    // Built with alpha 0, the overlay is visible but fully clear, so every sampled point still
    // shows red.
    EXPECT_EQ(overlay.color.a, 0.0f);

    // Samples the four corners and the centre of the 320 by 240 GUI.
    const std::vector<std::pair<float, float>> points = {{1, 1}, {318, 1}, {1, 238}, {318, 238}, {160, 120}};
    Step([] {});
    DrawNow();
    for (const auto& [x, y] : points) EXPECT_EQ(GuiPixel(x, y), SpriteTest::kRed) << x << "," << y;

    // Faded in, the sheet darkens every corner of the screen.
    overlay.SetAlpha(1.0f);
    Step([] {});
    DrawNow();
    for (const auto& [x, y] : points) EXPECT_EQ(GuiPixel(x, y), 0u) << x << "," << y;
}

TEST_F(HUDManagerTest, OneLoadStepBuildsEveryPartAndRestoresTheProfilesState) {
    m_profile->difficulty.skipRecharge = 12.0f;
    QuestEngine::ProfileHOGLevel& record = m_profile->GetLevelSE();
    record.GetVariables()->SetVariable("_current_place", "mill");
    // Sets up a saved state for each part: an inventory entry, an open diary, a dialog at phrase
    // 1, a record, the name sets, and piece 6 of 35.
    record.GetInventory()->entries.push_back({"key", {"door"}, 1});
    record.GetVariables()->SetVariable("_profile_diary_state_diary", "1");
    QuestEngine::DialogState& dialog = *record.GetDialogState();
    dialog.shown = true;
    dialog.dialogName = "talk";
    dialog.phraseIndex = 1;
    TheGame::ProfileRecordStore& store = m_profile->GetRecordStore();
    store.records = {{"plate", "vase", 10, true}};
    store.nameSetA = {"queued"};
    store.nameSetB = {"vase"};
    m_profile->GetCollectorState().pieces.assign(35, 0);
    m_profile->GetCollectorState().pieces[6] = 1;

    // Loading runs until kLoadedStep. A further LoadStep does nothing.
    HUDManager& hud = MakeLoadedHud();
    EXPECT_EQ(hud.GetLoadStep(), HUDManager::kLoadedStep);
    hud.LoadStep();
    EXPECT_EQ(hud.GetLoadStep(), HUDManager::kLoadedStep) << "a loaded HUD has nothing more to do";

    // Step 0 and 5: the bar holds the saved item and stays open.
    ASSERT_NE(hud.GetInventory(), nullptr);
    EXPECT_EQ(hud.GetInventory()->SlotCount(), 1);
    // With a saved item in it, the inventory bar does not auto-hide.
    EXPECT_FALSE(hud.GetInventory()->autoHide);
    EXPECT_EQ(hud.GetGameState(), &record);
    // Step 4: the diary in window 1 with its saved open state, the map in window 5 refreshed on the
    // current place, the panel with the difficulty's skip time.
    ASSERT_NE(hud.GetDiary(), nullptr);
    EXPECT_EQ(hud.GetDiary()->GetWindow()->parent, hud.GetLayerWindow(1));
    EXPECT_TRUE(hud.GetDiary()->IsOpen());
    ASSERT_NE(hud.GetMap(), nullptr);
    EXPECT_EQ(LevelVariable("_engine_map_per_scene_enter_availabled_scenes"), "001")
        << "the places reachable from the mill, where the player stands";
    ASSERT_NE(hud.GetUI(), nullptr);
    EXPECT_EQ(hud.GetUI()->skipChargeTime, 12.0f);
    ASSERT_NE(hud.GetSceneNameWindow(), nullptr);
    // The scene-name window is the window of the panel scene's kSceneNameLayer.
    EXPECT_EQ(hud.GetSceneNameWindow(), hud.GetUI()->GetScene().GetLayer(HUDManager::kSceneNameLayer)->GetWindow());
    // Step 6: comments on the text table, the saved dialog again at its phrase.
    ASSERT_NE(hud.GetComments(), nullptr);
    EXPECT_EQ(hud.GetComments()->textTool, m_texts.get());
    ASSERT_NE(hud.GetDialog(), nullptr);
    EXPECT_TRUE(hud.GetDialog()->IsActive());
    EXPECT_EQ(hud.GetDialog()->GetName(), "talk");
    EXPECT_EQ(hud.GetDialog()->GetPhraseIndex(), 1u);
    // The restored dialog is active at its saved name and phrase and begins by fading in.
    EXPECT_EQ(hud.GetDialog()->GetState(), TheGame::Dialog::kFadingIn);
    EXPECT_EQ(LevelVariable("_current_dialog_phrase"), "b");
    // Step 7: the arrows in window 2, the queue, the scored names and the pieces from the profile.
    ASSERT_NE(hud.GetHintArrows(), nullptr);
    ASSERT_EQ(hud.GetRecords()->records.size(), 1u);
    EXPECT_EQ(*hud.GetRecords()->records.front(), store.records.front());
    EXPECT_EQ(hud.GetRecords()->names, store.nameSetA);
    EXPECT_EQ(hud.GetScore()->scoredNames, store.nameSetB);
    // The collector's state marks index 6, and the HUD reports piece 6.
    EXPECT_EQ(hud.GetPieces()->GetPieces(), (std::set<std::int32_t>{6}));

    // The references handed in come back as they were.
    EXPECT_EQ(hud.GetGameUI(), m_gameUI.get());
    EXPECT_EQ(hud.GetCursor(), m_cursor.get());
    EXPECT_EQ(hud.GetProfile(), m_profile.get());
    EXPECT_EQ(hud.GetSounds(), m_sounds.get());
    EXPECT_EQ(hud.GetGameData(), m_gameData);
    EXPECT_EQ(hud.GetTexts(), m_texts.get());
    EXPECT_EQ(hud.GetRootWindow(), m_gameUI->windowGameLogicUpper);
}

// A save that is damaged, or made with other data, must not end the game when play starts: the HUD
// logs what it cannot take and starts from what the records hold.
TEST_F(HUDManagerTest, ADamagedSaveOrAPlaceNotOnTheMapStartsPlayFromTheDefaults) {
    QuestEngine::ProfileHOGLevel& se = m_profile->GetLevelSE();
    QuestEngine::ProfileHOGLevel& ce = m_profile->GetLevelCE();
    // The CE value is saved to its file and then cleared in memory, so reading "kept" back shows
    // the CE file was loaded.
    ce.GetVariables()->SetVariable("_saved_in_ce", "kept");
    ce.SaveVariables();
    ce.GetVariables()->SetVariable("_saved_in_ce", "");
    std::filesystem::create_directories(std::filesystem::path(se.GetFolder()));
    {
        // Overwrites the SE variables file with bytes that do not parse.
        std::ofstream damaged(std::filesystem::path(se.GetFilePath(QuestEngine::ProfileHOGLevel::kVariablesFile)),
                              std::ios::binary);
        damaged << "not a variables file";
    }
    // Sets a place the map cannot find, with an empty availability string, so the map's fallback
    // can be checked.
    se.GetVariables()->SetVariable("_current_place", "a_place_of_other_data");
    se.GetVariables()->SetVariable("_engine_map_per_scene_enter_availabled_scenes", "");

    // Loading still reaches kLoadedStep and builds the UI and the dialog.
    HUDManager& hud = MakeLoadedHud();
    EXPECT_EQ(hud.GetLoadStep(), HUDManager::kLoadedStep);
    EXPECT_EQ(*ce.GetVariables()->GetVariable("_saved_in_ce"), "kept") << "the other record's file is still read";
    EXPECT_EQ(LevelVariable("_current_place"), "a_place_of_other_data");
    EXPECT_EQ(LevelVariable("_engine_map_per_scene_enter_availabled_scenes"), "") << "the map keeps its defaults";
    // The damaged file is logged once by name, and the unknown place is logged once by the map.
    EXPECT_EQ(Logged(L"_variables.ffs").size(), 1u) << "the damaged file is named";
    EXPECT_EQ(Logged(L"Map: Cannot find saved location 'a_place_of_other_data'").size(), 1u);
    ASSERT_NE(hud.GetUI(), nullptr);
    ASSERT_NE(hud.GetDialog(), nullptr);
}

TEST_F(HUDManagerTest, ThePanelShowsTheProfilesNameInEveryTextLayerNamedForIt) {
    HUDManager& hud = MakeLoadedHud();
    SceneTools::ScenePlayer& panel = hud.GetUI()->GetScene();
    // The labels take their texts when the panel's scene starts playing, after the HUD has loaded.
    HudFrame([&hud] { hud.GetUI()->Update(false, false, false); });
    auto text = [&panel](const std::string& path) {
        auto* label = dynamic_cast<GUITextLabel*>(panel.GetLayer(path)->GetWindow());
        return label ? label->text : L"<no label>";
    };
    // Going by these expectations, every %PROFILE_NAME% in a label whose layer name contains
    // engene_profile_name becomes the profile name. That includes both marks in the nested inner
    // label and the label with the _2 suffix.
    EXPECT_EQ(text("engene_profile_name"), L"hi Anna");
    EXPECT_EQ(text("greeting/engene_profile_name_inner"), L"Anna and Anna");
    EXPECT_EQ(text("top_engene_profile_name_2"), L"hi Anna");
    EXPECT_EQ(text("plain_label"), L"hi %PROFILE_NAME%") << "a label of another name keeps the mark";
    // This layer's window is not a text label, so the cast fails and the lambda returns its
    // placeholder.
    EXPECT_EQ(text("engene_profile_name_box"), L"<no label>");

    // The scene gives a label its text again: the name comes back with the next update.
    dynamic_cast<GUITextLabel*>(panel.GetLayer("engene_profile_name")->GetWindow())->SetText(L"bye %PROFILE_NAME%");
    HudFrame([&hud] { hud.GetUI()->Update(false, false, false); });
    EXPECT_EQ(text("engene_profile_name"), L"bye Anna");
    EXPECT_EQ(text("top_engene_profile_name_2"), L"hi Anna");

    // Without the scene-name layer the HUD has no scene-name window.
    m_hud.reset();
    m_cursor.reset();
    m_gameUI.reset();
    WritePanel(false);
    EXPECT_EQ(MakeLoadedHud().GetSceneNameWindow(), nullptr);
}

TEST_F(HUDManagerTest, DeletingTheHudBeforeTheGameUIAndCursorLeavesNoneOfItsWindows) {
    // The game UI and cursor are built by hand, so the widget count can be taken before the HUD
    // adds any.
    m_gameUI = std::make_unique<TheGame::GUIGameUI>(nullptr, m_texts.get(), &m_appVariables, nullptr, m_gameData);
    m_cursor = std::make_unique<TheGame::GUIGameCursor>(m_gameData, m_gameUI->windowCursor);
    const std::size_t before = WidgetCount();
    m_hud = std::make_unique<HUDManager>(m_gameUI.get(), m_cursor.get(), m_profile.get(), m_sounds.get(), m_gameData,
                                         m_texts.get(), m_gameUI->windowGameLogicUpper);
    // The single loading call builds every part.
    m_hud->LoadStep();
    // Each part is updated once, so any windows it creates while updating are counted and must
    // also be removed.
    HudFrame([this] {
        m_hud->GetInventory()->Update(false);
        m_hud->GetDiary()->Update(false);
        m_hud->GetMap()->Update(false);
        m_hud->GetUI()->Update(false, false, false);
        m_hud->GetDialog()->Update();
        m_hud->GetHintArrows()->Update();
        m_hud->GetVideo()->Update();
    });
    std::vector<const GUIWindow*> owned{m_hud->GetOverlay()->window, m_hud->GetDiary()->GetWindow()};
    for (std::size_t number = 1; number <= HUDManager::kLayerWindowCount; ++number)
        owned.push_back(m_hud->GetLayerWindow(number));
    EXPECT_GT(WidgetCount(), before);

    // Deleting the HUD returns the widget count to its earlier value and removes each window it
    // owned from the GUI's lists and top windows.
    m_hud.reset();
    EXPECT_EQ(WidgetCount(), before);
    const std::vector<GUIWindow*>& windows = Gui().windows.Objects();
    for (const GUIWindow* window : owned) EXPECT_EQ(std::find(windows.begin(), windows.end(), window), windows.end());
    for (const GUIWindow* window : Gui().topWindows)
        EXPECT_EQ(std::find(owned.begin(), owned.end(), window), owned.end());
    // The game UI and cursor are released only after the HUD, matching the order the test name
    // requires.
    m_gameUI.reset();
    m_cursor.reset();
}

}  // namespace
}  // namespace GameUiTest
