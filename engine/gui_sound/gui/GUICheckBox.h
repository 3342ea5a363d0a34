// A button that turns its checked flag over on every click and shows eight states: normal, hovered
// and pressed, each unchecked and checked, and disabled in both.
#pragma once

#include "engine/gui_sound/gui/GUIButton.h"

namespace Halvorn {

class GUICheckBox : public GUIButton {
public:
    GUICheckBox(const Vector2& position, const Vector2& size, GUISoundManager* soundManager, Camera* camera,
                const Model* sourceModel, const ShaderDescriptor* descriptor);
    // Leaves the GUI manager's list of its class.
    ~GUICheckBox() override;

    bool Update(const Vector2& point, bool held, bool pressed) override;
    std::int32_t GetVisualState() override;

    bool checked = false;
};

}  // namespace Halvorn
