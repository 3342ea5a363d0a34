// The objects behind the DirectSound interfaces. Every interface call takes its device's lock,
// which guards what the interfaces keep (levels, volumes, locks, 3D values); the mixer and each
// buffer's bytes have their own locks, which the audio thread takes and the device's never is.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/AudioBlock.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/dsound8/DSound8.h"

namespace Platform::DSound8 {

class PrimaryBuffer;
class SecondaryBuffer;

// What the device and all its buffers share; the last of them to go takes it down.
struct DeviceCore {
    explicit DeviceCore(std::uint32_t outputRate) : mixer(outputRate) {}

    std::mutex lock;
    AudioMixer mixer;
    AudioDevice output;  // closed for an offline device; declared after the mixer it pulls
    DWORD level = 0;     // cooperative level, 0 before it is set
    PrimaryBuffer* primary = nullptr;
    std::vector<SecondaryBuffer*> buffers3D;  // committed with the listener's deferred settings
};

// A 3D value that is either set at once or held until the listener commits.
template <typename T>
struct Deferrable {
    T now{};
    std::optional<T> later;

    // False for an `apply` that is neither DS3D_IMMEDIATE nor DS3D_DEFERRED.
    bool Set(const T& value, DWORD apply) {
        if (apply == DS3D_DEFERRED) {
            later = value;
            return true;
        }
        if (apply != DS3D_IMMEDIATE) return false;
        now = value;
        later.reset();
        return true;
    }
    void Commit() {
        if (later) now = *later;
        later.reset();
    }
};

struct Orientation {
    D3DVECTOR front{0.0f, 0.0f, 1.0f};
    D3DVECTOR top{0.0f, 1.0f, 0.0f};
};

// The format a WAVEFORMATEX describes, when it is PCM we play.
std::optional<AudioFormat> PcmFormat(LPCWAVEFORMATEX format);

class Device final : public IDirectSound8 {
public:
    explicit Device(std::shared_ptr<DeviceCore> core) : m_core(std::move(core)) {}

    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override;
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override;

    DeviceCore& Core() { return *m_core; }

private:
    HRESULT Primary(DWORD flags, LPDIRECTSOUNDBUFFER* buffer);

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<DeviceCore> m_core;
};

class PrimaryBuffer final : public IDirectSoundBuffer, public IDirectSound3DListener {
public:
    PrimaryBuffer(std::shared_ptr<DeviceCore> core, DWORD flags) : m_core(std::move(core)), m_flags(flags) {}

    // Shared by both interfaces.
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD newPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Restore() override;

    HRESULT GetPosition(D3DVECTOR* position) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT GetOrientation(D3DVECTOR* front, D3DVECTOR* top) override;
    HRESULT SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop, D3DVALUE yTop,
                           D3DVALUE zTop, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

    // Under the device's lock.
    ULONG AddRefLocked() { return ++m_refs; }

private:
    std::shared_ptr<DeviceCore> m_core;
    const DWORD m_flags;
    ULONG m_refs = 1;  // under the device's lock, so that the device never hands out a dying one
    bool m_playing = false;
    std::optional<AudioFormat> m_format;
    Deferrable<D3DVECTOR> m_position;
    Deferrable<Orientation> m_orientation;
};

class SecondaryBuffer final : public IDirectSoundBuffer, public IDirectSound3DBuffer {
public:
    // A buffer playing `block` on mixer channel `channel`, which it removes when it goes.
    SecondaryBuffer(std::shared_ptr<DeviceCore> core, DWORD flags, std::shared_ptr<AudioBlock> block,
                    AudioMixer::ChannelId channel);
    ~SecondaryBuffer();
    SecondaryBuffer(const SecondaryBuffer&) = delete;
    SecondaryBuffer& operator=(const SecondaryBuffer&) = delete;

    // Shared by both interfaces.
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD newPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Restore() override;

    HRESULT GetPosition(D3DVECTOR* position) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;

    bool BelongsTo(const DeviceCore& core) const { return m_core.get() == &core; }
    // Under the device's lock.
    HRESULT DuplicateLocked(LPDIRECTSOUNDBUFFER* duplicate);
    void CommitLocked() { m_position.Commit(); }

private:
    // A Lock not yet given back: a copy of the locked bytes that Unlock writes into the block.
    struct Locked {
        std::unique_ptr<std::uint8_t[]> bytes;
        DWORD offset = 0;
        DWORD first = 0;
        DWORD second = 0;
    };

    DWORD PlayCursorLocked() const;
    DWORD WriteCursorLocked() const;
    void ApplyVolumeLocked();
    void ApplyFrequencyLocked();

    std::shared_ptr<DeviceCore> m_core;
    const DWORD m_flags;
    const std::shared_ptr<AudioBlock> m_block;
    const AudioMixer::ChannelId m_channel;
    std::atomic<ULONG> m_refs{1};
    LONG m_volume = DSBVOLUME_MAX;
    DWORD m_frequency = DSBFREQUENCY_ORIGINAL;
    std::vector<Locked> m_locked;
    Deferrable<D3DVECTOR> m_position;
};

}  // namespace Platform::DSound8
