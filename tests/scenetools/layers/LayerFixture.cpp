/*
 * Builds the scenes for the layer tests: Box and Layer make XML elements, WriteScene writes and
 * parses them into a tree the fixture keeps, and Load builds a SceneLayerContainer from that tree
 * under a GUI window, loads it and keeps it. Containers and trees live until TearDown. TearDown
 * first removes both player keys' entries from the shared hover registry, whose entries point at
 * layers, then destroys the containers, then the trees. MoveMouse turns a GUI point into a motion
 * event for the engine's window and runs one frame, so that hover flags are up to date when a test
 * reads them.
 */
#include "tests/scenetools/layers/LayerFixture.h"

#include <stdexcept>

#include "engine/gui_sound/gui/GUIManager.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/layers/HoveredLayerRegistry.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

namespace SceneLayerTest {

using SceneTools::SceneLayerContainer;
using TestSupport::XmlElement;

XmlElement Box(const std::string& name, const std::string& position, const std::string& size, Attributes more,
               std::vector<XmlElement> children) {
    Attributes attributes{{"position", position}, {"size", size}};
    // Position and size always come first; the caller's attributes are added after them.
    attributes.insert(attributes.end(), more.begin(), more.end());
    return XmlElement{name, std::move(attributes), std::move(children)};
}

XmlElement Layer(const std::string& name, Attributes attributes, std::vector<XmlElement> children) {
    return XmlElement{name, std::move(attributes), std::move(children)};
}

void LayerFixture::SetUp() {
    SpriteFixture::SetUp();
    Manager();
}

void LayerFixture::TearDown() {
    // The registry is a singleton shared by every test, so entries pointing at layers destroyed on
    // the next line must not reach the next test.
    for (int i = 0; i < 2; ++i) SceneTools::HoveredLayerRegistry::Instance().RemovePlayer(PlayerKey(i));
    DestroyContainers();
    m_scenes.clear();
    SpriteFixture::TearDown();
}

GameTools::XMLNode<char>* LayerFixture::WriteScene(std::vector<XmlElement> layers, Attributes layersAttributes) {
    const XmlElement scene{"scene", {}, {XmlElement{"layers", std::move(layersAttributes), std::move(layers)}}};
    const std::string text = TestSupport::BuildXml(scene);
    std::unique_ptr<GameTools::XMLNode<char>> root;
    GameTools::XMLParser().Parse(text.data(), text.size(), L"scene.xml", root);
    // The tree is kept so the pointer returned stays valid for the rest of the test.
    m_scenes.push_back(std::move(root));
    return m_scenes.back().get();
}

SceneLayerContainer& LayerFixture::Load(std::vector<XmlElement> layers, Halvorn::GUIWindow* parent,
                                        Attributes layersAttributes) {
    GameTools::XMLNode<char>* root = WriteScene(std::move(layers), std::move(layersAttributes));
    auto container =
        std::make_unique<SceneLayerContainer>(root, &Keeper(), nullptr, parent ? parent : Gui().middleLayer);
    // A failed load only marks the test as failed; the container is still kept and returned.
    EXPECT_TRUE(container->LoadStep());
    return Adopt(std::move(container));
}

SceneLayerContainer& LayerFixture::Adopt(std::unique_ptr<SceneLayerContainer> container) {
    m_containers.push_back(std::move(container));
    return *m_containers.back();
}

void LayerFixture::DestroyContainers() { m_containers.clear(); }

SceneTools::SceneLayer& LayerFixture::Find(const SceneLayerContainer& container, const std::string& path) {
    SceneTools::SceneLayer* layer = container.FindLayer("", path);
    EXPECT_NE(layer, nullptr) << path;
    // The throw stops the caller from using a null layer after the failure has been recorded.
    if (!layer) throw std::runtime_error("no layer " + path);
    return *layer;
}

void LayerFixture::MoveMouse(int x, int y) {
    // GUI y grows upward while window y grows downward on the 240-pixel-high screen, so GUI y 0
    // becomes row 239 and y 239 becomes row 0.
    PushMotion(Win().handle, x, 239 - y);
    Win().ProcessMessages();
    RunFrame();
}

}  // namespace SceneLayerTest
