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
    ShaderDescriptor glyphs;
    glyphs.AddLayer("font", false, true);
    GUIFont* font = GUIManager::Instance()->fontManager->LoadFont(false, "body", "font.fnt", glyphs);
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
        GUIManager::Instance()->SetGUIExtent(kGuiWidth, kGuiHeight);
        LoadFont(root);
        return made;
    }();
    return RenderSystem::Instance()->deviceReady ? engine.get() : nullptr;
}

// N small windows in a grid on the GUI's middle layer, each a quad of its own colour with a label on
// it, made through the GUI manager's factories and taken out of its lists again at the end.
class Scene {
public:
    explicit Scene(std::uint32_t n) {
        GUIManager& gui = *GUIManager::Instance();
        std::uint32_t side = 1;
        while (side * side < n) ++side;
        const float w = kGuiWidth / static_cast<float>(side);
        const float h = kGuiHeight / static_cast<float>(side);
        for (std::uint32_t i = 0; i < n; ++i) {
            const Vector2 position{w * static_cast<float>(i % side), h * static_cast<float>(i / side)};
            GUIWindow* window =
                gui.CreateWindow(position, Vector2{w * 0.8f, h * 0.8f}, nullptr, &m_plain, gui.middleLayer);
            const std::uint32_t bits = i * 2654435761u;
            window->SetColor(Color{static_cast<float>(bits & 0xFF) / 255.0f,
                                   static_cast<float>((bits >> 8) & 0xFF) / 255.0f,
                                   static_cast<float>((bits >> 16) & 0xFF) / 255.0f, 1.0f});
            GUITextLabel* label = gui.CreateTextLabel(Vector2{0, 0}, window->size, nullptr, nullptr, window);
            label->SetFont(label->defaultRule.get(), "body");
            label->alignFlags = GUITextLabel::kAlignHorizontalCentre | GUITextLabel::kAlignVerticalCentre;
            label->SetText(L"item " + std::to_wstring(i));
            m_windows.push_back(window);
            m_labels.push_back(label);
        }
    }
    ~Scene() {
        GUIManager& gui = *GUIManager::Instance();
        for (GUITextLabel* label : m_labels) gui.DestroyTextLabel(label);
        for (GUIWindow* window : m_windows) {
            gui.windows.Remove(window);
            delete window;
        }
    }

private:
    ShaderDescriptor m_plain;
    std::vector<GUIWindow*> m_windows;
    std::vector<GUITextLabel*> m_labels;
};

void Frame(Engine& engine) {
    engine.Update();
    engine.UpdateObjects();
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
    Frame(*engine);  // the device's first use of these states is not the frame's cost
    for (auto _ : state) Frame(*engine);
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
    Frame(*engine);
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
