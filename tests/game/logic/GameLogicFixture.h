// A small game written by the test into its root and played by the game logic as the game-logic
// screen handler plays it, over the HUD fixture's interface, profile and injected clock:
// - "data\levels\levels.xml": the main game holds the hidden-object location "hall" (two items
//   files through "groups.xml", one subscreen "hall_drawer") and the adventure location "yard"
//   (subscreens "yard_shed", "yard_well", "yard_box"); the bonus game holds "mill" (no subscreen);
// - "data\inventory_scenes\inventory_subscreens.xml" with "inv_letter" and "inv_box";
// - every scene has one Lua script "<scene>.lua" beside it that defines note(scene, text) (it
//   appends the text and ";" to the level variable "log") and the scene's own script text;
// - the profile "Anna" (both gameplay records), playing the main game.
// SetUp only describes the game: a test changes the description (locations, scenes, files) before
// MakeGameLogic writes it and builds the game logic of a place.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/LevelManager.h"
#include "game/app/MusicManager.h"
#include "game/logic/GameLogic.h"
#include "tests/game/ui/HudFixture.h"

namespace GameLogicTest {

using ScenePlayerTest::Box;
using ScenePlayerTest::Layer;
using ScenePlayerTest::XmlElement;

// A scene of the fixture's game.
struct GameScene {
    std::string name;  // the scene root's element name; the script is "<name>.lua"
    std::vector<XmlElement> layers;
    std::string script;  // Lua after note()
    std::vector<XmlElement> maps;
    std::vector<XmlElement> animations;
};

class GameLogicFixture : public GameUiTest::HudFixture {
protected:
    static constexpr const char* kHoPlace = "hall";
    static constexpr const char* kAdventurePlace = "yard";
    static constexpr const char* kBonusPlace = "mill";
    static constexpr const char* kHoSubscreen = "hall_drawer";
    static constexpr const char* kInventoryScenes = "data\\inventory_scenes\\";

    void SetUp() override;
    void TearDown() override;

    // The layers every subscreen scene needs: the dark surround over the screen and the close button.
    static std::vector<XmlElement> SubscreenLayers();
    // A location element (or a subscreen entry) naming "data\scenes\<folder>\<file>".
    static XmlElement SceneEntry(const std::string& name, const std::string& folder, const std::string& file,
                                 std::vector<XmlElement> children = {});

    // The element of the place's location in the described "levels.xml"; the test fails without one.
    XmlElement& Location(const std::string& place);
    // A location's entry under "subscreens" (created when missing), or an inventory subscreen's entry.
    XmlElement& Subscreens(const std::string& place);
    XmlElement& InventorySubscreens();
    // A described scene by its data name ("data\scenes\hall\hall.xml"), created empty when missing.
    GameScene& Scene(const std::string& dataName);
    // The data names of the location's own scene and of its subscreen or inventory subscreen.
    static std::string LocationScene(const std::string& place);
    static std::string SubscreenScene(const std::string& name);
    static std::string InventorySubscreenScene(const std::string& name);
    // Another data file, written with the game.
    void AddFile(const std::string& dataName, const std::string& bytes);

    // Writes the described game under the root. MakeGameLogic writes it when it changed.
    void WriteGame();
    // As the handler: the HUD when there is none, the game logic of the place for the profile's
    // current gameplay (the place's level becomes the record's current location), then the HUD's
    // loading call when the HUD was just made.
    TheGame::GameLogic& MakeGameLogic(const std::string& place);
    // One frame in which the game logic's Load runs once; its result.
    bool LoadPass();
    // Load passes until one returns true: how many it took (the test fails after 50).
    int LoadToEnd();
    TheGame::GameLogic& MakeLoadedGameLogic(const std::string& place);
    // Frames of play: the sound library, the game UI, the game logic's Update, the queued sounds.
    void PlayFrame(bool click = false);
    void PlayFrames(int count);
    // Deletes the game logic as the handler does; the HUD stays.
    void DestroyGameLogic();

    // The active gameplay record's variables, one of them ("" when it does not exist), and the notes
    // its scenes made since the last call.
    SceneTools::SceneVariableManager& LevelVariables() const;
    std::string LevelValue(const std::string& name) const;
    std::vector<std::string> TakeLevelNotes();
    // The game logic's player of the location, a subscreen or an inventory subscreen, by its name;
    // the test fails without one.
    SceneTools::ScenePlayer& PlayerNamed(const std::string& name) const;
    // The layer at the path of a player; the test fails without one.
    static SceneTools::SceneLayer& LayerOf(const SceneTools::ScenePlayer& player, const std::string& path);

    std::unique_ptr<TheGame::LevelManager> m_levels;  // read when the game is written
    TheGame::MusicManager m_music;
    std::unique_ptr<TheGame::GameLogic> m_logic;

    // The described game.
    XmlElement m_levelList;
    XmlElement m_inventorySubscreens;
    std::map<std::string, GameScene> m_scenes;
    std::map<std::string, std::string> m_files;

private:
    void Describe();
    void WriteScene(const std::string& dataName, const GameScene& scene);

    bool m_written = false;
};

}  // namespace GameLogicTest
