// The HUD over a profile, game UI, cursor and interface data written by the test: construction on
// the profile's gameplay, the layer windows and the overlay, the one loading call that builds and
// restores every part, the profile's name in the panel, and what deleting it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
#include "tests/game/ui/HudWindowFixture.h"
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

const std::vector<std::string> kGameUIContainers = {"window_game_logic_bottom", "window_game_logic_upper",
                                                    "window_cursor", "window_main_menu_bottom", "window_credits"};

// A slot of the map: its picture with the name label along its top.
XmlElement MapSlot(const std::string& tag, const std::string& position) {
    return Box(tag, position, "60 60", {},
               {Box("slot", "0 0", "60 60", {},
                    {Box("opened_picture", "0 0", "60 60"), Box("scene_name_label", "0 40", "60 20")})});
}

// A text label layer that shows `animation`'s text from the panel's start.
XmlElement NameLabel(const std::string& name, const std::string& position, const std::string& animation = "hello") {
    return Box(name, position, "100 12", {{"type", "text_label"}, {"font", "main"}, {"maps", animation}});
}

// The panel: its five bonus layers, the dialog's two layers and, unless left out, the scene-name
// layer; the profile's name goes into three text labels and not into a plain layer of that name.
std::vector<XmlElement> PanelLayers(bool withSceneName) {
    std::vector<XmlElement> bonus;
    for (int i = 0; i < 5; ++i)
        bonus.push_back(Box("bonus_" + std::to_string(i), "0 0", "10 10", {}, {Box("points", "0 0", "10 10")}));
    std::vector<XmlElement> layers{
        Box("bonus_container", "0 0", "10 10", {}, bonus),
        Box("dialog_text_parent", "20 100", "200 20", {},
            {Box("dialog_text_area", "0 0", "200 20", {{"type", "text_label"}, {"font", "main"}})}),
        NameLabel("engene_profile_name", "10 200"),
        Box("greeting", "10 180", "200 20", {}, {NameLabel("engene_profile_name_inner", "0 0", "twice")}),
        NameLabel("top_engene_profile_name_2", "10 160"),
        Box("engene_profile_name_box", "200 200", "10 10"),
        NameLabel("plain_label", "10 140")};
    if (withSceneName)
        layers.push_back(Box("scene_name_parrent", "100 10", "100 20", {},
                             {Box("off_set_parrent", "0 0", "100 20", {},
                                  {Box("scene_name_text", "0 0", "100 20", {{"type", "text_label"}})})}));
    return layers;
}

std::vector<XmlElement> PanelMaps() {
    std::vector<XmlElement> maps;
    for (const char* animation : {"hello", "twice"})
        maps.push_back(
            XmlElement{animation, {}, {XmlElement{"s", {{"event", "_init"}, {"animation", animation}}, {}}}});
    return maps;
}

std::vector<XmlElement> PanelAnimations() {
    return {XmlElement{"hello", {}, {XmlElement{"text_label", {{"text", "'hi %PROFILE_NAME%'"}}, {}}}},
            XmlElement{"twice", {}, {XmlElement{"text_label", {{"text", "'%PROFILE_NAME% and %PROFILE_NAME%'"}}, {}}}}};
}

class HUDManagerTest : public HudWindowFixture {
protected:
    void SetUp() override {
        HudWindowFixture::SetUp();
        // Every resource the HUD's parts ask for lives in the game's own registry.
        m_keeper = std::make_unique<TheGame::GameData>();
        m_gameData = static_cast<TheGame::GameData*>(m_keeper.get());
        Texts({Text("gameplay", "",
                    {Text("dialogs", "", {Text("talk", "", {Text("a", "first"), Text("b", "second")})}),
                     Text("map", "", {Text("location_titles", "", {Text("house", "house")})})})});
        Halvorn::ShaderDescriptor font;
        font.AddLayer("data\\font\\white", false, true);
        for (const char* name : {"button", TheGame::HUDMap::kTitleFont})
            ASSERT_NE(Gui().fontManager->LoadFont(false, name, "main.fnt", font), nullptr);

        WriteResources();
        WriteGameUIAndCursor();
        WriteInterface();
        MakeProfile();
    }

