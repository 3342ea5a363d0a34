// A sound of the BASS back end: a sample loaded whole from memory, or a stream that BASS reads from
// the engine's file through file procedures. Its state follows the BASS channel, and every play
// after a stop loads the file again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui_sound/sound/Sound.h"

namespace Halvorn {

class Sound_BASS : public Sound {
public:
    Sound_BASS(const std::string& name, SoundBufferManager* bufferManager, bool isSample, bool flagB);
    // A stopped copy of the source's settings, without its sample or stream.
    Sound_BASS(const Sound& source, bool isSample);
    // Stops first.
    ~Sound_BASS() override;

    // Also stops a sound whose channel has played to its end.
    void Update(bool active) override;
    bool Play() override;
    void Pause() override;
    // Frees the sample or stream.
    void Stop() override;
    void SetLooped(bool looped) override;
    void SetVolume(float volume) override;
    std::int32_t GetState() override { return state; }
    float GetCurrentTime() override;
    // Known also for a sound never played: a stream of the file is opened for the question.
    float GetLength() override;
    void SetCurrentTime(float seconds) override;
    float GetPlayTime() override;
    // A start time only moves a playing sound forward.
    void UpdatePosition() override;

    std::uint32_t handle = 0;   // sample or stream
    std::uint32_t channel = 0;  // the channel that plays
    bool isSample = false;
    std::int32_t state = kStopped;
    float seekTime = 0.0f;

private:
    void Load();
};

}  // namespace Halvorn
