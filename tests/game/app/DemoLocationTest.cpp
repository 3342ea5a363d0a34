// The demo's location read by the readers that play will use, inside the running demo game (its
// menus skipped): the levels and places, the study's hidden objects and hints, the hall's hint
// path, the HUD built over the demo's interface with its map, diary and hint arrow on screen, and
// the hall with the music box, whose mini game its script completes after three clicks. The log
// holds no error line afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/GameData.h"
#include "game/app/LevelManager.h"
#include "game/app/Profile.h"
#include "game/logic/MiniGamesFactory.h"
#include "game/ui/GiveItemPopUpWindow.h"
#include "game/ui/GroupTitle.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HintArrows.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "gametools/framework/ProfileManagerBase.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/hidden_objects/Group.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/hidden_objects/Item.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/ho_hints/HiddenObjectsHintManager.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/quests/HintTarget.h"
#include "questengine/quests/QuestGraph.h"
#include "questengine/quests/QuestItem.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/game/app/DemoGameFixture.h"
#include "tests/support/TestStrings.h"

namespace DemoGame {
namespace {

TheGame::Profile& PlayerProfile(TheGame::Game& game) {
    return *static_cast<TheGame::Profile*>(game.profileManager->GetCurrentProfile());
}

TheGame::LevelManager& Levels(TheGame::Game& game) { return static_cast<TheGame::LevelManager&>(*game.levelManager); }

GameTools::XMLNode<char>& LevelElement(TheGame::Game& game, TheGame::LevelId id) {
    GameTools::XMLNode<char>* element = Levels(game).GetLevelElement(id);
    EXPECT_NE(element, nullptr);
    return *element;
}

using DemoLocationTest = DemoGameFixture;

// The colours assets.xml gives the key's picture in the bar and the flash over a slot.
constexpr D3DCOLOR kKeyIcon = Rgb(200, 170, 90);
constexpr D3DCOLOR kSlotFlash = Rgb(255, 255, 220);

TEST_F(DemoLocationTest, TheLevelsHoldTheHallAndTheStudyInBothGameplays) {
    bool checked = false;
    DemoLoader loader(TestSupport::W(SkipMenusRoot()), clockNs, [&](TheGame::Game& game, int) {
        checked = true;
        TheGame::LevelManager& levels = Levels(game);
        ASSERT_EQ(levels.GetStages().size(), 2u);
        const struct {
            bool bonus;
            const char* hall;
            const char* study;
        } gameplays[] = {{false, "hall", "study"}, {true, "hall_bonus", "study_bonus"}};
        for (const auto& gameplay : gameplays) {
            SCOPED_TRACE(gameplay.hall);
            const TheGame::LevelId start = levels.GetStartLevel(gameplay.bonus);
            EXPECT_EQ(start.stage, gameplay.bonus ? 1u : 0u);
            EXPECT_EQ(start.level, 0u);
            const TheGame::LevelId study = levels.FindLevelByPlace(gameplay.study);
            EXPECT_EQ(study.stage, start.stage);
            EXPECT_EQ(study.level, 1u);

            // The hall is an adventure place with the music box's close-up and its mini game.
            const QuestEngine::LocationInfo hall(LevelElement(game, start));
            EXPECT_EQ(hall.place, gameplay.hall);
            EXPECT_EQ(hall.scenePath, "data\\scenes\\hall\\scene.xml");
            EXPECT_TRUE(hall.itemFiles.empty());
            ASSERT_EQ(hall.subscreens.size(), 1u);
            EXPECT_EQ(hall.subscreens[0]->name, "music_box");
            EXPECT_EQ(hall.subscreens[0]->scenePath, "data\\scenes\\hall\\music_box.xml");
            GameTools::XMLNode<char>* games = LevelElement(game, start).GetChild("mini_games");
            ASSERT_NE(games, nullptr);
            ASSERT_NE(games->GetChild("music_box_game"), nullptr);
            EXPECT_STREQ(games->GetChild("music_box_game")->GetAttribute("type"), "script_stub");

            // The study hides one stage of five curios, a group each, the key last.
            const QuestEngine::LocationInfo place(LevelElement(game, study));
            EXPECT_EQ(place.place, gameplay.study);
            EXPECT_EQ(place.hintsPath, "data\\scenes\\study\\hints.xml");
            ASSERT_EQ(place.itemFiles, std::vector<std::string>{"data\\scenes\\study\\items.xml"});
            QuestEngine::GroupManager stage(place.itemFiles[0], game.textTool.get(), place.place);
            ASSERT_EQ(stage.groups.size(), 5u);
            for (const auto& group : stage.groups) EXPECT_EQ(group->items.size(), 1u);
            QuestEngine::Group& key = *stage.groups.back();
            EXPECT_NE(key.FindItem("key"), nullptr);
            EXPECT_EQ(key.GetTitleText(), L"Key");

            std::vector<std::string> lists;
            levels.GetLevelResourceFiles(start, lists);
            EXPECT_EQ(lists, std::vector<std::string>{"data\\scenes\\hall\\resources.xml"});
        }

        // From the hall, with nothing found yet, the hint points at the door to the study, and the
        // door's cursor names the arrow that shows it.
        QuestEngine::HintTarget target;
        PlayerProfile(game).GetLevelSE().GetHintSystem()->FindHint("hall", target);
        EXPECT_EQ(target.layers, "door");
        EXPECT_FALSE(target.wastesHint) << "a hint along the way uses nothing up";
        EXPECT_EQ(TheGame::HintArrowsManager::DirectionOfName("arrow_up"), TheGame::HintArrowsManager::kUp);
        game.variables->SetVariable("_engine_game_exit", "1");
    });
    EXPECT_TRUE(loader.RunGuarded());
    EXPECT_TRUE(checked);
    EXPECT_EQ(ErrorLines(), "");
}

// What the test builds inside the running game, torn down before the game is.
struct PlayParts {
    std::unique_ptr<TheGame::HUDManager> hud;
    std::unique_ptr<GameTools::DataKeeper> locationData;
    SceneTools::SubAnimationContext context;
    std::unique_ptr<SceneTools::ScenePlayer> hall;
    std::unique_ptr<SceneTools::ScenePlayer> musicBox;
    std::unique_ptr<TheGame::MiniGamesFactory> factory;
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames;
    std::unique_ptr<SceneTools::ScenePlayer> study;
    std::unique_ptr<QuestEngine::GroupManager> stage;
    std::unique_ptr<QuestEngine::HiddenObjectsHintManager> hints;

