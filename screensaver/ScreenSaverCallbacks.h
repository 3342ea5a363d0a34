// The application side of the screen-saver callbacks (ScreenSaverProc, ScreenSaverConfigureDialog
// and RegisterDialogClasses, declared by platform/scrnsave/ScrnSave.h): what they keep between
// messages, and the program's choices that the library leaves to it.
//
// The callbacks catch what escapes the game: an engine error or a standard exception is written to
// standard error after "Fatal Error: " and the process ends with 1, since nothing above the window
// procedure could catch it.
#pragma once

#include <functional>
#include <vector>

#include "engine/gui_sound/sound/SoundSystem.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/window/Win32Window.h"

namespace ScenePlayer {

class GameLoader;

// Makes the current loader (deleting a different one held before) and its game.
void CreateGame();
// Deletes the game (which writes the ".ini" file), posts the quit message and ends the process with 0.
void DestroyGame();

// The saver window WM_CREATE brought; null before.
HWND ScreenSaverWindow();
// The frame timer's identifier; 0 when none runs.
UINT_PTR ScreenSaverTimer();
// The current loader; null before WM_CREATE and after WM_DESTROY.
GameLoader* CurrentLoader();

// Defined by the program: the sound back ends it links, tried in order (the screensaver's own
// DirectSound 8 back end, kSoundSystemBackEnd_DS8). Empty, or none starting: the saver runs silent.
std::vector<Halvorn::SoundSystemBackEnd> ProgramSoundBackEnds();

// For tests in one process: how DestroyGame and a fatal error end the process (std::exit and
// std::_Exit when unset). The function may return; the callbacks then go on as if it had not.
void SetProcessEndForTest(std::function<void(int)> end);

}  // namespace ScenePlayer
