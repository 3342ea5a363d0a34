// The game's sound back end over the BASS audio library: the device is opened once, and each sound
// is a sample loaded whole from memory or a stream read through the engine's files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui_sound/sound/SoundSystem.h"

namespace Halvorn {

class SoundSystem_BASS : public SoundSystem {
public:
    // Opens the default output at 44100 Hz; Error "Unknown error" when it cannot. `device` 0 is
    // BASS's device that plays nothing aloud, which tests render offline.
    explicit SoundSystem_BASS(int device = -1);
    ~SoundSystem_BASS() override;

    // Flag A loads the file whole as a sample; otherwise it is streamed from its file.
    std::unique_ptr<Sound> CreateSound(const std::string& name, bool flagA, bool flagB) override;
    // The clone loads its own sample or stream when it plays, so stopping or deleting one of the two
    // never frees what the other plays.
    std::unique_ptr<Sound> CloneSound(Sound& source) override;
    std::unique_ptr<SoundBuffer> CreateBuffer(const std::string& name, std::uint8_t* scratch, bool preload) override;
    std::unique_ptr<SoundBuffer> CloneBuffer(SoundBuffer& source, std::uint8_t* scratch) override;
};

// The entry the game program puts in the sound back-end table.
std::unique_ptr<SoundSystem> CreateSoundSystem_BASS();
inline constexpr SoundSystemBackEnd kSoundSystemBackEnd_BASS{"BASS", &CreateSoundSystem_BASS};

}  // namespace Halvorn
