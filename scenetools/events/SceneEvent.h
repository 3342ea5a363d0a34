// A name to which layers subscribe an animation: firing the event starts every subscribed
// animation at once, inside the call; there is no queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SceneTools {

class SceneAnimationDescription;
class SceneLayer;

class SceneEvent {
public:
    struct Subscription {
        SceneLayer* layer = nullptr;                     // not owned
        SceneAnimationDescription* animation = nullptr;  // not owned
        // Seconds; with a maximum of 0.0001 or more each firing draws a start time between them.
        float startMin = 0.0f;
        float startMax = 0.0f;
    };

    // The name is lower-cased; the manager that holds the event owns it (see SceneEventManager).
    explicit SceneEvent(const std::string& name);
    virtual ~SceneEvent();
    SceneEvent(const SceneEvent&) = delete;
    SceneEvent& operator=(const SceneEvent&) = delete;

    void Subscribe(float startMin, float startMax, SceneLayer* layer, SceneAnimationDescription* animation);
    // Starts the subscribed animations of the layers whose full path contains `filter` (all when it
    // is empty) and shows their windows. Each subscription draws its start time before the filter
    // is tested, so a filtered-out one still advances the random generator.
    void Fire(float startOffset, const std::string& filter, bool instant);

    const std::string& GetName() const { return m_name; }
    const std::vector<Subscription>& GetSubscriptions() const { return m_subscriptions; }

    std::string lastFilter;
    std::uint8_t fired = 0;
    float lastStartTime = 0.0f;

private:
    std::string m_name;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace SceneTools
