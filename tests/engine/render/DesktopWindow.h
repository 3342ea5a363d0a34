// A window without a platform, on a desktop of a chosen resolution: cameras and screenshots read
// the design and desktop aspects from the window singleton.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/window/Window.h"

namespace RenderTest {

class DesktopWindow : public Halvorn::Window {
public:
    DesktopWindow(std::uint32_t designWidth, std::uint32_t designHeight, std::uint32_t desktopWidth,
                  std::uint32_t desktopHeight, bool fullScreen)
        : Window(L"", designWidth, designHeight, true, 0, 0, fullScreen), m_desktop(desktopWidth, desktopHeight) {}

    void SetCursor(std::uint32_t) override {}
    std::pair<std::uint32_t, std::uint32_t> GetDesktopResolution() const override { return m_desktop; }

    // Holds a new one as the window singleton.
    static void Show(std::uint32_t designWidth, std::uint32_t designHeight, std::uint32_t desktopWidth,
                     std::uint32_t desktopHeight, bool fullScreen) {
        Halvorn::Window::Instance(
            new DesktopWindow(designWidth, designHeight, desktopWidth, desktopHeight, fullScreen));
    }

private:
    std::pair<std::uint32_t, std::uint32_t> m_desktop;
};

}  // namespace RenderTest
