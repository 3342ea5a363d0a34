// The screensaver's sound back end over DirectSound 8: the device, its primary buffer in the
// engine's output format and, with 3D sound, the listener. Sounds are Sound_DS8 over SoundBuffer_DS8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/gui_sound/sound/SoundSystem.h"
#include "platform/dsound8/DSound8.h"

namespace ScenePlayer {

class SoundSystem_DS8 : public Halvorn::SoundSystem {
public:
    // Makes the device; DirectSoundCreate8 for the default one.
    using DeviceFactory = std::function<HRESULT(LPDIRECTSOUND8* device)>;

    // Starts DirectSound on the default device for the engine's window, logging each step; a
    // failing step releases what was made and throws Error "Unknown error".
    explicit SoundSystem_DS8(bool use3D);
    // The same over a device of the caller's and a window of the caller's (tests).
    SoundSystem_DS8(bool use3D, const DeviceFactory& createDevice, HWND window);
    ~SoundSystem_DS8() override;

    // Restores a lost primary buffer and commits the listener's deferred settings.
    void Refresh() override;
    std::unique_ptr<Halvorn::Sound> CreateSound(const std::string& name, bool flagA, bool flagB) override;
    std::unique_ptr<Halvorn::Sound> CloneSound(Halvorn::Sound& source) override;
    std::unique_ptr<Halvorn::SoundBuffer> CreateBuffer(const std::string& name, std::uint8_t* scratch,
                                                       bool preload) override;
    std::unique_ptr<Halvorn::SoundBuffer> CloneBuffer(Halvorn::SoundBuffer& source, std::uint8_t* scratch) override;
    void SetListenerPosition(const Halvorn::Vector3& position) override;
    void SetListenerOrientation(const Halvorn::Vector3& front, const Halvorn::Vector3& up) override;

    // Logs "DirectSound Subsystem (<label>): <result's name>" as an error.
    static void ReportError(const std::string& label, HRESULT result);

    bool use3D = false;
    IDirectSound8* device = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    IDirectSound3DListener* listener = nullptr;

private:
    void Start(const DeviceFactory& createDevice, HWND window);
    // Logs the failed step as an error, releases everything and throws.
    [[noreturn]] void Fail(const std::wstring& text);
    void ReleaseAll(bool logLines);
    void WarmUp();
};

// The entry the screensaver program puts in the sound back-end table (3D sound off).
std::unique_ptr<Halvorn::SoundSystem> CreateSoundSystem_DS8();
inline const Halvorn::SoundSystemBackEnd kSoundSystemBackEnd_DS8{"DirectSound 8", &CreateSoundSystem_DS8};

// The primary buffer's format: PCM, 2 channels, 22050 Hz, 16 bits.
WAVEFORMATEX PrimaryFormat();

}  // namespace ScenePlayer
