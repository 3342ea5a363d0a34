/*
 * Builds the game in dependency order: base setup, the window title, and the start-up resources in
 * the registry. Next come the application variables with their build flags, then the game UI,
 * which needs the variables and the registry. The main menu and the cursor are placed in the UI's
 * containers, and the music manager follows. The screen handlers come last, because each one keeps
 * pointers to these objects. The destructor takes the objects down in roughly the reverse order,
 * starting with the extras handler. LoadStartResources loads some resource lists immediately,
 * queues the rest, finishes the queue and logs the time spent on each group. The overrides supply
 * the video mode, the GUI extent, the GUI sounds and the level and profile managers.
 */
#include "game/app/Game.h"

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/Timer.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window.h"
#include "engine/gui_sound/engine/EngineSettings.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISoundManager.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/GameData.h"
#include "game/app/GameHandlerGameCredits.h"
#include "game/app/GameHandlerGameExtras.h"
#include "game/app/GameHandlerGameLogicLoading.h"
#include "game/app/GameHandlerGameLogicMenu.h"
#include "game/app/GameHandlerGameStrategy.h"
#include "game/app/GameHandlerLogos.h"
#include "game/app/GameHandlerOptions.h"
#include "game/app/GameHandlerProfiles.h"
#include "game/app/GameHandlerSounds.h"
#include "game/app/GameHandlers.h"
#include "game/app/GameLogicData.h"
#include "game/app/GameMainMenu.h"
#include "game/app/LevelManager.h"
#include "game/app/MusicManager.h"
#include "game/app/ProfileManager.h"
#include "game/app/ScreenModels.h"
#include "gametools/framework/GameLogicBase.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/xml/XMLDataFile.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

// Decimal places used in the resource timing log line: one for each interval, one for the total.
constexpr int kTimeDecimals = 4;
constexpr int kTotalDecimals = 6;
// One past the step at which the registry's incremental loading ends.
constexpr std::uint32_t kLoadedStepOffset = 102;
// The last argument of LoadResourcesFile. kNow marks lists read during the call, and kQueue marks
// lists left for LoadPending.
constexpr bool kNow = true;
constexpr bool kQueue = false;

}  // namespace

Game::Game(const std::wstring& maker, const std::wstring& registryKey, const std::wstring& title, std::int32_t version,
           const std::wstring& rootFolder, const std::string& distributor, std::uint32_t restoreMessage)
    : GameBase(maker, registryKey, title, version, rootFolder, distributor, restoreMessage) {
    // Init runs first, because the title below is read through textTool.
    Init();
    Halvorn::Window::Instance()->SetTitle(textTool->GetText("game_title/ce_full"));
    LoadStartResources();

    // The screens talk through these variables. An empty value means off, and "1" means on.
    variables = std::make_unique<SceneTools::SceneVariableManager>();
    variables->SetVariable("_survey_build", "");
    variables->SetVariable("_is_collectors_edition", "1");
    variables->SetVariable("_is_cheat_build", "");
    variables->SetVariable("_is_release_build", "");

    // The cast relies on CreateProfileManager below, which makes a ProfileManager.
    auto* profiles = static_cast<ProfileManager*>(profileManager.get());
    // Needs the variables and the registry built above. Its containers must exist before the main
    // menu and the cursor.
    gameUI = std::make_unique<GUIGameUI>(soundLibrary.get(), textTool.get(), variables.get(), profiles, gameData.get());
    mainMenu = std::make_unique<GameMainMenu>(textTool.get(), variables.get(), soundLibrary.get(), profiles,
                                              gameUI->windowMainMenuBottom);
    cursor = std::make_unique<GUIGameCursor>(gameData.get(), gameUI->windowCursor);
    musicManager = std::make_unique<MusicManager>();
    // Last, because the handlers keep pointers to everything created above.
    CreateHandlers();
}

Game::~Game() {
    // The extras handler's release of its window and exports comes first: it saves a running puzzle
    // through the main menu's variables and the cursor.
    if (handlers.size() > kExtrasSlot) {
        // The slot's raw pointer is cleared along with the handler, so the slot array never points
        // at a freed handler.
        handlers[kExtrasSlot].reset();
        handlerSlots[kExtrasSlot] = nullptr;
    }
    // The base's pointer is cleared before the object it points to is freed.
    gameLogic = nullptr;
    ownedGameLogic.reset();
    hud.reset();
    gameLogicData.reset();
    musicManager.reset();
    cursor.reset();
    gameUI.reset();
    mainMenu.reset();
    variables.reset();
    // The registry goes last, after the cursor, the UI and the handlers' models that were built
    // from it.
    gameData.reset();
    // The handlers still point at what went above: the base deletes them before anything of theirs
    // can run again.
}

