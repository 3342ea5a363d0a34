// A window that reacts to the mouse: it shows its state (normal, hovered, pressed, disabled) as a
// frame of its texture animation, plays a select sound when the cursor enters it and a click sound
// when it is pressed, and reports a click for one frame when the mouse button comes up over it after
// going down over it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui_sound/gui/GUIWindow.h"

namespace Halvorn {

class GUISoundManager;

class GUIButton : public GUIWindow {
public:
    enum State : std::int32_t { kNormal = 0, kHovered = 1, kPressed = 2 };

    // Made without a parent; the sound manager is not owned and may be null (no sounds then).
    GUIButton(const Vector2& position, const Vector2& size, GUISoundManager* soundManager, Camera* camera,
              const Model* sourceModel, const ShaderDescriptor* descriptor);
    // Leaves the GUI manager's list of its class.
    ~GUIButton() override;

    // The hit test, then the press and release of the mouse button. False (and any press ends
    // without a click) when the button is hidden, disabled or transparent.
    bool Update(const Vector2& point, bool held, bool pressed) override;
    // A change of the effective state puts the button back to normal.
    void UpdateVisible() override;
    void UpdateEnabled() override;
    // The animation frame that shows the button's state.
    virtual std::int32_t GetVisualState();

    // Per frame before drawing: the model, then the frame of the visual state.
    void UpdateVisuals();

    GUISoundManager* soundManager;
    GUIWindow* hoverSource = nullptr;  // when set, the button is hovered when this window is
    std::int32_t state = kNormal;
    bool pressing = false;   // went down over the button and has not come up yet
    bool wasHovered = true;  // so that a new button under the cursor does not sound at once
    bool held = false;       // the mouse button as the last update saw it
    bool clicked = false;    // for the one update in which a click completed
    std::string selectSound = "gui_default_button_select";
    std::string clickSound = "gui_default_button_click";
    bool muted = false;

protected:
    void PlaySound(const std::string& group) const;
};

}  // namespace Halvorn
