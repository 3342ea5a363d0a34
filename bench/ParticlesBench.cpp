// What one simulation step costs per particle (MoveParticles and Move of an emitter whose particles
// drift with noise, weight and spin) at 1,000 and 10,000 particles, and drawing them into a device
// that accepts every call. The floor is the same step of the same particles with the noise switched
// off: aged by their curves, spun, weighed and moved, all but the drift.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "particles/base/CMemoryFile.h"
#include "particles/base/IEmberFileIO.h"
#include "particles/emitter/IEmberParticleEmitter.h"
#include "particles/file/IEmberFile.h"
#include "particles/file/IEmberParticleLibrary.h"
#include "tests/particles/RecordingDevice.h"
#include "tests/support/EmberWriter.h"

namespace {

using namespace EmberParticles;

constexpr float kDt = 0.01f;

class MemoryIO : public IEmberFileIO {
public:
    explicit MemoryIO(const std::string& bytes) : m_file(bytes.data(), static_cast<std::int32_t>(bytes.size())) {}
    std::int32_t Read(void* buffer, std::int32_t size) override { return m_file.Read(buffer, size); }
    std::int32_t Write(const void*, std::int32_t) override { return 0; }
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override {
        return m_file.Seek(offset, origin) < 0 ? -1 : 0;
    }
    std::int32_t Tell() override { return m_file.Tell(); }

private:
    Engine::CMemoryFile m_file;
};

// The library, the file and one emitter holding `count` particles of endless life; without `noise`
// the particles do not drift.
struct Scene {
    Scene(std::int32_t count, bool noise) {
        TestSupport::EmberFileLayout layout;
        TestSupport::EmberPrototypeLayout prototype;
        TestSupport::EmberLayerLayout layer;
        layer.flags = 1 | 2;  // one burst, endless life
        layer.burstCount = count;
        layer.curves["Velocity"] = TestSupport::FlatCurve(20);
        layer.curves["MotionRand"] = TestSupport::FlatCurve(noise ? 30.0f : 0.0f);
        layer.curves["Weight"] = TestSupport::FlatCurve(0.01f);
        layer.curves["Spin"] = TestSupport::FlatCurve(1);
        prototype.curves["Spread"] = TestSupport::FlatCurve(6.28f);
        prototype.layers.push_back(layer);
        layout.prototypes.push_back(prototype);
        const std::string bytes = TestSupport::WriteEmber(layout);

        library.reset(CreateParticleLibrary(EMBER_SDK_VERSION, 0));
        library->Init(&device, nullptr);
        MemoryIO io(bytes);
        file.reset(library->LoadEmberFile(&io));
        emitter.reset(file->CreateEmitter("emitter"));
        emitter->Move(0, kDt, 0, 0, 0, 1);
    }

    struct Deleter {
        void operator()(IEmberParticleLibrary* l) const { DestroyParticleLibrary(l); }
    };
    ParticleTests::NullDevice device;
    std::unique_ptr<IEmberParticleLibrary, Deleter> library;
    std::unique_ptr<IEmberFile> file;
    std::unique_ptr<IEmberParticleEmitter> emitter;
};

void Step(benchmark::State& state, bool noise) {
    Scene scene(static_cast<std::int32_t>(state.range(0)), noise);
    float time = 0.0f;
    for (auto _ : state) {
        time += kDt;
        scene.emitter->MoveParticles(time, kDt);
        scene.emitter->Move(time, kDt, 0, 0, 0, 1);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * scene.emitter->GetNumParticles());
}

void BM_BaselineStepWithoutNoise(benchmark::State& state) { Step(state, false); }
BENCHMARK(BM_BaselineStepWithoutNoise)->Arg(1000)->Arg(10000);

void BM_EmitterStep(benchmark::State& state) { Step(state, true); }
BENCHMARK(BM_EmitterStep)->Arg(1000)->Arg(10000);

void BM_Render(benchmark::State& state) {
    Scene scene(static_cast<std::int32_t>(state.range(0)), true);
    scene.emitter->MoveParticles(kDt, kDt);
    scene.emitter->Move(kDt, kDt, 0, 0, 0, 1);
    for (auto _ : state) benchmark::DoNotOptimize(scene.emitter->Render());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * scene.emitter->GetNumParticles());
}
BENCHMARK(BM_Render)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
