// What "inventory.xml" says of one item the player can carry: its icons, its 3-D model, the pieces
// it is gathered from, and the places (drop zones) where it is to be used with their conditions.
// Each inventory entry owns one; the game asks it which icon to show, whether a use is allowed and
// which uses are still to be made.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

// One place where the item is to be used, named by the drop zone's layer path.
struct InventoryDropZone {
    std::string name;
    bool used = false;
    bool animated_application = false;
    bool optional = false;
    std::string sound;
    std::string condition;
};

class InventoryItemInfo {
public:
    static constexpr const char* kDefaultModel = "inventory/models/default_animation";

    // Reads the item element. An item or part without "shader", and an item with both kinds of
    // icon lists, are fatal reports.
    InventoryItemInfo(const GUITools::GUITextTool& texts, GameTools::XMLNode<char>& element);
    virtual ~InventoryItemInfo();
    InventoryItemInfo(const InventoryItemInfo&) = delete;
    InventoryItemInfo& operator=(const InventoryItemInfo&) = delete;

    // The icon for the count: by count when the item lists icons by count (its own shader when
    // none has that count), else the first true condition in the conditions' text order, else the
    // item's shader.
    const std::string& GetIconName(const SceneTools::SceneVariableManager& variables, std::uint32_t count) const;
    // Marks the zone used and gives back whether its use is animated; an unknown zone gives false.
    bool MarkDropZoneUsed(const std::string& zoneName);
    // The zone's sound, or the empty string for a zone the item does not have.
    const std::string& GetDropZoneSound(const std::string& zoneName) const;
    // True for a zone the item does not have and for an empty condition.
    bool CheckDropZoneCondition(const SceneTools::SceneVariableManager& variables, const std::string& zoneName) const;
    // The names of the zones not yet used, in file order, replacing the list's contents.
    void GetUnusedDropZones(std::vector<std::string>& openZones) const;
    // Every zone becomes used but those the list names; finished is left as it was.
    void RestoreDropZoneUse(const std::vector<std::string>& openZones);

    std::string name;
    std::wstring text;
    std::uint32_t pieces = 1;
    std::string shader;
    std::string big_shader;
    float icon_animation_speed = 10.0f;
    float big_item_animation_speed = 10.0f;
    std::string model = kDefaultModel;
    Halvorn::Vector2 offset_point;
    std::vector<std::unique_ptr<InventoryDropZone>> drop_zones;
    bool finished = false;
    std::map<std::string, std::string> parts;
    std::map<std::uint32_t, std::string> icons_by_count;
    std::map<std::string, std::string> icons_by_condition;
    std::string sound;
    std::string no_drop_zone;
    bool interactive = false;
    bool icon_change = false;
    Halvorn::Vector2 gears_offset;

private:
    InventoryDropZone* FindDropZone(const std::string& zoneName) const;
    void UpdateFinished();
    // The element's "shader"; `what` names the element in the fatal report.
    static std::string RequiredShader(GameTools::XMLNode<char>& element, const std::string& what);
};

}  // namespace QuestEngine
