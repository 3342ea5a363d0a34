/*
 * Implements the DirectSound primary and secondary buffers on top of a shared DeviceCore. Every
 * call takes the core's lock, and the work goes to the core's AudioMixer channel and to an
 * AudioBlock that holds the bytes. The primary buffer plays nothing itself: it reports a play
 * state, keeps a format, and holds the listener's position and orientation. Its
 * CommitDeferredSettings applies the pending listener values together with those of every 3D
 * secondary buffer in the core's list. A secondary buffer turns the channel's frame position into
 * byte cursors, hands out copies of its bytes through Lock and writes them back on Unlock, and
 * passes volume and frequency to the mixer as gain and rate.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/dsound8/internal/DSound8Objects.h"

namespace Platform::DSound8 {

namespace {

// Hundredths of a decibel to an amplitude factor; the bottom of the range is silence.
float Gain(LONG volume) {
    // Volumes at or below the floor give exact silence rather than a tiny factor.
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    // The amplitude is 10^(dB/20) with dB = volume/100, hence the divisor 2000; for example -600
    // gives 10^-0.3, about 0.5, and 0 gives 1.
    return static_cast<float>(std::pow(10.0, static_cast<double>(volume) / 2000.0));
}

}  // namespace

// ---- The primary buffer and its listener.

HRESULT PrimaryBuffer::QueryInterface(REFIID iid, LPVOID* out) {
    // A null out pointer is refused before anything is written; otherwise *out is cleared first so
    // that every failure leaves it null.
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // The listener interface is offered only when the primary buffer was created with
    // DSBCAPS_CTRL3D.
    if (iid == IID_IDirectSoundBuffer) {
        *out = static_cast<IDirectSoundBuffer*>(this);
    } else if (iid == IID_IDirectSound3DListener && (m_flags & DSBCAPS_CTRL3D)) {
        *out = static_cast<IDirectSound3DListener*>(this);
    } else {
        return DSERR_NOINTERFACE;
    }
    // The reference handed out is counted on the one shared count, whichever interface it is.
    AddRef();
    return DS_OK;
}

ULONG PrimaryBuffer::AddRef() {
    std::lock_guard<std::mutex> lock(m_core->lock);
    return AddRefLocked();
}

ULONG PrimaryBuffer::Release() {
    ULONG left;
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        left = --m_refs;
        // The core's pointer is cleared in the same locked step as the last decrement, before the
        // object is freed.
        if (left == 0) m_core->primary = nullptr;
    }
    // Deletion waits until the lock_guard has let go of the mutex: deleting drops this object's
    // share of the core, which may be the last one and would destroy the mutex itself.
    if (left == 0) delete this;
    return left;
}

// No cursor is reported for the primary buffer; the output pointers are left untouched.
HRESULT PrimaryBuffer::GetCurrentPosition(DWORD*, DWORD*) { return DSERR_INVALIDCALL; }

HRESULT PrimaryBuffer::GetStatus(DWORD* status) {
    if (!status) return DSERR_INVALIDPARAM;
    // Play only accepts looping, so a playing primary buffer also reports DSBSTATUS_LOOPING.
    std::lock_guard<std::mutex> lock(m_core->lock);
    *status = m_playing ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
}

// Writing the output by hand would need DSSCL_WRITEPRIMARY, which is not offered.
HRESULT PrimaryBuffer::Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) { return DSERR_PRIOLEVELNEEDED; }
HRESULT PrimaryBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::SetCurrentPosition(DWORD) { return DSERR_INVALIDCALL; }

// The mixer runs whether or not the primary buffer "plays"; the state is only reported back.
HRESULT PrimaryBuffer::Play(DWORD reserved1, DWORD priority, DWORD flags) {
    // Both reserved arguments must be zero and DSBPLAY_LOOPING is required, so a one-shot Play of
    // the primary buffer is refused.
    if (reserved1 != 0 || priority != 0 || !(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    m_playing = true;
    return DS_OK;
}

HRESULT PrimaryBuffer::Stop() {
    std::lock_guard<std::mutex> lock(m_core->lock);
    m_playing = false;
    return DS_OK;
}

HRESULT PrimaryBuffer::SetFormat(LPCWAVEFORMATEX format) {
    if (!format) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    // A level that was never set is 0, which is below DSSCL_PRIORITY, so it fails here as well.
    if (m_core->level < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    const auto pcm = PcmFormat(format);
    // A format PcmFormat does not accept gives DSERR_BADFORMAT and leaves the previous format in
    // place.
    if (!pcm) return DSERR_BADFORMAT;
    // The mixer keeps its own rate and converts every buffer to it.
    m_format = pcm;
    return DS_OK;
}

// The output's volume belongs to the system's mixer, not to this program.
HRESULT PrimaryBuffer::SetVolume(LONG) { return DSERR_UNSUPPORTED; }
HRESULT PrimaryBuffer::SetFrequency(DWORD) { return DSERR_CONTROLUNAVAIL; }
HRESULT PrimaryBuffer::Restore() { return DS_OK; }

HRESULT PrimaryBuffer::GetPosition(D3DVECTOR* position) {
    if (!position) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    *position = m_position.now;
    return DS_OK;
}

HRESULT PrimaryBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    std::lock_guard<std::mutex> lock(m_core->lock);
    // An apply value other than DS3D_IMMEDIATE or DS3D_DEFERRED leaves the position as it was and
    // fails.
    return m_position.Set(D3DVECTOR{x, y, z}, apply) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT PrimaryBuffer::GetOrientation(D3DVECTOR* front, D3DVECTOR* top) {
    if (!front || !top) return DSERR_INVALIDPARAM;
    // Only the applied values are read; a deferred orientation not yet committed is not reported.
    std::lock_guard<std::mutex> lock(m_core->lock);
    *front = m_orientation.now.front;
    *top = m_orientation.now.top;
    return DS_OK;
}

HRESULT PrimaryBuffer::SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop, D3DVALUE yTop,
                                      D3DVALUE zTop, DWORD apply) {
    std::lock_guard<std::mutex> lock(m_core->lock);
    // Front and top form one deferrable value, so a deferred orientation commits both at once.
    const Orientation orientation{{xFront, yFront, zFront}, {xTop, yTop, zTop}};
    return m_orientation.Set(orientation, apply) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT PrimaryBuffer::CommitDeferredSettings() {
    std::lock_guard<std::mutex> lock(m_core->lock);
    m_position.Commit();
    m_orientation.Commit();
    // Each 3D secondary buffer commits its deferred position under the same lock, so the listener
    // and the sources change in one step.
    for (SecondaryBuffer* buffer : m_core->buffers3D) buffer->CommitLocked();
    return DS_OK;
}

// ---- Secondary buffers.

SecondaryBuffer::SecondaryBuffer(std::shared_ptr<DeviceCore> core, DWORD flags, std::shared_ptr<AudioBlock> block,
                                 AudioMixer::ChannelId channel)
    : m_core(std::move(core)), m_flags(flags), m_block(std::move(block)), m_channel(channel) {
    // Only 3D buffers join the list that CommitDeferredSettings walks; the list is changed here
    // without taking the lock, which DuplicateLocked already holds.
    if (m_flags & DSBCAPS_CTRL3D) m_core->buffers3D.push_back(this);
}

SecondaryBuffer::~SecondaryBuffer() {
    {
        std::lock_guard<std::mutex> lock(m_core->lock);
        // The buffer leaves the 3D list first, so a commit on another thread never reaches a
        // buffer that is being destroyed.
        std::erase(m_core->buffers3D, this);
    }
    // Waits for the audio thread to leave the buffer's bytes.
    m_core->mixer.Remove(m_channel);
}

// The same pattern as the primary buffer: the 3D interface exists only with DSBCAPS_CTRL3D.
HRESULT SecondaryBuffer::QueryInterface(REFIID iid, LPVOID* out) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (iid == IID_IDirectSoundBuffer) {
        *out = static_cast<IDirectSoundBuffer*>(this);
    } else if (iid == IID_IDirectSound3DBuffer && (m_flags & DSBCAPS_CTRL3D)) {
        *out = static_cast<IDirectSound3DBuffer*>(this);
    } else {
        return DSERR_NOINTERFACE;
    }
    AddRef();
    return DS_OK;
}

ULONG SecondaryBuffer::Release() {
    // The count is atomic, so Release takes no lock; the destructor takes the device's lock
    // itself.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

DWORD SecondaryBuffer::PlayCursorLocked() const {
    const auto info = m_core->mixer.Info(m_channel);
    const std::uint64_t frames = m_block->Frames();
    if (!info || frames == 0) return 0;
    // The channel's frame position wraps into the block and turns into bytes: for a 1000-frame
    // block of 4-byte frames at position 2500, this gives frame 500, which is byte 2000.
    return static_cast<DWORD>((info->position % frames) * m_block->Format().BytesPerFrame());
}

DWORD SecondaryBuffer::WriteCursorLocked() const {
    const auto info = m_core->mixer.Info(m_channel);
    const std::uint64_t frames = m_block->Frames();
    if (!info || frames == 0) return 0;
    std::uint64_t frame = info->position;
    if (info->state == AudioMixer::State::Playing) {
        // A mixing pass may already have read this far (and one frame more to interpolate).
        const std::uint64_t outputRate = m_core->mixer.OutputRate();
        // Adds the most frames one pass can take, rounded up, plus two. With, say, a 512-frame
        // pass, a 22050 Hz buffer and 44100 Hz output, that is 256 + 2 = 258 frames past the play
        // position.
        frame += (std::uint64_t{AudioMixer::kPassFrames} * info->rate + outputRate - 1) / outputRate + 2;
    }
    // When the channel is not playing, the write cursor equals the play cursor.
    return static_cast<DWORD>((frame % frames) * m_block->Format().BytesPerFrame());
}

HRESULT SecondaryBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
    std::lock_guard<std::mutex> lock(m_core->lock);
    // Either output may be null; only the ones given are filled.
    if (playCursor) *playCursor = PlayCursorLocked();
    if (writeCursor) *writeCursor = WriteCursorLocked();
    return DS_OK;
}

HRESULT SecondaryBuffer::GetStatus(DWORD* status) {
    if (!status) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    const auto info = m_core->mixer.Info(m_channel);
    *status = 0;
    // A paused or finished channel, or one the mixer no longer has, reports 0.
    if (info && info->state == AudioMixer::State::Playing)
        *status = DSBSTATUS_PLAYING | (info->loop ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2, DWORD* bytes2,
                              DWORD flags) {
    if (!region1 || !bytes1) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    const std::size_t size = m_block->Size();
    // DSBLOCK_FROMWRITECURSOR replaces the caller's offset and DSBLOCK_ENTIREBUFFER its length;
    // both are then checked like caller values.
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = WriteCursorLocked();
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = static_cast<DWORD>(size);
    // The length may not exceed the block, but it may run past the end and wrap to the start.
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // For a 1000-byte block, offset 800 and 400 bytes: first takes 200 bytes from the end and
    // second takes 200 from the start.
    const DWORD first = std::min<DWORD>(bytes, static_cast<DWORD>(size - offset));
    const DWORD second = bytes - first;
    // Without a second region the caller could not reach the wrapped part.
    if (second && (!region2 || !bytes2)) return DSERR_INVALIDPARAM;
    Locked locked;
    try {
        // One allocation holds both regions back to back; the vector slot is reserved inside the
        // try, so the push_back below cannot throw after the caller's pointers are set.
        locked.bytes = std::make_unique<std::uint8_t[]>(bytes);
        m_locked.reserve(m_locked.size() + 1);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    // The caller gets a copy of the current bytes, not the block itself, so nothing it writes is
    // heard before Unlock.
    m_block->Read(offset, locked.bytes.get(), first);
    m_block->Read(0, locked.bytes.get() + first, second);
    locked.offset = offset;
    locked.first = first;
    locked.second = second;
    *region1 = locked.bytes.get();
    *bytes1 = first;
    // region2 and bytes2 are optional when nothing wraps; region2 is null unless a wrapped part
    // exists.
    if (region2) *region2 = second ? locked.bytes.get() + first : nullptr;
    if (bytes2) *bytes2 = second;
    // Several locks may be outstanding at once; each is found again by the address of its first
    // region.
    m_locked.push_back(std::move(locked));
    return DS_OK;
}

HRESULT SecondaryBuffer::Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) {
    std::lock_guard<std::mutex> lock(m_core->lock);
    const auto it = std::find_if(m_locked.begin(), m_locked.end(),
                                 [&](const Locked& l) { return region1 && l.bytes.get() == region1; });
    if (it == m_locked.end()) return DSERR_INVALIDPARAM;
    std::uint8_t* const second = it->second ? it->bytes.get() + it->first : nullptr;
    // The caller may give back fewer bytes than it locked, and only those are written; a second
    // region must be the pointer Lock handed out.
    if (bytes1 > it->first || bytes2 > it->second || (bytes2 && region2 != second)) return DSERR_INVALIDPARAM;
    m_block->Write(it->offset, it->bytes.get(), bytes1);
    // With no second region, second is null and bytes2 is 0.
    m_block->Write(0, second, bytes2);
    // Erasing frees the copy, so the caller's pointers are dead after Unlock.
    m_locked.erase(it);
    return DS_OK;
}

HRESULT SecondaryBuffer::Play(DWORD reserved1, DWORD priority, DWORD flags) {
    // A priority is for buffers whose place is chosen at play time (DSBCAPS_LOCDEFER).
    if (reserved1 != 0 || priority != 0) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    AudioMixer& mixer = m_core->mixer;
    // Looping is set first, so a Play on a buffer that is already playing only switches between
    // looping and one-shot.
    mixer.SetLoop(m_channel, (flags & DSBPLAY_LOOPING) != 0);
    const auto info = mixer.Info(m_channel);
    // A playing buffer only takes the new looping; a buffer that played to its end starts over.
    if (info && info->state != AudioMixer::State::Playing && !mixer.Play(m_channel, false)) return DSERR_GENERIC;
    return DS_OK;
}

HRESULT SecondaryBuffer::Stop() {
    std::lock_guard<std::mutex> lock(m_core->lock);
    AudioMixer& mixer = m_core->mixer;
    const auto info = mixer.Info(m_channel);
    // Stopping a buffer that is not playing changes nothing, its position included.
    if (!info || info->state != AudioMixer::State::Playing) return DS_OK;
    mixer.Stop(m_channel);
    // Frames read ahead are dropped, so that what is written while stopped is what plays next.
    mixer.SetPosition(m_channel, mixer.Info(m_channel)->position % std::max<std::uint64_t>(m_block->Frames(), 1));
    return DS_OK;
}

HRESULT SecondaryBuffer::SetCurrentPosition(DWORD newPosition) {
    std::lock_guard<std::mutex> lock(m_core->lock);
    // The byte offset is rounded down to a whole frame: with 4-byte frames, 1003 becomes frame
    // 250.
    if (newPosition >= m_block->Size()) return DSERR_INVALIDPARAM;
    if (!m_core->mixer.SetPosition(m_channel, newPosition / m_block->Format().BytesPerFrame())) return DSERR_GENERIC;
    return DS_OK;
}

// A secondary buffer's format is fixed when it is created.
HRESULT SecondaryBuffer::SetFormat(LPCWAVEFORMATEX) { return DSERR_INVALIDCALL; }

void SecondaryBuffer::ApplyVolumeLocked() { m_core->mixer.SetVolume(m_channel, Gain(m_volume)); }

void SecondaryBuffer::ApplyFrequencyLocked() {
    // DSBFREQUENCY_ORIGINAL stands for the block's own sample rate.
    const DWORD rate = m_frequency == DSBFREQUENCY_ORIGINAL ? m_block->Format().rate : m_frequency;
    m_core->mixer.SetRate(m_channel, rate);
}

HRESULT SecondaryBuffer::SetVolume(LONG volume) {
    // The control flag and range are checked before locking, since m_flags is const and needs no
    // lock.
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    m_volume = volume;
    ApplyVolumeLocked();
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFrequency(DWORD frequency) {
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    // DSBFREQUENCY_ORIGINAL is accepted in addition to the min to max range.
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    m_frequency = frequency;
    ApplyFrequencyLocked();
    return DS_OK;
}

// Nothing is ever lost here.
HRESULT SecondaryBuffer::Restore() { return DS_OK; }

HRESULT SecondaryBuffer::GetPosition(D3DVECTOR* position) {
    if (!position) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    *position = m_position.now;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    std::lock_guard<std::mutex> lock(m_core->lock);
    return m_position.Set(D3DVECTOR{x, y, z}, apply) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT SecondaryBuffer::DuplicateLocked(LPDIRECTSOUNDBUFFER* duplicate) {
    // The copy gets its own mixer channel over the same shared block, so both play the same bytes
    // and writes through either one are heard by both.
    const AudioMixer::ChannelId channel = m_core->mixer.AddStream(std::make_unique<AudioBlockSource>(m_block));
    // A channel id that tests false means the mixer could not add the stream.
    if (!channel) return DSERR_OUTOFMEMORY;
    SecondaryBuffer* copy = nullptr;
    try {
        copy = new SecondaryBuffer(m_core, m_flags, m_block, channel);
    } catch (...) {
        m_core->mixer.Remove(channel);
        throw;
    }
    // Volume, frequency and 3D position carry over, including a pending deferred position; the
    // copy starts with no outstanding locks.
    copy->m_volume = m_volume;
    copy->m_frequency = m_frequency;
    copy->m_position = m_position;
    // The copied values are pushed to the new channel.
    copy->ApplyVolumeLocked();
    copy->ApplyFrequencyLocked();
    *duplicate = copy;
    return DS_OK;
}

}  // namespace Platform::DSound8
