/*
 * Plays one sound file through BASS, either as a sample made from the whole file in memory or as a
 * stream whose bytes BASS pulls through the file procedures. Play loads lazily, takes a channel,
 * reapplies the stored loop, volume and tempo, and starts it. Stop frees the handle, so the next
 * Play loads the file again. Update catches a channel that has run out, and a stored start time
 * takes effect only through UpdatePosition.
 */
#include "engine/gui_sound/bass/Sound_BASS.h"

#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/sound/SoundFileReader.h"
#include "platform/bass/Bass.h"

namespace Halvorn {

namespace {

// At most this many playbacks of one sample run at once; with BASS_SAMPLE_OVER_VOL a further one
// takes the place of the quietest playback.
constexpr DWORD kSamplePlaybacks = 16;
constexpr QWORD kBassError64 = ~QWORD{0};

void LogSound(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Instance()) log->AddMessage(text, MessageManager::KindMessage);
}

// The stream's file procedures. BASS calls them from its own threads; each stream owns its file and
// nothing else touches it, so no lock is needed. No exception may leave them.
void CALLBACK StreamClose(void* user) { delete static_cast<FileBinary*>(user); }

QWORD CALLBACK StreamLength(void* user) {
    auto* file = static_cast<FileBinary*>(user);
    try {
        file->Flush();
        return file->GetSize();
    } catch (const Error&) {
        return 0;
    }
}

DWORD CALLBACK StreamRead(void* buffer, DWORD length, void* user) {
    std::uint32_t done = 0;
    try {
        static_cast<FileBinary*>(user)->Read(buffer, 1, length, &done);
    } catch (const Error&) {
    }
    // Returning fewer bytes than asked, down to 0 after a read error, tells BASS the file has
    // ended.
    return done;
}

BOOL CALLBACK StreamSeek(QWORD offset, void* user) {
    try {
        return SeekSoundFile(*static_cast<FileBinary*>(user), offset) ? TRUE : FALSE;
    } catch (const Error&) {
        return FALSE;
    }
}

const BASS_FILEPROCS kStreamProcs = {&StreamClose, &StreamLength, &StreamRead, &StreamSeek};

// A stream of the named file, or 0. BASS owns the file from the call on and closes it.
HSTREAM OpenStream(const std::string& name) {
    std::unique_ptr<FileBinary> file;
    try {
        file = OpenSoundFile(name);
    } catch (const FileError&) {
        return 0;
    }
    // With STREAMFILE_NOBUFFER, BASS calls the read procedure whenever it needs data. release
    // hands the file to BASS, and its close procedure deletes it.
    return BASS_StreamCreateFileUser(STREAMFILE_NOBUFFER, 0, &kStreamProcs, file.release());
}

float Seconds(DWORD channel, QWORD bytes) {
    // A failed position or length, BASS's all-ones value, reads as 0 seconds, as does any negative
    // conversion.
    if (bytes == kBassError64) return 0.0f;
    const double seconds = BASS_ChannelBytes2Seconds(channel, bytes);
    return seconds > 0.0 ? static_cast<float>(seconds) : 0.0f;
}

}  // namespace

Sound_BASS::Sound_BASS(const std::string& name, SoundBufferManager* bufferManager, bool isSample, bool flagB)
    : Sound(name, bufferManager, flagB), isSample(isSample) {}

Sound_BASS::Sound_BASS(const Sound& source, bool isSample) : Sound(source), isSample(isSample) {}

Sound_BASS::~Sound_BASS() { Sound_BASS::Stop(); }

void Sound_BASS::Load() {
    if (!isSample) {
        handle = OpenStream(name);
        return;
    }
    try {
        std::unique_ptr<FileBinary> file = OpenSoundFile(name);
        const std::uint32_t size = file->GetSize();
        const void* bytes = file->GetData();
        std::vector<std::uint8_t> copy;
        // Files without an in-memory image give null data, so the bytes are read into a local copy
        // for the load call.
        if (!bytes) {
            copy.resize(size);
            file->Read(copy.data(), 1, size);
            bytes = copy.data();
        }
        handle = BASS_SampleLoad(TRUE, bytes, 0, size, kSamplePlaybacks, BASS_SAMPLE_OVER_VOL);
    } catch (const FileError& error) {
        if (MessageManager* log = MessageManager::Instance()) log->Error(error.GetText());
        handle = 0;
    }
}

