// Named sets of text labels that show their texts at one common size: whenever one label of a set
// changes, every label of it is fitted on its own and all take the smallest scale found.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Halvorn {

class GUITextLabel;

class GUITextLabelGroupManager {
public:
    GUITextLabelGroupManager();
    // Frees the groups only: the labels belong to the GUI.
    virtual ~GUITextLabelGroupManager();
    GUITextLabelGroupManager(const GUITextLabelGroupManager&) = delete;
    GUITextLabelGroupManager& operator=(const GUITextLabelGroupManager&) = delete;

    // Takes the label out of its group first; an empty name leaves it in none.
    void AddLabel(GUITextLabel* label, const std::string& name);
    // Out of the first group, in name order, that holds it; groups stay even when empty.
    void RemoveLabel(GUITextLabel* label);
    // An empty or unknown name gives the empty group kept under the empty name.
    const std::vector<GUITextLabel*>& GetGroup(const std::string& name) const;

    std::map<std::string, std::vector<GUITextLabel*>> groups;
};

}  // namespace Halvorn
