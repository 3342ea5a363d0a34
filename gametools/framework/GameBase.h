// The base of the game object. It owns the engine object and the game-level tools (text and font
// tables, sound library, level list, profile manager, screen handlers), fixes the save folder, fills
// the engine settings, registers the framework's console variables and runs one frame each time the
// loader's main loop calls Frame. A concrete game derives from it, calls Init from its own
// constructor, then appends its screen handlers in their update order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "gametools/sprites/CursorArea.h"

namespace Halvorn {
class Engine;
class GUISoundManager;
class GUITextLabel;
class TextureManager;
struct EngineSettings;
}  // namespace Halvorn

namespace GameTools {
class SoundLibrary;
}

namespace GUITools {
class GUIFontTool;
class GUITextTool;
}  // namespace GUITools

namespace GameFramework {

class GameHandlerBase;
class GameLogicBase;
class LevelManagerBase;
class ProfileManagerBase;

// The sprite manager's cursor-area record, process-wide like the sprite manager.
using CursorAreaHolder = Halvorn::GlobalPointerHolder<GameTools::CursorArea>;

class GameBase {
public:
    // Makes no virtual call: the derived game calls Init once its own fields are set.
    GameBase(const std::wstring& maker, const std::wstring& registryKey, const std::wstring& title,
             std::int32_t version, const std::wstring& rootFolder, const std::string& distributor,
             std::uint32_t restoreMessage);
    // Handlers first, then the profile list is written, the tools go and last the engine, which
    // writes the ".ini" file. The engine's singletons stay with their holders.
    virtual ~GameBase();
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    // One frame of the loader's main loop.
    virtual void Frame();
    virtual void Reserved() {}
    // Creates the engine and the game-level tools.
    virtual void Init();
    virtual void DefaultVideoSettings(Halvorn::EngineSettings& settings);
    virtual void ApplyScreenSize();
    virtual void RegisterConsoleVariables();
    // Nothing calls it in the game: the game runs without a console.
    virtual void LoadConsole();
    virtual void LoadGUISounds() {}
    virtual std::unique_ptr<LevelManagerBase> CreateLevelManager() = 0;
    // With its profiles loaded.
    virtual std::unique_ptr<ProfileManagerBase> CreateProfileManager() = 0;
    // The debug commands and the texture cache size.
    virtual void DebugConsoleReport();
    virtual void AfterEngineUpdate() {}
    virtual void AfterEngineUpdate2() {}
    // The sound library, every handler, the statistics label.
    virtual void UpdateHandlers();
    virtual float DefaultMusicVolume() { return 1.0f; }
    virtual float DefaultEnvironmentVolume() { return 1.0f; }
    virtual float DefaultSoundVolume() { return 1.0f; }
    virtual float DefaultVoiceVolume() { return 1.0f; }
    virtual void ResetDevice();

    std::wstring maker;
    std::wstring title;
    std::int32_t version;
    std::string distributor;
    std::wstring registryKey;  // kept for the derived game
    std::uint32_t restoreMessage;
    std::wstring rootFolder;
    std::wstring saveFolder;
    std::unique_ptr<Halvorn::Engine> engine;
    Halvorn::TextureManager* textureManager = nullptr;    // the shader manager's
    Halvorn::GUISoundManager* guiSoundManager = nullptr;  // the GUI manager's
    // The configuration's storage of the framework's variables.
    bool* pauseOnNoFocus = nullptr;                    // "d_pause_on_no_focus"
    bool* showStatistics = nullptr;                    // "d_show_statistics"
    bool* showLayers = nullptr;                        // "d_show_layers"
    bool* hideGlints = nullptr;                        // "d_hide_glints"
    Halvorn::GUITextLabel* statisticsLabel = nullptr;  // owned through the GUI manager
    bool* printFrameScriptsMemory = nullptr;           // "d_print_frame_scripts_memory"
    std::int32_t* texturesCacheSize = nullptr;         // "d_set_textures_cache", MiB
    std::unique_ptr<GameTools::SoundLibrary> soundLibrary;
    std::unique_ptr<GUITools::GUIFontTool> fontTool;
    std::unique_ptr<GUITools::GUITextTool> textTool;
    std::unique_ptr<LevelManagerBase> levelManager;
    std::unique_ptr<ProfileManagerBase> profileManager;
    std::int32_t windowChangeCounter = 0;  // frames "v_window_change_mode" has been pending
    std::uint32_t suspendedFrames = 0;
    bool inactive = false;                                   // from the first inactive frame to the next active one
    std::vector<std::unique_ptr<GameHandlerBase>> handlers;  // in update order; null entries skipped
    GameLogicBase* gameLogic = nullptr;                      // kept up to date by the derived game

private:
    // True when the frame ends after the inactive steps.
    bool RunInactiveFrame();
    void RefreshStatistics();
};

}  // namespace GameFramework
