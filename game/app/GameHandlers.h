// The small screen handlers: exit, main menu, game UI, more games, cursor and video. Each holds
// what the game object hands it; none owns it.
#pragma once

#include <memory>
#include <string>

#include "gametools/framework/GameHandlerBase.h"
#include "gametools/framework/GameHandlerGameExitBase.h"

namespace Halvorn {
class Engine;
}

namespace GameTools {
class VideoPlayer;
}

namespace TheGame {

class GUIGameCursor;
class GameUIModel;
class MainMenuModel;

// The "url" of a link of "data\url_config.xml": a child of the root, or of the root's "more_games"
// when `inMoreGames`. A missing file, link or address is the fatal report "Cannot find 'url' for url
// config".
std::wstring ReadLinkURL(const std::string& linkName, bool inMoreGames);

// Ends the program when the scripts set "_engine_game_exit" to exactly "1".
class GameHandlerGameExit : public GameFramework::GameHandlerGameExitBase {
public:
    GameHandlerGameExit(Halvorn::Engine* engine, GameUIModel* gameUI) : engine(engine), gameUI(gameUI) {}
    void Update() override;
    const char* GetName() const override { return "GameHandlerGameExit"; }

    Halvorn::Engine* engine;
    GameUIModel* gameUI;
};

// Builds and tears down the main menu on the game logic's request.
class GameHandlerMainMenu : public GameFramework::GameHandlerBase {
public:
    explicit GameHandlerMainMenu(MainMenuModel* mainMenu);
    void Update() override;
    const char* GetName() const override { return "GameHandlerMainMenu"; }

    MainMenuModel* mainMenu;
    const std::string* createMainMenu = nullptr;   // "_engine_create_main_menu"
    const std::string* destroyMainMenu = nullptr;  // "_engine_destroy_main_menu"
};

class GameHandlerGameUI : public GameFramework::GameHandlerBase {
public:
    explicit GameHandlerGameUI(GameUIModel* gameUI) : gameUI(gameUI) {}
    void Update() override;
    const char* GetName() const override { return "GameHandlerGameUI"; }

    GameUIModel* gameUI;
};

// Opens the web page the scripts name through "_open_game_site".
class GameHandlerMoreGames : public GameFramework::GameHandlerBase {
public:
    explicit GameHandlerMoreGames(MainMenuModel* mainMenu);
    void Update() override;
    const char* GetName() const override { return "GameHandlerMoreGames"; }
    // The link's "url" in "data\url_config.xml"; links whose names hold "game_url" lie inside
    // "more_games". A missing file, link or address ends the program.
    virtual std::wstring GetURL(const std::string& linkName);

    MainMenuModel* mainMenu;
    const std::string* openGameSite = nullptr;  // "_open_game_site"
};

// Makes the cursor's windows once the game UI's scene runs, then moves the cursor every frame.
class GameHandlerGameCursor : public GameFramework::GameHandlerBase {
public:
    // Shows the cursor.
    GameHandlerGameCursor(GameUIModel* gameUI, GUIGameCursor* cursor);
    void Update() override;
    const char* GetName() const override { return "GameHandlerGameCursor"; }

    GameUIModel* gameUI;
    GUIGameCursor* cursor;
    bool cursorWindowsCreated = false;
};

// Plays a full-screen video while it holds one.
class GameHandlerVideo : public GameFramework::GameHandlerBase {
public:
    explicit GameHandlerVideo(GameUIModel* gameUI);
    ~GameHandlerVideo() override;
    void Update() override;
    const char* GetName() const override { return "GameHandlerVideo"; }

    GameUIModel* gameUI;
    std::unique_ptr<GameTools::VideoPlayer> videoPlayer;
};

}  // namespace TheGame
