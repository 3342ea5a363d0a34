// The model manager's frame (update, depth sort, drawing) for N small coloured quads, each its own
// registered model at its own depth (RenderPass), next to the baseline: the same quads' buffers drawn
// straight through the render system's one draw call, in one scene with the states set once
// (DirectDraws). Both present every frame. The per_model counter is the time of a frame divided by
// N; the manager's own cost per model is the distance between the two.
// Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 build/bench/bench/bench_models.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/RenderEngine.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/light/Light.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/Shader.h"

namespace {

using namespace Halvorn;

// The engine's singletons as the engine object makes them, once for the whole run; their holders
// delete them at exit in reverse order.
bool StartEngine() {
    static const bool ready = [] {
        BenchSupport::StartRenderEngine(L"Models");
        CameraManager::Instance(new CameraManager);
        LightManager::Instance(new LightManager);
        CameraManager::Instance()->Update();
        CameraManager::Instance()->Update();
        return RenderSystem::Instance()->deviceReady;
    }();
    return ready;
}

// Quad i of n: a small square on a grid across the view at a depth of its own, in one colour.
void WriteQuad(Model& model, std::uint32_t i, std::uint32_t n) {
    std::uint32_t side = 1;
    while (side * side < n) ++side;
    const float size = 4.0f / static_cast<float>(side);
    const float left = -2.0f + size * static_cast<float>(i % side);
    const float bottom = -1.5f + size * static_cast<float>(i / side) * 0.75f;
    const float z = -4.0f - static_cast<float>((i * 7919u) % 1000u) * 0.004f;
    const float corners[4][2] = {
        {left, bottom}, {left + size, bottom}, {left + size, bottom + size * 0.75f}, {left, bottom + size * 0.75f}};
    VertexBuffer& vertices = *model.vertexBuffer;
    std::uint8_t* vertex = vertices.Lock(0, 4);
    const std::uint32_t color = 0xFF000000u | (i * 2654435761u >> 8);
    for (int k = 0; k < 4; ++k, vertex += vertices.stride) {
        const float fields[8] = {corners[k][0], corners[k][1], z, 0, 0, 1, 0, 0};
        std::memcpy(vertex, fields, 24);
        std::memcpy(vertex + VertexBuffer::kColorOffset, &color, 4);
        std::memcpy(vertex + vertices.UvOffset(), fields + 6, 8);
    }
    vertices.Unlock();
    const std::uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    model.indexBuffer->Lock(0, 6);
    model.indexBuffer->Fill(6, indices);
    model.indexBuffer->Unlock();
    model.UpdateBoundingBox(model.boundingBox);
}

// N registered quads, depth-tested, unlit, without a texture.
void MakeQuads(ModelManager& manager, std::uint32_t n) {
    const std::uint32_t flags = Model::kFlagColors | Model::kFlagTriangleList | Model::kFlagVisible |
                                Model::kFlagDepthTest | Model::kFlagSecondList;
    for (std::uint32_t i = 0; i < n; ++i)
        WriteQuad(*manager.CreateModelWithBuffers(flags, 4, 6, nullptr, nullptr, false, false), i, n);
}

void CountModels(benchmark::State& state, std::uint32_t n) {
    state.counters["per_model"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RenderPass(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no device");
        return;
    }
    const auto n = static_cast<std::uint32_t>(state.range(0));
    ModelManager manager;
    MakeQuads(manager, n);
    RenderSystem* renderSystem = RenderSystem::Instance();
    const auto frame = [&] {
        LightManager::Instance()->Update();
        manager.Update();
        manager.Render();
        renderSystem->SwapBuffers();
    };
    frame();  // the device's first use of these states is not the pass's cost
    for (auto _ : state) frame();
    CountModels(state, n);
}

void DirectDraws(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no device");
        return;
    }
    const auto n = static_cast<std::uint32_t>(state.range(0));
    // The same quads, made and placed once by the manager; drawn here without it.
    ModelManager manager;
    MakeQuads(manager, n);
    manager.Update();
    const std::vector<Model*>& quads = manager.models.Objects();
    RenderSystem* renderSystem = RenderSystem::Instance();
    const auto frame = [&] {
        renderSystem->BeginScene();
        quads.front()->camera->Apply();
        renderSystem->SetLighting(false);
        renderSystem->SetWorldMatrix(quads.front()->GetWorldMatrix());
        renderSystem->SetZ(true);
        renderSystem->SetZWrite(true);
        renderSystem->SetCullMode(RenderSystem::CullNone);
        quads.front()->shader->Apply();
        for (Model* quad : quads)
            renderSystem->DrawIndexedPrimitive(false, quad->indexBuffer.get(), quad->vertexBuffer.get(), 2);
        renderSystem->EndScene();
        renderSystem->SwapBuffers();
    };
    frame();
    for (auto _ : state) frame();
    CountModels(state, n);
}

BENCHMARK(RenderPass)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DirectDraws)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
