/*
 * Builds scene files for scene-player tests, constructs players that the fixture owns, and drives
 * whole game frames over them. WriteScene turns a SceneSetup into XML and writes it under
 * data\scenes. Make and Adopt keep each player in m_players until TearDown or DestroyPlayers
 * removes them. TearDown destroys the players before the layer fixture's own teardown runs,
 * because the players were built on that fixture's keeper and GUI layer. Frame runs one game frame
 * in a fixed order, and the tests' hover and click checks depend on that order.
 */
#include "tests/scenetools/player/PlayerFixture.h"

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "gametools/sprites/SpriteManager.h"

namespace ScenePlayerTest {

// Gives an element like <script file_name="a.lua"><include file_name="lib.lua"/></script>, with
// one include child per entry in the order given; an empty list gives no children.
XmlElement Script(const std::string& file, const std::vector<std::string>& includes) {
    XmlElement script{"script", {{"file_name", file}}, {}};
    for (const std::string& include : includes)
        script.children.push_back(XmlElement{"include", {{"file_name", include}}, {}});
    return script;
}

void PlayerFixture::TearDown() {
    DestroyPlayers();
    LayerFixture::TearDown();
}

std::string PlayerFixture::WriteScene(const std::string& file, const SceneSetup& setup) {
    // The "layers" section is written even when there are no layers; the other sections follow in
    // a fixed order: scripts, maps, animations.
    XmlElement root{setup.name, setup.rootAttributes, {XmlElement{"layers", {}, setup.layers}}};
    if (!setup.scripts.empty()) root.children.push_back(XmlElement{"scripts", {}, setup.scripts});
    // Maps depend on withMaps and not on whether the list is empty, so an empty "maps" section is
    // written by default; the "no maps" loading case clears withMaps.
    if (setup.withMaps) root.children.push_back(XmlElement{"maps", {}, setup.maps});
    if (!setup.animations.empty()) root.children.push_back(XmlElement{"animations", {}, setup.animations});
    WriteSceneData(file, TestSupport::BuildXml(root));
    // The path players are built from, for example "room.xml" gives "data\scenes\room.xml".
    return "data\\scenes\\" + file;
}

void PlayerFixture::WriteSceneData(const std::string& file, const std::string& text) {
    WriteData("data\\scenes\\" + file, text);
}

SceneTools::ScenePlayer& PlayerFixture::Make(const std::string& sceneFile, SceneTools::SceneEffectsFactoryBase* factory,
                                             SceneTools::SceneVariableManager* variables) {
    // The player gets the fixture's resource keeper and the GUI's middle layer, and the other
    // pointer arguments it is given here are null.
    return Adopt(std::make_unique<SceneTools::ScenePlayer>(sceneFile, &Keeper(), Gui().middleLayer, nullptr, nullptr,
                                                           variables, nullptr, factory, false));
}

SceneTools::ScenePlayer& PlayerFixture::Adopt(std::unique_ptr<SceneTools::ScenePlayer> player) {
    // The reference stays valid when the vector grows, because only the unique_ptr moves and not
    // the player.
    m_players.push_back(std::move(player));
    return *m_players.back();
}

void PlayerFixture::Frame(SceneTools::ScenePlayer& player) { Frame({&player}); }

void PlayerFixture::Frame() {
    std::vector<SceneTools::ScenePlayer*> players;
    // Players update in the order they were made or adopted.
    for (const auto& player : m_players) players.push_back(player.get());
    Frame(players);
}

void PlayerFixture::Frame(const std::vector<SceneTools::ScenePlayer*>& players) {
    // Hit tests and the GUI's input pass run before the players update, so players see this
    // frame's hover and click; pressed input is reset last, so a press counts as "once" for one
    // frame only.
    Tick(kFrame);
    Halvorn::CameraManager::Instance()->Update();
    Gui().Update();
    Manager().UpdateHitTests();
    Manager().Update();
    for (SceneTools::ScenePlayer* player : players) player->Update();
    Gui().UpdateVisuals();
    Input().ResetPressed();
}

}  // namespace ScenePlayerTest
