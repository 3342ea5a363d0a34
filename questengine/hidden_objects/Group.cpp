/*
 * Builds one group of a hidden-object list from the item entries that share its group name, and
 * answers the list's questions about it. ReadItem runs once per entry. The first entry of an item
 * name creates the Item, which is owned by items and indexed by raw pointer in itemsByName. Every
 * entry may overwrite the group-wide look attributes and adds its children's layers. The title is
 * cached against the remaining count, which falls as items are marked found, and SetHidden only
 * flags the group for the manager's next update.
 */
#include "questengine/hidden_objects/Group.h"

#include <algorithm>

#include "engine/core/strings/StringUtils.h"
#include "gametools/gui/GUITextTool.h"

namespace QuestEngine {

namespace {

// Maps a missing attribute (null) to an empty string, so a std::string is never built from a null
// pointer.
std::string Text(const char* value) { return value ? value : ""; }

// The four components, those the text leaves out 0.
Halvorn::Color ReadColor(const char* text) {
    float rgba[4];
    Halvorn::ToVector4(text, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace

Group::Group(const std::string& listName_, const std::string& groupName_, GUITools::GUITextTool* textTool_,
             const Halvorn::Color& defaultColor_)
    : textTool(textTool_), defaultColor(defaultColor_), listName(listName_), groupName(groupName_) {}

Group::~Group() = default;

void Group::ReadItem(GameTools::XMLNode<char>& element) {
    const std::string& itemName = element.GetName();
    // A repeated item name keeps the item made by its first entry; the later entry still updates
    // the group attributes and adds layers below.
    if (!itemsByName.count(itemName)) {
        auto item = std::make_unique<Item>();
        item->name = itemName;
        item->layerFullName = Text(element.GetAttribute("layer_full_name"));
        item->silhouetteName = Text(element.GetAttribute("silhouette_name"));
        item->hintPosition = Halvorn::ToVector2(element.GetAttribute("hint_position"));
        // The raw pointer stays valid after the move into items, because the Item lives on the
        // heap and is owned by the unique_ptr.
        itemsByName[itemName] = item.get();
        items.push_back(std::move(item));
    }

    if (element.HasAttribute("group_font")) groupFont = Text(element.GetAttribute("group_font"));
    if (element.HasAttribute("color")) color = ReadColor(element.GetAttribute("color"));
    if (element.HasAttribute("revert_color_condition"))
        revertColorCondition = Text(element.GetAttribute("revert_color_condition"));
    if (element.HasAttribute("silhouette_shader")) silhouetteShader = Text(element.GetAttribute("silhouette_shader"));
    if (element.HasAttribute("list_id")) listId = Halvorn::CStrtoul(element.GetAttribute("list_id"));
    isInscribable = Halvorn::CAtoi(element.GetAttribute("is_inscribable")) != 0;

    // A child without "layer" names no layer: an empty path would only be looked up in vain.
    for (const auto& child : element.GetChildren())
        if (const char* layer = child->GetAttribute("layer")) layers.push_back(layer);
}

const std::wstring& Group::GetTitleText() {
    const auto remaining = static_cast<std::int32_t>(GetRemainingItemCount());
    // m_titleCount starts at -1, so the first call always builds the title; later calls rebuild it
    // only when a find has changed the count.
    if (remaining == m_titleCount) return m_title;
    m_titleCount = remaining;

    const std::string prefix = "gameplay/ho_items/" + listName + "/" + groupName + "/_";
    const std::string id = prefix + Halvorn::IntToString(remaining);
    // The key is checked first so GetText is only asked for an id that exists; otherwise a
    // single-item group falls back to its "_1" text alone.
    if (textTool->texts.count(id)) {
        m_title = textTool->GetText(id);
    } else if (items.size() == 1) {
        m_title = textTool->GetTextOrEmpty(prefix + "1");
    } else {
        // Example: with 3 items and 2 left, the title is the "_1" text plus " x2"; with none left
        // it shows the full count, " x3".
        const auto count =
            remaining > 0 ? static_cast<std::uint32_t>(remaining) : static_cast<std::uint32_t>(items.size());
        m_title = textTool->GetTextOrEmpty(prefix + "1") + L" x" + Halvorn::UIntToWString(count);
    }
    return m_title;
}

std::uint32_t Group::GetRemainingItemCount() const {
    return static_cast<std::uint32_t>(
        std::count_if(items.begin(), items.end(), [](const std::unique_ptr<Item>& item) { return !item->found; }));
}

Item* Group::FindItem(const std::string& itemName) const {
    const auto it = itemsByName.find(itemName);
    return it == itemsByName.end() ? nullptr : it->second;
}

void Group::SetHidden(bool hide) {
    hidden = hide;
    // Set even when the value is unchanged, so the next Update applies the group's layers again.
    changed = true;
}

}  // namespace QuestEngine
