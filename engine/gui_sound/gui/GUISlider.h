// A whole-number position ("tick") from 0 to the tick count minus one, shown by a thumb button that
// moves along a straight track, changed by dragging the thumb or by holding an increase or a
// decrease button, which repeats while held.
#pragma once

#include <cstdint>

#include "engine/gui_sound/gui/GUIWindow.h"

namespace Halvorn {

class GUIButton;
class GUISoundManager;

class GUISlider : public GUIWindow {
public:
    // Seconds between two steps of a held increase or decrease button.
    static constexpr float kRepeatPeriod = 0.15f;

    // Made without a parent; the sound manager is not owned.
    GUISlider(const Vector2& position, const Vector2& size, GUISoundManager* soundManager, Camera* camera,
              const Model* sourceModel, const ShaderDescriptor* descriptor);
    // Leaves the GUI manager's list of its class.
    ~GUISlider() override;

    // The hit test, the thumb, then the drag or the repeat of a held button.
    bool Update(const Vector2& point, bool held, bool pressed) override;
    void UpdateVisible() override;
    void UpdateEnabled() override;
    // The buttons are not owned; each takes the sounds of its role.
    virtual void SetThumb(GUIButton* button);
    // The user is working the slider: dragging the thumb or holding a step button.
    virtual bool IsActive();
    void SetIncreaseButton(GUIButton* button);
    void SetDecreaseButton(GUIButton* button);

    // Per frame before drawing: the model, the thumb's place on the track, the buttons' frames and
    // the slider's own frame.
    void UpdateVisuals();

    GUISoundManager* soundManager;
    std::int32_t visualState = 0;  // 1 while hovered
    Vector2 trackStart;            // the thumb's position at tick 0
    Vector2 trackEnd;              // the thumb's position at the last tick
    bool reversed = false;         // ticks run from the end to the start; the step buttons swap
    std::uint32_t tickCount = 2;
    std::uint32_t tick = 0;
    std::uint32_t step = 1;    // ticks per repeat of a step button
    float repeatTimer = 0.0f;  // seconds toward the next repeat
    GUIButton* thumb = nullptr;
    GUIButton* increaseButton = nullptr;
    GUIButton* decreaseButton = nullptr;

private:
    std::uint32_t LastTick() const { return tickCount > 0 ? tickCount - 1 : 0; }
    void Drag(const Vector2& point);
};

}  // namespace Halvorn
