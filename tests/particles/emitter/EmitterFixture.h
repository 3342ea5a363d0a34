// A library on the recording device with one loaded effect, emitters made from it, and a fixed
// seed for the library's random generator.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "particles/emitter/CEmberParticleEmitter.h"
#include "particles/file/CEmberFile.h"
#include "particles/math/CRandom.h"
#include "tests/particles/RecordingDevice.h"
#include "tests/particles/file/EmberTestFiles.h"

namespace ParticleTests {

class EmitterFixture : public ::testing::Test {
protected:
    using Emitter = EmberParticles::CEmberParticleEmitter;

    void SetUp() override { EmberParticles::CRandom::Instance().Seed(1234); }
    void TearDown() override {
        emitters.clear();
        file.reset();
        library.reset();
    }

    // Loads the effect and makes an emitter of its first prototype.
    Emitter& Start(const TestSupport::EmberFileLayout& layout, std::uint32_t flags = 0) {
        emitters.clear();
        file.reset();
        library = MakeLibrary(flags);
        library->Init(&device, nullptr);
        file = Load(*library, TestSupport::WriteEmber(layout));
        file->CreateTextures();
        return Another();
    }
    Emitter& Another() {
        const char* name = file->GetEmitter(0)->GetName();
        emitters.emplace_back(file->CreateEmitter(name));
        return static_cast<Emitter&>(*emitters.back());
    }
    // Steps of dt from time `from` (exclusive) to `to`, as the host steps: particles, then emitter.
    static void Run(Emitter& emitter, int steps, float dt = 0.01f, int firstStep = 1, int emit = 1) {
        for (int i = firstStep; i < firstStep + steps; ++i) {
            const float t = static_cast<float>(i) * dt;
            emitter.MoveParticles(t, dt);
            emitter.Move(t, dt, 0, 0, 0, emit);
        }
    }
    // The particles of a layer from the oldest to the newest.
    static std::vector<EmberParticles::CEmberParticle*> Particles(Emitter& emitter, std::size_t layer = 0) {
        std::vector<EmberParticles::CEmberParticle*> out;
        for (auto* q = emitter.layers[layer].oldest; q; q = q->previous) out.push_back(q);
        return out;
    }

    RecordingDevice device;
    LibraryPtr library;
    FilePtr file;
    std::vector<std::unique_ptr<EmberParticles::IEmberParticleEmitter>> emitters;
};

// A plain effect: one layer without shape that lives long and emits nothing unless told.
inline TestSupport::EmberFileLayout Plain() {
    TestSupport::EmberFileLayout layout;
    TestSupport::EmberPrototypeLayout prototype;
    prototype.name = "plain";
    TestSupport::EmberLayerLayout layer;
    layer.curves["Life"] = TestSupport::FlatCurve(100000);
    layer.curves["Number"] = TestSupport::FlatCurve(0);
    prototype.layers.push_back(layer);
    layout.prototypes.push_back(prototype);
    return layout;
}

// Plain with a burst of count particles on the first step.
inline TestSupport::EmberFileLayout Burst(std::int32_t count) {
    TestSupport::EmberFileLayout layout = Plain();
    layout.prototypes[0].layers[0].flags = 1;
    layout.prototypes[0].layers[0].burstCount = count;
    return layout;
}

}  // namespace ParticleTests
