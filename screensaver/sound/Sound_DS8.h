// One playing instance of a sound file over its own SoundBuffer_DS8: its state, looping, volume and
// tempo. The sound manager's per-frame update pauses and resumes it with the application's activity,
// brings back a lost buffer and ends a one-shot sound that has played out.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui_sound/sound/Sound.h"

namespace ScenePlayer {

class SoundBuffer_DS8;

class Sound_DS8 : public Halvorn::Sound {
public:
    // Flag A makes the buffer shareable: further sounds of the file duplicate its DirectSound buffer,
    // which is then kept when the sound stops.
    Sound_DS8(const std::string& name, Halvorn::SoundBufferManager* bufferManager, bool flagA, bool flagB);
    // A stopped sound of the source's file and settings, with a buffer of its own.
    explicit Sound_DS8(const Halvorn::Sound& source);
    ~Sound_DS8() override;

    void Update(bool active) override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    void SetLooped(bool looped) override;
    void SetVolume(float volume) override;
    void SetTempo(float tempo) override;
    std::int32_t GetState() override { return state; }

    SoundBuffer_DS8* ds8Buffer = nullptr;  // the buffer the base holds
    std::int32_t state = kStopped;

private:
    void Init();
    bool Streamed() const;
};

}  // namespace ScenePlayer
