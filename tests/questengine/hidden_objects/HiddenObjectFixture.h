// Item-groups files written from tables of entries, read by group managers with the test's text
// table.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "tests/questengine/TextsFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace HiddenObjectTest {

using Attributes = std::vector<std::pair<std::string, std::string>>;

inline const std::string kItemGroupsFile = "data\\levels\\mill\\ho_items.xml";

// An item entry: the element named after the item with "group" (left out when absent) and the
// other attributes in order, and one child per layer path, carrying it as "layer".
inline TestSupport::XmlElement Entry(const std::string& item, std::optional<std::string> group,
                                     Attributes attributes = {}, const std::vector<std::string>& layers = {}) {
    TestSupport::XmlElement element{item, {}, {}};
    if (group) element.attributes.emplace_back("group", *group);
    element.attributes.insert(element.attributes.end(), attributes.begin(), attributes.end());
    for (const std::string& layer : layers) element.children.push_back({"sprite", {{"layer", layer}}, {}});
    return element;
}

inline std::string ItemGroups(const std::vector<TestSupport::XmlElement>& entries, Attributes rootAttributes = {}) {
    return TestSupport::BuildXml({"items", std::move(rootAttributes), entries});
}

// Groups "g0".."g<count-1>" of one item each ("i0"...), in that order.
inline std::vector<TestSupport::XmlElement> NumberedGroups(int count) {
    std::vector<TestSupport::XmlElement> entries;
    for (int i = 0; i < count; ++i) entries.push_back(Entry("i" + std::to_string(i), "g" + std::to_string(i)));
    return entries;
}

class HiddenObjectFixture : public QuestEngineTest::TextsFixture {
protected:
    std::unique_ptr<QuestEngine::GroupManager> Manager(const std::vector<TestSupport::XmlElement>& entries,
                                                       Attributes rootAttributes = {}) {
        Loose(kItemGroupsFile, ItemGroups(entries, std::move(rootAttributes)));
        return std::make_unique<QuestEngine::GroupManager>(kItemGroupsFile, m_texts.get(), "mill");
    }

    // The text of the fatal report that reading the file ends with.
    std::wstring ReadFailure(const std::string& content) {
        Loose(kItemGroupsFile, content);
        return TestSupport::ThrownText<Halvorn::FatalError>(
            [&] { QuestEngine::GroupManager manager(kItemGroupsFile, m_texts.get(), "mill"); });
    }

    static std::vector<std::string> GroupNames(const QuestEngine::GroupManager& manager) {
        std::vector<std::string> names;
        for (const auto& group : manager.groups) names.push_back(group->groupName);
        return names;
    }
};

}  // namespace HiddenObjectTest