void Game::SetGameLogic(std::unique_ptr<GameFramework::GameLogicBase> logic) {
    // Ownership moves first, then the base's pointer mirrors it. A null argument clears both.
    ownedGameLogic = std::move(logic);
    gameLogic = ownedGameLogic.get();
}

void Game::LoadStartResources() {
    Halvorn::TimerManager& timers = *Halvorn::TimerManager::Instance();
    Halvorn::Timer* timer = timers.CreateTimer(true, 0.0);
    // Returns the time since the timer was created, so each tN is cumulative and the intervals are
    // differences.
    const auto reading = [timer] {
        timer->Update();
        return timer->time;
    };

    // t0 covers the registry's construction, which includes loading the logos.
    gameData = std::make_unique<GameData>();
    const double t0 = reading();
    const double t1 = reading();
    gameData->LoadResourcesFile("data\\ui\\game_ui_resources_loaded.xml", kNow);
    const double t2 = reading();
    gameData->LoadResourcesFile("data\\cursors\\resources.xml", kNow);
    const double t3 = reading();
    gameData->LoadResourcesFile("data\\ingame_ui\\resources.xml", kNow);
    const double t4 = reading();
    gameData->LoadResourcesFile("data\\inventory\\resources.xml", kNow);
    const double t5 = reading();
    gameData->LoadResourcesFile("data\\diary\\resources.xml", kNow);
    gameData->LoadResourcesFile("data\\map\\resources.xml", kNow);
    const double t6 = reading();
    gameData->LoadResourcesFile("data\\scenes\\common\\resources.xml", kQueue);
    gameData->LoadResourcesFile("data\\scenes\\common\\resources_subscreens.xml", kQueue);
    gameData->LoadResourcesFile("data\\ho_triangle_puzzle\\resources.xml", kQueue);
    LoadInventorySubscreenResources();
    const double t7 = reading();

    // Works through the lists queued above. The progress and step set after it mark the registry
    // as fully loaded.
    gameData->LoadPending(-1, 0.0);
    gameData->LoadExtraStep(-1);
    gameData->progress = 1.0f;
    // Adding the offset puts the step past the end of incremental loading, whatever the pending
    // count.
    gameData->step = static_cast<std::uint32_t>(gameData->pending.size()) + kLoadedStepOffset;
    const double t8 = reading();

    std::wstring line = L"Loading resources times: ";
    // Nine values: the registry's construction, then eight intervals. Example: t2 = 0.5 and t3 =
    // 0.75 log "0.2500" for the cursor resources.
    const double times[] = {t0, t1 - t0, t2 - t1, t3 - t2, t4 - t3, t5 - t4, t6 - t5, t7 - t6, t8 - t7};
    for (std::size_t i = 0; i < std::size(times); ++i) {
        if (i != 0) line += L' ';
        line += Halvorn::FloatToWString(static_cast<float>(times[i]), kTimeDecimals);
    }
    // The total is the last cumulative reading, shown with more decimals than each interval.
    line += L"; total: " + Halvorn::FloatToWString(static_cast<float>(t8), kTotalDecimals);
    Halvorn::LogText(line);
    timers.DeleteTimer(timer);
}