    void TearDown() override {
        m_hud.reset();
        m_cursor.reset();
        m_gameUI.reset();
        m_background.reset();
        m_profile.reset();
        HudWindowFixture::TearDown();
    }

    void AddShader(const std::string& name, SpriteTest::Page colour, int pages = 1, float speed = 0.0f) {
        std::string folder = name;
        std::replace(folder.begin(), folder.end(), '/', '_');
        const std::string material = WritePages(
            "shaders\\" + folder, std::vector<SpriteTest::Page>(static_cast<std::size_t>(pages), colour), speed);
        Keeper().AddShader(
            name, Halvorn::ShaderManager::Instance()->LoadShader(material, true, Halvorn::ShaderManager::ModeManaged));
    }

    void WriteResources() {
        for (const char* name : {"plain", "red", "ui/cursors/default", "ui/cursors/gears", "map/scroll"})
            AddShader(name, SpriteTest::Page::Red);
        AddShader("gameplay/ui/inventory/slot_flash", SpriteTest::Page::Green, 4, 15.0f);
        InventoryPanelTest::QueueBarResources(
            Keeper(), [this](const std::string& name, const std::string& bytes) { WriteData(name, bytes); });
        WriteData(
            TheGame::GameData::kInventoryFile,
            TestSupport::BuildXml(XmlElement{"inventory", {}, InventoryPanelTest::InventoryPanelFixture::Items()}));
        ASSERT_TRUE(m_gameData->OnLoadStep(-1));
        Manager();
    }

    void WriteGameUIAndCursor() {
        std::vector<XmlElement> containers;
        for (std::size_t i = 0; i < kGameUIContainers.size(); ++i)
            containers.push_back(Box(kGameUIContainers[i], "0 0", "10 10"));
        WriteHudScene(TheGame::GUIGameUI::kSceneFile, "game_ui", containers, "");
        WriteData(TheGame::GUIGameCursor::kCursorFile,
                  TestSupport::BuildXml(XmlElement{"cursors", {}, {XmlElement{"default", {{"size", "20 20"}}, {}}}}));
    }

    void WriteInterface(bool withSceneName = true) {
        WriteData("data\\ingame_ui\\ui_inventory.xml", TestSupport::BuildXml(InventoryPanelTest::InventoryScene()));
        WriteData("data\\ingame_ui\\ui_inventory.lua", InventoryPanelTest::kInventoryScript);
        WriteHudScene(HUDManager::kDiaryScene, "diary", {Box("page", "0 0", "100 100")}, "");
        for (bool bonus : {false, true}) {
            WriteHudScene(
                bonus ? TheGame::HUDMap::kSceneFileCE : TheGame::HUDMap::kSceneFile, "map",
                {Box("root_container", "0 0", "320 240", {},
                     {MapSlot("hall_slot", "10 10"), MapSlot("yard_slot", "100 10"), MapSlot("mill_slot", "200 10")})},
                "");
            WriteData(bonus ? TheGame::HUDMap::kEntryFileCE : TheGame::HUDMap::kEntryFile,
                      TestSupport::BuildXml(XmlElement{"scenes",
                                                       {},
                                                       {XmlElement{"hall_slot", {{"name", "house"}}, {}},
                                                        XmlElement{"yard_slot", {{"name", "yard"}}, {}},
                                                        XmlElement{"mill_slot", {{"name", "mill"}}, {}}}}));
        }
        WriteHudScene(TheGame::MiniGameDescription::kSceneFile, "ui_minigame_description",
                      {Box("parent", "50 20", "220 60", {},
                           {Box("background", "0 0", "220 60", {},
                                {Box("text", "10 10", "200 40", {{"type", "text_label"}, {"font", "main"}})})})},
                      "");
        WritePanel(withSceneName);
        TestSupport::TheoraVideoLayout video;
        video.frames.assign(2, TestSupport::Rgb{200, 40, 40});
        WriteData(TheGame::RapidClickPenalty::kVideoFile, TestSupport::EncodeTheora(video).bytes);
        WriteData(TheGame::RapidClickPenalty::kAlphaFile, TestSupport::EncodeTheora(video).bytes);
        WriteData(TheGame::ScoreManager::kScoreFile,
                  TestSupport::BuildXml(
                      XmlElement{"score", {}, {XmlElement{"item", {{"name", "vase"}, {"points", "10"}}, {}}}}));
        WriteData(TheGame::ScoreManager::kSettingsFile,
                  TestSupport::BuildXml(
                      XmlElement{"score_settings", {}, {XmlElement{"popup_displacement", {{"value", "5 -7"}}, {}}}}));
    }

