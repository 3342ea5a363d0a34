// The game program: the loader runs the game and its result is the process's exit code (0 after a
// normal end, 1 after a reported error or when another instance runs).
#include <memory>
#include <string>

#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GameLoader.h"
#include "gametools/script/LuaScript.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/window/Win32ShowCommands.h"
#include "scenetools/scripts/SceneScriptBindings.h"

int main(int argc, char** argv) {
    // The command line is kept as Windows hands it over: the arguments after the program's name.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    // What the program's resource file would hold.
    TheGame::GUIGameCursor::AddProgramCursors();
    Halvorn::SetSoundSystemBackEnds({Halvorn::kSoundSystemBackEnd_BASS});
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);

    auto loader =
        std::make_unique<TheGame::GameLoader>(commandLine.c_str(), GetModuleHandleW(nullptr), nullptr, SW_SHOWNORMAL);
    loader->Run();
    const int code = loader->ExitCode();
    loader.reset();
    return code;
}
