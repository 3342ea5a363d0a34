/*
 * Turns one item element of inventory.xml into plain fields, a list of drop zones, a map of part
 * shaders, two icon tables and the item's display text. It then answers the game's questions:
 * which icon fits a count or the scene variables, whether a zone's condition holds, and which
 * zones are used. Conditions are parsed into a LogicalExpression and fed the scene variables on
 * each call. Marking a zone used recomputes `finished`, and the list of unused names can be saved
 * and restored.
 */
#include "questengine/inventory/InventoryItemInfo.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/logic/LogicalExpression.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace QuestEngine {

using Halvorn::ToWide;

namespace {

// A missing attribute leaves the default the header gives.
void ReadFloat(GameTools::XMLNode<char>& element, const char* attribute, float& value) {
    if (const char* text = element.GetAttribute(attribute)) value = Halvorn::ToFloat(text);
}

// Every variable the condition names takes its current value; one never set counts as empty.
bool EvaluateCondition(const std::string& condition, const SceneTools::SceneVariableManager& variables) {
    GameTools::LogicalExpression expression(condition);
    for (const auto& variable : expression.GetVariables()) variable->value = *variables.GetVariable(variable->name);
    expression.SetDirty();
    return expression.Evaluate();
}

}  // namespace

InventoryItemInfo::InventoryItemInfo(const GUITools::GUITextTool& texts, GameTools::XMLNode<char>& element)
    : name(element.GetName()) {
    // The big model's shader is derived: a shader "chest" gives "chest_big".
    shader = RequiredShader(element, name);
    big_shader = shader + "_big";
    ReadFloat(element, "icon_animation_speed", icon_animation_speed);
    ReadFloat(element, "big_item_animation_speed", big_item_animation_speed);
    GameTools::ReadBoolAttribute(element, "interactive", interactive);
    GameTools::ReadBoolAttribute(element, "icon_change", icon_change);
    GameTools::ReadStringAttribute(element, "model", model);
    GameTools::ReadVec2Attribute(element, "offset_point", offset_point);
    GameTools::ReadStringAttribute(element, "sound", sound);
    GameTools::ReadVec2Attribute(element, "gears_offset", gears_offset);

    // Each child becomes one zone, in file order, named after its element. Missing attributes
    // leave the zone unused, not animated, not optional, and without sound or condition.
    if (GameTools::XMLNode<char>* zones = element.GetChild("drop_zones")) {
        for (const auto& child : zones->GetChildren()) {
            auto zone = std::make_unique<InventoryDropZone>();
            zone->name = child->GetName();
            GameTools::ReadBoolAttribute(*child, "animated_application", zone->animated_application);
            GameTools::ReadBoolAttribute(*child, "optional", zone->optional);
            GameTools::ReadStringAttribute(*child, "sound", zone->sound);
            GameTools::ReadStringAttribute(*child, "condition", zone->condition);
            drop_zones.push_back(std::move(zone));
        }
    }

    if (GameTools::XMLNode<char>* partList = element.GetChild("parts")) {
        // Two parts with one name share a map entry.
        for (const auto& child : partList->GetChildren())
            parts[child->GetName()] = RequiredShader(*child, child->GetName());
        // The count comes from the children, not the map: three part elements give 3 pieces even
        // if two share a name, and an empty list gives 0.
        pieces = static_cast<std::uint32_t>(partList->GetChildren().size());
    }

    GameTools::XMLNode<char>* byCount = element.GetChild("icon");
    GameTools::XMLNode<char>* byCondition = element.GetChild("icon_by_condition");
    if (byCount && byCondition)
        Halvorn::LogFatal(L"Item '" + ToWide(name) +
                          L"' in inventory.xml contains both 'icon' and 'icon_by_condition' nodes!");
    if (byCount) {
        for (const auto& child : byCount->GetChildren()) {
            const char* count = child->GetAttribute("count");
            std::string icon;
            GameTools::ReadStringAttribute(*child, "shader", icon);
            // A child without "count" goes under 1, and a later child with the same count replaces
            // the earlier one. A child without "shader" leaves its icon empty.
            icons_by_count[count ? Halvorn::CStrtoul(count) : 1u] = icon;
        }
    }
    if (byCondition) {
        for (const auto& child : byCondition->GetChildren()) {
            std::string condition;
            std::string icon;
            GameTools::ReadStringAttribute(*child, "condition", condition);
            GameTools::ReadStringAttribute(*child, "shader", icon);
            // A repeated condition text keeps only the last shader.
            icons_by_condition[condition] = icon;
        }
    }

    const char* textId = element.GetAttribute("text");
    // With no "text" attribute, an item named "key" looks up "gameplay/inventory_items/key".
    text = texts.GetText(textId ? std::string(textId) : "gameplay/inventory_items/" + name);
}

