/*
 * Each frame, lays a grid of sample points over a rectangle centred on the cursor and lets the GUI
 * widgets test their hover against those points. It then sets the hover flag of each textured
 * sprite's window from hit tests on the same points. When a hovered widget in the sampled list has
 * a positive clickPriority, only the one with the highest priority keeps its hover, apart from
 * hover-locked widgets.
 */
#include "gametools/sprites/CursorArea.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/sprites/SpriteManager.h"

namespace GameTools {

using Halvorn::GUIWindow;
using Halvorn::Vector2;

namespace {

// Sample points along one side: a step of 0 (or a quotient that is no count at all) samples nothing.
std::int32_t SidePoints(float extent, float distance) {
    // For example, extent 32 and step 8 give 4 points, at offsets 0, 8, 16 and 24 from the origin,
    // so the far edge itself is not sampled.
    if (distance == 0.0f) return 0;
    const double count = std::trunc(static_cast<double>(extent) / distance);
    // A negative quotient, and NaN, which fails every comparison, give no points.
    if (!(count >= 0.0) || count > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(count);
}

// The sampled widgets in the order they are tried: six widget lists (scroll areas are not
// sampled), then the top windows.
std::vector<GUIWindow*> SampledWidgets(Halvorn::GUIManager& gui) {
    std::vector<GUIWindow*> widgets;
    const auto append = [&widgets](const auto& list) {
        for (GUIWindow* widget : list.Objects()) widgets.push_back(widget);
    };
    append(gui.windows);
    append(gui.buttons);
    append(gui.checkBoxes);
    append(gui.textLabels);
    append(gui.editBoxes);
    append(gui.sliders);
    for (GUIWindow* top : gui.topWindows) widgets.push_back(top);
    return widgets;
}

}  // namespace

void CursorArea::Step() {
    if (!enabled) return;
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    if (!gui) return;
    const Vector2 cursor = gui->GetCursorPosition();
    // The origin is the top-left corner of the rectangle, so the grid is centred on the cursor.
    origin = {cursor.x - size.x * 0.5f, cursor.y - size.y * 0.5f};
    columns = SidePoints(size.x, step.x);
    rows = SidePoints(size.y, step.y);
    const Halvorn::Controls* controls = Halvorn::Controls::Instance();
    // Without a controls object, both button flags are false.
    button_down = controls && controls->IsKeyDown("MOUSE1");
    button_pressed = controls && controls->IsKeyPressed("MOUSE1");

    const auto samplePoint = [this](std::int32_t r, std::int32_t c) {
        return Vector2{origin.x + static_cast<float>(c) * step.x, origin.y + static_cast<float>(r) * step.y};
    };

    const std::vector<GUIWindow*> widgets = SampledWidgets(*gui);
    // Each widget is updated point by point until one point hovers it. If none does, its hover
    // comes from the last point. With 0 rows or columns the widget is not updated at all and keeps
    // last frame's state.
    for (GUIWindow* widget : widgets) {
        bool done = false;
        for (std::int32_t r = 0; r < rows && !done; ++r)
            for (std::int32_t c = 0; c < columns && !done; ++c) {
                widget->Update(samplePoint(r, c), button_down, button_pressed);
                done = widget->hovered;
            }
    }

    if (SpriteManager* manager = SpriteManager::Instance()) {
        for (Sprite2D* sprite : manager->sprites.Objects()) {
            if (!sprite || !sprite->texture_pack) continue;
            GUIWindow* window = sprite->window;
            bool over = false;
            // A window without hit enabled is set to not hovered. A sprite without a texture pack
            // is skipped, so its window keeps its old flag.
            if (window->hit)
                for (std::int32_t r = 0; r < rows && !over; ++r)
                    for (std::int32_t c = 0; c < columns && !over; ++c) over = sprite->HitTest(samplePoint(r, c));
            window->hovered = over;
        }
    }

    // On equal priority, the widget that comes first in the sampled order wins. With no winner,
    // every hover flag stays as sampled.
    GUIWindow* winner = nullptr;
    for (GUIWindow* widget : widgets)
        if (widget->hovered && widget->clickPriority > 0 && (!winner || widget->clickPriority > winner->clickPriority))
            winner = widget;
    if (!winner) return;
    // The winner's flag is saved because the loop below also clears the winner.
    const bool winnerHovered = winner->hovered;
    for (GUIWindow* widget : widgets)
        if (!widget->hoverLocked) widget->hovered = false;
    if (!winner->hoverLocked) winner->hovered = winnerHovered;
}

}  // namespace GameTools
