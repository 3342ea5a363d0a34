// The engine as a whole: creates every engine manager from the program's settings, in an order in
// which each finds those it needs, and runs the engine's share of every frame in four steps that
// the game framework calls around its own work. The managers outlive this object: each holder
// deletes its own at process exit.
#pragma once

#include <memory>
#include <string>

#include "engine/core/image/Image.h"
#include "engine/gui_sound/engine/EngineSettings.h"

namespace Halvorn {

class Engine {
public:
    // Errors of the window, the render system or the file manager propagate; the managers made until
    // then stay with their holders. The sound system comes from the program's back-end table.
    explicit Engine(const EngineSettings& settings);
    // Saves the ".ini" file when the settings ask for it.
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Before the game's own update: configuration, timers, window messages, input, GUI input,
    // console, log queue.
    void Update();
    // After the game's own update: device check, cameras, particle systems, sprite groups, lights,
    // shaders, sound.
    void UpdateObjects();
    // GUI visuals, then the models in depth order.
    void Draw();
    // Presentation and the end-of-frame resets.
    void EndFrame();

    void RequestExit();
    bool IsExitRequested() const;
    std::wstring GetTitle() const;

    // The frame as presented when "PRINTSCRN" was last pressed; read it when "sc_take_screenshot"
    // has been executed.
    const Image& GetScreenshot() const { return m_screenshot; }

private:
    std::unique_ptr<EngineSettings> m_settings;
    bool m_comInitialised = false;
    Image m_screenshot;
};

}  // namespace Halvorn
