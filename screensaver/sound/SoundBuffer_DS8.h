// One DirectSound secondary buffer per sound file: filled once with the whole sound (a static
// buffer), or a ring of 48 blocks that the base's per-frame step refills two blocks behind the
// play cursor while it loops (a streamed buffer, for data above 0x240000 bytes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/sound/SoundBuffer.h"
#include "platform/dsound8/DSound8.h"
#include "platform/win32/base/ReleasePtr.h"

namespace Halvorn {
struct Timer;
}

namespace ScenePlayer {

class SoundBuffer_DS8 : public Halvorn::SoundBuffer {
public:
    static constexpr std::uint32_t kRingSize = kQueueSize;
    // How far behind the play cursor a block must lie before it is written again.
    static constexpr std::uint32_t kRefillLag = 2 * kBlockSize;
    static constexpr LONG kSilent = DSBVOLUME_MIN;

    SoundBuffer_DS8(const std::string& name, std::uint8_t* scratch, bool preload);
    // Another buffer of the source's file (the source is a record of the same file).
    SoundBuffer_DS8(const Halvorn::SoundBuffer& source, std::uint8_t* scratch);
    ~SoundBuffer_DS8() override;

    // Deletes the reader and the DirectSound buffers.
    void CloseReader() override;
    // Opens the file (reader by the extension as written) and makes the DirectSound buffer.
    void Reopen(Halvorn::SoundBuffer* source) override;
    void CreateDeviceBuffer(Halvorn::SoundBuffer* source) override;
    void ReleaseDeviceBuffer() override;
    bool WriteBlock(std::uint32_t block, std::uint32_t bytes) override;
    void QueueBlock(std::uint32_t block) override;
    void UnqueueProcessedBuffers(std::vector<std::uint32_t>& blocks) override;
    float GetQueuePosition() override;

    // Makes the DirectSound buffer when there is none, fills a stream that starts afresh, and plays
    // (a streamed buffer always loops). False when nothing can play.
    bool Play(bool loop);
    // Stops and rewinds; a buffer that is not shared gives its DirectSound buffers back.
    void Stop();
    // Applies `volume`.
    void SetVolume();
    void SetTempo(float tempo);
    // The buffer reports itself playing; failures reported with the label.
    bool IsPlaying(const char* label);

    // Hundredths of a decibel for a volume of 0..1: 1000 x ln(v), -10000 below 0.0001.
    static LONG Attenuation(float volume);

    IDirectSound8* device = nullptr;  // the sound system's
    ReleasePtr<IDirectSoundBuffer> dsBuffer;
    ReleasePtr<IDirectSound3DBuffer> buffer3D;
    std::uint32_t lastPlayPosition = 0;
    // Bytes played since the stream started; 64-bit, so a stream that loops all night never wraps.
    std::uint64_t totalPlayed = 0;
    bool finished = false;
    float volume = 1.0f;
    float tempo = 1.0f;
    Halvorn::Timer* streamTimer = nullptr;  // streamed buffers only: the stream's play time

    // The stream timer.
    void ResumeStreamTimer();
    void PauseStreamTimer();
    void ResetStreamTimer();

private:
    void MakeStreamTimer();
    void DeleteStreamTimer();
    void ApplyTempo();

    std::unique_ptr<Halvorn::Timer> m_ownTimer;  // only while no timer manager exists
};

}  // namespace ScenePlayer
