// The screensaver program: the screen-saver library's entry reads the command line and runs the
// saver window, whose callbacks play the scene of the pack appended to this file.
#include "screensaver/ScreenSaverCallbacks.h"
#include "screensaver/sound/SoundSystem_DS8.h"

namespace ScenePlayer {

// Without an audio device DirectSound does not start and the saver runs silent.
std::vector<Halvorn::SoundSystemBackEnd> ProgramSoundBackEnds() { return {kSoundSystemBackEnd_DS8}; }

}  // namespace ScenePlayer