    void WritePanel(bool withSceneName) {
        WriteHudScene(TheGame::UI::kSceneFile, "ui", PanelLayers(withSceneName), "", PanelMaps(), PanelAnimations());
    }

    // Both gameplays' hint files, then a new profile "Anna" standing in the hall of both.
    void MakeProfile() {
        for (const std::string level : {"se", "ce"}) {
            WriteData(
                "data\\hint_system\\quest_" + level + ".xml",
                TestSupport::BuildQuestFile({"end", std::nullopt, {TestSupport::ClickRow("hall", "end", "door")}}));
            WriteData(
                "data\\hint_system\\quest_specialty_" + level + ".xml",
                TestSupport::BuildQuestFile({std::nullopt, "1", {TestSupport::ClickRow("hall", "spare", "box")}}));
            WriteData("data\\hint_system\\navigation_" + level + ".xml",
                      TestSupport::BuildNavigationFile({std::nullopt,
                                                        {{"hall", "house", {TestSupport::Way("yard", "door")}},
                                                         {"yard", "yard", {TestSupport::Way("hall", "gate")}},
                                                         {"mill", "mill", {}}}}));
        }
        m_profile = std::make_unique<TheGame::Profile>(TestSupport::W(m_save.Path()),
                                                       GameFramework::ProfileBase::kNewPlayer, L"Anna", false);
        m_profile->Reset(1);
        for (QuestEngine::ProfileHOGLevel* level : {&m_profile->GetLevelSE(), &m_profile->GetLevelCE()})
            level->GetVariables()->SetVariable("_current_place", "hall");
    }

    HUDManager& MakeHud() {
        m_gameUI = std::make_unique<TheGame::GUIGameUI>(nullptr, m_texts.get(), &m_appVariables, nullptr, m_gameData);
        m_cursor = std::make_unique<TheGame::GUIGameCursor>(m_gameData, m_gameUI->windowCursor);
        m_hud = std::make_unique<HUDManager>(m_gameUI.get(), m_cursor.get(), m_profile.get(), m_sounds.get(),
                                             m_gameData, m_texts.get(), m_gameUI->windowGameLogicUpper);
        return *m_hud;
    }
    HUDManager& MakeLoadedHud() {
        HUDManager& hud = MakeHud();
        hud.LoadStep();
        return hud;
    }

    std::size_t WidgetCount() {
        Halvorn::GUIManager& gui = Gui();
        return gui.windows.Count() + gui.buttons.Count() + gui.checkBoxes.Count() + gui.textLabels.Count() +
               gui.editBoxes.Count() + gui.sliders.Count() + gui.scrollAreas.Count();
    }

    std::string LevelVariable(const std::string& name) const {
        return *m_profile->GetCurrentLevel().GetVariables()->GetVariable(name);
    }

    TestSupport::TempDir m_save;
    TheGame::GameData* m_gameData = nullptr;
    SceneTools::SceneVariableManager m_appVariables;
    std::unique_ptr<TheGame::Profile> m_profile;
    std::unique_ptr<TheGame::GUIGameUI> m_gameUI;
    std::unique_ptr<TheGame::GUIGameCursor> m_cursor;
    std::unique_ptr<HUDManager> m_hud;
    std::unique_ptr<GameTools::Sprite2D> m_background;
};

