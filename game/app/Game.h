// The game object: the framework's game base with this game's video mode, volumes, GUI sounds and
// start-up resources, the application-wide scene variables through which its screens talk, the
// long-lived models of those screens, the music manager and the screen handlers in update order.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "gametools/framework/GameBase.h"

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GameData;
class GameLogicData;
class GUIGameUI;
class GameMainMenu;
class GUIGameCursor;
class MusicManager;
class PlaySlotObject;

class Game : public GameFramework::GameBase {
public:
    // Where each handler sits in the update order.
    enum HandlerSlot : std::size_t {
        kExitSlot,
        kLogosSlot,
        kOptionsSlot,
        kProfilesSlot,
        kGameLogicLoadingSlot,
        kGameLogicMenuSlot,
        kGameLogicSlot,
        kMainMenuSlot,
        kGameUISlot,
        kStrategySlot,
        kMoreGamesSlot,
        kCursorSlot,
        kSoundsSlot,
        kCreditsSlot,
        kVideoSlot,
        kExtrasSlot,
        kHandlerSlots
    };

    Game(const std::wstring& maker, const std::wstring& registryKey, const std::wstring& title, std::int32_t version,
         const std::wstring& rootFolder, const std::string& distributor, std::uint32_t restoreMessage);
    // The game logic goes first (it writes the player's progress through the models it uses), then
    // the HUD, the game-logic data, the music manager, the cursor, the game UI, the main menu, the
    // variables and the registry; then the base.
    ~Game() override;

    void DefaultVideoSettings(Halvorn::EngineSettings& settings) override;
    void ApplyScreenSize() override;
    void LoadGUISounds() override;
    std::unique_ptr<GameFramework::LevelManagerBase> CreateLevelManager() override;
    std::unique_ptr<GameFramework::ProfileManagerBase> CreateProfileManager() override;
    float DefaultMusicVolume() override { return kDefaultVolume; }
    float DefaultEnvironmentVolume() override { return kDefaultVolume; }
    float DefaultSoundVolume() override { return kDefaultVolume; }
    float DefaultVoiceVolume() override { return kDefaultVolume; }
    // Queues the resource list of every inventory subscreen of
    // "data\inventory_scenes\inventory_subscreens.xml".
    virtual void LoadInventorySubscreenResources();
    // The "url" of the root's child of that name in "data\url_config.xml".
    virtual std::wstring GetURL(const std::string& linkName);

    static constexpr float kDefaultVolume = 0.7f;

    // The game logic, held here and mirrored in the base's pointer: SetGameLogic keeps both.
    void SetGameLogic(std::unique_ptr<GameFramework::GameLogicBase> logic);

    std::unique_ptr<GameData> gameData;
    std::unique_ptr<GameLogicData> gameLogicData;
    std::unique_ptr<PlaySlotObject> hud;
    std::unique_ptr<SceneTools::SceneVariableManager> variables;
    std::unique_ptr<GUIGameUI> gameUI;
    std::unique_ptr<GameMainMenu> mainMenu;
    std::unique_ptr<GUIGameCursor> cursor;
    std::unique_ptr<MusicManager> musicManager;
    std::unique_ptr<GameFramework::GameLogicBase> ownedGameLogic;
    // Non-owning, by slot; the base's handler vector owns them.
    std::array<GameFramework::GameHandlerBase*, kHandlerSlots> handlerSlots{};

private:
    void LoadStartResources();
    void CreateHandlers();
};

// The game-logic handler makes the HUD and the game logic, which stand above the game application:
// it lives with the game logic, which defines this, and the game places what it returns in
// kGameLogicSlot.
std::unique_ptr<GameFramework::GameHandlerBase> CreateGameLogicHandler(Game& game);

}  // namespace TheGame
