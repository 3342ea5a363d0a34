/*
 * Runs the button's per-frame mouse logic and picks its animation frame. Update lets the window do
 * its hit test, then follows one press from mouse-down over the button to mouse-up, setting
 * clicked for that update only; state is set there for UpdateVisuals to read later. A change in
 * effective visibility or enabling puts the state back to normal.
 */
#include "engine/gui_sound/gui/GUIButton.h"

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISoundManager.h"
#include "engine/render/model/Model.h"

namespace Halvorn {

namespace {
// The frame after normal, hovered and pressed (frames 0 to 2).
constexpr std::int32_t kDisabledFrame = 3;
}  // namespace

GUIButton::GUIButton(const Vector2& position, const Vector2& size, GUISoundManager* sounds, Camera* camera,
                     const Model* sourceModel, const ShaderDescriptor* descriptor)
    : GUIWindow(nullptr, sourceModel, camera, position, size, descriptor), soundManager(sounds) {}

GUIButton::~GUIButton() {
    if (GUIManager* gui = GUIManager::Instance()) gui->buttons.Remove(this);
}

bool GUIButton::Update(const Vector2& point, bool isHeld, bool pressed) {
    clicked = false;
    // A failed window update or a disabled button ends a press in progress, so a later release
    // gives no click.
    if (!GUIWindow::Update(point, isHeld, pressed) || !effectiveEnabled) {
        pressing = false;
        return false;
    }
    // A clipped button keeps its own hit test: the source would ignore the clip.
    if (hoverSource && (!model || !model->clipBox)) hovered = hoverSource->hovered;
    held = isHeld;
    // pressed marks the update in which the mouse button went down; only a press that starts over
    // the button counts.
    if (hovered && pressed && !pressing) {
        pressing = true;
        if (!muted) PlaySound(clickSound);
    }
    if (pressing) {
        if (held) {
            // Dragged off, the button looks normal; dragged back, pressed again.
            state = hovered ? kPressed : kNormal;
        } else {
            // Released over the button is a click; released anywhere else ends the press without
            // one.
            clicked = hovered;
            pressing = false;
        }
    }
    if (!pressing) {
        state = hovered ? kHovered : kNormal;
        // Sounds only on entering, not on every hovered update.
        if (hovered && !wasHovered && !muted) PlaySound(selectSound);
    }
    wasHovered = hovered;
    return true;
}

void GUIButton::UpdateVisible() {
    const bool was = effectiveVisible;
    GUIWindow::UpdateVisible();
    if (effectiveVisible != was) state = kNormal;
}

void GUIButton::UpdateEnabled() {
    const bool was = effectiveEnabled;
    GUIWindow::UpdateEnabled();
    if (effectiveEnabled != was) state = kNormal;
}

std::int32_t GUIButton::GetVisualState() {
    if (!effectiveEnabled) return kDisabledFrame;
    return state == kHovered || state == kPressed ? state : kNormal;
}

void GUIButton::UpdateVisuals() {
    if (!UpdateModel()) return;
    const std::int32_t frame = GetVisualState();
    // A negative state from a subclass shows frame 0.
    ShowStateFrame(frame >= 0 ? static_cast<std::uint32_t>(frame) : 0u);
}

void GUIButton::PlaySound(const std::string& group) const {
    if (soundManager) soundManager->Play(group);
}

}  // namespace Halvorn
