// The sound back end: the device, the listener, and the factory of sounds and sound buffers. The
// game plays through BASS and the screensaver through its own back end; each program lists the back
// ends it links with SetSoundSystemBackEnds, and the engine creates the sound system from that list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/math/Vector3.h"

namespace Halvorn {

class Sound;
class SoundBuffer;
class SoundBufferManager;

class SoundSystem : public GlobalPointerHolder<SoundSystem> {
public:
    virtual ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Per-frame work of the back end.
    virtual void Refresh();
    // A sound that plays the named file; the two flags mean what the back end makes of them.
    virtual std::unique_ptr<Sound> CreateSound(const std::string& name, bool flagA, bool flagB) = 0;
    virtual std::unique_ptr<Sound> CloneSound(Sound& source) = 0;
    virtual std::unique_ptr<SoundBuffer> CreateBuffer(const std::string& name, std::uint8_t* scratch, bool preload) = 0;
    virtual std::unique_ptr<SoundBuffer> CloneBuffer(SoundBuffer& source, std::uint8_t* scratch) = 0;
    virtual void SetListenerPosition(const Vector3& position);
    virtual void SetListenerOrientation(const Vector3& front, const Vector3& up);
    // At the origin, facing (0, 0, -1) with (0, 1, 0) up.
    virtual void ResetListener();

    SoundBufferManager* bufferManager = nullptr;  // the sound manager's, set when it is created
    Vector3 listenerPosition;
    Vector3 listenerFront;
    Vector3 listenerUp;
    bool unusedFlag = false;

protected:
    SoundSystem() = default;
};

// Opens a back end; throws Error when it cannot start (no sound device).
using SoundSystemFactory = std::unique_ptr<SoundSystem> (*)();

struct SoundSystemBackEnd {
    const char* name;
    SoundSystemFactory create;
};

// The back ends the program links, in the order the engine tries them; the first that starts is the
// sound system. Empty until the program fills it: the engine then runs without sound.
void SetSoundSystemBackEnds(std::vector<SoundSystemBackEnd> backEnds);
const std::vector<SoundSystemBackEnd>& GetSoundSystemBackEnds();

}  // namespace Halvorn
