// The process-level object of a game built on the framework: the first object the program makes and
// the last it deletes. Its constructor fixes the locale, reads the version and the install path from
// the registry, chooses the root folder and reads the distributor's name; Run keeps the game to one
// instance, has the derived loader create the game, runs the frames until "exit" and destroys the
// game, showing whatever escapes the game in a "Fatal Error" box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32/base/Win32Module.h"

namespace GameFramework {

class GameBase;

class GameLoaderBase {
public:
    // What the process reports when it ends, for the program's entry point.
    enum class Outcome {
        NotRun,
        Finished,       // the main loop ended
        OtherInstance,  // another instance runs; it was asked to restore its window
        ErrorReported,  // an exception was shown in the "Fatal Error" box
    };

    // Cannot fail: every registry or file problem falls back to a default.
    GameLoaderBase(const std::wstring& maker, const std::wstring& title, HINSTANCE instance, HINSTANCE previousInstance,
                   const char* commandLine, int showCommand);
    // The game is deleted by DestroyGame, not here.
    virtual ~GameLoaderBase();
    GameLoaderBase(const GameLoaderBase&) = delete;
    GameLoaderBase& operator=(const GameLoaderBase&) = delete;

    // Returns true: a processor fault writes the crash report and ends the process by its signal.
    virtual bool Run();
    virtual bool IsGameCreated() const { return gameCreated; }
    // Creates the concrete game with maker, registry key, title, version, root folder, distributor
    // and restore message, stores it in `game`, sets `gameCreated` and returns it. An exception
    // from the game's construction goes on to RunGuarded.
    virtual GameBase* CreateGame() = 0;
    // Deletes the game and closes the mutex; harmless twice.
    virtual void DestroyGame();
    // Frames until "exit" has been executed; always false.
    virtual bool MainLoop();
    // The single-instance guard, then create, loop and destroy; true after a normal end of the loop.
    virtual bool RunGuarded();
    virtual GameBase* GetGame() const { return game.get(); }

    // 0 after a normal end; 1 after a reported error, and when another instance runs, so that a
    // launcher can tell that the game was already running.
    int ExitCode() const { return outcome == Outcome::ErrorReported || outcome == Outcome::OtherInstance ? 1 : 0; }

    struct HandleCloser {
        void operator()(void* handle) const;
    };

    HINSTANCE instance;
    HINSTANCE previousInstance;                 // kept, not used
    std::string commandLine;                    // kept, not interpreted
    int showCommand;                            // kept, not used
    std::unique_ptr<void, HandleCloser> mutex;  // from RunGuarded until DestroyGame
    std::uint32_t restoreMessage = 0;
    std::wstring maker;
    std::wstring title;
    std::int32_t version = 1;  // from the registry's "Version"
    std::wstring registryKey;  // "SOFTWARE\" + maker + "\" + title
    std::wstring rootFolder;   // no trailing separator
    std::string distributor;   // "a" to "z" only, never empty
    bool gameCreated = false;  // never cleared
    std::unique_ptr<GameBase> game;
    Outcome outcome = Outcome::NotRun;

private:
    // The message box for an exception that escaped the game; then the game goes.
    void ReportError(const std::wstring& text);
};

}  // namespace GameFramework

namespace GameTools {

// Roots: 0 classes root, 1 current config, 2 current user, 3 local machine, 4 users, any other
// number current user. True only for a plain string value (REG_SZ) of at most 8192 bytes; `out`
// is left as it was on every failure.
bool ReadRegistryString(int root, const std::wstring& valueName, const std::wstring& key, std::wstring& out);

}  // namespace GameTools
