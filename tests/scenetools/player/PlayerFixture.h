// Scene players over the layer tests' screen (320 x 240, one GUI unit a pixel, y up): scene files,
// include libraries and Lua scripts written by the test under "data\scenes", players built on the
// GUI's middle layer, and frames run as the game runs them (the clock moved by 20 ms, the GUI's
// input pass, then the players' updates).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/scenetools/layers/LayerFixture.h"

namespace SceneTools {
class SceneEffectsFactoryBase;
class SceneVariableManager;
}  // namespace SceneTools

namespace ScenePlayerTest {

using SceneLayerTest::Attributes;
using SceneLayerTest::Box;
using SceneLayerTest::Layer;
using TestSupport::XmlElement;

// Whole milliseconds: the engine clock counts in them.
constexpr double kFrame = 0.02;

// A scene root named `name` with the sections given; "maps" is added (empty) unless `maps` is false.
struct SceneSetup {
    std::string name = "room";
    Attributes rootAttributes{};
    std::vector<XmlElement> layers{};
    std::vector<XmlElement> scripts{};  // children of "scripts"; no section when empty
    std::vector<XmlElement> maps{};
    std::vector<XmlElement> animations{};
    bool withMaps = true;
};

// A "scripts" child naming the file, with include children.
XmlElement Script(const std::string& file, const std::vector<std::string>& includes = {});

class PlayerFixture : public SceneLayerTest::LayerFixture {
protected:
    void TearDown() override;

    // Writes "data\scenes\<file>" and returns its data name.
    std::string WriteScene(const std::string& file, const SceneSetup& setup);
    // Writes "data\scenes\<file>".
    void WriteSceneData(const std::string& file, const std::string& text);
    // A player of the scene file on the GUI's middle layer, owned by the fixture.
    SceneTools::ScenePlayer& Make(const std::string& sceneFile, SceneTools::SceneEffectsFactoryBase* factory = nullptr,
                                  SceneTools::SceneVariableManager* variables = nullptr);
    SceneTools::ScenePlayer& Adopt(std::unique_ptr<SceneTools::ScenePlayer> player);
    void DestroyPlayers() { m_players.clear(); }

    // One game frame: the clock moved by kFrame, the cameras, the GUI's input pass and the sprites'
    // hit tests, the players' updates (all of the fixture's, or those given), the GUI's visuals and
    // the end of the frame's input.
    void Frame(SceneTools::ScenePlayer& player);
    void Frame();
    void Frame(const std::vector<SceneTools::ScenePlayer*>& players);

    std::vector<std::unique_ptr<SceneTools::ScenePlayer>> m_players;
};

}  // namespace ScenePlayerTest
