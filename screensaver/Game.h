// The screensaver's application object, in place of the game framework: it builds the engine in the
// saver's window with the text and font tables, the sound library, the resource registry and the
// console, and runs one frame per timer message, playing the scene of the appended pack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {
class Engine;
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

namespace ScenePlayer {

class GameData;
class GameLogic;

class Game {
public:
    // The scene every logic object plays.
    static constexpr const wchar_t* kSceneFile = L"data\\scenes\\scene\\scene.xml";

    // Builds everything (Init); errors of the engine and the data propagate.
    Game();
    // The logic object, the registry, the tools, then the engine, which writes
    // the ".ini" file.
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One timer tick.
    virtual void Frame();
    virtual void Init();
    virtual void LoadSettings(Halvorn::EngineSettings& settings);
    virtual void RegisterConsoleCommands();
    virtual void InitConsole();
    // Each debug command executed since the last frame writes its report once.
    virtual void DebugConsoleReport();
    virtual void ResetDevice();
    // LCTRL+R restarts the scene, LCTRL+O recreates it; the first call starts it.
    virtual void UpdateGame();

    // Where the ".ini" file lies: "$XDG_CONFIG_HOME/halvorn" (~/.config when unset), made when
    // missing. The program's folder may be read-only and is not the user's.
    static std::wstring ConfigFolder();

    std::unique_ptr<GameTools::SoundLibrary> soundLibrary;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::string programFolder;
    std::unique_ptr<Halvorn::Engine> engine;
    Halvorn::TextureManager* textureManager = nullptr;  // the shader manager's
    bool* showStatistics = nullptr;                     // "d_show_statistics": nothing here shows statistics
    std::int32_t modeChangeFrames = 0;                  // frames in which "v_window_change_mode" was found executed
    std::wstring pendingSceneFile;
    std::wstring currentSceneFile;
    std::unique_ptr<GameData> gameData;
    std::unique_ptr<GameLogic> logic;
};

}  // namespace ScenePlayer
