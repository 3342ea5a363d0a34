// Font files (HVFNT) over arbitrary bytes, read as the font manager loads them, with a material
// without layers: whatever the reader keeps must be sorted for the lookup and found by it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/config/Config.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryRenderSystem.h"

namespace {

using namespace Halvorn;

void StartRenderer() {
    static const bool started = [] {
        Config::Instance(new Config(L"", L"", false, "", false, false));
        RenderSystem::Instance(new FuzzSupport::MemoryRenderSystem);
        ShaderManager::Instance(new ShaderManager);
        return true;
    }();
    (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.fnt", data, size);
    StartRenderer();
    const GUIFont font(ShaderDescriptor{}, false, nullptr, input.Name());
    if (font.glyphs.size() > font.glyphCount) FuzzSupport::Fail("more glyphs kept than the file counts");
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        if (i > 0 && font.glyphs[i - 1].first > font.glyphs[i].first) FuzzSupport::Fail("glyphs left unsorted");
        if (font.GetGlyph(font.glyphs[i].first) == nullptr) FuzzSupport::Fail("a kept glyph is not found");
    }
    for (const auto& [pair, amount] : font.kerning) {
        if (font.GetKerning(pair.first, pair.second) != amount) FuzzSupport::Fail("a kerning pair is not found");
    }
    return 0;
}
