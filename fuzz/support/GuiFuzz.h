// What the harnesses of the GUI share: the engine below the GUI manager, started once per process,
// with cameras as the device's would be but without a device.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "fuzz/support/MemoryRenderSystem.h"

namespace FuzzSupport {

class CameraRenderSystem : public MemoryRenderSystem {
public:
    Camera* CreateCamera(bool orthographic) override { return new Camera(orthographic); }
};

// Timers, settings, a 320 x 240 window, input, the render system, shaders, models and cameras.
inline void StartGuiEngine(const wchar_t* title) {
    using namespace Halvorn;
    static const bool started = [title] {
        TimerManager::Instance(new TimerManager);
        Config::Instance(new Config(L"", L"", false, "", false, false));
        Window::Instance(new Window_WinOS(title, true, 320, 240, false, 0, 0, nullptr, 0, 0));
        Controls::Instance(new Controls);
        RenderSystem::Instance(new CameraRenderSystem);
        ShaderManager::Instance(new ShaderManager);
        ModelManager::Instance(new ModelManager);
        CameraManager::Instance(new CameraManager);
        return true;
    }();
    (void)started;
}

// Glyphs for the codes first..last on one page, set as a font file would give them; the caller chooses
// each glyph's width.
template <class Width>
void GiveGlyphs(Halvorn::GUIFont& font, std::uint32_t first, std::uint32_t last, Width width) {
    for (std::uint32_t code = first; code <= last; ++code) {
        auto glyph = std::make_unique<Halvorn::GUIFontGlyph>();
        glyph->du = 0.01f;
        glyph->dv = 0.1f;
        glyph->widthRatio = width(code);
        glyph->flag = true;
        font.glyphs.emplace_back(code, std::move(glyph));
    }
    font.version = 203;
    font.size = 8.0f;
    font.pageGlyphCounts.assign(1, 0);
    font.pageNextIndex.assign(1, 0);
    font.pageModels.assign(1, nullptr);
}

}  // namespace FuzzSupport
