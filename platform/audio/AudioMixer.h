// The software mixer behind both audio stand-ins. Channels play decoded PCM or a stream; whoever
// renders (the output device's thread, or a test rendering offline) pulls stereo 16-bit frames at
// the output rate. Channel control and rendering share one short lock; stream decoding runs
// outside it, under a lock of the stream's own, so that removing a stream waits only for that
// stream's decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace Platform {

class AudioSource;
struct AudioPcm;

class AudioMixer {
public:
    using ChannelId = std::uint32_t;  // never 0, never reused by one mixer
    enum class State { Stopped, Playing, Paused };
    // Output frames mixed in one pass. A stream is read at most one pass (and one frame) ahead of
    // the frame it plays next.
    static constexpr std::size_t kPassFrames = 1024;

    struct ChannelInfo {
        State state = State::Stopped;
        bool ended = false;  // stopped because the data ran out
        bool loop = false;
        float volume = 1.0f;
        float pan = 0.0f;
        AudioFormat format;
        std::uint32_t rate = 0;      // source frames per second it plays at
        std::uint64_t position = 0;  // next source frame to play
        std::uint64_t length = 0;    // source frames, or AudioSource::kUnknownLength
    };

    explicit AudioMixer(std::uint32_t outputRate);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    std::uint32_t OutputRate() const { return m_outputRate; }

    // New channels are stopped at frame 0, volume 1, centred, not looping. Both return 0 for a
    // format the mixer cannot read.
    ChannelId AddBuffer(std::shared_ptr<const AudioPcm> pcm);
    ChannelId AddStream(std::unique_ptr<AudioSource> source);
    // Takes the channel away. For a stream it waits until the renderer has left the source's
    // Read or Seek, and hands the source back (null for a buffer or an unknown id).
    std::unique_ptr<AudioSource> Remove(ChannelId id);

    // Starts from the beginning with `restart`, otherwise from where the channel stands (a channel
    // whose data ran out starts again). False for an unknown id or a stream that cannot rewind.
    bool Play(ChannelId id, bool restart);
    // False when the channel is not playing.
    bool Pause(ChannelId id);
    // Stops and keeps the position.
    bool Stop(ChannelId id);
    bool SetLoop(ChannelId id, bool loop);
    bool SetVolume(ChannelId id, float volume);  // 0 silent, 1 as recorded
    bool SetPan(ChannelId id, float pan);        // -1 left only .. 0 both .. 1 right only
    // Plays the source as if recorded at `rate` frames per second (its own rate at creation).
    // False for 0 or a rate above AudioFormat::kMaxRate.
    bool SetRate(ChannelId id, std::uint32_t rate);
    // False beyond the end or when the stream cannot seek there.
    bool SetPosition(ChannelId id, std::uint64_t frame);
    std::optional<ChannelInfo> Info(ChannelId id) const;

    // Mixes `frames` stereo frames (left, right) into `out`, clipping the sum. One renderer at a
    // time; stream sources are read from the calling thread.
    void Render(std::int16_t* out, std::size_t frames);

private:
    struct Channel;
    struct Segment;

    ChannelId Insert(std::shared_ptr<Channel> channel);
    std::shared_ptr<Channel> Find(ChannelId id) const;  // caller holds m_lock
    bool RewindStream(Channel& channel, std::uint64_t frame);
    void RefillStream(Channel& channel, std::size_t frames);
    void MixBuffer(Channel& channel, std::size_t frames);
    void MixStream(Channel& channel, std::size_t frames);

    const std::uint32_t m_outputRate;
    mutable std::mutex m_lock;  // channel list and every channel's playing state
    std::vector<std::shared_ptr<Channel>> m_channels;
    std::unordered_map<ChannelId, std::shared_ptr<Channel>> m_byId;
    ChannelId m_nextId = 1;

    std::mutex m_renderLock;  // one renderer at a time; owns the scratch below
    std::vector<std::shared_ptr<Channel>> m_refill;
    std::vector<float> m_mix;
};

}  // namespace Platform
