// A text label's layout and vertex write for N characters of wrapped text in one font page:
// Layout lays the text out again (wrapping, kerning, alignment), LayoutAndVertices adds the quads'
// write into the glyph model, Fit searches the fit scale of a label too small for the text. The
// baseline, QuadWrites, writes the same N quads at fixed places straight through the font, so the
// label's own cost per character is the distance to it (the per_char counter).
// Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 build/bench/bench/bench_labels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/support/RenderEngine.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFiles.h"

namespace {

using namespace Halvorn;

// The engine's singletons as the engine object makes them, and one font of the 26 lower-case
// letters with advances and a few kerning pairs, once for the whole run.
GUIFontManager* StartEngine() {
    static const TestSupport::TempDir& root = BenchSupport::StartRenderEngine(L"Labels");
    static const std::unique_ptr<GUIFontManager> fonts = []() -> std::unique_ptr<GUIFontManager> {
        CameraManager::Instance(new CameraManager);
        ModelManager::Instance(new ModelManager);
        if (!RenderSystem::Instance()->deviceReady) return nullptr;

        TestSupport::FontFileContent content;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            TestSupport::FontGlyph glyph;
            glyph.code = static_cast<std::uint16_t>(letter);
            glyph.du = 1.0f / 26.0f;
            glyph.dv = 1.0f;
            glyph.widthRatio = 0.5f + static_cast<float>(letter % 5) * 0.05f;
            glyph.advance = 6 + letter % 4;
            content.glyphs.push_back(glyph);
        }
        content.kerning = {{'a', 'v', -1}, {'t', 'o', -1}, {'r', 'e', 1}};
        root.Write("font.fnt", TestSupport::BuildFontFile(content));
        root.Write("font.dds",
                   TestSupport::BuildCompressedDds(
                       {8, 8, "DXT1"}, TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0xFFFF), 8, 8)));
        auto manager = std::make_unique<GUIFontManager>(CameraManager::Instance()->GetDefaultCamera());
        ShaderDescriptor glyphs;
        glyphs.AddLayer("font", false, true);
        GUIFont* font = manager->LoadFont(false, "body", "font.fnt", glyphs);
        font->size = 12.0f;
        font->space = 0.3f;
        return manager;
    }();
    return fonts.get();
}

// N characters of words between three and nine letters.
std::wstring Words(std::size_t n) {
    std::wstring text;
    std::uint32_t x = 12345;
    while (text.size() < n) {
        x = x * 1664525u + 1013904223u;
        const std::size_t length = 3 + (x >> 16) % 7;
        for (std::size_t i = 0; i < length && text.size() < n; ++i)
            text += static_cast<wchar_t>(L'a' + (x >> (i + 3)) % 26);
        if (text.size() < n) text += L' ';
    }
    return text;
}

std::unique_ptr<GUITextLabel> MakeLabel(GUIFontManager& fonts, std::size_t n, float width, float height) {
    auto label = std::make_unique<GUITextLabel>(nullptr, nullptr, nullptr, Vector2{}, Vector2{width, height}, nullptr,
                                                &fonts, nullptr);
    label->SetFont(label->defaultRule.get(), "body");
    label->multilined = true;
    label->alignFlags = GUITextLabel::kAlignHorizontalCentre | GUITextLabel::kAlignTop;
    label->SetText(Words(n));
    label->UpdateVisuals();
    return label;
}

void CountCharacters(benchmark::State& state, std::size_t n) {
    state.counters["per_char"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Layout(benchmark::State& state) {
    GUIFontManager* fonts = StartEngine();
    if (!fonts) {
        state.SkipWithError("no device");
        return;
    }
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto label = MakeLabel(*fonts, n, 400.0f, 100000.0f);
    for (auto _ : state) {
        label->UpdateLayout();
        benchmark::DoNotOptimize(label->textBounds);
    }
    CountCharacters(state, n);
}

void LayoutAndVertices(benchmark::State& state) {
    GUIFontManager* fonts = StartEngine();
    if (!fonts) {
        state.SkipWithError("no device");
        return;
    }
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto label = MakeLabel(*fonts, n, 400.0f, 100000.0f);
    for (auto _ : state) {
        label->layoutDirty = true;
        label->UpdateVisuals();
    }
    CountCharacters(state, n);
}

void Fit(benchmark::State& state) {
    GUIFontManager* fonts = StartEngine();
    if (!fonts) {
        state.SkipWithError("no device");
        return;
    }
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto label = MakeLabel(*fonts, n, 400.0f, 200.0f);
    label->inscribable = true;
    for (auto _ : state) {
        label->UpdateLayout();
        benchmark::DoNotOptimize(label->fitScale);
    }
    CountCharacters(state, n);
}

void QuadWrites(benchmark::State& state) {
    GUIFontManager* fonts = StartEngine();
    if (!fonts) {
        state.SkipWithError("no device");
        return;
    }
    const auto n = static_cast<std::uint32_t>(state.range(0));
    const GUIFont& font = *fonts->GetFont("body");
    const GUIFontGlyph& glyph = *font.GetGlyph('e');
    Model* model = font.CreateGlyphsModel(n, 0);
    VertexBuffer& vertices = *model->GetActiveVertexBuffer();
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (auto _ : state) {
        vertices.Lock(0, vertices.vertexCount);
        for (std::uint32_t i = 0; i < n; ++i) {
            const float x = static_cast<float>(i % 50) * 8.0f;
            const float y = static_cast<float>(i / 50) * -14.0f;
            GUIFont::WriteGlyphQuad(vertices, glyph, *model, i, x, y, 6.0f, 12.0f, white);
        }
    }
    ModelManager::Instance()->models.Remove(model);
    delete model;
    CountCharacters(state, n);
}

BENCHMARK(Layout)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayoutAndVertices)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fit)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuadWrites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
