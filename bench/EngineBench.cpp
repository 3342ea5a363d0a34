// One engine frame (Update, UpdateObjects, Draw, EndFrame) with N GUI windows on screen, each with a
// text label on it, next to the
// baseline measured in the same run: the draw calls that frame made (counted by the Direct3D stand-in),
// issued straight through the render system in one scene, each model with its own placement and a
// material set only when it changes, and presented.
// The distance between the two is the engine's own cost per frame. The clock advances a millisecond at
// every read, so the frame pacing never waits and the time is the engine's work alone.
// Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 build/bench/bench/bench_engine.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/Shader.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/win32/base/Win32Time.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFiles.h"

namespace {

using namespace Halvorn;

constexpr float kGuiWidth = 800.0f;
constexpr float kGuiHeight = 600.0f;

std::unique_ptr<GUIFontManager> g_fonts;

// The digits and lower-case letters of one font page.
void LoadFont(const TestSupport::TempDir& root) {
    TestSupport::FontFileContent content;
    const std::wstring letters = L"0123456789abcdefghijklmnopqrstuvwxyz";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        TestSupport::FontGlyph glyph;
        glyph.code = static_cast<std::uint16_t>(letters[i]);
        glyph.u = static_cast<float>(i) / static_cast<float>(letters.size());
        glyph.du = 1.0f / static_cast<float>(letters.size());
        glyph.dv = 1.0f;
        glyph.widthRatio = 0.6f;
        glyph.advance = 7;
        content.glyphs.push_back(glyph);
    }
    root.Write("root/font.fnt", TestSupport::BuildFontFile(content));
    root.Write("root/font.dds",
               TestSupport::BuildCompressedDds({8, 8, "DXT1"},
                                               TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0xFFFF), 8, 8)));
    g_fonts = std::make_unique<GUIFontManager>(GUIManager::Instance()->camera);
    ShaderDescriptor glyphs;
    glyphs.AddLayer("font", false, true);
    GUIFont* font = g_fonts->LoadFont(false, "body", "font.fnt", glyphs);
    font->size = 12.0f;
    font->space = 0.3f;
}

// The engine as a program builds it, once for the whole run, without sound.
Engine* StartEngine() {
    static const TestSupport::TempDir root;
    static std::unique_ptr<Engine> engine = [] {
        static std::atomic<std::int64_t> now{0};
        Platform::TimeSource clock;
        clock.nanoseconds = [] { return now += 1000000; };
        Platform::SetTimeSource(clock);
        root.Write("root/.keep", "");
        EngineSettings settings;
        settings.applicationName = L"Engine bench";
        settings.rootFolder = ToWide(root / "root");
        settings.configFolder = ToWide(root.Path());
        settings.usePacks = false;
        settings.centerWindow = true;
        auto made = std::make_unique<Engine>(settings);
        Camera* gui = CameraManager::Instance()->CreateCamera(true);
        gui->orthoWidth = kGuiWidth;
        gui->orthoHeight = kGuiHeight;
        gui->nearPlane = 1500;
        gui->farPlane = -1500;
        GUIManager::Instance()->camera = gui;
        LoadFont(root);
        return made;
    }();
    return RenderSystem::Instance()->deviceReady ? engine.get() : nullptr;
}

