/*
 * Plays a sound through a DirectSound 8 secondary buffer made on the current sound system's
 * device. A whole sound is copied into a static buffer when that buffer is made. A stream gets a
 * looping ring of kRingSize bytes, whose blocks the base refills through WriteBlock once
 * UnqueueProcessedBuffers reports them heard. Play makes the buffer when it is missing, and Stop
 * rewinds it and frees it unless preloaded. A stream keeps a timer, paused when not playing.
 */
#include "screensaver/sound/SoundBuffer_DS8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/Timer.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/sound/SoundFileReader.h"
#include "engine/gui_sound/sound/SoundFileReaderEMP.h"
#include "screensaver/sound/SoundSystem_DS8.h"

namespace ScenePlayer {

namespace {

// The record's size where pointers take four bytes, as the call was written for.
constexpr DWORD kDescSize = 36;
constexpr std::uint64_t kRing = SoundBuffer_DS8::kRingSize;
constexpr std::uint64_t kBlock = SoundBuffer_DS8::kBlockSize;

// Null when there is no sound system or it is not SoundSystem_DS8; the constructors then leave
// device unset.
const SoundSystem_DS8* System() { return dynamic_cast<const SoundSystem_DS8*>(Halvorn::SoundSystem::Instance()); }

void LogOverflow() { Halvorn::LogError(L"Sound System: DirectSound buffers overflow"); }

}  // namespace

SoundBuffer_DS8::SoundBuffer_DS8(const std::string& name, std::uint8_t* scratch, bool preload)
    : SoundBuffer(name, scratch, preload) {
    if (const SoundSystem_DS8* system = System()) device = system->device;
}

SoundBuffer_DS8::SoundBuffer_DS8(const Halvorn::SoundBuffer& source, std::uint8_t* scratch)
    : SoundBuffer(source, scratch) {
    if (const SoundSystem_DS8* system = System()) device = system->device;
}

SoundBuffer_DS8::~SoundBuffer_DS8() {
    SoundBuffer_DS8::CloseReader();
    DeleteStreamTimer();
}

void SoundBuffer_DS8::CloseReader() {
    reader.reset();
    ReleaseDeviceBuffer();
}

void SoundBuffer_DS8::Reopen(Halvorn::SoundBuffer* source) {
    // Readers are chosen by the extension exactly as written: "WAV" or "OGG" is no known type. The
    // base's table would take them in any case, so they are turned away here first.
    const std::size_t dot = name.rfind('.');
    if (!reader && dot != std::string::npos) {
        const std::string extension = name.substr(dot + 1);
        // Any capital letter, as in "Wav", makes the extension differ from its lowercase copy;
        // this test runs only while no reader is set.
        if (extension != Halvorn::ToLowerCopy(extension)) {
            Halvorn::LogError(L"Failed to load '" + Halvorn::ToWide(name) + L"' sound file - unknown type");
            reader = std::make_unique<Halvorn::SoundFileReaderEMP>(name);
            reader->Open();
        }
    }
    SoundBuffer::Reopen(source);
    if (streamed) {
        MakeStreamTimer();
        // A stream's timer starts paused at zero and runs once Play resumes it.
        ResetStreamTimer();
    }
}

void SoundBuffer_DS8::CreateDeviceBuffer(Halvorn::SoundBuffer* source) {
    auto* shared = dynamic_cast<SoundBuffer_DS8*>(source);
    ReleaseDeviceBuffer();
    if (!device) return;
    // A source without a DirectSound buffer of its own has nothing to share: this one is made anew.
    if (preload && shared && shared->dsBuffer) {
        IDirectSoundBuffer* duplicate = nullptr;
        if (FAILED(device->DuplicateSoundBuffer(shared->dsBuffer.get(), &duplicate)) || !duplicate) {
            LogOverflow();
            return;
        }
        dsBuffer.reset(duplicate);
        SetVolume();
        ApplyTempo();
        return;
    }

    // Only mono sounds get 3D control, and only when the system asks for 3D.
    const bool with3D = channels == 1 && System() && System()->use3D;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    // Bytes per sample frame: 16-bit stereo gives 4, and at 44100 Hz that is 176400 bytes per
    // second.
    format.nBlockAlign = static_cast<WORD>(bitsPerSample * channels / 8);
    format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
    DSBUFFERDESC desc{};
    desc.dwSize = kDescSize;
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME;
    if (with3D) {
        desc.dwFlags |= DSBCAPS_CTRL3D;
        desc.guid3DAlgorithm = DS3DALG_DEFAULT;
    }
    // A stream needs only the ring, refilled as it plays, while a whole sound needs its full size
    // in a static buffer.
    if (streamed) {
        desc.dwBufferBytes = kRingSize;
    } else {
        desc.dwFlags |= DSBCAPS_STATIC;
        desc.dwBufferBytes = dataSize;
    }
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* created = nullptr;
    if (FAILED(device->CreateSoundBuffer(&desc, &created, nullptr)) || !created) {
        LogOverflow();
        return;
    }
    dsBuffer.reset(created);
    if (with3D) {
        void* out = nullptr;
        // A failed query is logged, and the buffer is kept without 3D control.
        if (FAILED(dsBuffer->QueryInterface(IID_IDirectSound3DBuffer, &out)) || !out)
            Halvorn::LogError(L"Sound System: Failed to get the 3D buffer from the secondary buffer");
        else
            buffer3D.reset(static_cast<IDirectSound3DBuffer*>(out));
    }
    if (!streamed && reader) {
        reader->Open();
        // Read in one piece into the new buffer; an empty or unreadable sound is logged and the
        // buffer is still kept.
        if (dataSize == 0 || !ReadData(0, dataSize))
            Halvorn::LogError(L"Failed to load '" + Halvorn::ToWide(name) + L"' sound file - incorrect format");
        reader->Close();
    }
    SetVolume();
    ApplyTempo();
}

void SoundBuffer_DS8::ReleaseDeviceBuffer() {
    buffer3D.reset();
    dsBuffer.reset();
}

bool SoundBuffer_DS8::WriteBlock(std::uint32_t block, std::uint32_t bytes) {
    if (!dsBuffer) return true;
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // A region running past the ring's end comes back in two parts: the start of scratch goes into
    // the first and the rest into the second.
    if (FAILED(dsBuffer->Lock(block * kBlockSize, bytes, &first, &firstBytes, &second, &secondBytes, 0))) return false;
    const std::uint32_t head = std::min<std::uint32_t>(firstBytes, bytes);
    if (first && head) std::memcpy(first, scratch, head);
    const std::uint32_t tail = std::min<std::uint32_t>(secondBytes, bytes - head);
    if (second && tail) std::memcpy(second, scratch + head, tail);
    return SUCCEEDED(dsBuffer->Unlock(first, firstBytes, second, secondBytes));
}

// Does nothing here: WriteBlock already put the data into the looping ring the buffer plays from.
void SoundBuffer_DS8::QueueBlock(std::uint32_t /*block*/) {}

void SoundBuffer_DS8::UnqueueProcessedBuffers(std::vector<std::uint32_t>& blocks) {
    blocks.clear();
    if (!dsBuffer || finished || !IsPlaying("SoundBuffer_DS8::UnqueueProcessedBuffers")) return;

    // What has been played comes from the play cursor itself: a clock that skips a stall would fall
    // behind the ring for good and let blocks be written again after they were heard.
    DWORD cursor = 0;
    const HRESULT result = dsBuffer->GetCurrentPosition(&cursor, nullptr);
    if (FAILED(result)) {
        SoundSystem_DS8::ReportError("SoundBuffer_DS8::UnqueueProcessedBuffers", result);
        return;
    }
    // delta is the cursor's forward move since the last call, across the ring's end: with a ring
    // of 1000 bytes, a last position of 900 and a cursor at 100 give 200.
    const std::uint64_t played = cursor % kRing;
    const std::uint64_t delta =
        played >= lastPlayPosition ? played - lastPlayPosition : played + kRing - lastPlayPosition;

    // Both ends of the window trail the cursor by the same lag, clamped at the stream's start: a lag
    // that grew with the first step would let the window slide back over blocks already refilled.
    std::uint64_t start = totalPlayed > kRefillLag ? totalPlayed - kRefillLag : 0;
    std::uint64_t end = totalPlayed + delta > kRefillLag ? totalPlayed + delta - kRefillLag : 0;
    totalPlayed += delta;
    // Whole rings come off both ends until end lies below two rings; each slot's block index is
    // its number modulo kQueueBlocks.
    while (end >= 2 * kRing) {
        start -= kRing;
        end -= kRing;
    }
    // Two laps of slots, so that a window across the ring's end finds its blocks in playing order.
    const std::uint64_t windowCentre = start + (end - start) / 2;
    // A slot is taken when its span roughly meets [start, end]. Say blocks are 100 bytes, start
    // 150 and end 320: the centre is 235 and the reach 135. Slots 1 and 2 are taken, slot 3 holds
    // end and is skipped, and slot 0 at centre 50 is too far.
    const std::uint64_t reach = kBlock / 2 + (end - start) / 2;
    for (std::uint64_t slot = 0; slot < 2 * kQueueBlocks; ++slot) {
        const std::uint64_t slotStart = slot * kBlock;
        if (end >= slotStart && end <= slotStart + kBlock) continue;
        const std::uint64_t slotCentre = slotStart + kBlock / 2;
        const std::uint64_t distance =
            slotCentre > windowCentre ? slotCentre - windowCentre : windowCentre - slotCentre;
        if (distance > reach) continue;
        const auto index = static_cast<std::uint32_t>(slot % kQueueBlocks);
        // The same block index can come from both laps, and it is reported once.
        if (std::find(blocks.begin(), blocks.end(), index) == blocks.end()) blocks.push_back(index);
    }
    lastPlayPosition = static_cast<std::uint32_t>(played);

    // A sound that does not loop stops once the cursor has gone one block past its data, and from
    // then on reports no blocks.
    if (!looped && totalPlayed > static_cast<std::uint64_t>(dataSize) + kBlock && !finished) {
        const HRESULT stopped = dsBuffer->Stop();
        if (FAILED(stopped)) SoundSystem_DS8::ReportError("SoundBuffer_DS8::UnqueueProcessedBuffers", stopped);
        finished = true;
        ResetStreamTimer();
    }
}

float SoundBuffer_DS8::GetQueuePosition() { return 0.0f; }

bool SoundBuffer_DS8::Play(bool loop) {
    // Remakes the buffer that Stop released for a sound that is not preloaded.
    if (!dsBuffer) CreateDeviceBuffer(nullptr);
    if (!dsBuffer) return false;
    if (streamed && queueState != kQueuePlaying) {
        // From queue state 0 the stream rewinds and fills every block before playing; any other
        // state that is not playing keeps its blocks.
        if (queueState == 0) {
            playedTime = 0.0f;
            if (reader) reader->Rewind();
            for (std::uint32_t block = 0; block < kQueueBlocks; ++block)
                if (ReadData(block, kBlockSize)) QueueBlock(block);
        }
        queueState = kQueuePlaying;
    }
    // A stream always plays looping, since its data cycles through the ring.
    const HRESULT result = dsBuffer->Play(0, 0, loop || streamed ? DSBPLAY_LOOPING : 0);
    if (FAILED(result)) SoundSystem_DS8::ReportError("SoundBuffer_DS8::Play", result);
    finished = false;
    if (streamed) ResumeStreamTimer();
    return SUCCEEDED(result);
}

void SoundBuffer_DS8::Stop() {
    if (!dsBuffer) return;
    HRESULT result = dsBuffer->Stop();
    if (FAILED(result)) SoundSystem_DS8::ReportError("SoundBuffer_DS8::Stop", result);
    // The cursor goes back to 0 and both counters to zero, so the next Play measures movement from
    // the ring's start.
    result = dsBuffer->SetCurrentPosition(0);
    if (FAILED(result)) SoundSystem_DS8::ReportError("SoundBuffer_DS8::Stop", result);
    lastPlayPosition = 0;
    totalPlayed = 0;
    if (streamed) ResetStreamTimer();
    if (!preload) ReleaseDeviceBuffer();
}

LONG SoundBuffer_DS8::Attenuation(float volume) {
    // Written as a negated test, so NaN also gives kSilent.
    if (!(volume >= 0.0001f)) return kSilent;
    // DirectSound takes volume in hundredths of a decibel; here 1.0 gives 0, 0.5 gives trunc(-1000
    // ln 2) = -693, and anything lower than kSilent is held there.
    const double level = std::trunc(-1000.0 * std::log(1.0 / static_cast<double>(volume)));
    return static_cast<LONG>(std::max<double>(kSilent, level));
}

void SoundBuffer_DS8::SetVolume() {
    if (!dsBuffer) return;
    const HRESULT result = dsBuffer->SetVolume(Attenuation(volume));
    if (FAILED(result)) SoundSystem_DS8::ReportError("SoundBuffer_DS8::SetVolume", result);
}

void SoundBuffer_DS8::SetTempo(float value) {
    tempo = value;
    ApplyTempo();
}

void SoundBuffer_DS8::ApplyTempo() {
    if (!dsBuffer) return;
    // The rate is the sound's own sample rate scaled by tempo and truncated: 22050 Hz at tempo 2
    // gives 44100.
    const double frequency = std::trunc(static_cast<double>(sampleRate) * tempo);
    // Out of DWORD's range the call is refused as DirectSound refuses any rate it cannot play.
    const DWORD value = frequency >= 0.0 && frequency <= 4.0e9 ? static_cast<DWORD>(frequency) : 0xFFFFFFFFu;
    const HRESULT result = dsBuffer->SetFrequency(value);
    if (FAILED(result)) SoundSystem_DS8::ReportError("SoundBuffer_DS8::SetTempo", result);
}

bool SoundBuffer_DS8::IsPlaying(const char* label) {
    if (!dsBuffer) return false;
    DWORD status = 0;
    const HRESULT result = dsBuffer->GetStatus(&status);
    // A failed status query is reported under the caller's label and counts as not playing.
    if (FAILED(result)) {
        SoundSystem_DS8::ReportError(label, result);
        return false;
    }
    return (status & DSBSTATUS_PLAYING) != 0;
}

void SoundBuffer_DS8::MakeStreamTimer() {
    if (streamTimer) return;
    if (Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance()) {
        streamTimer = timers->CreateTimer(false, 0.0);
    } else {
        // Without a timer manager the buffer owns its timer, and m_ownTimer keeps
        // DeleteStreamTimer from handing that timer to a manager.
        m_ownTimer = std::make_unique<Halvorn::Timer>();
        streamTimer = m_ownTimer.get();
    }
}

void SoundBuffer_DS8::DeleteStreamTimer() {
    if (streamTimer && !m_ownTimer)
        if (Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance()) timers->DeleteTimer(streamTimer);
    streamTimer = nullptr;
    m_ownTimer.reset();
}

void SoundBuffer_DS8::ResumeStreamTimer() {
    if (!streamTimer) return;
    // Update runs before the pause flag or the time changes, here and in the two methods below.
    streamTimer->Update();
    streamTimer->paused = false;
}

void SoundBuffer_DS8::PauseStreamTimer() {
    if (!streamTimer) return;
    streamTimer->Update();
    streamTimer->paused = true;
}

void SoundBuffer_DS8::ResetStreamTimer() {
    if (!streamTimer) return;
    streamTimer->Update();
    streamTimer->time = 0.0;
    streamTimer->paused = true;
}

}  // namespace ScenePlayer
