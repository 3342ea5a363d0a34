/*
 * Mixes any number of channels into clipped, interleaved stereo 16-bit output. Buffer channels
 * read their shared in-memory PCM directly, while stream channels are filled from their decoder
 * into a queue of stereo float segments and played from that queue. Both kinds step through the
 * source in 32.32 fixed point and interpolate linearly between neighbouring frames. Render works
 * in passes of at most kPassFrames: it collects the playing streams under m_lock, refills each one
 * under its own streamLock with m_lock released, then mixes every playing channel into m_mix under
 * m_lock and converts the sum. Channels are held by shared_ptr in both a vector and an id map, so
 * a refill that has already picked up a channel keeps it alive even if Remove runs meanwhile.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/audio/AudioPcm.h"
#include "platform/audio/AudioSource.h"

namespace Platform {

namespace {

// Also bounds the size of the reusable raw byte buffer, whatever a pass asks for.
constexpr std::size_t kDecodeChunk = 4096;  // most frames asked of a stream in one read
// Turns the 32-bit fractional part into an interpolation weight in [0, 1); for example, frac
// 0x80000000 gives 0.5.
constexpr float kFracScale = 1.0f / 4294967296.0f;

// Unsigned 8-bit: 0x80 maps to 0.0, 0x00 to -1.0 and 0xFF to 127/128.
inline float Sample8(const std::uint8_t* p) { return static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f; }
// The little-endian sample is assembled byte by byte, so the host's byte order does not matter;
// -32768 maps to -1.0.
inline float Sample16(const std::uint8_t* p) {
    return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
}

// Mono frames copy left into right, so everything after this step handles stereo only.
template <int Bits, int Channels>
inline void ReadFrame(const std::uint8_t* data, std::uint64_t frame, float& left, float& right) {
    constexpr int kBytes = Bits / 8;
    // The offset is computed in 64 bits, so long buffers do not overflow an int.
    const std::uint8_t* p = data + frame * (kBytes * Channels);
    left = Bits == 8 ? Sample8(p) : Sample16(p);
    right = Channels == 1 ? left : (Bits == 8 ? Sample8(p + kBytes) : Sample16(p + kBytes));
}

template <int Bits, int Channels>
void ConvertFrames(const std::uint8_t* in, std::size_t frames, float* out) {
    for (std::size_t i = 0; i < frames; ++i) ReadFrame<Bits, Channels>(in, i, out[2 * i], out[2 * i + 1]);
}

// Expects a Valid format: anything that is not 8-bit is read as 16-bit, and anything that is not
// mono is read as stereo.
void ConvertToStereo(const AudioFormat& format, const std::uint8_t* in, std::size_t frames, float* out) {
    if (format.bits == 8)
        format.channels == 1 ? ConvertFrames<8, 1>(in, frames, out) : ConvertFrames<8, 2>(in, frames, out);
    else
        format.channels == 1 ? ConvertFrames<16, 1>(in, frames, out) : ConvertFrames<16, 2>(in, frames, out);
}

// Adds up to `frames` output frames of in-memory PCM to `acc`, stepping `position`/`frac` (32.32
// fixed point) by `step` source frames per output frame. False once non-looping data has ended.
template <int Bits, int Channels>
bool MixPcm(const std::uint8_t* data, std::uint64_t length, bool loop, std::uint64_t step, float gainLeft,
            float gainRight, std::uint64_t& position, std::uint32_t& frac, float* acc, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        // A modulo rather than a reset, so a step larger than the whole buffer still lands inside
        // it; zero length is tested first because the modulo would divide by zero.
        if (position >= length) {
            if (!loop || length == 0) return false;
            position %= length;
        }
        float left, right;
        ReadFrame<Bits, Channels>(data, position, left, right);
        // Interpolates only between frames. At the last frame the neighbour is frame 0 when
        // looping, or the same frame otherwise, so the end is held rather than read past.
        if (frac) {
            std::uint64_t next = position + 1;
            if (next >= length) next = loop ? 0 : position;
            float nextLeft, nextRight;
            ReadFrame<Bits, Channels>(data, next, nextLeft, nextRight);
            const float t = static_cast<float>(frac) * kFracScale;
            left += (nextLeft - left) * t;
            right += (nextRight - right) * t;
        }
        acc[2 * i] += left * gainLeft;
        acc[2 * i + 1] += right * gainRight;
        // Example: a 22050 Hz source at 44100 output has step 2^31, so frac alternates between 0
        // and 0x80000000 and position advances every second output frame.
        const std::uint64_t f = std::uint64_t{frac} + step;
        frac = static_cast<std::uint32_t>(f);
        position += f >> 32;
    }
    // Repeats the end test after the pass so an end reached exactly on the last frame stops the
    // channel now, and the stored position of a looping channel stays inside the data.
    if (position >= length) {
        if (!loop || length == 0) return false;
        position %= length;
    }
    return true;
}

// Source frames per output frame in 32.32; 48000 into 44100 gives about 1.088 times 2^32. Even
// kMaxRate shifted by 32 fits in 64 bits, and the constructor keeps outputRate non-zero.
std::uint64_t StepFor(std::uint32_t sourceRate, std::uint32_t outputRate) {
    return (std::uint64_t{sourceRate} << 32) / outputRate;
}

}  // namespace

// Decoded stream frames (stereo floats) waiting to be played.
struct AudioMixer::Segment {
    // Interleaved left and right, so Count is half the size.
    std::vector<float> frames;
    std::uint64_t start = 0;  // source frame of the first one
    // Settle carries any overshoot past the end into the next segment.
    std::size_t used = 0;     // frames already played (may step past the end when resampling)
    bool last = false;        // the source's data ends after this segment

    std::size_t Count() const { return frames.size() / 2; }
};

// One mixer channel. Its fields fall into three groups by the lock that guards them.
struct AudioMixer::Channel {
    // Fixed at creation.
    ChannelId id = 0;
    bool isStream = false;
    AudioFormat format;
    // Source frames; for a stream this may be AudioSource::kUnknownLength.
    std::uint64_t length = 0;
    std::shared_ptr<const AudioPcm> pcm;

    // Under the mixer lock.
    std::uint32_t rate = 0;
    // Recomputed from rate by SetRate.
    std::uint64_t step = 0;
    // Kept current by Remove's swap, so removal does not search the vector.
    std::size_t index = 0;  // in m_channels
    State state = State::Stopped;
    // Set only by End, and cleared by Play, SetPosition and RewindStream; it separates running out
    // of data from an explicit Stop.
    bool ended = false;
    bool loop = false;
    float volume = 1.0f;
    float pan = 0.0f;
    // For a buffer, the frame being read. For a stream, Settle sets it from the front segment's
    // start plus used.
    std::uint64_t position = 0;
    std::uint32_t frac = 0;
    std::deque<Segment> segments;
    // RefillStream sets this, and Settle reads it when the queue runs empty.
    bool tailLast = false;  // the data ends after the newest queued segment (or nothing is queued)

    // The decoder, under streamLock; taken before the mixer lock, never after it.
    std::mutex streamLock;
    std::unique_ptr<AudioSource> source;
    // The source frame the next Read returns, which becomes the start of the next decoded segment.
    std::uint64_t decodePos = 0;
    // Scratch for undecoded bytes, reused across refills.
    std::vector<std::uint8_t> raw;

    // Pan only turns down the opposite side: at pan 0.5 the left gain is volume times 0.5 and the
    // right gain stays at volume.
    float GainLeft() const { return volume * (pan > 0.0f ? 1.0f - pan : 1.0f); }
    float GainRight() const { return volume * (pan < 0.0f ? 1.0f + pan : 1.0f); }

    // Discarding the queued segments means a stream that ended needs its decoder rewound before it
    // can play again, which Play does.
    void End(std::uint64_t at) {
        segments.clear();
        tailLast = false;
        position = at;
        frac = 0;
        ended = true;
        state = State::Stopped;
    }

    // Drops played segments and follows the data's end. True when a frame is ready to play.
    bool Settle() {
        // Each popped segment moves position to its end. For the last segment of looping data,
        // position resets to 0 because the refill has already seeked the source back to frame 0.
        while (!segments.empty()) {
            Segment& s = segments.front();
            if (s.used < s.Count()) {
                position = s.start + s.used;
                return true;
            }
            // Example: used at Count plus 1 after a step of 2 means the following segment starts
            // with 1 frame already used.
            const std::size_t over = s.used - s.Count();
            const bool last = s.last;
            const std::uint64_t end = s.start + s.Count();
            segments.pop_front();
            position = end;
            if (last) {
                if (!loop) {
                    End(end);
                    return false;
                }
                position = 0;
            }
            if (!segments.empty()) segments.front().used += over;
        }
        // Running out of queued frames is an end only when the data's end was queued and the
        // channel does not loop; otherwise the channel waits for the next refill.
        if (tailLast && !loop) End(position);
        return false;  // otherwise starved: silence until the decoder catches up
    }
};

// A zero rate falls back to 44100, so StepFor never divides by zero. m_mix holds exactly one full
// pass of stereo floats.
AudioMixer::AudioMixer(std::uint32_t outputRate)
    : m_outputRate(outputRate ? outputRate : 44100), m_mix(2 * kPassFrames) {}

AudioMixer::~AudioMixer() = default;

// Rejected before any lock is taken. The PCM is shared by pointer, so many channels can play one
// buffer.
AudioMixer::ChannelId AudioMixer::AddBuffer(std::shared_ptr<const AudioPcm> pcm) {
    if (!pcm || !pcm->format.Valid()) return 0;
    auto channel = std::make_shared<Channel>();
    channel->format = pcm->format;
    // Frames() counts whole frames only; trailing bytes of a partial frame are never read.
    channel->length = pcm->Frames();
    channel->rate = pcm->format.rate;
    channel->step = StepFor(pcm->format.rate, m_outputRate);
    channel->pcm = std::move(pcm);
    return Insert(std::move(channel));
}

AudioMixer::ChannelId AudioMixer::AddStream(std::unique_ptr<AudioSource> source) {
    if (!source || !source->Format().Valid()) return 0;
    auto channel = std::make_shared<Channel>();
    channel->isStream = true;
    channel->format = source->Format();
    channel->length = source->LengthFrames();
    channel->rate = channel->format.rate;
    channel->step = StepFor(channel->format.rate, m_outputRate);
    channel->source = std::move(source);
    return Insert(std::move(channel));
}

AudioMixer::ChannelId AudioMixer::Insert(std::shared_ptr<Channel> channel) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Skips 0 when the counter wraps, so 0 stays free as the failure value of AddBuffer and
    // AddStream.
    if (m_nextId == 0) m_nextId = 1;
    channel->id = m_nextId++;
    channel->index = m_channels.size();
    m_channels.push_back(channel);
    m_byId.emplace(channel->id, channel);
    return channel->id;
}

std::shared_ptr<AudioMixer::Channel> AudioMixer::Find(ChannelId id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

// Swap-and-pop: the last channel moves into the freed slot and takes over its index.
std::unique_ptr<AudioSource> AudioMixer::Remove(ChannelId id) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        channel = Find(id);
        if (!channel) return nullptr;
        m_byId.erase(id);
        const std::size_t index = channel->index;
        m_channels[index] = std::move(m_channels.back());
        m_channels[index]->index = index;
        m_channels.pop_back();
    }
    // The local shared_ptr keeps the channel alive, so its streamLock can still be taken after
    // m_lock is released.
    if (!channel->isStream) return nullptr;
    // The renderer may be inside the source right now; it holds streamLock while it is.
    std::lock_guard<std::mutex> streamLock(channel->streamLock);
    return std::move(channel->source);
}

// The caller holds streamLock. The seek runs first and without m_lock, and a failed seek leaves
// the queue and position untouched.
bool AudioMixer::RewindStream(Channel& channel, std::uint64_t frame) {
    if (!channel.source || !channel.source->Seek(frame)) return false;
    channel.decodePos = frame;
    std::lock_guard<std::mutex> lock(m_lock);
    channel.segments.clear();
    channel.tailLast = false;
    channel.position = frame;
    channel.frac = 0;
    channel.ended = false;
    return true;
}

bool AudioMixer::Play(ChannelId id, bool restart) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        channel = Find(id);
        if (!channel) return false;
        // Buffers, and streams resuming where they stand, need no decoder. A buffer that restarts
        // or had ended simply goes back to frame 0.
        if (!channel->isStream || (!restart && !channel->ended)) {
            if (restart || channel->ended) {
                channel->position = 0;
                channel->frac = 0;
            }
            channel->ended = false;
            channel->state = State::Playing;
            return true;
        }
    }
    // A stream goes back to its start, which needs its decoder.
    std::lock_guard<std::mutex> streamLock(channel->streamLock);
    if (!RewindStream(*channel, 0)) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    channel->state = State::Playing;
    return true;
}

bool AudioMixer::Pause(ChannelId id) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto channel = Find(id);
    // Fails for Stopped and for already Paused channels.
    if (!channel || channel->state != State::Playing) return false;
    channel->state = State::Paused;
    return true;
}

bool AudioMixer::Stop(ChannelId id) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto channel = Find(id);
    if (!channel) return false;
    // Leaves position, ended and any queued segments as they are, so Play without restart carries
    // on from the same frame.
    channel->state = State::Stopped;
    return true;
}

bool AudioMixer::SetLoop(ChannelId id, bool loop) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto channel = Find(id);
    if (!channel) return false;
    channel->loop = loop;
    return true;
}

bool AudioMixer::SetVolume(ChannelId id, float volume) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto channel = Find(id);
    if (!channel) return false;
    channel->volume = volume;
    return true;
}

bool AudioMixer::SetPan(ChannelId id, float pan) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto channel = Find(id);
    if (!channel) return false;
    channel->pan = std::clamp(pan, -1.0f, 1.0f);
    return true;
}

bool AudioMixer::SetRate(ChannelId id, std::uint32_t rate) {
    // Checked before the lock. Only the playback step changes; format.rate keeps the recorded
    // rate.
    if (rate == 0 || rate > AudioFormat::kMaxRate) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    auto channel = Find(id);
    if (!channel) return false;
    channel->rate = rate;
    channel->step = StepFor(rate, m_outputRate);
    return true;
}

bool AudioMixer::SetPosition(ChannelId id, std::uint64_t frame) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        channel = Find(id);
        if (!channel) return false;
        // Seeking to exactly length is allowed. An unknown length skips this check and leaves the
        // decision to the source's Seek.
        if (channel->length != AudioSource::kUnknownLength && frame > channel->length) return false;
        // Setting a buffer to its length makes the next mix end it, or wrap it if it loops.
        if (!channel->isStream) {
            channel->position = frame;
            channel->frac = 0;
            channel->ended = false;
            return true;
        }
    }
    std::lock_guard<std::mutex> streamLock(channel->streamLock);
    return RewindStream(*channel, frame);
}

std::optional<AudioMixer::ChannelInfo> AudioMixer::Info(ChannelId id) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto channel = Find(id);
    if (!channel) return std::nullopt;
    // A copy made under the lock, so the caller reads a consistent snapshot.
    ChannelInfo info;
    info.state = channel->state;
    info.ended = channel->ended;
    info.loop = channel->loop;
    info.volume = channel->volume;
    info.pan = channel->pan;
    info.format = channel->format;
    info.rate = channel->rate;
    info.position = channel->position;
    info.length = channel->length;
    return info;
}

void AudioMixer::Render(std::int16_t* out, std::size_t frames) {
    std::lock_guard<std::mutex> render(m_renderLock);
    while (frames > 0) {
        // Never more than kPassFrames, the size m_mix was built for.
        const std::size_t n = std::min(frames, kPassFrames);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // shared_ptr copies let the refills run without m_lock while channels are added or
            // removed.
            for (const auto& channel : m_channels)
                if (channel->isStream && channel->state == State::Playing) m_refill.push_back(channel);
        }
        // Decoding happens before mixing so each playing stream has frames for this pass.
        // RefillStream checks the state again, since it can change in the meantime.
        for (const auto& channel : m_refill) RefillStream(*channel, n);
        m_refill.clear();

        std::fill_n(m_mix.begin(), 2 * n, 0.0f);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (const auto& channel : m_channels) {
                if (channel->state != State::Playing) continue;
                if (channel->isStream)
                    MixStream(*channel, n);
                else
                    MixBuffer(*channel, n);
            }
        }
        for (std::size_t i = 0; i < 2 * n; ++i) {
            // The sum of all channels may exceed 1.0; it saturates at the 16-bit limits instead of
            // wrapping.
            const float v = std::clamp(m_mix[i] * 32768.0f, -32768.0f, 32767.0f);
            out[i] = static_cast<std::int16_t>(std::lrint(v));
        }
        out += 2 * n;
        frames -= n;
    }
}

void AudioMixer::RefillStream(Channel& channel, std::size_t frames) {
    std::lock_guard<std::mutex> streamLock(channel.streamLock);
    if (!channel.source) return;
    std::uint64_t want = 0;
    bool loop = false;
    bool atEnd = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (channel.state != State::Playing) return;
        // Every frame this pass steps over, and the next one for interpolation.
        const std::uint64_t needed = ((std::uint64_t{channel.frac} + frames * channel.step) >> 32) + 2;
        std::uint64_t have = 0;
        // The min keeps a segment whose used has overshot from subtracting past zero.
        for (const Segment& s : channel.segments) have += s.Count() - std::min(s.used, s.Count());
        if (have >= needed) return;
        want = needed - have;
        loop = channel.loop;
        atEnd = channel.tailLast;
    }
    // A non-looping stream whose end is already queued needs no more reads.
    if (atEnd && !loop) return;

    AudioSource& source = *channel.source;
    bool rewound = false;
    // The end is already marked on the queue, so decoding continues from frame 0 for the loop.
    if (atEnd) {
        if (!source.Seek(0)) return;
        channel.decodePos = 0;
        rewound = true;
    }
    std::vector<Segment> fresh;
    bool endsQueued = false;  // the data ends right after what was queued before this pass
    bool ended = false;       // the data ends after the newest segment
    const std::uint32_t frameBytes = channel.format.BytesPerFrame();
    while (want > 0) {
        const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(want, kDecodeChunk));
        channel.raw.resize(ask * frameBytes);
        // A Read that reports more frames than asked is capped at ask.
        const std::size_t got = std::min(source.Read(channel.raw.data(), ask), ask);
        if (got > 0) {
            Segment s;
            s.start = channel.decodePos;
            s.frames.resize(2 * got);
            ConvertToStereo(channel.format, channel.raw.data(), got, s.frames.data());
            fresh.push_back(std::move(s));
            channel.decodePos += got;
            want -= std::min<std::uint64_t>(got, want);
            // Once frames arrive after a rewind, a later short read may wrap again.
            rewound = false;
            ended = false;
        }
        // A full read means more data may follow.
        if (got == ask) continue;
        // A short read marks the end: on the newest segment already queued when this pass has
        // decoded nothing yet, otherwise on the newest fresh one.
        if (fresh.empty())
            endsQueued = true;
        else
            fresh.back().last = true;
        ended = true;
        // For a looping stream, decoding restarts at frame 0 and the loop fills the rest of want,
        // so the wrap has no gap.
        if (!loop || rewound) break;  // a source without frames would wrap forever
        if (!source.Seek(0)) break;
        channel.decodePos = 0;
        rewound = true;
    }

    std::lock_guard<std::mutex> lock(m_lock);
    // With nothing queued, tailLast on its own tells Settle that the data has ended.
    if (endsQueued && !channel.segments.empty()) channel.segments.back().last = true;
    for (Segment& s : fresh) channel.segments.push_back(std::move(s));
    // Describes only the newest segment: any frames decoded after a wrap clear it again.
    channel.tailLast = ended;
}

// Runs under m_lock from Render and picks the reader that matches the buffer's layout.
void AudioMixer::MixBuffer(Channel& channel, std::size_t frames) {
    const std::uint8_t* data = channel.pcm->bytes.data();
    const float gl = channel.GainLeft();
    const float gr = channel.GainRight();
    auto& pos = channel.position;
    auto& frac = channel.frac;
    float* acc = m_mix.data();
    const auto& f = channel.format;
    const bool more =
        f.bits == 8
            ? (f.channels == 1
                   ? MixPcm<8, 1>(data, channel.length, channel.loop, channel.step, gl, gr, pos, frac, acc, frames)
                   : MixPcm<8, 2>(data, channel.length, channel.loop, channel.step, gl, gr, pos, frac, acc, frames))
            : (f.channels == 1
                   ? MixPcm<16, 1>(data, channel.length, channel.loop, channel.step, gl, gr, pos, frac, acc, frames)
                   : MixPcm<16, 2>(data, channel.length, channel.loop, channel.step, gl, gr, pos, frac, acc, frames));
    // After a non-looping buffer ends, its position reads as its length.
    if (!more) channel.End(channel.length);
}

void AudioMixer::MixStream(Channel& channel, std::size_t frames) {
    const float gl = channel.GainLeft();
    const float gr = channel.GainRight();
    float* acc = m_mix.data();
    for (std::size_t i = 0; i < frames; ++i) {
        // False when the queue is starved or the data has ended; the rest of the pass stays silent
        // for this channel.
        if (!channel.Settle()) break;
        Segment& s = channel.segments.front();
        const float* a = &s.frames[2 * s.used];
        float left = a[0];
        float right = a[1];
        if (channel.frac) {
            const float* b = a;
            // The neighbour is the next frame in this segment, otherwise the first frame of the
            // following segment unless this is the end of non-looping data; failing both, the
            // frame is held.
            if (s.used + 1 < s.Count())
                b = a + 2;
            else if ((!s.last || channel.loop) && channel.segments.size() > 1)
                b = channel.segments[1].frames.data();
            const float t = static_cast<float>(channel.frac) * kFracScale;
            left += (b[0] - left) * t;
            right += (b[1] - right) * t;
        }
        acc[2 * i] += left * gl;
        acc[2 * i + 1] += right * gr;
        const std::uint64_t f = std::uint64_t{channel.frac} + channel.step;
        channel.frac = static_cast<std::uint32_t>(f);
        // used may step past Count when resampling; Settle carries the excess over.
        s.used += static_cast<std::size_t>(f >> 32);
    }
    // Settles after the pass so Info reports the current position and any end. It is skipped once
    // End has already stopped the channel.
    if (channel.state == State::Playing) channel.Settle();
}

}  // namespace Platform