InventoryItemInfo::~InventoryItemInfo() = default;

std::string InventoryItemInfo::RequiredShader(GameTools::XMLNode<char>& element, const std::string& what) {
    const char* value = element.GetAttribute("shader");
    if (!value) Halvorn::LogFatal(L"Item '" + ToWide(what) + L"' in inventory.xml has no 'shader' attribute!");
    return value;
}

const std::string& InventoryItemInfo::GetIconName(const SceneTools::SceneVariableManager& variables,
                                                  std::uint32_t count) const {
    // Conditions are not looked at once any icon is listed by count. With icons for counts 1 and
    // 3, a count of 2 or 0 falls back to the item's shader.
    if (!icons_by_count.empty()) {
        const auto found = icons_by_count.find(count);
        return found != icons_by_count.end() ? found->second : shader;
    }
    // Each call evaluates the conditions anew against the current variables.
    for (const auto& [condition, icon] : icons_by_condition)
        if (EvaluateCondition(condition, variables)) return icon;
    return shader;
}

InventoryDropZone* InventoryItemInfo::FindDropZone(const std::string& zoneName) const {
    // A linear search in which the first zone with the name wins.
    for (const auto& zone : drop_zones)
        if (zone->name == zoneName) return zone.get();
    return nullptr;
}

void InventoryItemInfo::UpdateFinished() {
    // An item with no zones, or only optional ones, counts as finished.
    finished = std::all_of(drop_zones.begin(), drop_zones.end(),
                           [](const auto& zone) { return zone->optional || zone->used; });
}

bool InventoryItemInfo::MarkDropZoneUsed(const std::string& zoneName) {
    InventoryDropZone* zone = FindDropZone(zoneName);
    if (zone) zone->used = true;
    // Recomputed even for an unknown zone, so `finished` still reflects the current zones.
    UpdateFinished();
    return zone && zone->animated_application;
}

const std::string& InventoryItemInfo::GetDropZoneSound(const std::string& zoneName) const {
    const InventoryDropZone* zone = FindDropZone(zoneName);
    // A member is returned for the missing case because the function gives back a reference, which
    // needs an object that outlives the call.
    return zone ? zone->sound : no_drop_zone;
}

bool InventoryItemInfo::CheckDropZoneCondition(const SceneTools::SceneVariableManager& variables,
                                               const std::string& zoneName) const {
    const InventoryDropZone* zone = FindDropZone(zoneName);
    // An unknown zone or a zone without a condition always allows the use.
    if (!zone || zone->condition.empty()) return true;
    return EvaluateCondition(zone->condition, variables);
}

void InventoryItemInfo::GetUnusedDropZones(std::vector<std::string>& openZones) const {
    openZones.clear();
    for (const auto& zone : drop_zones)
        if (!zone->used) openZones.push_back(zone->name);
}

void InventoryItemInfo::RestoreDropZoneUse(const std::vector<std::string>& openZones) {
    // Pairs with GetUnusedDropZones to save and restore the used marks; names the item does not
    // have are ignored.
    for (const auto& zone : drop_zones)
        zone->used = std::find(openZones.begin(), openZones.end(), zone->name) == openZones.end();
}

}  // namespace QuestEngine
