// The one window the engine draws into, independent of the platform: its title, design size,
// current mode and state flags, and what the engine asks of it each frame.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/base/GlobalPointerHolder.h"

namespace Halvorn {

class Window : public GlobalPointerHolder<Window> {
public:
    Window(const std::wstring& title, std::uint32_t width, std::uint32_t height, bool centerWindow, std::int32_t x,
           std::int32_t y, bool fullScreen);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Once per frame. Applies a full-screen toggle that the input requested.
    virtual void ProcessMessages();
    virtual void SetDesktopWallpaper(const std::wstring& imagePath);
    virtual void SetTitle(const std::wstring& text);
    virtual void SetCursor(std::uint32_t resourceId) = 0;
    virtual void Minimise();
    virtual void Restore();
    virtual void SetVideoMode(std::uint32_t width, std::uint32_t height, bool fullScreen, bool activate);
    // Width and height; zeros when the platform cannot tell.
    virtual std::pair<std::uint32_t, std::uint32_t> GetDesktopResolution() const;
    virtual bool HasFocus();

    float GetDesktopAspect() const;
    float GetDesignAspect() const;
    bool IsWiderThanDesign() const;
    bool IsNarrowerThanDesign() const;

    // Read directly by the render system, the input and the game framework.
    std::wstring title;
    std::uint32_t designWidth;
    std::uint32_t designHeight;
    bool centerWindow;
    std::int32_t x;
    std::int32_t y;
    std::uint32_t width;
    std::uint32_t height;
    bool fullScreen;
    bool modeChangeRequested = false;  // Alt+Enter seen by the input
    bool minimised = false;
    bool suspended = false;
    bool closing = false;  // the engine is shutting down: losing focus no longer resets the input

protected:
    // Sets "v_fullscreen", saves the ".ini" file and announces the change with "v_window_change_mode".
    static void ChangeFullScreenVariable(bool value);
    static bool FullScreenVariable();
    static void Execute(const char* line);
};

}  // namespace Halvorn
