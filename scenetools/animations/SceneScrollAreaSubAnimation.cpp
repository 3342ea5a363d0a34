/*
 * Configures a scroll-area control from an element: its enabled state, place and size, the two
 * scroll bars, the content window and the content size, each only when its attribute is present.
 * Bar parts and the content window are other layers, found by path through FindWidgetWindow
 * relative to this layer.
 */
#include "scenetools/animations/SceneScrollAreaSubAnimation.h"

#include <string>

#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "scenetools/animations/SceneWidgetLayers.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

using Halvorn::GUIButton;
using Halvorn::GUIScrollArea;
using Halvorn::GUIWindow;

SceneScrollAreaSubAnimation::SceneScrollAreaSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_container(context.container) {}

SceneScrollAreaSubAnimation::~SceneScrollAreaSubAnimation() = default;

void SceneScrollAreaSubAnimation::Change(Node& node, float, float, float, bool) {
    BeginChange();
    // Every change checks the control again, so a layer whose window is not a scroll area drops
    // back to inactive.
    auto* area = dynamic_cast<GUIScrollArea*>(m_layer->GetWindow());
    if (!area) {
        inactive = 1;
        return;
    }
    bool enabled = false;
    if (ReadFlag(node, "enabled", enabled)) {
        area->enabled = enabled;
        area->UpdateEnabled();
    }
    Halvorn::Vector2 pair;
    if (ReadPair(node, "position", pair)) area->SetPosition(pair);
    if (ReadPair(node, "size", pair)) area->SetSize(pair);

    auto window = [&](const std::string& path) { return FindWidgetWindow(*m_container, *m_layer, path); };
    std::string path;
    // The vertical bar is set before the horizontal one; each takes thumb, down, up and background
    // in that order.
    for (const bool vertical : {true, false}) {
        if (!ReadText(node, vertical ? "scroll_bar_v" : "scroll_bar_h", path)) continue;
        // Looked up in this order, so that a scene missing several parts hears of the first. The
        // area works the thumb and the buttons as buttons; a layer of another control gives none.
        auto* up = dynamic_cast<GUIButton*>(window(path + "/up"));
        auto* down = dynamic_cast<GUIButton*>(window(path + "/down"));
        auto* thumb = dynamic_cast<GUIButton*>(window(path + "/toddler"));
        GUIWindow* background = window(path + "/background");
        if (vertical)
            area->SetVerticalScrollBar(thumb, down, up, background);
        else
            area->SetHorizontalScrollBar(thumb, down, up, background);
    }
    if (ReadText(node, "content_window", path)) {
        // A path that finds nothing clears the content window. Only a found window lends its size,
        // and a "content_size" read afterwards overrides it.
        area->contentWindow = window(path);
        if (area->contentWindow) area->AdoptContentWindowSize();
    }
    if (ReadPair(node, "content_size", pair)) area->SetContentSize(pair.x, pair.y);
}

}  // namespace SceneTools
