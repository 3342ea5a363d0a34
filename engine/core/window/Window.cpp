/*
 * The window behaviour shared by every platform. It keeps the title, the design size and the
 * current mode. Its queries answer with neutral values: no desktop resolution, always focused. A
 * full-screen toggle goes through the configuration: the variable is flipped, saved and announced,
 * and is not applied to the window here.
 */
#include "engine/core/window/Window.h"

#include "engine/core/config/Config.h"

namespace Halvorn {

// The size is stored twice. The design size stays fixed, while width and height follow
// SetVideoMode.
Window::Window(const std::wstring& title, std::uint32_t width, std::uint32_t height, bool centerWindow, std::int32_t x,
               std::int32_t y, bool fullScreen)
    : title(title),
      designWidth(width),
      designHeight(height),
      centerWindow(centerWindow),
      x(x),
      y(y),
      width(width),
      height(height),
      fullScreen(fullScreen) {}

Window::~Window() = default;

void Window::ProcessMessages() {
    // The flag is cleared before the toggle, so one request flips the variable once.
    if (!modeChangeRequested) return;
    modeChangeRequested = false;
    ChangeFullScreenVariable(!FullScreenVariable());
}

// Does nothing here.
void Window::SetDesktopWallpaper(const std::wstring&) {}

void Window::SetTitle(const std::wstring& text) { title = text; }

// Only sets the flag.
void Window::Minimise() { minimised = true; }

void Window::Restore() {}

// The activation argument is not used at this level.
void Window::SetVideoMode(std::uint32_t newWidth, std::uint32_t newHeight, bool newFullScreen, bool) {
    width = newWidth;
    height = newHeight;
    fullScreen = newFullScreen;
}

std::pair<std::uint32_t, std::uint32_t> Window::GetDesktopResolution() const { return {0, 0}; }

bool Window::HasFocus() { return true; }

float Window::GetDesktopAspect() const {
    const auto [w, h] = GetDesktopResolution();
    return static_cast<float>(w) / static_cast<float>(h);
}

float Window::GetDesignAspect() const { return static_cast<float>(designWidth) / static_cast<float>(designHeight); }

// The 0.01 margin keeps nearly equal shapes from counting as either wider or narrower. Example: a
// design of 1024x768 has an aspect of 1.333. A 1920x1080 desktop (1.778) is wider, and a 1280x1024
// desktop (1.25) is narrower.
bool Window::IsWiderThanDesign() const { return GetDesktopAspect() > GetDesignAspect() + 0.01f; }

bool Window::IsNarrowerThanDesign() const { return GetDesktopAspect() < GetDesignAspect() - 0.01f; }

void Window::ChangeFullScreenVariable(bool value) {
    Config* config = Config::Instance();
    // Without a configuration, nothing changes and nothing is saved.
    if (!config) return;
    *config->GetEngineVariables()->fullScreen = value;
    config->Save();
    config->SetCommandIdle("v_window_change_mode", false);
}

bool Window::FullScreenVariable() {
    Config* config = Config::Instance();
    // Without a configuration, the window counts as windowed.
    return config && *config->GetEngineVariables()->fullScreen;
}

void Window::Execute(const char* line) {
    // Without a configuration, the line is dropped.
    if (Config* config = Config::Instance()) config->ExecuteLine(line);
}

}  // namespace Halvorn
