// The default sound output, pulling a mixer from SDL's audio thread. Having no device (no sound
// card, SDL's dummy driver refusing, no audio subsystem) is an ordinary outcome of Open.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

class AudioMixer;

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output at the mixer's rate (SDL converts when the hardware differs) and
    // starts playing. False, with SDL's reason in Error(), when there is no device.
    bool Open(AudioMixer& mixer);
    // Stops the output; once it returns the mixer is no longer called.
    void Close();
    bool IsOpen() const { return m_device != 0; }
    const std::string& Error() const { return m_error; }

private:
    static void Pull(void* user, std::uint8_t* stream, int length);

    std::uint32_t m_device = 0;
    AudioMixer* m_mixer = nullptr;
    std::string m_error;
};

}  // namespace Platform
