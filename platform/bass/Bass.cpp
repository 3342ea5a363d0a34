/*
 * Implements a subset of the BASS C API on top of AudioMixer. One global Library, guarded by its
 * lock, holds three handle tables: samples (decoded PCM with a cap on simultaneous channels), the
 * sample channels playing them, and streams decoded through caller-supplied file procedures; each
 * channel and stream maps to one mixer channel id. Every call records its outcome in a
 * thread-local code for BASS_ErrorGetCode. BASS_Init makes the mixer and opens the device, except
 * for device 0, where audio is pulled through BassRenderOffline instead. Loading calls decode with
 * the lock released, then take it again and check initialised once more, because BASS_Free may
 * have run in between.
 */
#include "platform/bass/Bass.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPcm.h"
#include "platform/audio/AudioSource.h"
#include "platform/bass/BassOffline.h"
#include "platform/bass/internal/BassDecoder.h"
#include "platform/bass/internal/BassHandleTable.h"
#include "platform/bass/internal/BassMemoryFile.h"
#include "platform/bass/internal/BassUserFile.h"

using Platform::AudioFormat;
using Platform::AudioMixer;
using Platform::AudioSource;

namespace {

constexpr std::uint32_t kSampleKind = 1;
constexpr std::uint32_t kChannelKind = 2;
constexpr std::uint32_t kStreamKind = 3;
// Selects the override bits of a sample's flags, which ChannelToReuse compares with
// BASS_SAMPLE_OVER_VOL.
constexpr DWORD kOverrideMask = 0x30000;  // the sample's override rule when all its channels play
// All bits set is the failure result of the 64-bit and 32-bit calls.
constexpr QWORD kError64 = ~QWORD{0};
constexpr DWORD kError32 = ~DWORD{0};

struct Sample {
    std::shared_ptr<const Platform::AudioPcm> pcm;
    // Most channels at once, between 1 and 65535 as checked by BASS_SampleLoad.
    DWORD max = 1;
    DWORD flags = 0;
    // Live channel handles in creation order, kept in step with the channel table by
    // FreeSampleChannel.
    std::vector<HCHANNEL> channels;
};

// A playing copy of a sample.
struct SampleChannel {
    HSAMPLE sample = 0;
    AudioMixer::ChannelId id = 0;
    std::uint64_t order = 0;  // when it was made: among equally quiet channels the oldest goes first
    DWORD flags = 0;
};

struct Stream {
    AudioMixer::ChannelId id = 0;
    AudioFormat format;
    // Flags as given at creation; only the loop bit changes later, through BASS_ChannelFlags.
    DWORD flags = 0;
};

// Lock order: this lock, then a stream's decoder lock, then the mixer's lock. The mixer's thread
// never takes this one, so a file procedure must not call back into BASS.
struct Library {
    std::mutex lock;
    bool initialised = false;
    // Set for device 0: no output is opened and only BassRenderOffline renders.
    bool offline = false;
    // Shared so BassRenderOffline can keep rendering after dropping the lock while BASS_Free lets
    // go of its copy.
    std::shared_ptr<AudioMixer> mixer;
    Platform::AudioDevice device;
    std::string outputFailure;  // SDL's reason when the last BASS_Init found no output
    Platform::BassHandleTable<Sample> samples{kSampleKind};
    Platform::BassHandleTable<SampleChannel> channels{kChannelKind};
    Platform::BassHandleTable<Stream> streams{kStreamKind};
    // Counter that gives each new sample channel a rising order.
    std::uint64_t made = 0;
};

Library& Lib() {
    static Library library;
    return library;
}

// One code per thread, so concurrent calls do not overwrite each other's results.
thread_local int t_error = BASS_OK;

// Every call leaves its outcome for BASS_ErrorGetCode.
template <typename T>
T Fail(int code, T result) {
    t_error = code;
    return result;
}
template <typename T>
T Ok(T result) {
    t_error = BASS_OK;
    return result;
}

// What a channel handle (a sample's channel or a stream) plays.
struct Target {
    AudioMixer::ChannelId id = 0;
    AudioFormat format;
    // Points into a table entry, so it is usable only while the library lock is held and the entry
    // stays in its table.
    DWORD* flags = nullptr;
    SampleChannel* sampleChannel = nullptr;
};

std::optional<Target> FindChannel(Library& lib, DWORD handle) {
    if (SampleChannel* channel = lib.channels.Find(handle)) {
        const Sample* sample = lib.samples.Find(channel->sample);
        // A sample channel whose sample is no longer in the table counts as an unknown handle.
        if (!sample) return std::nullopt;
        return Target{channel->id, sample->pcm->format, &channel->flags, channel};
    }
    if (Stream* stream = lib.streams.Find(handle)) return Target{stream->id, stream->format, &stream->flags, nullptr};
    return std::nullopt;
}

// The layout behind a channel, a stream or a sample, and its length in frames.
struct Layout {
    AudioFormat format;
    std::uint64_t frames = 0;
};

std::optional<Layout> FindLayout(Library& lib, DWORD handle) {
    // Sample handles are tried first; a sample has no mixer channel, so its length comes from its
    // PCM.
    if (const Sample* sample = lib.samples.Find(handle)) return Layout{sample->pcm->format, sample->pcm->Frames()};
    const auto target = FindChannel(lib, handle);
    if (!target) return std::nullopt;
    const auto info = lib.mixer->Info(target->id);
    if (!info) return std::nullopt;
    // For a stream the length may be AudioSource::kUnknownLength.
    return Layout{info->format, info->length};
}

// Runs `call` (library, target) under the library's lock for a live channel handle; otherwise
// answers `refused` with the error for a library not started or a handle not known.
template <typename T, typename Call>
T OnChannel(DWORD handle, T refused, Call&& call) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    // A library that is not initialised is reported before an unknown handle.
    if (!lib.initialised) return Fail(BASS_ERROR_INIT, refused);
    const auto target = FindChannel(lib, handle);
    if (!target) return Fail(BASS_ERROR_HANDLE, refused);
    return call(lib, *target);
}

