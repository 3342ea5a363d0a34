/*
 * Holds the small per-frame handlers that poll one variable or screen model each. They cover
 * exiting the game, creating and destroying the main menu, updating the game UI, opening "more
 * games" links, the cursor and the video player. Each command variable is cleared as it is obeyed,
 * so a request acts once. ReadLinkURL resolves link names from the URL config file.
 */
#include "game/app/GameHandlers.h"

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/engine/Engine.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/ScreenModels.h"
#include "gametools/video/VideoPlayer.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "platform/win32/base/Win32Shell.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

// Only web pages leave the game: a data file must not be able to start anything else.
bool IsWebAddress(const std::wstring& url) { return url.starts_with(L"http://") || url.starts_with(L"https://"); }

}  // namespace

std::wstring ReadLinkURL(const std::string& linkName, bool inMoreGames) {
    const wchar_t* const missing = L"Cannot find 'url' for url config";
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        GameTools::XMLParser().LoadFile("data\\url_config.xml", root);
    } catch (const Halvorn::FileError&) {
        Halvorn::LogFatal(missing);
    }
    GameTools::XMLNode<char>* node = root.get();
    if (node && inMoreGames) node = node->GetChild("more_games");
    if (node) node = node->GetChild(linkName);
    const char* url = node ? node->GetAttribute("url") : nullptr;
    if (!url || !*url) Halvorn::LogFatal(missing);
    return Halvorn::ToWide(url);
}

void GameHandlerGameExit::Update() {
    if (*gameUI->Variables().GetVariable("_engine_game_exit") == "1") engine->RequestExit();
}

GameHandlerMainMenu::GameHandlerMainMenu(MainMenuModel* mainMenu) : mainMenu(mainMenu) {
    mainMenu->Variables().BindVariable("_engine_create_main_menu", createMainMenu);
    mainMenu->Variables().BindVariable("_engine_destroy_main_menu", destroyMainMenu);
}

// The model updates before the commands. Each command is cleared before it acts, and creation wins
// when both read "1".
void GameHandlerMainMenu::Update() {
    mainMenu->Update();
    SceneTools::SceneVariableManager& variables = mainMenu->Variables();
    if (*createMainMenu == "1") {
        variables.SetVariable("_engine_create_main_menu", "");
        mainMenu->Create();
    } else if (*destroyMainMenu == "1") {
        variables.SetVariable("_engine_destroy_main_menu", "");
        mainMenu->Destroy();
    }
}

void GameHandlerGameUI::Update() { gameUI->Update(); }

GameHandlerMoreGames::GameHandlerMoreGames(MainMenuModel* mainMenu) : mainMenu(mainMenu) {
    mainMenu->Variables().BindVariable("_open_game_site", openGameSite);
}

void GameHandlerMoreGames::Update() {
    if (openGameSite->empty()) return;
    const std::wstring url = GetURL(*openGameSite);
    // An empty URL opens nothing, and any other address is logged instead of opened.
    if (!url.empty()) {
        if (IsWebAddress(url))
            // Whether a browser came up is the desktop's business.
            ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        else
            Halvorn::LogError(L"More games: '" + url + L"' is not a web address and is not opened");
    }
    // Cleared whatever the outcome, so a failed link is not retried each frame.
    mainMenu->Variables().SetVariable("_open_game_site", "");
}

std::wstring GameHandlerMoreGames::GetURL(const std::string& linkName) {
    // Any link name containing "game_url" is read from the "more_games" section.
    return ReadLinkURL(linkName, linkName.find("game_url") != std::string::npos);
}

GameHandlerGameCursor::GameHandlerGameCursor(GameUIModel* gameUI, GUIGameCursor* cursor)
    : gameUI(gameUI), cursor(cursor) {
    cursor->ShowCursor(true);
}

void GameHandlerGameCursor::Update() {
    // The cursor windows are created once, after the game UI's scene has started; until then the
    // cursor is not updated.
    if (!cursorWindowsCreated) {
        if (!gameUI->IsSceneStarted()) return;
        cursorWindowsCreated = true;
        cursor->CreateCursorWindows();
    }
    cursor->Update();
}

GameHandlerVideo::GameHandlerVideo(GameUIModel* gameUI) : gameUI(gameUI) {}

GameHandlerVideo::~GameHandlerVideo() = default;

void GameHandlerVideo::Update() {
    // Nothing is updated while no video player exists.
    if (videoPlayer) videoPlayer->Update();
}

}  // namespace TheGame
