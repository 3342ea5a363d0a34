// Edit boxes under any sequence of keys and characters the window can report: whatever the user
// types, with whatever limits the box has, the text, the caret and the view stay within the text and
// nothing stops the game. The input is three bytes of settings (the length limit, the visible width
// in half units, option bits) and then frames of two bytes: a virtual-key code and a character. A
// code of 0xFD switches the box between enabled and disabled, 0xFE sets the visible width and 0xFF
// sets a text of the character's number of letters; a code of 0 is a frame without a key. Its font
// has every letter, digit and punctuation mark of ASCII, the markup's braces among them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryRenderSystem.h"

namespace {

using namespace Halvorn;

constexpr std::size_t kSettings = 3;
constexpr std::uint8_t kToggleEnabled = 0xFD;
constexpr std::uint8_t kSetVisibleWidth = 0xFE;
constexpr std::uint8_t kSetText = 0xFF;

GUIFontManager& Fonts() {
    static const std::unique_ptr<GUIFontManager> fonts = [] {
        Config::Instance(new Config(L"", L"", false, "", false, false));
        TimerManager::Instance(new TimerManager);
        Window::Instance(new Window_WinOS(L"Edit box", true, 320, 240, false, 0, 0, nullptr, 0, 0));
        Controls::Instance(new Controls);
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
            glyph->widthRatio = 0.3f + static_cast<float>(code % 7) * 0.1f;
            glyph->flag = code != '~';
            font->glyphs.emplace_back(code, std::move(glyph));
        }
        font->version = 203;
        font->size = 4.0f;
        font->pageGlyphCounts.assign(1, 0);
        font->pageNextIndex.assign(1, 0);
        font->pageModels.assign(1, nullptr);
        return manager;
    }();
    return *fonts;
}

void Check(const GUIEditBox& box, std::size_t longestSet) {
    const auto length = static_cast<std::int32_t>(box.inputText.size());
    if (box.caret < 0 || box.caret > length) FuzzSupport::Fail("the caret left the text");
    if (box.firstVisible < 0 || box.firstVisible > length) FuzzSupport::Fail("the view starts outside the text");
    const std::size_t typedLimit = static_cast<std::size_t>(std::max(box.maxLength - 1, 0));
    if (box.inputText.size() > std::max(typedLimit, longestSet)) FuzzSupport::Fail("typing passed the length limit");
    if (box.visuals.size() != box.characters.size()) FuzzSupport::Fail("visuals and characters differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput || size < kSettings) return 0;
    const FuzzSupport::InputFile input("fuzz.txt", data, size);
    GUIFontManager& fonts = Fonts();
    auto& window = static_cast<Window_WinOS&>(*Window::Instance());
    Controls& controls = *Controls::Instance();
    Timer& clock = *TimerManager::Instance()->globalTimer;
    clock.paused = true;
    {
        GUIEditBox box({}, {100.0f, 10.0f}, nullptr, &fonts, nullptr, nullptr, nullptr, nullptr);
        box.SetFont(box.defaultRule.get(), "main");
        box.maxLength = data[0] == 0xFF ? 1024 : data[0];
        box.SetMaxVisibleWidth(static_cast<float>(data[1]) * 0.5f);
        box.overwrite = (data[2] & 0x01) != 0;
        box.acceptAnyLetter = (data[2] & 0x02) != 0;
        if (data[2] & 0x04) box.allowedLetters = L"abc -{}";
        if (data[2] & 0x08) box.maxTextWidth = 60.0f;
        std::size_t longestSet = 0;
        for (std::size_t at = kSettings; at + 1 < size; at += 2) {
            const std::uint8_t key = data[at];
            const std::uint8_t character = data[at + 1];
            if (key == kToggleEnabled) {
                box.enabled = !box.enabled;
                box.UpdateEnabled();
            } else if (key == kSetVisibleWidth) {
                box.SetMaxVisibleWidth(static_cast<float>(character) * 0.5f);
            } else if (key == kSetText) {
                box.SetText(std::wstring(character, L'b'));
                longestSet = std::max<std::size_t>(longestSet, character);
            }
            window.keyMessageSeen = key != 0 && key < kToggleEnabled;
            window.lastKey = key;
            window.lastChar = character;
            clock.time = static_cast<double>(at) * 0.25;
            box.Update({1.0f, 1.0f}, false, false);
            controls.ResetPressed();
            box.UpdateVisuals();
            Check(box, longestSet);
        }
    }
    if (!ModelManager::Instance()->models.Objects().empty()) FuzzSupport::Fail("glyph models outlive their box");
    return 0;
}