// The same for the calls that also take a sample's handle.
template <typename T, typename Call>
T OnLayout(DWORD handle, T refused, Call&& call) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT, refused);
    const auto layout = FindLayout(lib, handle);
    if (!layout) return Fail(BASS_ERROR_HANDLE, refused);
    return call(*layout);
}

void FreeSampleChannel(Library& lib, HCHANNEL handle) {
    SampleChannel* channel = lib.channels.Find(handle);
    if (!channel) return;
    if (Sample* sample = lib.samples.Find(channel->sample)) std::erase(sample->channels, handle);
    // A sample channel is a buffer, so Remove does not wait for any decoder here.
    lib.mixer->Remove(channel->id);
    lib.channels.Remove(handle);
}

// The channel a new playback of a full sample takes over, or 0.
HCHANNEL ChannelToReuse(Library& lib, const Sample& sample, bool onlyNew) {
    if (onlyNew) return 0;
    for (HCHANNEL handle : sample.channels) {
        const auto info = lib.mixer->Info(lib.channels.Find(handle)->id);
        if (info && info->state == AudioMixer::State::Stopped) return handle;
    }
    if ((sample.flags & kOverrideMask) != BASS_SAMPLE_OVER_VOL) return 0;
    HCHANNEL quietest = 0;
    float quietestVolume = 0.0f;
    std::uint64_t quietestOrder = 0;
    for (HCHANNEL handle : sample.channels) {
        const SampleChannel* channel = lib.channels.Find(handle);
        const auto info = lib.mixer->Info(channel->id);
        if (!info) continue;
        // The first channel that reports info is always taken as the starting candidate.
        if (!quietest || info->volume < quietestVolume ||
            (info->volume == quietestVolume && channel->order < quietestOrder)) {
            quietest = handle;
            quietestVolume = info->volume;
            quietestOrder = channel->order;
        }
    }
    return quietest;
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD /*flags*/, HWND /*win*/, const void* /*dsguid*/) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    if (lib.initialised) return Fail(BASS_ERROR_ALREADY, FALSE);
    // Cleared on each attempt, so BassOutputFailure reports only the latest failure.
    lib.outputFailure.clear();
    // Only -1, 0 and 1 are accepted; 0 selects offline rendering and the others open the default
    // output.
    if (device < -1 || device > 1) return Fail(BASS_ERROR_DEVICE, FALSE);
    auto mixer = std::make_shared<AudioMixer>(freq ? freq : 44100);
    // If no output opens, the new mixer is dropped and the library stays uninitialised.
    if (device != 0 && !lib.device.Open(*mixer)) {
        lib.outputFailure = lib.device.Error();
        return Fail(BASS_ERROR_DRIVER, FALSE);
    }
    lib.mixer = std::move(mixer);
    lib.offline = device == 0;
    lib.initialised = true;
    return Ok(TRUE);
}

