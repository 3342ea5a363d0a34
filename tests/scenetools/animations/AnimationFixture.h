// Scenes with layers, animations and maps over the layer tests' screen, loaded as the scene player
// loads them: the layer container with its animations, the animation container, the events the
// maps subscribe to. Frames advance the injected clock by 1/60 s and update the layers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenetools/animations/SceneAnimationContainer.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/layers/LayerFixture.h"

namespace SceneTools {
class SceneEvent;
}

namespace SceneAnimationTest {

using SceneLayerTest::Attributes;
using SceneLayerTest::Box;
using SceneLayerTest::Layer;
using TestSupport::XmlElement;

// An animation element of the animations section.
XmlElement Animation(const std::string& name, std::vector<XmlElement> elements);
// A map entry: the event starts the animation.
XmlElement Entry(const std::string& event, const std::string& animation, Attributes more = {});

// An element "p" whose text is `text` (an element of a "points" list).
XmlElement Point(const std::string& text);
// An element of the kind with a "points" child holding the points.
XmlElement WithPoints(const std::string& kind, Attributes attributes, const std::vector<std::string>& points);

class AnimationFixture : public SceneLayerTest::LayerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Scene {
        GameTools::XMLNode<char>* root = nullptr;
        SceneTools::SceneLayerContainer* layers = nullptr;
        std::unique_ptr<SceneTools::SceneAnimationContainer> animations;
    };
    // The scene with the three sections (a section is left out when its list is empty), loaded,
    // its animations read and its layers subscribed to `m_events`.
    Scene& LoadScene(std::vector<XmlElement> layers, std::vector<XmlElement> animations,
                     std::vector<XmlElement> maps = {});
    // Every frame advances the clock by 1/60 s and updates the layers of every loaded scene.
    void Frames(int count);
    // Frames until `seconds` have passed since the first frame of the test (rounded to frames).
    void FramesFor(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Fires the event of the manager; the test fails when there is none.
    void Fire(const std::string& event, const std::string& filter = "", float startOffset = 0.0f);
    // Drops every loaded scene and starts a new event manager.
    void Reset();
    SceneTools::SceneEventManager& Events() { return *m_events; }
    // Plays the named animation on the layer as the scene player does.
    void Play(Scene& scene, const std::string& animation, const std::string& layer);

    static constexpr double kFrame = 1.0 / 60.0;

    std::unique_ptr<SceneTools::SceneEventManager> m_events = std::make_unique<SceneTools::SceneEventManager>();
    SceneTools::SceneVariableManager m_variables;
    // What the layers' animations get besides what their container fills in (the text tool).
    SceneTools::SubAnimationContext m_animationContext;
    std::vector<std::unique_ptr<Scene>> m_loaded;

private:
    std::vector<std::unique_ptr<GameTools::XMLNode<char>>> m_trees;
    std::uint32_t m_savedSeed = 0;
};

}  // namespace SceneAnimationTest
