// Text labels over arbitrary texts: any text that game data gives a label must parse, lay out, fit
// and be drawn into its glyph models, and never stop the game. The input is four bytes of label
// settings (width, height, option bits, alignment bits) and the text in UTF-8. Two labels with the
// text, the second one reversed, share a fit group; their font has every letter, digit and
// punctuation mark of ASCII with advances and kerning, and draws from one texture page.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/config/Config.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUITextLabelGroupManager.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryRenderSystem.h"

namespace {

using namespace Halvorn;

// Inputs shorter than this are skipped; the text starts right after these bytes.
constexpr std::size_t kSettings = 4;

// Built on the first call: the config, memory render system, shader and model managers are
// installed before the font manager, and the font "main" is filled by hand.
GUIFontManager& Fonts() {
    static const std::unique_ptr<GUIFontManager> fonts = [] {
        Config::Instance(new Config(L"", L"", false, "", false, false));
        RenderSystem::Instance(new FuzzSupport::MemoryRenderSystem);
        ShaderManager::Instance(new ShaderManager);
        ModelManager::Instance(new ModelManager);
        auto manager = std::make_unique<GUIFontManager>(nullptr);
        // No file: the glyphs are set here as a font file would give them.
        GUIFont* font = manager->LoadFont(false, "main", "no_such_font.fnt", ShaderDescriptor{});
        for (std::uint32_t code = 33; code < 127; ++code) {
            auto glyph = std::make_unique<GUIFontGlyph>();
            glyph->du = 0.01f;
            glyph->dv = 0.1f;
            // Widths cycle through 0.3 to 0.9 by code mod 7, advances through 3 to 7 by mod 5, and
            // bearings through -1 to 1 by mod 3: 'A' (65) gets 0.5, 3 and 1.
            glyph->widthRatio = 0.3f + static_cast<float>(code % 7) * 0.1f;
            glyph->advance = static_cast<std::int32_t>(3 + code % 5);
            glyph->bearing = static_cast<float>(code % 3) - 1.0f;
            font->glyphs.emplace_back(code, std::move(glyph));
        }
        // Two kerning pairs, so that texts with AV or To have a pair to look up.
        font->kerning[{'A', 'V'}] = -2;
        font->kerning[{'T', 'o'}] = -1;
        font->version = 301;
        font->size = 16.0f;
        font->space = 0.4f;
        // Equals the widest glyph ratio, 0.3 + 6 x 0.1.
        font->maxWidthRatio = 0.9f;
        font->pageGlyphCounts.assign(1, 0);
        font->pageNextIndex.assign(1, 0);
        font->pageModels.assign(1, nullptr);
        manager->LoadFont(false, "other", "no_such_font.fnt", ShaderDescriptor{});
        return manager;
    }();
    return *fonts;
}

std::unique_ptr<GUITextLabel> MakeLabel(GUIFontManager& fonts, GUITextLabelGroupManager& groups,
                                        const std::uint8_t* settings, const std::wstring& text) {
    // Each side is its byte doubled, 0 to 510: a byte of 100 gives 200.
    const Vector2 size{static_cast<float>(settings[0]) * 2.0f, static_cast<float>(settings[1]) * 2.0f};
    auto label = std::make_unique<GUITextLabel>(nullptr, nullptr, nullptr, Vector2{}, size, nullptr, &fonts, &groups);
    const std::uint8_t options = settings[2];
    label->SetFont(label->defaultRule.get(), "main");
    label->multilined = (options & 0x01) != 0;
    label->hardLineBreak = (options & 0x02) != 0;
    label->monospace = (options & 0x04) != 0;
    label->inscribable = (options & 0x08) != 0;
    if (options & 0x10) label->noBreakLetters = L"!?.,";
    if (options & 0x20) label->fontSize = 24.0f;
    // Both labels take this bit from the same byte, so they join or skip the group together.
    if (options & 0x40) label->SetInscribableGroup("group");
    label->alignFlags = settings[3] & 0x3F;
    label->SetText(text);
    return label;
}

void Check(const GUITextLabel& label) {
    if (label.visuals.size() != label.characters.size()) FuzzSupport::Fail("visuals and characters differ");
    if (label.lineCount < 1) FuzzSupport::Fail("a label shows no line");
    // Written negated so that NaN fails too.
    if (!(label.fitScale >= 0.0f && label.fitScale <= 1.0f)) FuzzSupport::Fail("a fit scale out of its range");
    const auto& registered = ModelManager::Instance()->models.Objects();
    // Each glyph model a label holds must still be listed by the model manager.
    for (Model* glyphs : label.glyphModels) {
        if (std::find(registered.begin(), registered.end(), glyphs) == registered.end())
            FuzzSupport::Fail("a glyph model that the model manager does not list");
    }
    for (const auto& c : label.characters) {
        if (!c->model) continue;
        // Four vertices per quad: quad 5 uses vertices 20 to 23, so the buffer needs 24; widened
        // to 64 bits so the product cannot wrap.
        if (std::uint64_t{c->quadIndex} * 4 + 4 > c->model->vertexBuffer->vertexCount)
            FuzzSupport::Fail("a character's quad lies outside its model");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput || size < kSettings) return 0;
    // Writing the input sets up the log and the file manager on the first call, though the labels
    // read the bytes directly.
    const FuzzSupport::InputFile input("fuzz.txt", data, size);
    GUIFontManager& fonts = Fonts();
    GUITextLabelGroupManager groups;
    const std::wstring text = ToWide(std::string(reinterpret_cast<const char*>(data) + kSettings, size - kSettings));
    const std::wstring reversed(text.rbegin(), text.rend());
    {
        const auto first = MakeLabel(fonts, groups, data, text);
        const auto second = MakeLabel(fonts, groups, data, reversed);
        for (int frame = 0; frame < 2; ++frame) {
            first->UpdateVisuals();
            second->UpdateVisuals();
        }
        Check(*first);
        Check(*second);
        // With bit 0x40 both labels share "group", so one fit scale must hold for both.
        if ((data[2] & 0x40) && first->fitScale != second->fitScale)
            FuzzSupport::Fail("a fit group ends at two scales");
        // Measuring, fading and updating again after the checks run those paths on a finished
        // layout.
        first->MeasureText(reversed);
        first->SetAlpha(0.5f);
        first->UpdateVisuals();
        // Removed from the group before both labels are destroyed at the closing brace.
        groups.RemoveLabel(first.get());
        groups.RemoveLabel(second.get());
    }
    // With both labels gone, no glyph model may remain registered.
    if (!ModelManager::Instance()->models.Objects().empty()) FuzzSupport::Fail("glyph models outlive their label");
    return 0;
}