TEST_F(HUDManagerTest, TheGameplayTypeChoosesTheLevelRecordAndTheBuildVariablesAreSet) {
    struct Case {
        std::uint32_t type;
        const char* name;
    };
    for (const Case& c : {Case{0, "se"}, Case{1, "ce"}, Case{7, "se"}}) {
        SCOPED_TRACE(c.type);
        m_hud.reset();
        m_profile->currentLevel = c.type;
        QuestEngine::ProfileHOGLevel& record = c.type == 1 ? m_profile->GetLevelCE() : m_profile->GetLevelSE();
        QuestEngine::ProfileHOGLevel& other = c.type == 1 ? m_profile->GetLevelSE() : m_profile->GetLevelCE();
        other.GetVariables()->SetVariable("_gameplay_type", "untouched");
        HUDManager& hud = MakeHud();
        EXPECT_EQ(hud.GetVariables(), record.GetVariables());
        EXPECT_EQ(hud.GetHintSystem(), record.GetHintSystem());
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
        MakeLoadedHud();
        EXPECT_EQ(m_hud->GetGameState(), &record);
        EXPECT_EQ(m_hud->GetMap()->GetPlayer().GetSceneFile(),
                  c.type == 1 ? TheGame::HUDMap::kSceneFileCE : TheGame::HUDMap::kSceneFile);
    }
}

TEST_F(HUDManagerTest, ConstructionTakesADifficultyCopyAndBuildsTheWindowsTheCollectorAndTheVideo) {
    m_profile->difficulty.skipRecharge = 42.5f;
    HUDManager& hud = MakeHud();
    m_profile->difficulty.skipRecharge = 1.0f;
    ASSERT_NE(hud.GetDifficulty(), nullptr);
    EXPECT_EQ(hud.GetDifficulty()->skipRecharge, 42.5f);
    EXPECT_NE(hud.GetDifficulty(), &m_profile->difficulty);

    GUIWindow* root = m_gameUI->windowGameLogicUpper;
    const std::int32_t depths[] = {500, 500, 600, 610, 200, 0};
    for (std::size_t number = 1; number <= HUDManager::kLayerWindowCount; ++number) {
        SCOPED_TRACE(number);
        GUIWindow* window = hud.GetLayerWindow(number);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parent, root);
        EXPECT_EQ(window->depthLayer, depths[number - 1]);
        EXPECT_EQ(window->model, nullptr) << "a plain container";
    }
    EXPECT_EQ(m_cursor->textLabel->parent, root) << "the label beside the pointer is drawn with the interface";
    ASSERT_NE(hud.GetScore(), nullptr);
    EXPECT_EQ(hud.GetScore()->popupDisplacement.y, -7.0f);
    ASSERT_NE(hud.GetRecords(), nullptr);
    ASSERT_NE(hud.GetVideo(), nullptr);
    EXPECT_EQ(hud.GetVideo()->player, nullptr);

    // The collector reads the active record's variables.
    ASSERT_NE(hud.GetPieces(), nullptr);
    hud.GetVariables()->SetVariable("_extras_puzzle_piece_collected", "4");
    hud.GetPieces()->Update();
    EXPECT_EQ(hud.GetPieces()->GetPieces(), (std::set<std::int32_t>{3}));
}

