// What a level's location node in "levels.xml" says of its scenes: the location's own scene, its
// hidden-object stages and its close-up subscreens. Scene files are data names under
// "data\scenes\"; place and subscreen names also name the player's saved files of the level, so a
// name that could reach outside the level folder is refused as the node is read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace QuestEngine {

// True for a name from the data that may become a file name in a profile's level folder: not
// empty and without "\", "/" or "..".
bool IsLevelFileName(const std::string& name);
// The fatal report "<kind> '<name>' cannot name a file..." for a name IsLevelFileName refuses.
void RequireLevelFileName(const std::string& name, const std::wstring& kind);
// RequireLevelFileName for the element name of every node of the subscreen tree under `node` (not
// `node` itself): a subscreen's name names its scene's saved state.
void RequireSubscreenNames(GameTools::XMLNode<char>& node, const std::wstring& kind);

// The data name of a file of a scene folder under "data\scenes\", with one separator between the
// parts (a folder given with its own trailing "\" gets no second one).
std::string SceneFolderFile(const std::string& folder, const std::string& file);

class SceneInfoBase {
public:
    // "scene_folder" and "scene_file" are required (a fatal report without text when missing).
    explicit SceneInfoBase(GameTools::XMLNode<char>& node);
    virtual ~SceneInfoBase();
    SceneInfoBase(const SceneInfoBase&) = delete;
    SceneInfoBase& operator=(const SceneInfoBase&) = delete;

    std::string folder;
    std::string scenePath;
    std::string glintsPath;  // empty without "glints_file"
    std::string hintsPath;   // empty without "hints_file"
};

// A subscreen of a location: its element name is its name.
class SubscreenInfo : public SceneInfoBase {
public:
    explicit SubscreenInfo(GameTools::XMLNode<char>& node);

    std::string name;
};

class LocationInfo : public SceneInfoBase {
public:
    // A node without "place" is fatal without text; a place or subscreen name (at any depth of
    // "subscreens") that IsLevelFileName refuses is fatal naming it, before any file is read.
    // An "item_groups_file" that cannot be read is the XML reader's fatal report.
    explicit LocationInfo(GameTools::XMLNode<char>& node);

    // A location with hidden-object stages plays the list search; the others are adventure scenes.
    bool IsHiddenObjectScene() const { return !itemFiles.empty(); }

    std::string place;
    // One items file per hidden-object stage: "items_file", else the "items_file" of each child of
    // the "item_groups_file" document that has one, in child order.
    std::vector<std::string> itemFiles;
    // The direct children of "subscreens", in order.
    std::vector<std::unique_ptr<SubscreenInfo>> subscreens;
};

}  // namespace QuestEngine