// N small windows in a grid under one root, each a quad of its own colour with a label on it.
class Scene {
public:
    explicit Scene(std::uint32_t n) {
        Camera* gui = GUIManager::Instance()->camera;
        m_windows.push_back(std::make_unique<GUIWindow>(nullptr, nullptr, gui, Vector2{0, 0}, Vector2{0, 0}, nullptr));
        GUIWindow* root = m_windows.front().get();
        std::uint32_t side = 1;
        while (side * side < n) ++side;
        const float w = kGuiWidth / static_cast<float>(side);
        const float h = kGuiHeight / static_cast<float>(side);
        for (std::uint32_t i = 0; i < n; ++i) {
            const Vector2 position{w * static_cast<float>(i % side), h * static_cast<float>(i / side)};
            m_windows.push_back(
                std::make_unique<GUIWindow>(root, nullptr, gui, position, Vector2{w * 0.8f, h * 0.8f}, &m_plain));
            const std::uint32_t bits = i * 2654435761u;
            GUIWindow* window = m_windows.back().get();
            window->SetColor(Color{static_cast<float>(bits & 0xFF) / 255.0f,
                                   static_cast<float>((bits >> 8) & 0xFF) / 255.0f,
                                   static_cast<float>((bits >> 16) & 0xFF) / 255.0f, 1.0f});
            m_labels.push_back(std::make_unique<GUITextLabel>(window, nullptr, gui, Vector2{0, 0}, window->size,
                                                              nullptr, g_fonts.get(), nullptr));
            GUITextLabel* label = m_labels.back().get();
            label->SetFont(label->defaultRule.get(), "body");
            label->alignFlags = GUITextLabel::kAlignHorizontalCentre | GUITextLabel::kAlignVerticalCentre;
            label->SetText(L"item " + std::to_wstring(i));
        }
    }

    // The GUI's visuals pass until the GUI manager runs it.
    void UpdateVisuals() {
        for (const auto& window : m_windows) window->UpdateModel();
        for (const auto& label : m_labels) label->UpdateVisuals();
    }

private:
    ShaderDescriptor m_plain;
    std::vector<std::unique_ptr<GUIWindow>> m_windows;
    std::vector<std::unique_ptr<GUITextLabel>> m_labels;  // deleted before the windows they lie on
};

void Frame(Engine& engine, Scene& scene) {
    engine.Update();
    engine.UpdateObjects();
    scene.UpdateVisuals();
    engine.Draw();
    engine.EndFrame();
}

const D3D8FrameCounters& LastFrame() {
    return D3D8GetDiagnostics(RenderSystem_D3D8::Get()->device.get())->LastFrameCounters();
}

void Count(benchmark::State& state, std::uint32_t windows, const D3D8FrameCounters& frame) {
    state.counters["per_window"] = benchmark::Counter(
        static_cast<double>(windows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["draw_calls"] = frame.drawCalls;
    state.counters["state_calls"] = frame.stateCalls;
}

void EngineFrame(benchmark::State& state) {
    Engine* engine = StartEngine();
    if (!engine) {
        state.SkipWithError("no device");
        return;
    }
    const auto n = static_cast<std::uint32_t>(state.range(0));
    Scene scene(n);
    Frame(*engine, scene);  // the device's first use of these states is not the frame's cost
    for (auto _ : state) Frame(*engine, scene);
    Count(state, n, LastFrame());
}

void BareDraws(benchmark::State& state) {
    Engine* engine = StartEngine();
    if (!engine) {
        state.SkipWithError("no device");
        return;
    }
    const auto n = static_cast<std::uint32_t>(state.range(0));
    Scene scene(n);
    Frame(*engine, scene);
    // The models the engine's frame drew, in the order it drew them.
    const ModelManager& models = *ModelManager::Instance();
    std::vector<Model*> drawn = models.firstList;
    drawn.insert(drawn.end(), models.secondList.begin(), models.secondList.end());
    RenderSystem* renderSystem = RenderSystem::Instance();
    const auto frame = [&] {
        renderSystem->BeginScene();
        drawn.front()->camera->Apply();
        renderSystem->SetLighting(false);
        renderSystem->SetZ(false);
        renderSystem->SetCullMode(RenderSystem::CullNone);
        const Shader* applied = nullptr;
        for (Model* model : drawn) {
            renderSystem->SetWorldMatrix(model->GetWorldMatrix());
            if (model->shader.get() != applied) {
                model->shader->Apply();
                applied = model->shader.get();
            }
            renderSystem->DrawIndexedPrimitive((model->flags & Model::kFlagTriangleList) == 0, model->indexBuffer.get(),
                                               model->GetActiveVertexBuffer(), model->primitiveCount);
        }
        renderSystem->EndScene();
        renderSystem->SwapBuffers();
    };
    frame();
    for (auto _ : state) frame();
    Count(state, n, LastFrame());
}

BENCHMARK(EngineFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BareDraws)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
