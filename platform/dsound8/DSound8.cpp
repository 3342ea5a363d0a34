/*
 * Creates DirectSound devices and carries out the device-level calls: checking PCM formats and
 * buffer descriptions, handing out the device's one primary buffer, creating secondary buffers
 * whose bytes are added as a stream to the core's mixer, and duplicating them. Each Device holds a
 * shared DeviceCore (mixer, output, lock, level, primary buffer) and passes it to every buffer it
 * creates, so buffers hold the core as well. The offline entry points build a core whose output is
 * never opened, and DirectSoundRenderOffline then renders the mixer by hand. Allocation failures
 * become DSERR_OUTOFMEMORY.
 */
#include "platform/dsound8/DSound8.h"

#include <new>

#include "platform/dsound8/DSound8Offline.h"
#include "platform/dsound8/internal/DSound8Objects.h"
#include "platform/win32/window/Win32Window.h"

const GUID IID_IDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound8 = {0xC50A7E93, 0xF395, 0x4834, {0x9E, 0xF6, 0x7F, 0xA9, 0x9D, 0xE5, 0x09, 0x66}};
const GUID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DListener = {0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DBuffer = {0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID DS3DALG_DEFAULT = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace Platform::DSound8 {

namespace {

// Only the real device uses this rate; offline callers choose their own.
constexpr std::uint32_t kOutputRate = 44100;
// The record's size where pointers take four bytes, which callers written for that layout pass.
constexpr DWORD kPackedDescSize = 36;

// Returns null only when output was asked for and could not be opened. Without output, nothing but
// DirectSoundRenderOffline makes the mixer produce sound.
std::shared_ptr<DeviceCore> NewCore(std::uint32_t outputRate, bool withOutput) {
    auto core = std::make_shared<DeviceCore>(outputRate);
    if (withOutput && !core->output.Open(core->mixer)) return nullptr;
    return core;
}

// *out is cleared before any failure can return, so a failed call never leaves a stale pointer
// behind. The aggregation check comes before any allocation, and a bad_alloc from the core or the
// Device ends as DSERR_OUTOFMEMORY.
HRESULT Create(std::uint32_t outputRate, bool withOutput, LPDIRECTSOUND8* out, LPUNKNOWN outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    try {
        auto core = NewCore(outputRate, withOutput);
        if (!core) return DSERR_NODRIVER;
        *out = new Device(std::move(core));
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

}  // namespace

// Accepts only PCM whose rate lies within 100 to 100000 and whose redundant fields agree with it:
// nBlockAlign must equal AudioFormat's frame size, and nAvgBytesPerSec must equal the rate times
// that size. cbSize is not looked at.
std::optional<AudioFormat> PcmFormat(LPCWAVEFORMATEX format) {
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return std::nullopt;
    const AudioFormat pcm{format->nSamplesPerSec, format->nChannels, format->wBitsPerSample};
    if (!pcm.Valid() || pcm.rate < DSBFREQUENCY_MIN || pcm.rate > DSBFREQUENCY_MAX) return std::nullopt;
    if (format->nBlockAlign != pcm.BytesPerFrame() || format->nAvgBytesPerSec != pcm.rate * pcm.BytesPerFrame())
        return std::nullopt;
    return pcm;
}

HRESULT Device::QueryInterface(REFIID iid, LPVOID* out) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // Both IIDs give the same object, with a reference added for the caller.
    if (!(iid == IID_IDirectSound8) && !(iid == IID_IDirectSound)) return DSERR_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectSound8*>(this);
    return DS_OK;
}

// The count is read into a local before the delete, so the return never touches freed memory.
ULONG Device::Release() {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// DSSCL_WRITEPRIMARY (4) is tested before the range check, so it reports DSERR_UNSUPPORTED rather
// than DSERR_INVALIDPARAM. Only 1 to 3 are kept. The level is stored in the shared core under its
// lock.
HRESULT Device::SetCooperativeLevel(HWND window, DWORD level) {
    if (!IsWindow(window)) return DSERR_INVALIDPARAM;
    if (level == DSSCL_WRITEPRIMARY) return DSERR_UNSUPPORTED;
    if (level < DSSCL_NORMAL || level > DSSCL_EXCLUSIVE) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    m_core->level = level;
    return DS_OK;
}

// The caller must hold no lock on the core, because this call takes it. The first request creates
// the primary buffer with its flags; later requests add a reference to the same object, and their
// flags are not used.
HRESULT Device::Primary(DWORD flags, LPDIRECTSOUNDBUFFER* buffer) {
    std::lock_guard<std::mutex> lock(m_core->lock);
    if (!m_core->primary)
        m_core->primary = new PrimaryBuffer(m_core, flags);
    else
        m_core->primary->AddRefLocked();
    *buffer = m_core->primary;
    return DS_OK;
}

HRESULT Device::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    // Either record size is accepted, because the fields read here come before the pointer.
    if (!desc || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != kPackedDescSize)) return DSERR_INVALIDPARAM;
    try {
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary request must not carry a size or a format, since neither can be chosen for
            // it.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            return Primary(desc->dwFlags, buffer);
        }
        if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        const auto format = PcmFormat(desc->lpwfxFormat);
        if (!format) return DSERR_BADFORMAT;
        // The size is checked only after the format, so a bad format reports DSERR_BADFORMAT even
        // when the size is out of range too.
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        auto block = std::make_shared<AudioBlock>(*format, desc->dwBufferBytes);
        // The stream is added before the core's lock is taken. A channel of 0 means the mixer
        // refused it.
        const AudioMixer::ChannelId channel = m_core->mixer.AddStream(std::make_unique<AudioBlockSource>(block));
        if (!channel) return DSERR_BADFORMAT;
        std::lock_guard<std::mutex> lock(m_core->lock);
        // If the buffer cannot be built, its channel is removed so that the mixer keeps no stream
        // without an owner. The rethrow reaches the outer catch, which catches only bad_alloc.
        try {
            *buffer = new SecondaryBuffer(m_core, desc->dwFlags, std::move(block), channel);
        } catch (...) {
            m_core->mixer.Remove(channel);
            throw;
        }
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

HRESULT Device::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) {
    if (!duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    if (!original) return DSERR_INVALIDPARAM;
    // The primary buffer cannot be duplicated, and an object of any other class cannot be read
    // here.
    if (dynamic_cast<PrimaryBuffer*>(original)) return DSERR_INVALIDCALL;
    auto* source = dynamic_cast<SecondaryBuffer*>(original);
    if (!source) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->lock);
    // A buffer of another device plays on another mixer.
    if (!source->BelongsTo(*m_core)) return DSERR_INVALIDPARAM;
    // DuplicateLocked runs with the core's lock held.
    try {
        return source->DuplicateLocked(duplicate);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
}

}  // namespace Platform::DSound8

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* out, LPUNKNOWN outer) {
    // Only the default device exists here.
    if (device) {
        // *out is cleared only when the caller passed one.
        if (out) *out = nullptr;
        return DSERR_NODRIVER;
    }
    return Platform::DSound8::Create(Platform::DSound8::kOutputRate, true, out, outer);
}

namespace Platform {

// Like the real device, but no output is opened and no aggregation is possible.
HRESULT DirectSoundCreateOffline(std::uint32_t outputRate, LPDIRECTSOUND8* out) {
    return DSound8::Create(outputRate, false, out, nullptr);
}

bool DirectSoundRenderOffline(IDirectSound8* device, std::int16_t* out, std::size_t frames) {
    auto* ours = dynamic_cast<DSound8::Device*>(device);
    // Accepts only this module's devices. One whose output is open is refused, so the mixer is
    // never rendered by hand while it also feeds the output.
    if (!ours || ours->Core().output.IsOpen()) return false;
    ours->Core().mixer.Render(out, frames);
    return true;
}

}  // namespace Platform
