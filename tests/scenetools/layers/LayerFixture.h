// Scene layers over the sprite tests' screen (320 x 240, one GUI unit a pixel, y up): scenes the
// test writes as XML, read back and built into layer containers under windows of the GUI manager,
// and a mouse moved by motion events delivered to the engine's window.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gametools/xml/XMLNode.h"
#include "tests/gametools/sprites/SpriteFixture.h"
#include "tests/support/SdlEventInjection.h"
#include "tests/support/XmlFiles.h"

namespace Halvorn {
class GUIWindow;
}

namespace SceneTools {
class SceneLayer;
class SceneLayerContainer;
}  // namespace SceneTools

namespace SceneLayerTest {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// A layer element with a plain window at `position` of `size` ("x y", "w h").
TestSupport::XmlElement Box(const std::string& name, const std::string& position, const std::string& size,
                            Attributes more = {}, std::vector<TestSupport::XmlElement> children = {});
// A layer element with only the attributes given.
TestSupport::XmlElement Layer(const std::string& name, Attributes attributes = {},
                              std::vector<TestSupport::XmlElement> children = {});

class LayerFixture : public SpriteTest::SpriteFixture, protected TestSupport::SdlEventInjection {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scene "scene" with the layers element holding `layers`, written, parsed and kept for the
    // fixture's lifetime, then a container built from it under `parent` (the GUI's middle layer when
    // null) and loaded.
    SceneTools::SceneLayerContainer& Load(std::vector<TestSupport::XmlElement> layers,
                                          Halvorn::GUIWindow* parent = nullptr, Attributes layersAttributes = {});
    // The same up to the container's construction, which the caller does.
    GameTools::XMLNode<char>* WriteScene(std::vector<TestSupport::XmlElement> layers, Attributes layersAttributes = {});
    SceneTools::SceneLayerContainer& Adopt(std::unique_ptr<SceneTools::SceneLayerContainer> container);
    void DestroyContainers();

    // The layer of the full path; the test fails when there is none.
    static SceneTools::SceneLayer& Find(const SceneTools::SceneLayerContainer& container, const std::string& path);
    // Where the engine's window would see a pointer over the GUI point, then one frame.
    void MoveMouse(int x, int y);

    // Registry keys that stand for scene players; their entries are removed when the test ends.
    int m_players[2] = {0, 0};
    const void* PlayerKey(int i) const { return &m_players[i]; }

private:
    std::vector<std::unique_ptr<GameTools::XMLNode<char>>> m_scenes;
    std::vector<std::unique_ptr<SceneTools::SceneLayerContainer>> m_containers;
};

}  // namespace SceneLayerTest
