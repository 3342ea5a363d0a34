// The engine's single owner of sounds: every part of the program creates its sounds here, plays,
// pauses and stops them through it and releases them. While the application is inactive, play,
// pause and stop requests wait, the last request per sound winning, and the sounds that were playing
// are paused; when the activity returns the requests are carried out and exactly those sounds that
// were playing and received no request play on. A play that fails for want of a free channel is
// retried once after stopping another sound.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/gui_sound/sound/Sound.h"
#include "engine/gui_sound/sound/SoundBufferManager.h"
#include "engine/gui_sound/sound/SoundHandleTable.h"

namespace Halvorn {

class SoundManager : public GlobalPointerHolder<SoundManager> {
public:
    enum Command { kCommandPlay = 0, kCommandPause = 1, kCommandStop = 2 };

    // Hands its buffer cache to the sound system, which must exist: Error otherwise.
    SoundManager();
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // A sound of the sound system for the file; null while there is no sound system.
    Sound* CreateSound(const std::string& name, bool flagA, bool flagB);
    // Deletes a sound of this manager; null or another pointer does nothing.
    void ReleaseSound(Sound* sound);
    // At once when `now` is set and the application is active, otherwise at the next active update.
    void Play(Sound* sound, bool now);
    void Pause(Sound* sound);
    void Stop(Sound* sound);
    // Once per frame, with whether the application is active.
    void Update(bool active);

    std::unique_ptr<SoundBufferManager> bufferManager;
    SoundHandleTable<Sound> sounds;
    std::map<Sound*, Command> pendingCommands;
    bool active = true;

private:
    // Carries the request out when `now` is set and the application is active, else holds it.
    void Request(Sound* sound, Command command, bool now);
    void Apply(Sound& sound, Command command);
    void PlayNow(Sound& sound);
};

}  // namespace Halvorn
