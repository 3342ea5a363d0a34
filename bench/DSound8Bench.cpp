// What one second of output costs with 32 looping DirectSound buffers, beside the same sounds
// played by the mixer directly (the baseline): the price of reading each buffer's shared block at
// its own cursor instead of a fixed sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/NoiseBytes.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPcm.h"
#include "platform/dsound8/DSound8.h"
#include "platform/dsound8/DSound8Offline.h"

namespace {

constexpr std::uint32_t kOutputRate = 44100;
constexpr DWORD kSoundRate = 22050;  // mono 16-bit, half a second, resampled to the output
constexpr int kBuffers = 32;

std::vector<std::uint8_t> Sound(int index) {
    // Each sound is 22050 / 2 * 2 = 22050 bytes, which is 11025 mono 16-bit frames, half a second
    // at kSoundRate; seeding with index + 1 gives every buffer different noise.
    return BenchSupport::NoiseBytes(kSoundRate / 2 * 2, static_cast<std::uint32_t>(index + 1));
}

// Quieter and quieter sounds, as the mixer's gains in the baseline.
LONG Attenuation(int index) { return -100 * (index % 8); }

template <typename RenderOneSecond>
void Measure(benchmark::State& state, RenderOneSecond&& render) {
    // One second of interleaved stereo output: 2 * 44100 = 88200 samples, reused by every
    // iteration.
    std::vector<std::int16_t> out(2 * kOutputRate);
    for (auto _ : state) {
        render(out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // As a rate, this counter is the seconds of audio rendered per second of measured time.
    state.counters["audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MixerSamples(benchmark::State& state) {
    Platform::AudioMixer mixer(kOutputRate);
    for (int i = 0; i < kBuffers; ++i) {
        auto pcm = std::make_shared<Platform::AudioPcm>();
        pcm->format = Platform::AudioFormat{kSoundRate, 1, 16};
        pcm->bytes = Sound(i);
        const auto id = mixer.AddBuffer(std::move(pcm));
        mixer.SetLoop(id, true);
        // Converts the DirectSound volume, in hundredths of a decibel, to a linear gain as 10^(v /
        // 2000): index 7 gives -700, so 10^-0.35 ≈ 0.447, the same loudness the DirectSound case
        // sets.
        mixer.SetVolume(id, static_cast<float>(std::pow(10.0, Attenuation(i) / 2000.0)));
        mixer.Play(id, true);
    }
    Measure(state, [&](std::int16_t* out) { mixer.Render(out, kOutputRate); });
}

void BM_DirectSoundBuffers(benchmark::State& state) {
    IDirectSound8* device = nullptr;
    if (Platform::DirectSoundCreateOffline(kOutputRate, &device) != DS_OK) {
        state.SkipWithError("no offline device");
        return;
    }
    std::vector<IDirectSoundBuffer*> buffers;
    for (int i = 0; i < kBuffers; ++i) {
        const auto bytes = Sound(i);
        // Describes the same format as the baseline's: one channel, 2-byte frames, so 44100 bytes
        // a second.
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, kSoundRate, kSoundRate * 2, 2, 16, 0};
        // DSBCAPS_CTRLVOLUME lets the SetVolume below take effect; the buffer holds exactly the
        // sound's bytes.
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC),
                          DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY,
                          static_cast<DWORD>(bytes.size()),
                          0,
                          &format,
                          DS3DALG_DEFAULT};
        IDirectSoundBuffer* buffer = nullptr;
        // A refused buffer stops the loop; the count check below then skips the case.
        if (device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) break;
        buffers.push_back(buffer);
        void* region = nullptr;
        DWORD size = 0;
        // The lock spans the whole buffer from offset 0, so one region is enough, and the copy
        // takes the size the lock reports.
        buffer->Lock(0, desc.dwBufferBytes, &region, &size, nullptr, nullptr, 0);
        std::memcpy(region, bytes.data(), size);
        buffer->Unlock(region, size, nullptr, 0);
        buffer->SetVolume(Attenuation(i));
        buffer->Play(0, 0, DSBPLAY_LOOPING);
    }
    // All 32 buffers must be playing, so that both cases mix the same number of sounds.
    if (buffers.size() != kBuffers)
        state.SkipWithError("buffers refused");
    else
        Measure(state, [&](std::int16_t* out) { Platform::DirectSoundRenderOffline(device, out, kOutputRate); });
    // Runs on both paths, releasing each buffer before the device that created them.
    for (IDirectSoundBuffer* buffer : buffers) buffer->Release();
    device->Release();
}

BENCHMARK(BM_MixerSamples)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectSoundBuffers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
