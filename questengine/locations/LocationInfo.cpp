/*
 * Reads a location node of the level list into data paths of its scene files. It refuses place and
 * subscreen names that could not serve as file names inside a level folder. Every path is built
 * under the scenes folder. A missing required attribute is fatal, and a missing optional one gives
 * an empty path. LocationInfo checks all names before it reads the item groups document. It then
 * collects one items file per stage and makes one SubscreenInfo for each direct child of
 * "subscreens".
 */
#include "questengine/locations/LocationInfo.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/xml/XMLDataFile.h"

namespace QuestEngine {

namespace {

constexpr char kScenesFolder[] = "data\\scenes\\";

// The attribute's value; a missing one is fatal. The report has no text: the level list is the
// game's own data and the node is named by nothing better than its place.
std::string RequiredAttribute(GameTools::XMLNode<char>& node, const char* attribute) {
    if (!node.HasAttribute(attribute)) Halvorn::LogFatal(std::wstring());
    const char* value = node.GetAttribute(attribute);
    // An attribute that is present but has a null value gives an empty string instead of a null.
    return value ? value : "";
}

std::string OptionalSceneFile(GameTools::XMLNode<char>& node, const std::string& folder, const char* attribute) {
    if (!node.HasAttribute(attribute)) return std::string();
    const char* value = node.GetAttribute(attribute);
    return SceneFolderFile(folder, value ? value : "");
}

}  // namespace

bool IsLevelFileName(const std::string& name) {
    // For example, "tower" passes, while "a/b", "x..y" and "" are all refused.
    return !name.empty() && name.find_first_of("\\/") == std::string::npos && name.find("..") == std::string::npos;
}

void RequireLevelFileName(const std::string& name, const std::wstring& kind) {
    if (!IsLevelFileName(name))
        Halvorn::LogFatal(kind + L" '" + Halvorn::ToWide(name) +
                          L"' cannot name a file: it is empty or holds '\\', '/' or '..'");
}

void RequireSubscreenNames(GameTools::XMLNode<char>& node, const std::wstring& kind) {
    // The recursion reaches every depth, so nested children are checked too, even though only
    // direct children become subscreens.
    for (const auto& child : node.GetChildren()) {
        RequireLevelFileName(child->GetName(), kind);
        RequireSubscreenNames(*child, kind);
    }
}

std::string SceneFolderFile(const std::string& folder, const std::string& file) {
    // For example, folder "forest" and file "a.xml" give "data\scenes\forest\a.xml".
    return Halvorn::AddTrailingBackslash(kScenesFolder + folder) + file;
}

SceneInfoBase::SceneInfoBase(GameTools::XMLNode<char>& node) : folder(RequiredAttribute(node, "scene_folder")) {
    // `folder` is set in the initializer list first, so it is filled before these paths are built
    // from it.
    scenePath = SceneFolderFile(folder, RequiredAttribute(node, "scene_file"));
    glintsPath = OptionalSceneFile(node, folder, "glints_file");
    hintsPath = OptionalSceneFile(node, folder, "hints_file");
}

SceneInfoBase::~SceneInfoBase() = default;

SubscreenInfo::SubscreenInfo(GameTools::XMLNode<char>& node) : SceneInfoBase(node), name(node.GetName()) {}

LocationInfo::LocationInfo(GameTools::XMLNode<char>& node)
    : SceneInfoBase(node), place(RequiredAttribute(node, "place")) {
    RequireLevelFileName(place, L"Place");
    GameTools::XMLNode<char>* subscreenList = node.GetChild("subscreens");
    if (subscreenList) RequireSubscreenNames(*subscreenList, L"Subscreen");

    // "items_file" takes priority: when both attributes are present, the groups document is never
    // read.
    if (node.HasAttribute("items_file")) {
        itemFiles.push_back(OptionalSceneFile(node, folder, "items_file"));
    } else if (node.HasAttribute("item_groups_file")) {
        const auto groups = GameTools::LoadDataXmlOrFatal(OptionalSceneFile(node, folder, "item_groups_file"));
        // A child without "items_file" adds no stage.
        if (groups)
            for (const auto& child : groups->GetChildren())
                if (child->HasAttribute("items_file"))
                    itemFiles.push_back(OptionalSceneFile(*child, folder, "items_file"));
    }

    if (subscreenList)
        for (const auto& child : subscreenList->GetChildren())
            subscreens.push_back(std::make_unique<SubscreenInfo>(*child));
}

}  // namespace QuestEngine