BOOL BASS_Free() {
    Library& lib = Lib();
    std::vector<std::unique_ptr<AudioSource>> closing;
    std::shared_ptr<AudioMixer> mixer;
    {
        std::lock_guard<std::mutex> lock(lib.lock);
        if (!lib.initialised) return Fail(BASS_ERROR_INIT, FALSE);
        // Once the device is closed its thread no longer renders; an offline renderer is waited
        // for stream by stream in Remove.
        lib.device.Close();
        // Streams are removed one at a time, each waiting for its decoder. Their sources are
        // collected and destroyed only after the lock is released.
        lib.streams.ForEach([&](HSTREAM, Stream& stream) { closing.push_back(lib.mixer->Remove(stream.id)); });
        lib.streams.Clear();
        lib.channels.Clear();
        lib.samples.Clear();
        // Moved into a local so the mixer outlives the lock; a renderer that holds its own copy
        // keeps it alive longer.
        mixer = std::move(lib.mixer);
        lib.initialised = false;
        lib.offline = false;
    }
    // The close procedures run outside the lock.
    closing.clear();
    return Ok(TRUE);
}

int BASS_ErrorGetCode() { return t_error; }

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD /*offset*/, DWORD length, DWORD max, DWORD flags) {
    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.lock);
        // This early check avoids decoding for a library that is not started; the check is
        // repeated once the sound has been decoded.
        if (!lib.initialised) return Fail<HSAMPLE>(BASS_ERROR_INIT, 0);
    }
    // Only memory images are loaded here (the file offset applies to files on disk); the sound back
    // end reads its files itself.
    if (!mem) return Fail<HSAMPLE>(BASS_ERROR_NOTAVAIL, 0);
    if (!file || length == 0 || max == 0 || max > 65535) return Fail<HSAMPLE>(BASS_ERROR_ILLPARAM, 0);
    int error = BASS_OK;
    // The whole image is decoded into memory here, before the lock is taken again.
    auto source = Platform::OpenBassDecoder(std::make_unique<Platform::BassMemoryFile>(file, length), error);
    if (!source) return Fail<HSAMPLE>(error, 0);
    auto pcm = Platform::DecodeBassSample(*source, error);
    if (!pcm) return Fail<HSAMPLE>(error, 0);

    std::lock_guard<std::mutex> lock(lib.lock);
    if (!lib.initialised) return Fail<HSAMPLE>(BASS_ERROR_INIT, 0);
    // A handle of 0 means the table could not add the sample.
    const HSAMPLE handle = lib.samples.Add(Sample{std::move(pcm), max, flags, {}});
    if (!handle) return Fail<HSAMPLE>(BASS_ERROR_MEM, 0);
    return Ok(handle);
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    if (!lib.initialised) return Fail<HCHANNEL>(BASS_ERROR_INIT, 0);
    Sample* sample = lib.samples.Find(handle);
    if (!sample) return Fail<HCHANNEL>(BASS_ERROR_HANDLE, 0);
    // At the cap, a new channel needs an old one's slot or the call fails with BASS_ERROR_NOCHAN.
    if (sample->channels.size() >= sample->max) {
        const HCHANNEL reused = ChannelToReuse(lib, *sample, onlynew != FALSE);
        if (!reused) return Fail<HCHANNEL>(BASS_ERROR_NOCHAN, 0);
        // The overridden channel's handle goes stale with it.
        FreeSampleChannel(lib, reused);
    }
    const AudioMixer::ChannelId id = lib.mixer->AddBuffer(sample->pcm);
    if (!id) return Fail<HCHANNEL>(BASS_ERROR_FORMAT, 0);
    // Looping comes from the sample's flags as they were at load time.
    lib.mixer->SetLoop(id, (sample->flags & BASS_SAMPLE_LOOP) != 0);
    const HCHANNEL channel = lib.channels.Add(SampleChannel{handle, id, ++lib.made, sample->flags});
    // Takes back the mixer channel so no orphan is left playing.
    if (!channel) {
        lib.mixer->Remove(id);
        return Fail<HCHANNEL>(BASS_ERROR_MEM, 0);
    }
    sample->channels.push_back(channel);
    return Ok(channel);
}