    void Update() {
        if (hud) {
            hud->GetUI()->Update(false, false, false);
            hud->GetInventory()->Update(false);
            // A close asked for by the book's or the map's own button is carried out at once, as
            // the game logic does.
            hud->GetDiary()->Update(false);
            if (hud->GetDiary()->IsCloseRequested()) hud->GetDiary()->Close();
            hud->GetMap()->Update(false);
            if (hud->GetMap()->IsClosePressed()) hud->GetMap()->Close();
            hud->GetHintArrows()->Update();
        }
        if (hall) hall->Update();
        if (musicBox) musicBox->Update();
        if (study) study->Update();
        if (miniGames) miniGames->Update(false, false, false);
    }

    void Clear() {
        hints.reset();
        if (hud) hud->GetUI()->lists.clear();
        study.reset();
        stage.reset();
        miniGames.reset();
        factory.reset();
        musicBox.reset();
        hall.reset();
        locationData.reset();
        hud.reset();
    }
};

// The main menu goes and the HUD is built for the player standing in the hall, updated every frame
// with what the test builds.
void BuildHud(TheGame::Game& game, PlayParts& parts) {
    DemoGameFixture::AddFrameHook(game, [&parts] { parts.Update(); });
    game.variables->SetVariable("_engine_destroy_main_menu", "1");
    TheGame::Profile& profile = PlayerProfile(game);
    profile.GetCurrentLevel().GetVariables()->SetVariable("_current_place", "hall");
    parts.hud = std::make_unique<TheGame::HUDManager>(game.gameUI.get(), game.cursor.get(), &profile,
                                                      game.soundLibrary.get(), game.gameData.get(), game.textTool.get(),
                                                      game.gameUI->windowGameLogicUpper);
    parts.hud->LoadStep();
    EXPECT_EQ(parts.hud->GetLoadStep(), TheGame::HUDManager::kLoadedStep);
}

// The location's own registry, as the loading handler fills it from the level's resource lists.
void LoadLocationData(TheGame::Game& game, TheGame::LevelId level, PlayParts& parts) {
    parts.locationData = std::make_unique<GameTools::DataKeeper>();
    std::vector<std::string> lists;
    Levels(game).GetLevelResourceFiles(level, lists);
    for (const std::string& list : lists) parts.locationData->LoadResourcesFile(list, true);
    parts.context.textTool = game.textTool.get();
    parts.context.resources = parts.locationData.get();
    parts.context.variables = PlayerProfile(game).GetCurrentLevel().GetVariables();
}

std::unique_ptr<SceneTools::ScenePlayer> MakeScene(TheGame::Game& game, PlayParts& parts, const std::string& file) {
    auto player = std::make_unique<SceneTools::ScenePlayer>(
        file, parts.locationData.get(), game.gameUI->windowGameLogicBottom, &parts.context, game.soundLibrary.get(),
        PlayerProfile(game).GetCurrentLevel().GetVariables(), nullptr, nullptr, false);
    player->Start();
    return player;
}

TEST_F(DemoLocationTest, TheHudTheHallAndTheMusicBoxPlayOverTheDemoData) {
    PlayParts parts;
    TheGame::Game* running = nullptr;
    auto& g = running;
    const auto layerWindow = [&](SceneTools::ScenePlayer& player, const std::string& path) -> Halvorn::GUIWindow& {
        return *player.GetLayer(path)->GetWindow();
    };
    const auto levelVariable = [&](const std::string& name) {
        return *PlayerProfile(*g).GetCurrentLevel().GetVariables()->GetVariable(name);
    };
    std::vector<Waypoint> steps = {
        {"the main menu goes and the HUD is built", [] { return true; },
         [&] {
             BuildHud(*g, parts);
             EXPECT_NE(parts.hud->GetSceneNameWindow(), nullptr);
             // Both places are on the map and reachable from the hall.
             EXPECT_EQ(levelVariable("_engine_map_per_scene_enter_availabled_scenes"), "11");
             parts.hud->GetMap()->Open();
         }},
        {"the map opens", [&] { return Shown(layerWindow(parts.hud->GetMap()->GetPlayer(), "root_container")); },
         [&] { EXPECT_EQ(levelVariable("_engine_map_current_place"), "1"); }},
        {"the map shows", [&] { return RenderTest::ColorNear(Screen().GuiPixel(431.0f, 180.0f), kMap, kTolerance); },
         [&] {
             // Its close button asks to close it.
             Click(layerWindow(parts.hud->GetMap()->GetPlayer(), "root_container/close"));
         }},
        {"the map closes", [&] { return !Shown(layerWindow(parts.hud->GetMap()->GetPlayer(), "root_container")); },
         [&] { parts.hud->GetDiary()->Open(); }},
        {"the diary opens", [&] { return Shown(layerWindow(parts.hud->GetDiary()->GetPlayer(), "book")); }, [] {}},
        {"the diary shows",
         [&] { return RenderTest::ColorNear(Screen().GuiPixel(431.0f, 180.0f), kDiary, kTolerance); },
         [&] { Click(layerWindow(parts.hud->GetDiary()->GetPlayer(), "book/close")); }},
        {"the diary closes", [&] { return !Shown(layerWindow(parts.hud->GetDiary()->GetPlayer(), "book")); },
         [&] {
             LoadLocationData(*g, {0, 0}, parts);
             parts.hall = MakeScene(*g, parts, "data\\scenes\\hall\\scene.xml");
         }},
        {"the hall shows", [&] { return RenderTest::ColorNear(Screen().GuiPixel(60.0f, 600.0f), kHall, kTolerance); },
         [&] {
             // The hint's arrow over the door, as the door's cursor names it.
             const SceneTools::SceneLayer& door = *parts.hall->GetLayer("door");
             EXPECT_EQ(door.cursor, "arrow_up");
             const Halvorn::GUIWindow& window = *door.GetWindow();
             const Halvorn::Vector2 at = window.GetAbsolutePosition();
             EXPECT_NE(parts.hud->GetHintArrows()->ShowArrow(
                           door.cursor, {at.x + window.size.x * 0.5f, at.y + window.size.y * 0.5f}),
                       nullptr);
         }},
        {"the hint arrow shows over the door",
         [&] { return RenderTest::ColorNear(Screen().GuiPixel(1073.0f, 390.0f), kHintArrow, kTolerance); },
         [&] {
             // The music box's close-up with its mini game.
             SceneTools::SceneVariableManager* variables = PlayerProfile(*g).GetCurrentLevel().GetVariables();
             parts.musicBox = MakeScene(*g, parts, "data\\scenes\\hall\\music_box.xml");
             // In front of the hall, as a close-up stands.
             parts.musicBox->GetRootWindow()->SetDepthLayer(100);
             parts.factory = std::make_unique<TheGame::MiniGamesFactory>();
             QuestEngine::MiniGamesManagerSetup setup;
             setup.levelNode = &LevelElement(*g, {0, 0});
             setup.profile = &PlayerProfile(*g);
             setup.factory = parts.factory.get();
             setup.texts = g->textTool.get();
             setup.variables = variables;
             setup.listeners = {parts.hall.get(), parts.musicBox.get()};
             parts.miniGames = std::make_unique<QuestEngine::MiniGamesManager>(setup);
             parts.miniGames->AddMiniGame("music_box_game", parts.musicBox.get(), nullptr, nullptr);
         }},
        {"the mini game starts in the open close-up", [&] { return parts.miniGames->GetCurrentGame() != nullptr; },
         [] {}},
        {"the close-up shows",
         [&] { return RenderTest::ColorNear(Screen().GuiPixel(501.0f, 200.0f), kMusicBox, kTolerance); },
         [&] {
             EXPECT_FALSE(parts.miniGames->GetCurrentGame()->IsComplete());
             for (int turn = 0; turn < 2; ++turn) {
                 Click(layerWindow(*parts.musicBox, "box/winder"));
                 Wait(1);
             }
         }},
        {"two turns do not solve it", [] { return true; },
         [&] {
             EXPECT_EQ(levelVariable("_music_box_solved"), "");
             EXPECT_FALSE(parts.miniGames->GetCurrentGame()->IsComplete());
             Click(layerWindow(*parts.musicBox, "box/winder"));
         }},
        {"the third turn solves it", [&] { return levelVariable("_complete_mini_game-music_box_game") == "1"; },
         [&] {
             EXPECT_EQ(levelVariable("_music_box_solved"), "1");
             EXPECT_TRUE(parts.miniGames->GetCurrentGame()->IsComplete());
             // The quest of winding it up is solved with it.
             const QuestEngine::QuestItem* quest =
                 PlayerProfile(*g).GetLevelSE().GetHintSystem()->GetQuestGraph().FindQuest("play_music_box");
             ASSERT_NE(quest, nullptr);
             EXPECT_TRUE(quest->solved);
             parts.Clear();
             g->variables->SetVariable("_engine_game_exit", "1");
         }},
    };
    PlaySteps(SkipMenusRoot(), steps, running, [&](TheGame::Game&) { parts.Clear(); });
    EXPECT_EQ(ErrorLines(), "");
}

TEST_F(DemoLocationTest, TheStudyListsItsCuriosAndTheBarTakesTheKeyFromItsPopUp) {
    PlayParts parts;
    TheGame::Game* running = nullptr;
    auto& g = running;
    TheGame::GroupsDisplayList* list = nullptr;
    const auto levelVariable = [&](const std::string& name) {
        return *PlayerProfile(*g).GetCurrentLevel().GetVariables()->GetVariable(name);
    };
    std::vector<Waypoint> steps = {
        {"the study, its list of curios and its hints are built", [] { return true; },
         [&] {
             BuildHud(*g, parts);
             LoadLocationData(*g, {0, 1}, parts);
             parts.study = MakeScene(*g, parts, "data\\scenes\\study\\scene.xml");
             const QuestEngine::LocationInfo place(LevelElement(*g, {0, 1}));
             parts.stage =
                 std::make_unique<QuestEngine::GroupManager>(place.itemFiles.at(0), g->textTool.get(), place.place);
             TheGame::UI& panel = *parts.hud->GetUI();
             panel.lists.push_back(std::make_unique<TheGame::GroupsDisplayList>(
                 g->soundLibrary.get(), g->textTool.get(), *g->gameData, *parts.locationData, *parts.stage,
                 PlayerProfile(*g).GetCurrentLevel().GetVariables()));
             list = panel.lists.back().get();
             list->CreateScene(parts.hud->GetRootWindow());
             // The layout the items file gives, as the game logic presets it.
             list->rows = 1;
             list->columns = 5;
             list->titlesSize = {480.0f, 24.0f};
             list->titlesPosition = {10.0f, 44.0f};
             list->Load(parts.hud->GetRootWindow(), 0);
             list->visible = true;
             panel.ShowItemList(true);

             std::vector<std::unique_ptr<SceneTools::ScenePlayer>> players;
             players.push_back(std::move(parts.study));
             parts.hints = std::make_unique<QuestEngine::HiddenObjectsHintManager>(
                 *PlayerProfile(*g).GetCurrentLevel().GetVariables(), players, std::vector<std::string>{"study"},
                 QuestEngine::HintSceneDescription{place.place, place.hintsPath, {}});
             parts.study = std::move(players.front());
             std::vector<QuestEngine::HiddenObjectHint*> available;
             parts.hints->SelectAvaliableHints("study", available);
             EXPECT_EQ(available.size(), 5u) << "a hint for each curio not found yet";
             // Found in the bonus game only, the feather is still to be found here.
             PlayerProfile(*g).GetCurrentLevel().GetVariables()->SetVariable("_collected-study-bell", "1");
             parts.hints->SelectAvaliableHints("study", available);
             EXPECT_EQ(available.size(), 4u);
         }},
        {"the study shows", [&] { return RenderTest::ColorNear(Screen().GuiPixel(60.0f, 600.0f), kStudy, kTolerance); },
         [] {}},
        {"the list slides in with its entry",
         [&] { return RenderTest::ColorNear(Screen().GuiPixel(451.0f, 110.0f), kItemList, kTolerance); },
         [&] {
             ASSERT_NE(list->counterLabel, nullptr);
             EXPECT_EQ(list->counterLabel->text, L"Find: 5 of 5");
             EXPECT_EQ(parts.stage->groups.at(0)->GetTitleText(), L"Feather");
             for (const auto& group : parts.stage->groups) EXPECT_NE(list->FindTitleOfGroup(group.get()), nullptr);
             // The key, as the finished search hands it over: the pop-up shows it.
             TheGame::Inventory& bar = *parts.hud->GetInventory();
             bar.AddItemAt("key");
             bar.ShowGiveItemPopUp();
         }},
        {"the pop-up shows the key",
         [&] { return RenderTest::ColorNear(Screen().GuiPixel(551.0f, 320.0f), kPopUp, kTolerance); },
         [&] {
             EXPECT_EQ(levelVariable("_is_give_item_popup_window_show"), "1");
             Click(*parts.hud->GetInventory()->popUp->GetItemPlaceWindow());
         }},
        {"a click lets the key go to the bar", [&] { return levelVariable("_is_give_item_popup_window_show").empty(); },
         [&] {
             // Near the bar, so that it stays open; clear of the key's slot.
             Move(DemoGameFixture::ToPixel(791.0f, 90.0f));
             Wait(40);
         }},
        {"the key lies in the bar", [] { return true; },
         [&] {
             TheGame::Inventory& bar = *parts.hud->GetInventory();
             ASSERT_EQ(bar.SlotCount(), 1);
             const Screen screen;
             EXPECT_FALSE(RenderTest::ColorNear(screen.GuiPixel(551.0f, 320.0f), kPopUp, kTolerance))
                 << "the pop-up has gone";
             // Drawn at its slot's size: measured along the lines through the slot's middle, from
             // well outside the slot on either side.
             const Halvorn::GUIWindow& slot = *bar.slots.at(0)->window;
             const Halvorn::Vector2 at = slot.GetAbsolutePosition();
             const Halvorn::Vector2 middle{at.x + slot.size.x * 0.5f, at.y + slot.size.y * 0.5f};
             constexpr float kAround = 80.0f;
             int wide = 0;
             int high = 0;
             for (float x = at.x - kAround; x < at.x + slot.size.x + kAround; x += 1.0f)
                 wide += RenderTest::ColorNear(screen.GuiPixel(x, middle.y), kKeyIcon, kTolerance) ? 1 : 0;
             for (float y = at.y - kAround; y < at.y + slot.size.y + kAround; y += 1.0f)
                 high += RenderTest::ColorNear(screen.GuiPixel(middle.x, y), kKeyIcon, kTolerance) ? 1 : 0;
             EXPECT_NEAR(wide, slot.size.x, 2.0f) << "the key's width in the bar";
             EXPECT_NEAR(high, slot.size.y, 2.0f) << "the key's height in the bar";
             // Nothing it brought along stays over the bar's left arrow or above the bar.
             for (const Halvorn::Vector2& point :
                  {Halvorn::Vector2{at.x - 10.0f, middle.y}, Halvorn::Vector2{middle.x, at.y + slot.size.y + 30.0f}})
                 EXPECT_FALSE(RenderTest::ColorNear(screen.GuiPixel(point.x, point.y), kSlotFlash, kTolerance))
                     << "at " << point.x << "," << point.y;

             // The curios are found, each as the game logic tells the list: its title is crossed out.
             for (const auto& group : parts.stage->groups) {
                 for (const auto& item : group->items) item->found = true;
                 list->FindTitleOfGroup(group.get())->OnItemFound();
             }
         }},
        {"the titles are crossed out",
         [&] {
             for (const auto& group : parts.stage->groups) {
                 const TheGame::GroupTitleBase* title = list->FindTitleOfGroup(group.get());
                 if (!title || !title->IsDone()) return false;
             }
             return true;
         },
         [&] { Wait(20); }},
        {"the finished list is no black box", [] { return true; },
         [&] {
             EXPECT_EQ(list->counterLabel->text, L"Find: 0 of 5");
             const auto* title =
                 static_cast<const TheGame::GroupTitle*>(list->FindTitleOfGroup(parts.stage->groups.at(0).get()));
             ASSERT_NE(title, nullptr);
             const Halvorn::GUIWindow& line = *title->crossOut->window;
             ASSERT_TRUE(line.effectiveVisible);
             const Halvorn::Vector2 at = line.GetAbsolutePosition();
             const Screen screen;
             // Near the ends of the stroke (its picture leaves 20 units clear at either end, so that
             // it keeps to its entry), clear of the title's text: the panel shows above and below the
             // line, and the line across it, 3 units below the picture's middle where the middle of
             // the title's lower-case letters is, is darker than the panel.
             for (const float x : {at.x + 26.0f, at.x + line.size.x - 26.0f}) {
                 for (const float y : {at.y + 4.0f, at.y + line.size.y - 4.0f})
                     EXPECT_TRUE(RenderTest::ColorNear(screen.GuiPixel(x, y), kItemList, kTolerance))
                         << "the panel is hidden at " << x << "," << y;
                 const D3DCOLOR stroke = screen.GuiPixel(x, at.y + line.size.y * 0.5f - 3.0f);
                 EXPECT_FALSE(RenderTest::ColorNear(stroke, kItemList, kTolerance)) << "no line across the title";
                 EXPECT_LT(stroke & 0xFF, kItemList & 0xFF) << "the line is not darker than the panel";
             }
             parts.Clear();
             g->variables->SetVariable("_engine_game_exit", "1");
         }},
    };
    PlaySteps(SkipMenusRoot(), steps, running, [&](TheGame::Game&) { parts.Clear(); });
    EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
}  // namespace DemoGame
