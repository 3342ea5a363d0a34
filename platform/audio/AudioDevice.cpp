#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstring>

#include "platform/audio/AudioMixer.h"
#include "platform/sdl/SdlSession.h"

namespace Platform {

namespace {

constexpr int kDeviceFrames = 1024;  // about 23 ms at 44.1 kHz

// alsa-lib prints every step of its search that fails ("cannot find card '0'", "Unknown PCM
// default") on standard error itself, eight lines on a machine without a sound card, while SDL
// looks for an output through it. SDL's error says what failed and the engine tells the outcome,
// so the library's lines are dropped.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(AudioMixer& mixer) {
    Close();
    m_error.clear();
    // Before SDL starts its audio: the ALSA driver already searches then.
    snd_lib_error_set_handler(&DropAlsaMessage);
    if (!SdlInit(SDL_INIT_AUDIO)) {
        m_error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(mixer.OutputRate());
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &AudioDevice::Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_mixer = &mixer;
    // No allowed changes: SDL converts to whatever the hardware takes, so the mixer's frames are
    // exactly stereo 16-bit at its own rate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        m_error = SDL_GetError();
        m_mixer = nullptr;
        // SDL's ALSA driver keeps a thread of the lowest priority looking for new devices, and the
        // process cannot end before that thread has searched the whole sound configuration once
        // more (quitting the audio waits for it) or at least run again (leaving it to the exit):
        // a second or more on a busy machine, with the program's window long gone. Without a device
        // the thread serves nothing, so it goes now, while it waits for its next search.
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver && std::strcmp(driver, "alsa") == 0) SdlQuit(SDL_INIT_AUDIO);
        return false;
    }
    m_device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioDevice::Close() {
    if (m_device) {
        // Waits for a running callback to return.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    m_mixer = nullptr;
}

void AudioDevice::Pull(void* user, std::uint8_t* stream, int length) {
    auto* self = static_cast<AudioDevice*>(user);
    const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t));
    self->m_mixer->Render(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace Platform