void Game::CreateHandlers() {
    GameTools::SoundLibrary* library = soundLibrary.get();
    auto* levels = static_cast<LevelManager*>(levelManager.get());
    auto* profiles = static_cast<ProfileManager*>(profileManager.get());
    // Created in this order; the cursor is shown by its handler's construction.
    auto cursorHandler = std::make_unique<GameHandlerGameCursor>(gameUI.get(), cursor.get());
    auto exitHandler = std::make_unique<GameHandlerGameExit>(engine.get(), gameUI.get());
    std::unique_ptr<GameFramework::GameHandlerBase> gameLogicHandler = CreateGameLogicHandler(*this);
    auto loadingHandler =
        std::make_unique<GameHandlerGameLogicLoading>(levels, profiles, &gameLogicData, mainMenu.get());
    auto gameLogicMenuHandler = std::make_unique<GameHandlerGameLogicMenu>(library, gameUI.get());
    auto gameUIHandler = std::make_unique<GameHandlerGameUI>(gameUI.get());
    auto mainMenuHandler = std::make_unique<GameHandlerMainMenu>(mainMenu.get());
    auto logosHandler = std::make_unique<GameHandlerLogos>(mainMenu.get(), library);
    auto optionsHandler = std::make_unique<GameHandlerOptions>(library, mainMenu.get());
    auto profilesHandler = std::make_unique<GameHandlerProfiles>(levels, textTool.get(), profiles, mainMenu.get());
    auto soundsHandler = std::make_unique<GameHandlerSounds>(mainMenu.get(), gameUI.get(), library, musicManager.get());
    auto creditsHandler =
        std::make_unique<GameHandlerGameCredits>(gameUI.get(), gameData.get(), library, profiles, textTool.get());
    auto videoHandler = std::make_unique<GameHandlerVideo>(gameUI.get());
    auto moreGamesHandler = std::make_unique<GameHandlerMoreGames>(mainMenu.get());
    auto strategyHandler = std::make_unique<GameHandlerGameStrategy>(gameUI.get(), textTool.get(), cursor.get());
    auto extrasHandler = std::make_unique<GameHandlerGameExtras>(profiles, mainMenu.get(), gameData.get(), library,
                                                                 textTool.get(), cursor.get());

    // Sizes the vector so every slot index is valid before any handler is placed.
    handlers.resize(kHandlerSlots);
    const auto place = [this](HandlerSlot slot, std::unique_ptr<GameFramework::GameHandlerBase> handler) {
        // The raw pointer is taken before the move, which empties the handler.
        handlerSlots[slot] = handler.get();
        handlers[slot] = std::move(handler);
    };
    // Handlers are placed by slot, which sets the update order. That order differs from the
    // creation order above; for example, the cursor handler is created first but sits in
    // kCursorSlot.
    place(kExitSlot, std::move(exitHandler));
    place(kLogosSlot, std::move(logosHandler));
    place(kOptionsSlot, std::move(optionsHandler));
    place(kProfilesSlot, std::move(profilesHandler));
    place(kGameLogicLoadingSlot, std::move(loadingHandler));
    place(kGameLogicMenuSlot, std::move(gameLogicMenuHandler));
    place(kGameLogicSlot, std::move(gameLogicHandler));
    place(kMainMenuSlot, std::move(mainMenuHandler));
    place(kGameUISlot, std::move(gameUIHandler));
    place(kStrategySlot, std::move(strategyHandler));
    place(kMoreGamesSlot, std::move(moreGamesHandler));
    place(kCursorSlot, std::move(cursorHandler));
    place(kSoundsSlot, std::move(soundsHandler));
    place(kCreditsSlot, std::move(creditsHandler));
    place(kVideoSlot, std::move(videoHandler));
    place(kExtrasSlot, std::move(extrasHandler));
}

void Game::DefaultVideoSettings(Halvorn::EngineSettings& settings) {
    GameBase::DefaultVideoSettings(settings);
    // Overrides only the video mode; every other default comes from the base.
    settings.videoMode = "1366x768x32";
    // The program has no icon resource here.
}

void Game::ApplyScreenSize() {
    const Halvorn::Window& window = *Halvorn::Window::Instance();
    // The GUI extent follows the window's current pixel size.
    Halvorn::GUIManager::Instance()->SetGUIExtent(static_cast<float>(window.width), static_cast<float>(window.height));
}

void Game::LoadGUISounds() {
    const std::string list = "data\\audio\\gui_sounds.xml";
    // The sound list is optional. Each child's element name is the sound's name.
    if (Halvorn::FileManager::Instance()->FileExists(list)) {
        std::unique_ptr<GameTools::XMLNode<char>> root = GameTools::LoadDataXmlOrFatal(list);
        if (root)
            for (const auto& child : root->GetChildren()) {
                const char* file = child->GetAttribute("file_name");
                const char* memory = child->GetAttribute("store_in_memory");
                // A missing "file_name" is passed as an empty path. Only a "store_in_memory" that
                // parses to a nonzero integer keeps the sound in memory.
                guiSoundManager->AddSound(child->GetName(), file ? file : "", memory && Halvorn::CAtoi(memory) != 0);
            }
    }
    // Runs whether or not the GUI sound list exists.
    soundLibrary->Load();
}

std::unique_ptr<GameFramework::LevelManagerBase> Game::CreateLevelManager() {
    auto levels = std::make_unique<LevelManager>();
    // The level list is loaded before the manager is handed to the base.
    levels->Load();
    return levels;
}

std::unique_ptr<GameFramework::ProfileManagerBase> Game::CreateProfileManager() {
    // Profiles are kept in the base's save folder.
    auto profiles = std::make_unique<ProfileManager>(saveFolder);
    profiles->LoadProfiles(true);
    return profiles;
}

void Game::LoadInventorySubscreenResources() {
    std::unique_ptr<GameTools::XMLNode<char>> root =
        GameTools::LoadDataXmlOrFatal("data\\inventory_scenes\\inventory_subscreens.xml");
    if (!root) return;
    for (const auto& child : root->GetChildren()) {
        const char* folder = child->GetAttribute("scene_folder");
        // A missing or empty "scene_folder" is fatal.
        if (!folder || !*folder) Halvorn::LogFatal(L"Cannot find 'scene_folder' for inventory subscreen");
        // A folder that climbs out of the data is refused by the file manager as the list is read.
        gameData->LoadResourcesFile("data\\inventory_scenes\\" + std::string(folder) + "\\resources.xml", kQueue);
    }
}

// Always passes false as ReadLinkURL's second argument.
std::wstring Game::GetURL(const std::string& linkName) { return ReadLinkURL(linkName, false); }

}  // namespace TheGame
