// The game object in this process over the fixture's root: what its construction sets up, its
// handlers in update order, the logos, the exit request, the more-games links and the order in which
// it takes down what it owns.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/window/Window.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/gui/GUISoundManager.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/GameData.h"
#include "game/app/GameHandlerGameStrategy.h"
#include "game/app/GameHandlerLogos.h"
#include "game/app/GameHandlers.h"
#include "game/app/GameLoader.h"
#include "game/app/ScreenModels.h"
#include "gametools/framework/GameHandlerBase.h"
#include "gametools/framework/GameLogicBase.h"
#include "gametools/framework/LevelManagerBase.h"
#include "gametools/resources/DataKeeper.h"
#include "platform/win32/base/Win32Shell.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/GameAppFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TheoraWriter.h"
#include "tests/support/XmlFiles.h"

namespace {

using GameAppTest::kHeight;
using GameAppTest::kWidth;
using TheGame::Game;
using TheGame::GameHandlerLogos;

// Fixture over a started game: pixels are read from the window, logos are found in their handler
// slot, and Step and Click drive whole frames through the game.
class GameTest : public GameAppTest::GameAppFixture {
protected:
    // Casts without a check, so it relies on the logos slot holding a GameHandlerLogos.
    GameHandlerLogos& Logos() { return *static_cast<GameHandlerLogos*>(game->handlerSlots[Game::kLogosSlot]); }

    // A colour channel of the pixel a quarter into the window, away from the cursor, which clicks
    // in the middle.
    static int Channel(D3DCOLOR pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }
    // Each channel may be off by 6 either way; shift 16 picks red, 8 green and 0 blue, so 200, 40,
    // 40 passes for a pixel of 197, 44, 38.
    void ExpectColour(int r, int g, int b, const char* when) {
        const D3DCOLOR pixel = Pixel(kWidth / 4, kHeight / 4);
        EXPECT_NEAR(Channel(pixel, 16), r, 6) << when;
        EXPECT_NEAR(Channel(pixel, 8), g, 6) << when;
        EXPECT_NEAR(Channel(pixel, 0), b, 6) << when;
    }

