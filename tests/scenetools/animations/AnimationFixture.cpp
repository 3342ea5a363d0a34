/*
 * Builds scenes for the animation tests from element trees. The trees are written as XML, parsed,
 * and any text carried in a test attribute is moved into each element's text. The layer container
 * is built and adopted by the fixture, the animation container reads the same root, and the maps
 * are subscribed to the fixture's event manager, in that order. Each parsed tree stays in m_trees
 * while scenes point into it. TearDown releases the layers first, then the scenes, then the trees,
 * and finally restores the random seed saved in SetUp.
 */
#include "tests/scenetools/animations/AnimationFixture.h"

#include <gtest/gtest.h>

#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/events/SceneEvent.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

namespace SceneAnimationTest {

// The animation's name is the element's tag, and its sub-animation elements are the children.
XmlElement Animation(const std::string& name, std::vector<XmlElement> elements) {
    return XmlElement{name, {}, std::move(elements)};
}

// "event" and "animation" come first, and the extra attributes follow them in the order given.
XmlElement Entry(const std::string& event, const std::string& animation, Attributes more) {
    Attributes attributes{{"event", event}, {"animation", animation}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    return XmlElement{"entry", std::move(attributes), {}};
}

namespace {

// The writer knows no element texts: they travel in this attribute and are moved into place after
// parsing.
constexpr const char* kTextAttribute = "test_text";

// Recurses through every child, so points nested at any depth get their text.
void MoveTexts(GameTools::XMLNode<char>& node) {
    if (const char* text = node.GetAttribute(kTextAttribute)) node.SetText(text);
    for (const auto& child : node.GetChildren()) MoveTexts(*child);
}

}  // namespace

XmlElement Point(const std::string& text) { return XmlElement{"p", {{kTextAttribute, text}}, {}}; }

// The points are wrapped in one "points" child, and that child is the only child of the element.
XmlElement WithPoints(const std::string& kind, Attributes attributes, const std::vector<std::string>& points) {
    XmlElement list{"points", {}, {}};
    for (const std::string& point : points) list.children.push_back(Point(point));
    return XmlElement{kind, std::move(attributes), {std::move(list)}};
}

void AnimationFixture::SetUp() {
    LayerFixture::SetUp();
    // The seed is saved here so that TearDown can put it back after tests that draw random
    // numbers.
    m_savedSeed = Halvorn::randomSeed;
    // Every frame of the test is one 1/60 s step of the layer clocks.
    RunFrame(kFrame);
}

void AnimationFixture::TearDown() {
    // The layers go before the descriptions their events point at.
    DestroyContainers();
    // m_loaded holds the animation containers whose descriptions the layers' events pointed at.
    // The trees are cleared after it because every scene's root points into them.
    m_loaded.clear();
    m_trees.clear();
    Halvorn::randomSeed = m_savedSeed;
    LayerFixture::TearDown();
}

AnimationFixture::Scene& AnimationFixture::LoadScene(std::vector<XmlElement> layers, std::vector<XmlElement> animations,
                                                     std::vector<XmlElement> maps) {
    // The layers section is always written. The other two sections are left out when their lists
    // are empty, so a scene with no animations has no animations section.
    std::vector<XmlElement> sections{XmlElement{"layers", {}, std::move(layers)}};
    if (!animations.empty()) sections.push_back(XmlElement{"animations", {}, std::move(animations)});
    if (!maps.empty()) sections.push_back(XmlElement{"maps", {}, std::move(maps)});
    const std::string text = TestSupport::BuildXml(XmlElement{"scene", {}, std::move(sections)});
    auto scene = std::make_unique<Scene>();
    std::unique_ptr<GameTools::XMLNode<char>> root;
    GameTools::XMLParser().Parse(text.data(), text.size(), L"scene.xml", root);
    // Texts are moved in before any container reads the tree.
    MoveTexts(*root);
    scene->root = root.get();
    // The tree is owned by m_trees and not by the scene, so scene->root stays valid until
    // TearDown.
    m_trees.push_back(std::move(root));
    auto container = std::make_unique<SceneTools::SceneLayerContainer>(&m_animationContext, scene->root, &Keeper(),
                                                                       &m_variables, Gui().middleLayer);
    // A LoadStep that returns true means the container finished loading in this one step.
    EXPECT_TRUE(container->LoadStep());
    // Ownership passes to the fixture, and the scene keeps only the reference Adopt returns.
    scene->layers = &Adopt(std::move(container));
    scene->animations = std::make_unique<SceneTools::SceneAnimationContainer>(scene->root);
    // Subscribing needs the animation container, so this call must follow its construction.
    scene->layers->SubscribeMaps(scene->root, *m_events, *scene->animations);
    m_loaded.push_back(std::move(scene));
    return *m_loaded.back();
}

void AnimationFixture::Reset() {
    // Containers are destroyed before the scenes are dropped, as in TearDown. The parsed trees are
    // kept until TearDown.
    DestroyContainers();
    m_loaded.clear();
    // A fresh manager means later Fire calls cannot reach the events of the scenes just dropped.
    m_events = std::make_unique<SceneTools::SceneEventManager>();
}

void AnimationFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock is advanced before the layers update, so each update sees one more 1/60 s.
        Tick(kFrame);
        for (const auto& scene : m_loaded) scene->layers->Update();
    }
}

void AnimationFixture::Fire(const std::string& event, const std::string& filter, float startOffset) {
    SceneTools::SceneEvent* found = m_events->FindEvent(event);
    // When the event is missing, ASSERT_NE returns from Fire, so Fire is never called through a
    // null pointer.
    ASSERT_NE(found, nullptr) << event;
    found->Fire(startOffset, filter, false);
}

void AnimationFixture::Play(Scene& scene, const std::string& animation, const std::string& layer) {
    SceneTools::SceneLayer& target = Find(*scene.layers, layer);
    const SceneTools::SceneAnimationDescription* description = scene.animations->Find(animation);
    ASSERT_NE(description, nullptr) << animation;
    // The description starts on the layer's own clock with zero offsets, which is why pausing and
    // the layer clock affect it.
    target.GetAnimation()->Change(*description, target.clock, 0.0f, 0.0f, false);
}

}  // namespace SceneAnimationTest
