// The level map: a scene of its own with one slot per place of the level, whose scripts draw the
// slots from level variables that the map keeps up to date, and a scroll that unrolls under the
// cursor with the place's title.
//
// The entry list ("data\map\scenes_names.xml", or "scenes_names_ce.xml" in the bonus gameplay,
// beside "scene.xml" / "scene_ce.xml") names the slots in order: each child of its root is one
// entry, the element's name its tag in the scene's layer paths ("root_container/" + tag +
// "/slot/opened_picture" and ".../slot/scene_name_label", both required), its "name" the
// "map_location" of the navigation's locations that it shows.
//
// Variables written (the three mark strings hold one character per entry, in entry order):
//   "_map_state"                                      "opened" or "closed"
//   "_engine_map_per_scene_enter_availabled_scenes"   "1" reachable now, "2" before but not now,
//                                                     "0" never so far
//   "_engine_map_availabled_scenes"                   copy of the previous, taken on opening
//   "_engine_map_active_quests"                       "1" where a reachable location has an
//                                                     active quest and hints are on
//   "_engine_map_current_place"                       1-based entry of the current place
//   "_is_solved_alternative_objects_" + map location  "1" when its alternative quests are solved
// Read: "_current_place", "_map_close_button_pressed" (emptied each update); "_map_go_to_place" is
// bound for the game logic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenetools/animations/SubAnimationContext.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace QuestEngine {
class HintSystem;
class LocationNode;
}  // namespace QuestEngine

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class Profile;
struct DifficultySettings;

struct HUDMapEntry {
    SceneTools::SceneLayer* openedPicture = nullptr;  // the scene's
    Halvorn::GUIWindow* labelWindow = nullptr;        // the scene's
    std::wstring title;
};

class HUDMap {
public:
    static constexpr const char* kSceneFile = "data\\map\\scene.xml";
    static constexpr const char* kSceneFileCE = "data\\map\\scene_ce.xml";
    static constexpr const char* kEntryFile = "data\\map\\scenes_names.xml";
    static constexpr const char* kEntryFileCE = "data\\map\\scenes_names_ce.xml";
    static constexpr const char* kScrollName = "map/scroll";
    static constexpr const char* kTitleFont = "map_location_title";
    static constexpr const char* kTitlePrefix = "gameplay/map/location_titles/";

    static constexpr const char* kStateVariable = "_map_state";
    static constexpr const char* kClosePressedVariable = "_map_close_button_pressed";
    static constexpr const char* kGoToPlaceVariable = "_map_go_to_place";
    static constexpr const char* kCurrentPlaceVariable = "_current_place";
    static constexpr const char* kReachableVariable = "_engine_map_per_scene_enter_availabled_scenes";
    static constexpr const char* kAvailableVariable = "_engine_map_availabled_scenes";
    static constexpr const char* kActiveQuestsVariable = "_engine_map_active_quests";
    static constexpr const char* kCurrentEntryVariable = "_engine_map_current_place";
    static constexpr const char* kAlternativeSolvedPrefix = "_is_solved_alternative_objects_";

    // The title's placement on the scroll and the scroll's under a slot's label.
    static constexpr float kScrollX = 50.0f;
    static constexpr float kScrollY = 90.0f;
    static constexpr std::int32_t kScrollDepthLayer = 500;
    static constexpr float kTitleScale = 0.6f;
    static constexpr float kTitleWidth = 490.0f;
    static constexpr float kTitleHeight = 29.0f;
    static constexpr float kTitleY = 7.0f;
    static constexpr float kScrollSpeed = 100.0f;  // frames per second while rolling freely

    // Builds and starts the map scene of the profile's gameplay under a window of its own below
    // `parentWindow` and reads the entry list; a slot layer the scene lacks is fatal. The hint
    // system, difficulty and variables belong to the caller and outlive the map.
    HUDMap(GameTools::DataKeeper* gameData, GameTools::SoundLibrary* sounds, const Profile* profile,
           GUITools::GUITextTool* texts, QuestEngine::HintSystem* hintSystem, const DifficultySettings* difficulty,
           SceneTools::SceneVariableManager* variables, Halvorn::GUIWindow* parentWindow);
    ~HUDMap();
    HUDMap(const HUDMap&) = delete;
    HUDMap& operator=(const HUDMap&) = delete;

    // Once a frame while the map is in use.
    void Update(bool paused);
    void Open();
    void Close();
    // The reachability marks, then the alternative objects of the current place. A current place
    // the navigation does not hold is fatal.
    void RefreshLocations();
    // As RefreshLocations, for a saved current place: one the navigation does not hold (a save made
    // with other data) is logged as an error and the marks keep their defaults. False then.
    bool RefreshSavedLocations();
    // The scene's "manual_startup", when its scripts define one.
    void FireManualStartup();

    SceneTools::ScenePlayer& GetPlayer() const { return *m_player; }
    bool IsOpen() const { return m_open; }
    // Set for the one update that saw the scene's close button.
    bool IsClosePressed() const { return m_closePressed; }
    const std::string* GetGoToPlaceValue() const { return m_goToPlaceValue; }
    const std::vector<std::string>& GetEntryNames() const { return m_entryNames; }
    const std::vector<HUDMapEntry>& GetEntries() const { return m_entries; }
    std::int32_t GetLastHovered() const { return m_lastHovered; }
    GameTools::Sprite2D& GetScroll() const { return *m_scroll; }
    Halvorn::GUITextLabel& GetTitle() const { return *m_title; }

private:
    void ReadEntries(const std::string& file);
    void CreateScroll();
    // The current place's location in the main navigation; fatal when there is none.
    QuestEngine::LocationNode& CurrentLocation() const;
    // The locations reachable from the current place, condition quests brought up to date first.
    void AvailableLocations(QuestEngine::LocationNode& location, std::vector<QuestEngine::LocationNode*>& out) const;
    void SetOpeningMarks();
    void UpdateAlternativeObjects();
    void ShowTitle(std::size_t index);

    GameTools::DataKeeper* m_gameData = nullptr;
    std::unique_ptr<GameTools::Sprite2D> m_scroll;
    Halvorn::GUITextLabel* m_title = nullptr;  // owned through the GUI manager's label list
    GameTools::SoundLibrary* m_sounds = nullptr;
    QuestEngine::HintSystem* m_hintSystem = nullptr;
    const DifficultySettings* m_difficulty = nullptr;
    SceneTools::SceneVariableManager* m_variables = nullptr;
    Halvorn::GUIWindow* m_window = nullptr;  // owned through the GUI manager's window list
    // Lives as long as the scene, whose animations keep its address.
    SceneTools::SubAnimationContext m_animationContext;
    std::unique_ptr<SceneTools::ScenePlayer> m_player;
    std::vector<std::string> m_entryNames;
    std::vector<HUDMapEntry> m_entries;
    std::int32_t m_lastHovered = -1;
    const std::string* m_closePressedValue = nullptr;
    const std::string* m_goToPlaceValue = nullptr;
    bool m_open = false;
    bool m_closePressed = false;
};

}  // namespace TheGame
