// What the mixer costs for one second of output, with 1, 8 and 32 channels playing: in-memory
// samples at the output rate, and streams that need resampling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/NoiseBytes.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPcm.h"
#include "platform/audio/AudioSource.h"

namespace {

using Platform::AudioFormat;
using Platform::AudioMixer;

constexpr std::uint32_t kRate = 44100;

// A looping stream over memory, as a decoder would deliver it.
class MemoryStream : public Platform::AudioSource {
public:
    MemoryStream(AudioFormat format, std::vector<std::uint8_t> bytes) : m_format(format), m_bytes(std::move(bytes)) {}
    AudioFormat Format() const override { return m_format; }
    std::uint64_t LengthFrames() const override { return m_bytes.size() / m_format.BytesPerFrame(); }
    std::size_t Read(void* out, std::size_t frames) override {
        const std::size_t count = std::min<std::size_t>(frames, LengthFrames() - m_frame);
        std::memcpy(out, m_bytes.data() + m_frame * m_format.BytesPerFrame(), count * m_format.BytesPerFrame());
        m_frame += count;
        return count;
    }
    bool Seek(std::uint64_t frame) override {
        m_frame = std::min<std::uint64_t>(frame, LengthFrames());
        return true;
    }

private:
    AudioFormat m_format;
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_frame = 0;
};

void Start(AudioMixer& mixer, AudioMixer::ChannelId id, int index) {
    mixer.SetLoop(id, true);
    mixer.SetVolume(id, 0.2f + 0.02f * static_cast<float>(index % 8));
    mixer.SetPan(id, static_cast<float>(index % 5) * 0.4f - 0.8f);
    mixer.Play(id, true);
}

void RenderSeconds(benchmark::State& state, AudioMixer& mixer) {
    std::vector<std::int16_t> out(2 * kRate);
    for (auto _ : state) {
        mixer.Render(out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// 16-bit stereo samples at the output rate, half a second long and looping.
void BM_MixSamples(benchmark::State& state) {
    AudioMixer mixer(kRate);
    const AudioFormat format{kRate, 2, 16};
    for (int i = 0; i < state.range(0); ++i) {
        auto pcm = std::make_shared<Platform::AudioPcm>();
        pcm->format = format;
        pcm->bytes = BenchSupport::NoiseBytes(kRate / 2 * format.BytesPerFrame(), static_cast<std::uint32_t>(i + 1));
        Start(mixer, mixer.AddBuffer(std::move(pcm)), i);
    }
    RenderSeconds(state, mixer);
}

// 16-bit mono streams at 22050 Hz, decoded ahead of every pass and resampled.
void BM_MixStreams(benchmark::State& state) {
    AudioMixer mixer(kRate);
    const AudioFormat format{22050, 1, 16};
    for (int i = 0; i < state.range(0); ++i) {
        auto bytes = BenchSupport::NoiseBytes(22050 * 3 * format.BytesPerFrame(), static_cast<std::uint32_t>(i + 7));
        Start(mixer, mixer.AddStream(std::make_unique<MemoryStream>(format, std::move(bytes))), i);
    }
    RenderSeconds(state, mixer);
}

BENCHMARK(BM_MixSamples)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixStreams)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
