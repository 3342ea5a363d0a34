/*
 * Turns the button's click into a toggle of checked and maps the state and the checked value onto
 * eight animation frames.
 */
#include "engine/gui_sound/gui/GUICheckBox.h"

#include "engine/gui_sound/gui/GUIManager.h"

namespace Halvorn {

namespace {
// The checked frames follow the unchecked ones; the disabled frames come last.
constexpr std::int32_t kCheckedOffset = 3;
constexpr std::int32_t kDisabledUnchecked = 6;
constexpr std::int32_t kDisabledChecked = 7;
}  // namespace

GUICheckBox::GUICheckBox(const Vector2& position, const Vector2& size, GUISoundManager* sounds, Camera* camera,
                         const Model* sourceModel, const ShaderDescriptor* descriptor)
    : GUIButton(position, size, sounds, camera, sourceModel, descriptor) {
    selectSound = "gui_default_check_box_select";
    clickSound = "gui_default_check_box_click";
}

GUICheckBox::~GUICheckBox() {
    if (GUIManager* gui = GUIManager::Instance()) gui->checkBoxes.Remove(this);
}

bool GUICheckBox::Update(const Vector2& point, bool held, bool pressed) {
    if (!GUIButton::Update(point, held, pressed)) return false;
    // The toggle follows the button's logic, so the frame chosen next already shows the new value.
    if (clicked) checked = !checked;
    return true;
}

std::int32_t GUICheckBox::GetVisualState() {
    if (!effectiveEnabled) return checked ? kDisabledChecked : kDisabledUnchecked;
    const std::int32_t shown = state == kHovered || state == kPressed ? state : kNormal;
    // For example, hovered and checked gives 1 + 3 = frame 4, while pressed and unchecked stays at
    // frame 2.
    return checked ? shown + kCheckedOffset : shown;
}

}  // namespace Halvorn
