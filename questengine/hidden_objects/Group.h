// One line of a hidden-object list: the items of one group name in an item-groups file, with the
// look of its title and the scene layers that belong to it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/hidden_objects/Item.h"

namespace GUITools {
class GUITextTool;
}

namespace QuestEngine {

class Group {
public:
    Group(const std::string& listName, const std::string& groupName, GUITools::GUITextTool* textTool,
          const Halvorn::Color& defaultColor);
    virtual ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // An item entry of the file: a name the group does not hold yet adds an item; either way the
    // group attributes present replace the current ones ("is_inscribable" always, absent being 0)
    // and the "layer" of each child element is appended to the layers.
    void ReadItem(GameTools::XMLNode<char>& element);

    // "gameplay/ho_items/<list>/<group>/_<remaining>", or the "_1" text with " x" and a count
    // when there is no text for the remaining count and the group holds several items. Made again
    // only when the remaining count has changed.
    const std::wstring& GetTitleText();
    std::uint32_t GetRemainingItemCount() const;
    Item* FindItem(const std::string& itemName) const;
    // The hidden-object display list shows or hides the group; the manager's next update acts on it.
    void SetHidden(bool hide);

    // In order of first appearance in the file.
    std::vector<std::unique_ptr<Item>> items;
    std::map<std::string, Item*> itemsByName;
    GUITools::GUITextTool* textTool = nullptr;
    std::string groupFont;
    Halvorn::Color defaultColor;
    Halvorn::Color color{-1.0f, -1.0f, -1.0f, -1.0f};  // -1 everywhere until the file sets it
    std::string revertColorCondition;
    std::string silhouetteShader;
    std::string listName;
    std::string groupName;
    std::uint32_t listId = 0;
    bool isInscribable = false;
    // File order, duplicates kept.
    std::vector<std::string> layers;
    bool hidden = false;
    bool changed = false;

private:
    std::wstring m_title;
    std::int32_t m_titleCount = -1;
};

}  // namespace QuestEngine