BOOL BASS_SampleFree(HSAMPLE handle) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT, FALSE);
    Sample* sample = lib.samples.Find(handle);
    if (!sample) return Fail(BASS_ERROR_HANDLE, FALSE);
    // A copy, because FreeSampleChannel erases from the sample's own list while this loop runs.
    const std::vector<HCHANNEL> channels = sample->channels;
    for (HCHANNEL channel : channels) FreeSampleChannel(lib, channel);
    lib.samples.Remove(handle);
    return Ok(TRUE);
}

HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs, void* user) {
    if (!procs) return Fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    // From here on the caller's file is ours: every failure below closes it.
    auto file = std::make_unique<Platform::BassUserFile>(*procs, user);
    if (system != STREAMFILE_NOBUFFER || !procs->length || !procs->read || !procs->seek)
        return Fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.lock);
        if (!lib.initialised) return Fail<HSTREAM>(BASS_ERROR_INIT, 0);
    }
    int error = BASS_OK;
    std::unique_ptr<AudioSource> source = Platform::OpenBassDecoder(std::move(file), error);
    if (!source) return Fail<HSTREAM>(error, 0);
    // Read now, because the source is moved into the mixer below.
    const AudioFormat format = source->Format();

    std::lock_guard<std::mutex> lock(lib.lock);
    if (!lib.initialised) return Fail<HSTREAM>(BASS_ERROR_INIT, 0);
    const AudioMixer::ChannelId id = lib.mixer->AddStream(std::move(source));
    if (!id) return Fail<HSTREAM>(BASS_ERROR_FORMAT, 0);
    lib.mixer->SetLoop(id, (flags & BASS_SAMPLE_LOOP) != 0);
    // The stream keeps its own copy of the format for converting between bytes and frames.
    const HSTREAM handle = lib.streams.Add(Stream{id, format, flags});
    if (!handle) {
        lib.mixer->Remove(id);
        return Fail<HSTREAM>(BASS_ERROR_MEM, 0);
    }
    return Ok(handle);
}

BOOL BASS_StreamFree(HSTREAM handle) {
    Library& lib = Lib();
    std::unique_ptr<AudioSource> closing;
    {
        std::lock_guard<std::mutex> lock(lib.lock);
        if (!lib.initialised) return Fail(BASS_ERROR_INIT, FALSE);
        const Stream* stream = lib.streams.Find(handle);
        if (!stream) return Fail(BASS_ERROR_HANDLE, FALSE);
        // Waits for the mixer's thread to leave the stream's file procedures.
        closing = lib.mixer->Remove(stream->id);
        lib.streams.Remove(handle);
    }
    // Any close procedure runs here, outside the library lock.
    closing.reset();
    return Ok(TRUE);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    return OnChannel(handle, FALSE, [&](Library& lib, const Target& target) {
        // The mixer refuses only an unknown id or a stream that cannot rewind, so this maps to
        // BASS_ERROR_NOTAVAIL.
        if (!lib.mixer->Play(target.id, restart != FALSE)) return Fail(BASS_ERROR_NOTAVAIL, FALSE);
        return Ok(TRUE);
    });
}

BOOL BASS_ChannelPause(DWORD handle) {
    return OnChannel(handle, FALSE, [&](Library& lib, const Target& target) {
        // Pausing a channel that is not playing fails with BASS_ERROR_NOPLAY.
        if (!lib.mixer->Pause(target.id)) return Fail(BASS_ERROR_NOPLAY, FALSE);
        return Ok(TRUE);
    });
}

BOOL BASS_ChannelStop(DWORD handle) {
    return OnChannel(handle, FALSE, [&](Library& lib, const Target& target) {
        // A stopped sample channel is gone; a stream keeps its place.
        if (target.sampleChannel)
            FreeSampleChannel(lib, handle);
        else
            lib.mixer->Stop(target.id);
        return Ok(TRUE);
    });
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    return OnChannel(handle, BASS_ACTIVE_STOPPED, [&](Library& lib, const Target& target) {
        const auto info = lib.mixer->Info(target.id);
        // A channel whose data ran out reports BASS_ACTIVE_STOPPED.
        if (info && info->state == AudioMixer::State::Playing) return Ok(BASS_ACTIVE_PLAYING);
        if (info && info->state == AudioMixer::State::Paused) return Ok(BASS_ACTIVE_PAUSED);
        return Ok(BASS_ACTIVE_STOPPED);
    });
}

