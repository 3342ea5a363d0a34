/*
 * Checks the progress side of item groups: the title a group shows for its remaining items and how
 * long that title is kept, storing group order and found flags into a ProfileScene stage and
 * applying them to a fresh manager, and moving a tutorial group to slot 10. Titles are looked up
 * in the fixture's text table under gameplay/ho_items/mill/<group>/_<count>, which each case
 * fills. Storing progress for a stage the scene lacks grows the scene, and applying one does
 * nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/hidden_objects/ProfileScene.h"
#include "tests/questengine/hidden_objects/HiddenObjectFixture.h"

namespace {

using HiddenObjectTest::Entry;
using HiddenObjectTest::NumberedGroups;
using QuestEngine::GroupManager;
using QuestEngine::ItemRecord;
using QuestEngine::ProfileScene;

class GroupProgressTest : public HiddenObjectTest::HiddenObjectFixture {
protected:
    // Four items in three groups, with keys holding both key and rusty_key.
    std::unique_ptr<GroupManager> Pantry() {
        return Manager(
            {Entry("key", "keys"), Entry("coin", "coins"), Entry("rusty_key", "keys"), Entry("cup", "cups")});
    }

    // Found flags flattened in group order and then item order, so equal vectors mean two managers
    // agree on both order and flags.
    static std::vector<bool> Found(const GroupManager& manager) {
        std::vector<bool> found;
        for (const auto& group : manager.groups)
            for (const auto& item : group->items) found.push_back(item->found);
        return found;
    }
};

// Worked case: three items with one found leave 2. There is no _2 text, so the _1 text is taken
// and " x2" appended, giving "Key x2". With nothing left and no _0 text the suffix shows 3, a
// single item gets no suffix, and a present _2 or _0 text is used as it stands.
TEST_F(GroupProgressTest, TitlesComeFromTheRemainingCountOrTheFirstTextWithACount) {
    const std::string prefix = "gameplay/ho_items/mill/keys/_";
    const struct {
        int items;
        int found;
        std::vector<std::pair<std::string, std::wstring>> texts;
        std::wstring title;
    } cases[] = {
        {3, 1, {{"1", L"Key"}}, L"Key x2"},
        {3, 3, {{"1", L"Key"}}, L"Key x3"},
        {3, 0, {{"1", L"Key"}}, L"Key x3"},
        {1, 0, {{"1", L"Key"}}, L"Key"},
        {1, 1, {{"1", L"Key"}}, L"Key"},
        {3, 1, {{"1", L"Key"}, {"2", L"Two keys"}}, L"Two keys"},
        {3, 3, {{"1", L"Key"}, {"0", L"No keys left"}}, L"No keys left"},
        // A missing text is empty, not the text table's "***".
        {2, 0, {}, L" x2"},
        {1, 0, {}, L""},
    };
    for (const auto& c : cases) {
        std::vector<TestSupport::XmlElement> entries;
        for (int i = 0; i < c.items; ++i) entries.push_back(Entry("key" + std::to_string(i), "keys"));
        const auto manager = Manager(entries);
        // The table is cleared in each case so texts from an earlier case cannot be picked up.
        m_texts->texts.clear();
        for (const auto& [count, text] : c.texts) m_texts->texts[prefix + count] = text;
        QuestEngine::Group& keys = *manager->groups[0];
        for (int i = 0; i < c.found; ++i) keys.items[i]->found = true;
        EXPECT_EQ(keys.GetTitleText(), c.title) << c.items << " items, " << c.found << " found";
    }
}

// Changing only the text keeps the title "Key x2". The text is read again once a found flag drops
// the remaining count from 2 to 1, which gives "Old key" with no suffix.
TEST_F(GroupProgressTest, TheTitleIsKeptUntilTheRemainingCountChanges) {
    const auto manager = Manager({Entry("key", "keys"), Entry("rusty_key", "keys")});
    QuestEngine::Group& keys = *manager->groups[0];
    m_texts->texts["gameplay/ho_items/mill/keys/_1"] = L"Key";
    EXPECT_EQ(keys.GetTitleText(), L"Key x2");
    m_texts->texts["gameplay/ho_items/mill/keys/_1"] = L"Old key";
    EXPECT_EQ(keys.GetTitleText(), L"Key x2");
    keys.items[1]->found = true;
    EXPECT_EQ(keys.GetTitleText(), L"Old key");
}

TEST_F(GroupProgressTest, StoredProgressRestoresOrderAndFoundFlagsOnAFreshManager) {
    const auto played = Pantry();
    ProfileScene order("pantry");
    order.GetGroupNames(0) = {"cups", "keys", "coins"};
    // The played manager is first reordered to cups, keys, coins, so the stored order differs from
    // the file order.
    played->ApplyGroupOrder(order, 0);
    played->FindItem("rusty_key")->found = true;
    played->FindItem("cup")->found = true;

    ProfileScene scene("pantry");
    // The stale record is gone after the store, so records are replaced rather than appended.
    scene.GetItemRecords(0) = {{"stale", true}};
    played->StoreProgress(scene, 0);
    EXPECT_EQ(scene.GetGroupNames(0), (std::vector<std::string>{"cups", "keys", "coins"}));
    // One record per item, in the stored group order, each with its found flag.
    EXPECT_EQ(scene.GetItemRecords(0),
              (std::vector<ItemRecord>{{"cup", true}, {"key", false}, {"rusty_key", true}, {"coin", false}}));

    const auto fresh = Pantry();
    fresh->ApplyGroupOrder(scene, 0);
    EXPECT_EQ(GroupNames(*fresh), GroupNames(*played));
    EXPECT_EQ(Found(*fresh), Found(*played));
}

TEST_F(GroupProgressTest, UnknownNamesAndPositionsBeyondTheListAreSkipped) {
    const auto manager = Pantry();
    manager->FindItem("key")->found = true;
    ProfileScene scene("pantry");
    // cups goes to slot 0, lamps is unknown, and keys goes to slot 2. coins at position 3 and the
    // second cups at 5 lie beyond the three groups and are skipped, leaving cups, coins, keys.
    scene.GetGroupNames(0) = {"cups", "lamps", "keys", "coins", "ghosts", "cups"};
    // ghost is unknown and skipped, and coin is marked found; key's false record leaves it found,
    // which keeps rusty_key and cup as the 2 remaining.
    scene.GetItemRecords(0) = {{"ghost", true}, {"coin", true}, {"key", false}};
    manager->ApplyGroupOrder(scene, 0);
    EXPECT_EQ(GroupNames(*manager), (std::vector<std::string>{"cups", "coins", "keys"}));
    EXPECT_TRUE(manager->FindItem("coin")->found);
    EXPECT_TRUE(manager->FindItem("key")->found) << "a found flag is never cleared";
    EXPECT_FALSE(manager->FindItem("cup")->found);
    EXPECT_EQ(manager->GetRemainingItemCount(), 2u);
}

TEST_F(GroupProgressTest, ProgressOfALaterStageGrowsTheRecordAndAStageItLacksAppliesNothing) {
    const auto manager = Pantry();
    ProfileScene scene("pantry");
    // Stage 3 is absent from a one-stage scene, so neither the order nor the stage count changes.
    manager->ApplyGroupOrder(scene, 3);
    EXPECT_EQ(GroupNames(*manager), (std::vector<std::string>{"keys", "coins", "cups"}));
    EXPECT_EQ(scene.stages.size(), 1u);

    // Storing stage 2 grows the scene to three stages, and the stage 1 made in between stays
    // empty.
    manager->StoreProgress(scene, 2);
    ASSERT_EQ(scene.stages.size(), 3u);
    EXPECT_TRUE(scene.GetGroupNames(1).empty());
    EXPECT_EQ(scene.GetGroupNames(2), (std::vector<std::string>{"keys", "coins", "cups"}));
    EXPECT_EQ(scene.GetItemRecords(2).size(), 4u);
}

TEST_F(GroupProgressTest, TheTutorialGroupTradesPlacesWithTheEleventhGroup) {
    const auto manager = Manager(NumberedGroups(12));
    // With twelve groups, g3 trades places with g10 at index 10.
    manager->MoveGroupToSlot10("g3");
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back("g" + std::to_string(i));
    std::swap(expected[3], expected[10]);
    EXPECT_EQ(GroupNames(*manager), expected);
    // An unknown name changes nothing and logs no error.
    manager->MoveGroupToSlot10("g99");
    EXPECT_EQ(GroupNames(*manager), expected);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GroupProgressTest, ATutorialGroupInAShortListStaysWhereItIs) {
    const auto manager = Manager(NumberedGroups(5));
    // Five groups have no index 10, so the order stays and one error names the group, the list and
    // the size.
    manager->MoveGroupToSlot10("g3");
    EXPECT_EQ(GroupNames(*manager), (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4"}));
    EXPECT_EQ(Errors(),
              (std::vector<std::wstring>{L"\n(GroupManager::MoveGroupToSlot10): Group 'g3' of list 'mill' has no "
                                         L"slot 10 to move to, the list holds 5 groups!"}));
}

}  // namespace