TEST_F(HUDManagerTest, TheOverlayIsATransparentBlackSheetOverTheWholeGui) {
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
    EXPECT_EQ(overlay.color.a, 0.0f);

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

    HUDManager& hud = MakeLoadedHud();
    EXPECT_EQ(hud.GetLoadStep(), HUDManager::kLoadedStep);
    hud.LoadStep();
    EXPECT_EQ(hud.GetLoadStep(), HUDManager::kLoadedStep) << "a loaded HUD has nothing more to do";

    // Step 0 and 5: the bar holds the saved item and stays open.
    ASSERT_NE(hud.GetInventory(), nullptr);
    EXPECT_EQ(hud.GetInventory()->SlotCount(), 1);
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
    EXPECT_EQ(hud.GetSceneNameWindow(), hud.GetUI()->GetScene().GetLayer(HUDManager::kSceneNameLayer)->GetWindow());
    // Step 6: comments on the text table, the saved dialog again at its phrase.
    ASSERT_NE(hud.GetComments(), nullptr);
    EXPECT_EQ(hud.GetComments()->textTool, m_texts.get());
    ASSERT_NE(hud.GetDialog(), nullptr);
    EXPECT_TRUE(hud.GetDialog()->IsActive());
    EXPECT_EQ(hud.GetDialog()->GetName(), "talk");
    EXPECT_EQ(hud.GetDialog()->GetPhraseIndex(), 1u);
    EXPECT_EQ(hud.GetDialog()->GetState(), TheGame::Dialog::kFadingIn);
    EXPECT_EQ(LevelVariable("_current_dialog_phrase"), "b");
    // Step 7: the arrows in window 2, the queue, the scored names and the pieces from the profile.
    ASSERT_NE(hud.GetHintArrows(), nullptr);
    ASSERT_EQ(hud.GetRecords()->records.size(), 1u);
    EXPECT_EQ(*hud.GetRecords()->records.front(), store.records.front());
    EXPECT_EQ(hud.GetRecords()->names, store.nameSetA);
    EXPECT_EQ(hud.GetScore()->scoredNames, store.nameSetB);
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

TEST_F(HUDManagerTest, ThePanelShowsTheProfilesNameInEveryTextLayerNamedForIt) {
    HUDManager& hud = MakeLoadedHud();
    SceneTools::ScenePlayer& panel = hud.GetUI()->GetScene();
    // The labels take their texts when the panel's scene starts playing.
    HudFrame([&hud] { hud.GetUI()->Update(false, false, false); });
    HUDManager::ShowProfileName(panel, m_profile->GetName());
    auto text = [&panel](const std::string& path) {
        auto* label = dynamic_cast<GUITextLabel*>(panel.GetLayer(path)->GetWindow());
        return label ? label->text : L"<no label>";
    };
    EXPECT_EQ(text("engene_profile_name"), L"hi Anna");
    EXPECT_EQ(text("greeting/engene_profile_name_inner"), L"Anna and Anna");
    EXPECT_EQ(text("top_engene_profile_name_2"), L"hi Anna");
    EXPECT_EQ(text("plain_label"), L"hi %PROFILE_NAME%") << "a label of another name keeps the mark";
    EXPECT_EQ(text("engene_profile_name_box"), L"<no label>");

    // Without the scene-name layer the HUD has no scene-name window.
    m_hud.reset();
    m_cursor.reset();
    m_gameUI.reset();
    WritePanel(false);
    EXPECT_EQ(MakeLoadedHud().GetSceneNameWindow(), nullptr);
}

TEST_F(HUDManagerTest, DeletingTheHudBeforeTheGameUIAndCursorLeavesNoneOfItsWindows) {
    m_gameUI = std::make_unique<TheGame::GUIGameUI>(nullptr, m_texts.get(), &m_appVariables, nullptr, m_gameData);
    m_cursor = std::make_unique<TheGame::GUIGameCursor>(m_gameData, m_gameUI->windowCursor);
    const std::size_t before = WidgetCount();
    m_hud = std::make_unique<HUDManager>(m_gameUI.get(), m_cursor.get(), m_profile.get(), m_sounds.get(), m_gameData,
                                         m_texts.get(), m_gameUI->windowGameLogicUpper);
    m_hud->LoadStep();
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

    m_hud.reset();
    EXPECT_EQ(WidgetCount(), before);
    const std::vector<GUIWindow*>& windows = Gui().windows.Objects();
    for (const GUIWindow* window : owned) EXPECT_EQ(std::find(windows.begin(), windows.end(), window), windows.end());
    for (const GUIWindow* window : Gui().topWindows)
        EXPECT_EQ(std::find(owned.begin(), owned.end(), window), owned.end());
    m_gameUI.reset();
    m_cursor.reset();
}

}  // namespace
}  // namespace GameUiTest