bool Sound_BASS::Play() {
    Sound::Play();
    // Resuming from a pause keeps the position (restart FALSE). If BASS cannot resume, the code
    // below restarts the sound from the beginning.
    if (state == kPaused && channel && BASS_ChannelPlay(channel, FALSE)) {
        state = kPlaying;
        return true;
    }
    // A sound still playing, or paused with no channel it could resume, is stopped here, which
    // frees its handle, and its clock restarts.
    if (state != kStopped) {
        Stop();
        StartClock();
    }
    if (!handle) Load();
    if (!handle) {
        state = kStopped;
        return false;
    }
    // A sample needs a channel of its own from BASS, while a stream handle is itself the channel.
    channel = isSample ? BASS_SampleGetChannel(handle, FALSE) : handle;
    // Each new channel starts with BASS's defaults, so the stored settings are applied again.
    SetLooped(looped);
    SetVolume(volume);
    SetTempo(tempo);
    if (channel && BASS_ChannelPlay(channel, TRUE)) {
        state = kPlaying;
        return true;
    }
    // The file loaded, but BASS had no channel to start it on; what was loaded goes again.
    Stop();
    failedForChannel = true;
    return false;
}

void Sound_BASS::Pause() {
    Sound::Pause();
    if (handle && channel)
        BASS_ChannelPause(channel);
    else
        LogSound(L"Sound_BASS::Pause() channel wrong");
    // The state becomes paused even without a channel; Play then finds nothing to resume and
    // starts over.
    state = kPaused;
}

void Sound_BASS::Stop() {
    Sound::Stop();
    if (handle && channel) {
        BASS_ChannelStop(channel);
        channel = 0;
    }
    if (handle) {
        if (isSample)
            BASS_SampleFree(handle);
        else
            BASS_StreamFree(handle);
        handle = 0;
    }
    channel = 0;
    state = kStopped;
}

void Sound_BASS::Update(bool active) {
    Sound::Update(active);
    // A playing sound whose channel BASS reports stopped has reached its end without looping, so
    // it is stopped and freed.
    if (handle && channel && state == kPlaying && BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED) Stop();
}

void Sound_BASS::SetLooped(bool looped) {
    Sound::SetLooped(looped);
    // The mask limits the change to the loop flag and leaves the channel's other flags alone.
    if (channel) BASS_ChannelFlags(channel, looped ? BASS_SAMPLE_LOOP : 0, BASS_SAMPLE_LOOP);
}

void Sound_BASS::SetVolume(float volume) {
    Sound::SetVolume(volume);
    if (channel) BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, volume);
}

float Sound_BASS::GetCurrentTime() {
    if (!channel) {
        LogSound(L"Sound_BASS::GetCurrentTime() channel wrong");
        return 0.0f;
    }
    return Seconds(channel, BASS_ChannelGetPosition(channel, BASS_POS_BYTE));
}

float Sound_BASS::GetPlayTime() { return GetCurrentTime(); }

float Sound_BASS::GetLength() {
    if (channel) return Seconds(channel, BASS_ChannelGetLength(channel, BASS_POS_BYTE));
    // Without a channel, even for a sample sound, a temporary stream of the file is opened only to
    // read its length and is freed again.
    const HSTREAM stream = OpenStream(name);
    if (!stream) return 0.0f;
    const float length = Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
    BASS_StreamFree(stream);
    return length;
}

// The time is only stored here; UpdatePosition applies it once a channel exists.
void Sound_BASS::SetCurrentTime(float seconds) { seekTime = seconds; }

void Sound_BASS::UpdatePosition() {
    if (!channel) return;
    const QWORD target = BASS_ChannelSeconds2Bytes(channel, seekTime);
    const QWORD position = BASS_ChannelGetPosition(channel, BASS_POS_BYTE);
    // The position only ever jumps forward. For example, a channel already at 5 s with a start
    // time of 3 s is left where it is.
    if (target != kBassError64 && position != kBassError64 && position < target)
        BASS_ChannelSetPosition(channel, target, BASS_POS_BYTE);
}

}  // namespace Halvorn