DWORD BASS_ChannelFlags(DWORD handle, DWORD flags, DWORD mask) {
    return OnChannel(handle, kError32, [&](Library& lib, const Target& target) {
        // Looping is the one flag that changes while a channel plays.
        if (mask & BASS_SAMPLE_LOOP) {
            *target.flags = (*target.flags & ~BASS_SAMPLE_LOOP) | (flags & BASS_SAMPLE_LOOP);
            lib.mixer->SetLoop(target.id, (flags & BASS_SAMPLE_LOOP) != 0);
        }
        return Ok(*target.flags);
    });
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
    return OnChannel(handle, FALSE, [&](Library& lib, const Target& target) {
        if (attrib != BASS_ATTRIB_VOL) return Fail(BASS_ERROR_ILLTYPE, FALSE);
        // The negated comparison also rejects NaN, and isfinite rejects infinity; there is no
        // upper limit on the volume.
        if (!(value >= 0.0f) || !std::isfinite(value)) return Fail(BASS_ERROR_ILLPARAM, FALSE);
        lib.mixer->SetVolume(target.id, value);
        return Ok(TRUE);
    });
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode) {
    return OnChannel(handle, kError64, [&](Library& lib, const Target& target) {
        if (mode != BASS_POS_BYTE) return Fail(BASS_ERROR_NOTAVAIL, kError64);
        const auto info = lib.mixer->Info(target.id);
        if (!info) return Fail(BASS_ERROR_HANDLE, kError64);
        // Bytes are frames times the frame size: frame 44100 of 16-bit stereo is byte 176400.
        return Ok(info->position * target.format.BytesPerFrame());
    });
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) {
    return OnChannel(handle, FALSE, [&](Library& lib, const Target& target) {
        if (mode != BASS_POS_BYTE) return Fail(BASS_ERROR_NOTAVAIL, FALSE);
        // A byte position is rounded down to a whole frame: byte 5 of 16-bit stereo is frame 1.
        if (!lib.mixer->SetPosition(target.id, pos / target.format.BytesPerFrame()))
            return Fail(BASS_ERROR_POSITION, FALSE);
        return Ok(TRUE);
    });
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode) {
    return OnLayout(handle, kError64, [&](const Layout& layout) {
        // A stream whose source cannot tell its length has no length in bytes.
        if (mode != BASS_POS_BYTE || layout.frames == AudioSource::kUnknownLength)
            return Fail(BASS_ERROR_NOTAVAIL, kError64);
        return Ok(layout.frames * layout.format.BytesPerFrame());
    });
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
    return OnLayout(handle, -1.0, [&](const Layout& layout) {
        // Example: 176400 bytes of 44100 Hz 16-bit stereo is 1.0 second.
        const double bytesPerSecond = double(layout.format.rate) * layout.format.BytesPerFrame();
        return Ok(static_cast<double>(pos) / bytesPerSecond);
    });
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos) {
    return OnLayout(handle, kError64, [&](const Layout& layout) {
        // Whole frames; a tiny allowance keeps 0.1 s from landing one frame short.
        double frames = std::floor(pos * layout.format.rate + 1e-6);
        // Negative times and NaN become frame 0.
        if (!(frames > 0.0)) frames = 0.0;
        // 2^53 is the largest range in which doubles hold every integer exactly, and it keeps the
        // conversion to QWORD defined.
        frames = std::fmin(frames, 9007199254740992.0);
        return Ok(static_cast<QWORD>(frames) * layout.format.BytesPerFrame());
    });
}

namespace Platform {

std::string BassOutputFailure() {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    return lib.outputFailure;
}

// Works only in offline mode. The mixer is copied so rendering runs outside the library lock and
// other calls can go on; Render itself lets only one renderer in at a time.
bool BassRenderOffline(std::int16_t* out, std::size_t frames) {
    Library& lib = Lib();
    std::shared_ptr<AudioMixer> mixer;
    {
        std::lock_guard<std::mutex> lock(lib.lock);
        if (!lib.initialised || !lib.offline) return false;
        mixer = lib.mixer;
    }
    mixer->Render(out, frames);
    return true;
}

}  // namespace Platform
