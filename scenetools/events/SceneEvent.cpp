/*
 * Keeps an event's subscriptions in a plain list and, when fired, walks them in subscription
 * order, handing each matching layer's animation its subscribed description through Change and
 * showing the layer's window. Each firing also leaves its filter and offset in the public fields,
 * where other code can read what the last firing was.
 */
#include "scenetools/events/SceneEvent.h"

#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

SceneEvent::SceneEvent(const std::string& name) : m_name(Halvorn::ToLowerCopy(name)) {}

SceneEvent::~SceneEvent() = default;

void SceneEvent::Subscribe(float startMin, float startMax, SceneLayer* layer, SceneAnimationDescription* animation) {
    m_subscriptions.push_back(Subscription{layer, animation, startMin, startMax});
}

void SceneEvent::Fire(float startOffset, const std::string& filter, bool instant) {
    fired = 1;
    lastFilter = filter;
    for (const Subscription& subscription : m_subscriptions) {
        // Example: startMin 1 and startMax 3 give 1 + 2 × RandomFloat(). A startMax below 0.0001,
        // such as the default 0, uses startMin alone and draws nothing.
        const float startTime =
            subscription.startMax < 0.0001f
                ? subscription.startMin
                : subscription.startMin + (subscription.startMax - subscription.startMin) * Halvorn::RandomFloat();
        SceneLayer* layer = subscription.layer;
        // A substring match, so the filter "menu" also matches a path such as "mainmenu/button".
        if (!filter.empty() && layer->GetFullPath().find(filter) == std::string::npos) continue;
        if (SceneAnimation* animation = layer->GetAnimation())
            animation->Change(*subscription.animation, layer->clock, startOffset, startTime, instant);
        if (Halvorn::GUIWindow* window = layer->GetWindow()) {
            window->visible = true;
            window->UpdateVisible();
        }
    }
    // Holds the offset passed in, not any start time drawn above.
    lastStartTime = startOffset;
}

}  // namespace SceneTools