    // Frames until the logos reach the state, at most `limit`; returns how many ran.
    int StepUntil(std::int32_t state, int limit = 400) {
        int frames = 0;
        // Returns limit when the state is never reached, which callers that bound the count treat
        // as too slow.
        while (Logos().state != state && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    // The pointer arrives, then the button goes down there and comes up a frame later.
    void Click() {
        // The motion gets a frame of its own so the press lands on a known position; the release
        // is only queued, to be handled by the caller's next Step.
        PushMotion(Handle(), kWidth / 2, kHeight / 2);
        Step();
        PushButton(Handle(), SDL_BUTTON_LEFT, true);
        Step();
        PushButton(Handle(), SDL_BUTTON_LEFT, false);
    }
};

TEST_F(GameTest, StartsWithTheFullTitleTheGameVolumesAndOneLineOfResourceTimes) {
    StartGame();
    EXPECT_EQ(Halvorn::Window::Instance()->title, TestSupport::W(GameAppTest::kFullTitleText));
    for (const char* volume : {"g_music_volume", "g_environment_volume", "g_sound_volume", "g_voice_volume"})
        EXPECT_EQ(Halvorn::Config::Instance()->GetValueText(volume), "0.700000") << volume;

    const std::vector<std::wstring> lines = LinesStartingWith(L"Loading resources times: ");
    ASSERT_EQ(lines.size(), 1u);
    const std::wstring& line = lines[0];
    const std::size_t total = line.find(L"; total: ");
    ASSERT_NE(total, std::wstring::npos);
    // 25 is the length of "Loading resources times: ", so the substring holds the nine times
    // before "; total: ", and the 9 skipped below is the length of "; total: ".
    std::wistringstream values(line.substr(25, total - 25));
    std::vector<std::wstring> times;
    for (std::wstring value; values >> value;) times.push_back(value);
    ASSERT_EQ(times.size(), 9u);
    // A distance of 5 from the dot to the end means four decimals, as in "0.0123"; the total's 7
    // means six.
    for (const std::wstring& value : times) EXPECT_EQ(value.size() - value.find(L'.'), 5u) << value;
    const std::wstring totalText = line.substr(total + 9);
    EXPECT_EQ(totalText.size() - totalText.find(L'.'), 7u) << totalText;

    // Without "data\audio\gui_sounds.xml" there are no GUI sounds, and the library's list is read.
    EXPECT_TRUE(game->guiSoundManager->groups.empty());
    // Nothing is left pending and progress reaches exactly 1 at step 102.
    EXPECT_EQ(game->gameData->pending.size(), 0u);
    EXPECT_EQ(game->gameData->progress, 1.0f);
    EXPECT_EQ(game->gameData->step, 102u);
    EXPECT_EQ(Variable("_is_collectors_edition"), "1");
    EXPECT_EQ(Variable("_engine_skip_menus"), "0");
}

// Two sound elements make two groups; of the two subscreens only the lamp's list names a shader,
// so one resource is pending and one shader is known.
TEST_F(GameTest, GuiSoundsAndInventorySubscreenListsAreReadWhenThere) {
    WriteData("data\\audio\\gui_sounds.xml",
              "<gui_sounds><click file_name='data\\audio\\bell.wav' store_in_memory='1'/>"
              "<hover file_name='data\\audio\\bell.wav'/></gui_sounds>");
    WriteData("data\\inventory_scenes\\inventory_subscreens.xml",
              "<subscreens><lamp scene_folder='lamp'/><box scene_folder='box'/></subscreens>");
    const std::string material =
        TestSupport::BuildResourceList({TestSupport::XmlElement{"shader", {{"name", "lamp_picture"}}, {}}});
    WriteData("data\\inventory_scenes\\lamp\\resources.xml", material);
    WriteData("data\\inventory_scenes\\box\\resources.xml", TestSupport::BuildResourceList({}));
    StartGame();
    EXPECT_EQ(game->guiSoundManager->groups.size(), 2u);
    EXPECT_EQ(game->gameData->pending.size(), 1u);
    EXPECT_EQ(game->gameData->shaders.size(), 1u);
}

// A missing and an empty scene_folder both end the start with the same FatalError; the game is
// released and the engine parked after each so the next element starts from scratch.
TEST_F(GameTest, AnInventorySubscreenWithoutItsFolderEndsTheStart) {
    for (const char* element : {"<lamp/>", "<lamp scene_folder=''/>"}) {
        SCOPED_TRACE(element);
        WriteData("data\\inventory_scenes\\inventory_subscreens.xml",
                  std::string("<subscreens>") + element + "</subscreens>");
        try {
            StartGame();
            ADD_FAILURE() << "the game started";
        } catch (const Halvorn::FatalError& error) {
            EXPECT_EQ(error.GetText(), L"Cannot find 'scene_folder' for inventory subscreen");
        }
        game.reset();
        EngineObjectTest::ParkEngine();
    }
}

// A scene_folder climbing out with ".." must end the start with a FatalError that quotes the
// joined file name.
TEST_F(GameTest, AnInventorySubscreenFolderOutsideTheDataIsRefused) {
    const std::string outside =
        TestSupport::BuildResourceList({TestSupport::XmlElement{"shader", {{"name", "outside_picture"}}, {}}});
    m_dir.Write("outside/resources.xml", outside);
    WriteData("data\\inventory_scenes\\inventory_subscreens.xml",
              "<subscreens><lamp scene_folder='..\\..\\..\\outside'/></subscreens>");
    const std::wstring text = TestSupport::ThrownText<Halvorn::FatalError>([this] { StartGame(); });
    EXPECT_EQ(text, L"File name 'data\\inventory_scenes\\..\\..\\..\\outside\\resources.xml' leaves the data folders");
}

// Names are collected in update order, skipping empty slots, and each owned handler must sit at
// the same index as its raw pointer in handlerSlots; the strategy slot is checked by type because
// its name is "override_me".
TEST_F(GameTest, TheHandlersRunInTheGamesUpdateOrder) {
    StartGame();
    std::vector<std::string> names;
    for (const auto& handler : game->handlers)
        if (handler) names.emplace_back(handler->GetName());
    // The strategy guide's handler keeps the base's name.
    const std::vector<std::string> expected = {"GameHandlerGameExit",
                                               "GameHandlerLogos",
                                               "GameHandlerOptions",
                                               "GameHandlerProfiles",
                                               "GameHandlerGameLogicLoading",
                                               "GameHandlerGameLogicMenu",
                                               "GameHandlerGameLogic",
                                               "GameHandlerMainMenu",
                                               "GameHandlerGameUI",
                                               "override_me",
                                               "GameHandlerMoreGames",
                                               "GameHandlerGameCursor",
                                               "GameHandlerSounds",
                                               "GameHandlerGameCredits",
                                               "GameHandlerVideo",
                                               "GameHandlerGameExtras"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(game->handlers.size(), static_cast<std::size_t>(Game::kHandlerSlots));
    for (std::size_t slot = 0; slot < game->handlers.size(); ++slot)
        EXPECT_EQ(game->handlers[slot].get(), game->handlerSlots[slot]) << slot;
    EXPECT_STREQ(game->handlers[Game::kSoundsSlot]->GetName(), "GameHandlerSounds");
    EXPECT_STREQ(game->handlers[Game::kCursorSlot]->GetName(), "GameHandlerGameCursor");
    EXPECT_STREQ(game->handlers[Game::kCreditsSlot]->GetName(), "GameHandlerGameCredits");
    EXPECT_NE(dynamic_cast<TheGame::GameHandlerGameStrategy*>(game->handlers[Game::kStrategySlot].get()), nullptr);
    EXPECT_STREQ(game->handlers[Game::kExtrasSlot]->GetName(), "GameHandlerGameExtras");
}

// Only the exact text "1" requests exit: "1 " runs three frames without effect, and after the
// request the variable keeps "1".
TEST_F(GameTest, OnlyExactlyOneEndsTheGame) {
    StartGame();
    game->variables->SetVariable("_engine_game_exit", "1 ");
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_FALSE(game->engine->IsExitRequested());
    game->variables->SetVariable("_engine_game_exit", "1");
    Step();
    EXPECT_TRUE(game->engine->IsExitRequested());
    EXPECT_EQ(Variable("_engine_game_exit"), "1");
}

// Two picture logos: the first fades in from black within ten frames, a click while showing starts
// the fade-out at once, black separates the logos, and the menu is announced only when the last
// one reaches the final fade.
TEST_F(GameTest, PictureLogosFadeInShowFadeOutAndAnnounceTheMenu) {
    WritePicture("logos\\0_logo_big.jpg", 200, 40, 40);
    WritePicture("logos\\2_logo_big.jpg", 40, 40, 200);
    StartGame();
    ASSERT_EQ(Logos().logos.size(), 2u);
    Step();
    const D3DCOLOR first = Pixel(kWidth / 4, kHeight / 4);
    EXPECT_LT(Channel(first, 16), 40) << "black covers the logo at first";

    EXPECT_LE(StepUntil(GameHandlerLogos::kShowing), 10);
    Step();
    ExpectColour(200, 40, 40, "logo 0 shown");

    Click();
    EXPECT_EQ(Logos().state, GameHandlerLogos::kFadeOut);
    StepUntil(GameHandlerLogos::kFadeIn);
    // The index counts loaded logos, so the file numbered 2 is index 1.
    EXPECT_EQ(Logos().logoIndex, 1u);
    ExpectColour(0, 0, 0, "black between the logos");
    EXPECT_EQ(Variable("_activate_main_menu"), "");

    StepUntil(GameHandlerLogos::kShowing);
    Step();
    ExpectColour(40, 40, 200, "logo 2 shown");

    // Without a click the picture shows for five seconds from the start of its fade-in.
    const int shown = StepUntil(GameHandlerLogos::kFadeOut);
    EXPECT_GE(shown, 86);
    EXPECT_LE(shown, 91);
    StepUntil(GameHandlerLogos::kFinalFade);
    EXPECT_EQ(Variable("_activate_main_menu"), "1");
    // The final fade takes 19 to 21 frames, after which the cover and black windows are gone and
    // the logo list is emptied.
    const int clearing = StepUntil(GameHandlerLogos::kDone);
    EXPECT_GE(clearing, 19);
    EXPECT_LE(clearing, 21);
    EXPECT_EQ(Logos().coverWindow, nullptr);
    EXPECT_EQ(Logos().blackWindow, nullptr);
    EXPECT_TRUE(Logos().logos.empty());
}

// A click during the fade-in leaves the state at kFadeIn and the fade still takes at least six
// frames; a click during the fade-out leaves it fading.
TEST_F(GameTest, AClickDuringAFadeDoesNotShortenIt) {
    WritePicture("logos\\0_logo_big.jpg", 200, 40, 40);
    StartGame();
    Step();
    Click();
    EXPECT_EQ(Logos().state, GameHandlerLogos::kFadeIn);
    EXPECT_GE(StepUntil(GameHandlerLogos::kShowing), 6);
    StepUntil(GameHandlerLogos::kFadeOut);
    Click();
    EXPECT_EQ(Logos().state, GameHandlerLogos::kFadeOut);
}

// With the skip file present the menu is announced during the start itself, and after one frame no
// logo is loaded, the handler is done and no cover window exists.
TEST_F(GameTest, SkipMenusLoadsNoLogoAndAnnouncesTheMenuAtOnce) {
    WritePicture("logos\\0_logo_big.jpg", 200, 40, 40);
    WriteData("data\\ui\\skip_menus.txt", "");
    StartGame();
    EXPECT_EQ(Variable("_activate_main_menu"), "1");
    EXPECT_EQ(Variable("_engine_skip_menus"), "1");
    Step();
    EXPECT_TRUE(Logos().logos.empty());
    EXPECT_EQ(Logos().state, GameHandlerLogos::kDone);
    EXPECT_EQ(Logos().coverWindow, nullptr);
}

// A three-frame video logo gets a video player, and its end moves the handler from showing to
// fade-out within 20 frames.
TEST_F(GameTest, AVideoLogoThatEndsItselfEndsItsShowingAtOnce) {
    TestSupport::TheoraVideoLayout layout;
    layout.frames.assign(3, TestSupport::Rgb{200, 40, 40});
    WriteData("logos\\0_logo_big.ogv", TestSupport::EncodeTheora(layout).bytes);
    StartGame();
    ASSERT_EQ(Logos().logos.size(), 1u);
    ASSERT_NE(Logos().logos[0]->videoPlayer, nullptr);
    StepUntil(GameHandlerLogos::kShowing);
    // Three frames at ten a second: far less than the five seconds of a picture.
    EXPECT_LE(StepUntil(GameHandlerLogos::kFadeOut), 20);
}

// Replaces the program launcher with one that records each argument list and reports success, and
// writes a link file with web, file, script and empty addresses, one nested under more_games.
class MoreGamesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Platform::SetProgramLauncherForTest([this](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return true;
        });
        WriteData("data\\url_config.xml",
                  "<links><more_games><game_url_1 url='https://example.org/more?a=1&amp;b=2'/></more_games>"
                  "<site url='http://example.org/'/><passwords url='file:///etc/passwd'/>"
                  "<script url='javascript:x'/><empty url=''/></links>");
    }
    void TearDown() override {
        // The launcher is reset to an empty function before the base teardown, so no later test
        // reaches this fixture's recorder.
        Platform::SetProgramLauncherForTest({});
        GameTest::TearDown();
    }

    // Requests a link by name and runs the frame that handles it.
    void Open(const std::string& link) {
        game->variables->SetVariable("_open_game_site", link);
        Step();
    }

    std::vector<std::vector<std::string>> launched;
};

// The XML escape in the first link is decoded before launch, the opener receives the address as
// one argument, the request is cleared after each, and GetURL returns the same address as wide
// text.
TEST_F(MoreGamesTest, WebLinksReachTheOpenerAsOneArgument) {
    StartGame();
    Open("game_url_1");
    Open("site");
    const std::vector<std::vector<std::string>> expected = {{"xdg-open", "https://example.org/more?a=1&b=2"},
                                                            {"xdg-open", "http://example.org/"}};
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(Variable("_open_game_site"), "");
    EXPECT_EQ(game->GetURL("site"), L"http://example.org/");
}

// The file and script addresses launch nothing, yet each request is still cleared.
TEST_F(MoreGamesTest, OtherAddressesAreLoggedAndNotOpened) {
    StartGame();
    for (const char* link : {"passwords", "script"}) {
        SCOPED_TRACE(link);
        Open(link);
        EXPECT_EQ(Variable("_open_game_site"), "");
    }
    EXPECT_TRUE(launched.empty());
}

// A name absent from the file and a link whose url is empty throw the same FatalError; the request
// is cleared after each so the next Step does not throw again.
TEST_F(MoreGamesTest, AMissingLinkEndsTheGame) {
    StartGame();
    for (const char* link : {"game_url_2", "nothing", "empty", "site_url"}) {
        SCOPED_TRACE(link);
        game->variables->SetVariable("_open_game_site", link);
        try {
            Step();
            ADD_FAILURE() << "no error";
        } catch (const Halvorn::FatalError& error) {
            EXPECT_EQ(error.GetText(), L"Cannot find 'url' for url config");
        }
        game->variables->SetVariable("_open_game_site", "");
    }
    // "site" names a link under the root; with "game_url" in its name it is looked for in "more_games".
    EXPECT_TRUE(launched.empty());
}

// A launcher reporting failure raises no error and the request is still cleared.
TEST_F(MoreGamesTest, AFailedLaunchIsIgnored) {
    Platform::SetProgramLauncherForTest([](const std::vector<std::string>&) { return false; });
    StartGame();
    Open("site");
    EXPECT_EQ(Variable("_open_game_site"), "");
}

// What a game logic and a HUD do when they go: save through the game UI and put the cursor back.
int g_saves = 0;

// Its destructor reads and writes the UI model's variables and calls the cursor, so it must be
// destroyed while both still exist; appending "x" records each save.
class SavingLogic : public GameFramework::GameLogicBase {
public:
    SavingLogic(GameFramework::LevelRecord& level, TheGame::GameUIModel& ui, TheGame::GUIGameCursor& cursor)
        : GameLogicBase(&level, nullptr), ui(ui), cursor(cursor) {}
    ~SavingLogic() override {
        ui.Variables().SetVariable("_saved", *ui.Variables().GetVariable("_saved") + "x");
        cursor.ShowCursor(false);
        ++g_saves;
    }
    TheGame::GameUIModel& ui;
    TheGame::GUIGameCursor& cursor;
};

// Its destructor writes a variable through the UI model and shows the cursor, so it too needs both
// alive.
class ClosingHud : public TheGame::PlaySlotObject {
public:
    ClosingHud(TheGame::GameUIModel& ui, TheGame::GUIGameCursor& cursor) : ui(ui), cursor(cursor) {}
    ~ClosingHud() override {
        ui.Variables().SetVariable("_hud_closed", "1");
        cursor.ShowCursor(true);
    }
    TheGame::GameUIModel& ui;
    TheGame::GUIGameCursor& cursor;
};

// The logic is handed over as owned, so gameLogic points at the owned object; releasing the game
// must destroy the logic exactly once, before the UI model and cursor its destructor uses.
TEST_F(GameTest, TheGameLogicAndTheHudGoWhileTheModelsTheyUseAreThere) {
    StartGame();
    g_saves = 0;
    GameFramework::LevelRecord level;
    game->SetGameLogic(std::make_unique<SavingLogic>(level, *game->gameUI, *game->cursor));
    game->hud = std::make_unique<ClosingHud>(*game->gameUI, *game->cursor);
    EXPECT_EQ(game->gameLogic, game->ownedGameLogic.get());
    Step();
    game.reset();
    EXPECT_EQ(g_saves, 1);
}

}  // namespace
