/*
 * Starts DirectSound 8 in ordered steps: a device from a factory, the exclusive cooperative level
 * on a window, a primary buffer, its format, the 3D listener when 3D is on, then a listener reset
 * and a warm-up. A failure at any step except the listener step goes through Fail, which logs the
 * step, releases the listener, the primary buffer and the device, and throws. Listener position
 * and orientation are queued with DS3D_DEFERRED and only take effect when Refresh commits them;
 * Refresh also restores a lost primary buffer. The factory methods wrap Sound_DS8 and
 * SoundBuffer_DS8, and each new buffer is reopened right after it is constructed.
 */
#include "screensaver/sound/SoundSystem_DS8.h"

#include <cstring>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/window/Window_WinOS.h"
#include "screensaver/sound/SoundBuffer_DS8.h"
#include "screensaver/sound/Sound_DS8.h"

namespace ScenePlayer {

namespace {

// The record's size where pointers take four bytes, as the call was written for.
constexpr DWORD kDescSize = 36;
// With the 4-byte frames of PrimaryFormat, these 32 bytes are 8 stereo frames.
constexpr DWORD kWarmUpBytes = 32;

// This is null when there is no engine window or the window is not a Window_WinOS, since
// dynamic_cast yields null in both cases.
HWND EngineWindow() {
    const auto* window = dynamic_cast<const Halvorn::Window_WinOS*>(Halvorn::Window::Instance());
    return window ? window->handle : nullptr;
}

// The pointer is nulled after Release, so a second call on the same member does nothing.
template <class T>
void ReleaseOnce(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

// The block alignment is 4, which is 2 channels x 2 bytes; the byte rate is 22050 x 4 = 88200 per
// second.
WAVEFORMATEX PrimaryFormat() { return WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0}; }

SoundSystem_DS8::SoundSystem_DS8(bool use3D) : use3D(use3D) {
    // The null GUID asks DirectSoundCreate8 for the default device.
    Start([](LPDIRECTSOUND8* out) { return DirectSoundCreate8(nullptr, out, nullptr); }, EngineWindow());
}

SoundSystem_DS8::SoundSystem_DS8(bool use3D, const DeviceFactory& createDevice, HWND window) : use3D(use3D) {
    Start(createDevice, window);
}

void SoundSystem_DS8::Start(const DeviceFactory& createDevice, HWND window) {
    Halvorn::LogText(L"\nInitialization of DirectSound Subsystem:");

    Halvorn::LogText(L"...Creating a device...");
    // The pointer is cleared before Fail, so that ReleaseAll never releases what a failed factory
    // left behind.
    if (FAILED(createDevice(&device)) || !device) {
        device = nullptr;
        Fail(L"Failed to create a device");
    }

    Halvorn::LogText(L"...Set cooperative level...");
    // DirectSound allows an application to set the primary buffer's format only at the priority
    // level or higher, and exclusive is above priority.
    if (FAILED(device->SetCooperativeLevel(window, DSSCL_EXCLUSIVE))) Fail(L"Failed to set cooperative level");

    Halvorn::LogText(L"...Create primary buffer...");
    DSBUFFERDESC desc{};
    desc.dwSize = kDescSize;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    if (use3D) {
        desc.dwFlags |= DSBCAPS_CTRL3D;
        desc.guid3DAlgorithm = DS3DALG_DEFAULT;
    }
    if (FAILED(device->CreateSoundBuffer(&desc, &primary, nullptr)) || !primary) {
        primary = nullptr;
        Fail(L"Failed to create primary buffer");
    }

    Halvorn::LogText(L"...Set primary buffer format...");
    const WAVEFORMATEX format = PrimaryFormat();
    if (FAILED(primary->SetFormat(&format))) Fail(L"Failed to set primary buffer format");

    if (use3D) {
        Halvorn::LogText(L"...Get the 3D listener from the primary buffer...");
        void* out = nullptr;
        // A missing listener is not fatal: it is logged and 3D is turned off, so every later
        // listener call is skipped through the null listener.
        if (FAILED(primary->QueryInterface(IID_IDirectSound3DListener, &out)) || !out) {
            Halvorn::LogError(L"Failed to get the 3D listener from the primary buffer");
            use3D = false;
        } else {
            listener = static_cast<IDirectSound3DListener*>(out);
        }
    }

    Halvorn::LogText(L"");
    ResetListener();
    // WarmUp returns silently when it cannot make its buffer, so a failed warm-up never stops the
    // start.
    WarmUp();
}

// Plays a moment of silence once, so that the first real sound does not wait for the device.
void SoundSystem_DS8::WarmUp() {
    WAVEFORMATEX format = PrimaryFormat();
    DSBUFFERDESC desc{};
    desc.dwSize = kDescSize;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = kWarmUpBytes;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer) return;
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    if (SUCCEEDED(buffer->Lock(0, kWarmUpBytes, &first, &firstBytes, &second, &secondBytes, 0))) {
        if (first) std::memset(first, 0x80, firstBytes);
        if (second) std::memset(second, 0x80, secondBytes);
        buffer->Unlock(first, firstBytes, second, secondBytes);
    }
    // The buffer plays and stops at once; only the device's first start matters here.
    buffer->Play(0, 0, 0);
    buffer->Stop();
    // The temporary buffer is released, so the sound system keeps nothing from the warm-up.
    buffer->Release();
}

void SoundSystem_DS8::Fail(const std::wstring& text) {
    Halvorn::LogError(text);
    ReleaseAll(false);
    throw Halvorn::Error();
}

// The listener and the primary buffer were obtained from the device, so they are released before
// it.
void SoundSystem_DS8::ReleaseAll(bool logLines) {
    if (listener && logLines) Halvorn::LogText(L"...Releasing 3D listener...");
    ReleaseOnce(listener);
    if (primary && logLines) Halvorn::LogText(L"...Releasing primary buffer...");
    ReleaseOnce(primary);
    if (device && logLines) Halvorn::LogText(L"...Releasing device...");
    ReleaseOnce(device);
}

SoundSystem_DS8::~SoundSystem_DS8() {
    Halvorn::LogText(L"DirectSound system destroying:");
    ReleaseAll(true);
}

void SoundSystem_DS8::Refresh() {
    if (primary) {
        DWORD status = 0;
        HRESULT result = primary->GetStatus(&status);
        // Restore is tried only when the buffer reports itself lost; a failure of either call is
        // logged, not thrown.
        if (SUCCEEDED(result) && (status & DSBSTATUS_BUFFERLOST)) result = primary->Restore();
        if (FAILED(result)) ReportError("SoundSystem_DS8::Refresh", result);
    }
    if (listener) {
        // This applies the position and orientation that SetListenerPosition and
        // SetListenerOrientation queued with DS3D_DEFERRED.
        const HRESULT result = listener->CommitDeferredSettings();
        if (FAILED(result)) ReportError("SoundSystem_DS8::Refresh", result);
    }
}

std::unique_ptr<Halvorn::Sound> SoundSystem_DS8::CreateSound(const std::string& name, bool flagA, bool flagB) {
    return std::make_unique<Sound_DS8>(name, bufferManager, flagA, flagB);
}

std::unique_ptr<Halvorn::Sound> SoundSystem_DS8::CloneSound(Halvorn::Sound& source) {
    return std::make_unique<Sound_DS8>(source);
}

std::unique_ptr<Halvorn::SoundBuffer> SoundSystem_DS8::CreateBuffer(const std::string& name, std::uint8_t* scratch,
                                                                    bool preload) {
    auto buffer = std::make_unique<SoundBuffer_DS8>(name, scratch, preload);
    // With no source, the buffer opens its own file and makes its DirectSound buffer.
    buffer->Reopen(nullptr);
    return buffer;
}

std::unique_ptr<Halvorn::SoundBuffer> SoundSystem_DS8::CloneBuffer(Halvorn::SoundBuffer& source,
                                                                   std::uint8_t* scratch) {
    auto buffer = std::make_unique<SoundBuffer_DS8>(source, scratch);
    // The clone is reopened from the source buffer rather than on its own.
    buffer->Reopen(&source);
    return buffer;
}

void SoundSystem_DS8::SetListenerPosition(const Halvorn::Vector3& position) {
    SoundSystem::SetListenerPosition(position);
    if (listener) listener->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED);
}

void SoundSystem_DS8::SetListenerOrientation(const Halvorn::Vector3& front, const Halvorn::Vector3& up) {
    SoundSystem::SetListenerOrientation(front, up);
    if (listener) listener->SetOrientation(front.x, front.y, front.z, up.x, up.y, up.z, DS3D_DEFERRED);
}

void SoundSystem_DS8::ReportError(const std::string& label, HRESULT result) {
    Halvorn::LogError(L"DirectSound Subsystem (" + Halvorn::ToWide(label) + L"): " + DXGetErrorString8(result));
}

// The back end the table creates always has 3D sound off.
std::unique_ptr<Halvorn::SoundSystem> CreateSoundSystem_DS8() { return std::make_unique<SoundSystem_DS8>(false); }

}  // namespace ScenePlayer
