// The screensaver program: the screen-saver library's entry reads the command line and runs the
// saver window, whose callbacks play the scene of the pack appended to this file.
#include "screensaver/ScreenSaverCallbacks.h"

namespace ScenePlayer {

// The DirectSound 8 back end is not built yet: the saver runs silent.
std::vector<Halvorn::SoundSystemBackEnd> ProgramSoundBackEnds() { return {}; }

}  // namespace ScenePlayer
