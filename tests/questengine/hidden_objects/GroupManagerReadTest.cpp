/*
 * Checks how a group manager reads an item-groups XML file: the root's mode attributes and flags,
 * the default colour, items gathered into groups in order of first appearance, repeated entries,
 * block keys, and the fatal reports for faulty files. Each test writes the file through the
 * fixture's Manager helper, which builds the manager with the fixture's text table and the list
 * name "mill". The test then inspects the manager's public fields and lookups. The last test sets
 * found flags by hand to show that counts and lookups follow them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/strings/StringUtils.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "tests/questengine/hidden_objects/HiddenObjectFixture.h"

namespace {

using HiddenObjectTest::Entry;
using HiddenObjectTest::ItemGroups;
using HiddenObjectTest::kItemGroupsFile;
using QuestEngine::GroupManager;

// Each channel is compared on its own, so a failure names the channel that differs.
void ExpectColor(const Halvorn::Color& color, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(color.r, r);
    EXPECT_FLOAT_EQ(color.g, g);
    EXPECT_FLOAT_EQ(color.b, b);
    EXPECT_FLOAT_EQ(color.a, a);
}

class GroupManagerReadTest : public HiddenObjectTest::HiddenObjectFixture {};

TEST_F(GroupManagerReadTest, AnEmptyPathGivesAnEmptyManager) {
    // With an empty path there is no file to read, yet the manager still holds a dark grey default
    // with full alpha, no root and no groups, and every lookup finds nothing.
    GroupManager manager("", m_texts.get(), "mill");
    EXPECT_TRUE(manager.groups.empty());
    EXPECT_EQ(manager.root, nullptr);
    EXPECT_EQ(manager.mode, GroupManager::ModeNone);
    ExpectColor(manager.defaultColor, 0.25f, 0.25f, 0.25f, 1.0f);
    EXPECT_EQ(manager.GetRemainingItemCount(), 0u);
    EXPECT_EQ(manager.FindFirstUnfinishedGroup(), nullptr);
    EXPECT_EQ(manager.FindItem("key"), nullptr);
}

// Interactive mode wins over either other mode whatever the attribute order, as the fifth and
// sixth cases show. A value of 2 also sets a mode, while 0 or a non-number leaves ModeNone. The
// single-group and silhouette clash is fatal, so it is tested below and has no case here.
TEST_F(GroupManagerReadTest, LaterModesWinAndTheFlagsAreRead) {
    const struct {
        HiddenObjectTest::Attributes root;
        std::int32_t mode;
    } cases[] = {
        {{}, GroupManager::ModeNone},
        {{{"single_group_mode", "1"}}, GroupManager::ModeSingleGroup},
        {{{"silhouette_mode", "2"}}, GroupManager::ModeSilhouette},
        {{{"interactive_mode", "1"}}, GroupManager::ModeInteractive},
        {{{"single_group_mode", "1"}, {"interactive_mode", "1"}}, GroupManager::ModeInteractive},
        {{{"interactive_mode", "1"}, {"silhouette_mode", "1"}}, GroupManager::ModeInteractive},
        {{{"single_group_mode", "0"}, {"silhouette_mode", "x"}}, GroupManager::ModeNone},
    };
    for (const auto& c : cases) {
        const auto manager = Manager({Entry("key", "keys")}, c.root);
        // The streamed XML of the root names the failing case in the report.
        EXPECT_EQ(manager->mode, c.mode) << ItemGroups({}, c.root);
        EXPECT_FALSE(manager->waitForFinishMode);
        EXPECT_FALSE(manager->hideAnimationMode);
    }
    // The loop never set these flags; here a value of 3 also turns hideAnimationMode on.
    const auto flags = Manager({}, {{"wait_for_finish_mode", "1"}, {"hide_animation_mode", "3"}});
    EXPECT_TRUE(flags->waitForFinishMode);
    EXPECT_TRUE(flags->hideAnimationMode);
}

TEST_F(GroupManagerReadTest, TheDefaultColourIsZeroedBeforeItsValuesAndGivenToNewGroups) {
    // Only two values are given, so blue and alpha come out 0 rather than the 0.25 and 1 of the
    // built-in default, showing that the colour is zeroed before it is read.
    const auto manager = Manager({Entry("key", "keys")}, {{"default_color", "1 0.5"}});
    ExpectColor(manager->defaultColor, 1.0f, 0.5f, 0.0f, 0.0f);
    ExpectColor(manager->groups[0]->defaultColor, 1.0f, 0.5f, 0.0f, 0.0f);
    // A group copies the manager's default, but its own colour stays at -1 in every channel until
    // a color attribute sets it.
    ExpectColor(manager->groups[0]->color, -1.0f, -1.0f, -1.0f, -1.0f);
}

TEST_F(GroupManagerReadTest, FileFaultsAreFatalWithTheirPath) {
    // Every fault ends in a FatalError whose text names the file, so each report is compared
    // against the wide form of the path.
    const std::wstring path = Halvorn::ToWide(kItemGroupsFile);
    EXPECT_EQ(ReadFailure(ItemGroups({}, {{"single_group_mode", "1"}, {"silhouette_mode", "1"}})),
              L"Both single_group_mode && silhouette_mode enabled in file:" + path);
    // With all three modes set, the single-group and silhouette clash is still reported, so
    // interactive_mode does not hide it.
    EXPECT_EQ(
        ReadFailure(ItemGroups({}, {{"silhouette_mode", "1"}, {"interactive_mode", "1"}, {"single_group_mode", "1"}})),
        L"Both single_group_mode && silhouette_mode enabled in file:" + path);
    // An entry without a group attribute is fatal even when a good entry comes before it.
    EXPECT_EQ(ReadFailure(ItemGroups({Entry("key", "keys"), Entry("coin", std::nullopt)})),
              L"Group attribute not found in " + path + L" file!");
    // The XML reader's own text, whatever it is, is the report.
    const std::wstring broken = ReadFailure("<items><key group=\"keys\"></items>");
    // ThrownText yields "<no error>" when nothing is thrown, so this inequality shows that a
    // FatalError was raised.
    EXPECT_NE(broken, L"<no error>");
    EXPECT_NE(broken.find(L"ho_items.xml"), std::wstring::npos) << broken;
    // A path that names no file is fatal, unlike the empty path of the first test.
    EXPECT_NE(TestSupport::ThrownText<Halvorn::FatalError>(
                  [&] { GroupManager manager("data\\levels\\none.xml", m_texts.get(), "mill"); }),
              L"<no error>");
}

TEST_F(GroupManagerReadTest, ItemsAndGroupsKeepTheirOrderOfFirstAppearance) {
    const auto manager = Manager({
        Entry("key", "keys",
              {{"layer_full_name", "shelf/key"}, {"silhouette_name", "key_dark"}, {"hint_position", "12 -3.5"}}),
        Entry("coin", "coins"),
        Entry("rusty_key", "keys", {{"layer_full_name", "floor/rusty_key"}}),
    });
    // Groups come in the order of their first entries: rusty_key comes after coin but joins keys,
    // which stays first.
    EXPECT_EQ(GroupNames(*manager), (std::vector<std::string>{"keys", "coins"}));
    const QuestEngine::Group& keys = *manager->groups[0];
    EXPECT_EQ(manager->groupsByName.at("keys"), &keys);
    ASSERT_EQ(keys.items.size(), 2u);
    EXPECT_EQ(keys.listName, "mill");
    // Each group keeps the list name and text table given to the manager.
    EXPECT_EQ(keys.textTool, m_texts.get());
    const QuestEngine::Item& key = *keys.items[0];
    EXPECT_EQ(key.name, "key");
    EXPECT_EQ(key.layerFullName, "shelf/key");
    EXPECT_EQ(key.silhouetteName, "key_dark");
    // hint_position "12 -3.5" gives x 12 and y -3.5.
    EXPECT_FLOAT_EQ(key.hintPosition.x, 12.0f);
    EXPECT_FLOAT_EQ(key.hintPosition.y, -3.5f);
    EXPECT_FALSE(key.found);
    EXPECT_EQ(keys.items[1]->name, "rusty_key");
    // Without hint_position the position stays at 0.
    EXPECT_FLOAT_EQ(keys.items[1]->hintPosition.x, 0.0f);
    EXPECT_EQ(keys.FindItem("rusty_key"), keys.items[1].get());
}

TEST_F(GroupManagerReadTest, ARepeatedItemAddsNoItemButItsGroupAttributesAndLayers) {
    const auto manager = Manager({
        Entry("key", "keys", {{"layer_full_name", "shelf/key"}, {"is_inscribable", "1"}, {"list_id", "7"}},
              {"shelf/key", "shelf/glow"}),
        Entry("key", "keys",
              {{"layer_full_name", "floor/key"},
               {"color", "0.5 0.25 1"},
               {"group_font", "serif"},
               {"revert_color_condition", "_lamp='1'"},
               {"silhouette_shader", "dark"}},
              {"shelf/key"}),
    });
    // The second key entry in the same group makes no second item, but its group attributes still
    // reach the group.
    ASSERT_EQ(manager->groups.size(), 1u);
    const QuestEngine::Group& keys = *manager->groups[0];
    ASSERT_EQ(keys.items.size(), 1u);
    EXPECT_EQ(keys.items[0]->layerFullName, "shelf/key") << "the first entry made the item";
    // The color attribute has three values, so alpha is 0, the same zeroing seen for
    // default_color.
    ExpectColor(keys.color, 0.5f, 0.25f, 1.0f, 0.0f);
    EXPECT_EQ(keys.groupFont, "serif");
    EXPECT_EQ(keys.revertColorCondition, "_lamp='1'");
    EXPECT_EQ(keys.silhouetteShader, "dark");
    EXPECT_EQ(keys.listId, 7u) << "kept where the later entry does not set it";
    EXPECT_FALSE(keys.isInscribable) << "the last entry has no is_inscribable";
    // Layer paths from both entries are appended with no removal of duplicates, so shelf/key
    // appears twice.
    EXPECT_EQ(keys.layers, (std::vector<std::string>{"shelf/key", "shelf/glow", "shelf/key"}));
}

TEST_F(GroupManagerReadTest, TheLastEntryOfAGroupDecidesWhetherItIsInscribable) {
    const auto manager = Manager({
        Entry("key", "keys"),
        Entry("coin", "coins", {{"is_inscribable", "1"}}),
        Entry("rusty_key", "keys", {{"is_inscribable", "1"}}),
    });
    // keys ends true because its last entry, rusty_key, sets is_inscribable, although key did not;
    // coins is unaffected by the group entries around it.
    EXPECT_TRUE(manager->groupsByName.at("keys")->isInscribable);
    EXPECT_TRUE(manager->groupsByName.at("coins")->isInscribable);
}

TEST_F(GroupManagerReadTest, AChildWithoutLayerAddsNoLayerPath) {
    TestSupport::XmlElement entry = Entry("key", "keys", {}, {"shelf/key"});
    entry.children.push_back({"sound", {{"name", "clink"}}, {}});
    const auto manager = Manager({entry});
    // Only children carrying a layer attribute add a path; the sound child has none.
    EXPECT_EQ(manager->groups[0]->layers, (std::vector<std::string>{"shelf/key"}));
}

TEST_F(GroupManagerReadTest, ALaterBlockKeyReplacesAnEarlierOneOfTheSameLayer) {
    // block_keys holds key children indexed by layer_full_name.
    const TestSupport::XmlElement blockKeys{"block_keys",
                                            {},
                                            {{"key", {{"layer_full_name", "door"}, {"order", "first"}}, {}},
                                             {"key", {{"layer_full_name", "chest"}}, {}},
                                             {"key", {{"layer_full_name", "door"}, {"order", "second"}}, {}}}};
    const auto manager = Manager({Entry("coin", "coins"), blockKeys});
    // The second door key replaces the first, so two layers remain and door keeps the element
    // whose order is "second".
    ASSERT_EQ(manager->blockKeys.size(), 2u);
    EXPECT_STREQ(manager->blockKeys.at("door")->GetAttribute("order"), "second");
    EXPECT_TRUE(manager->blockKeys.count("chest"));
    EXPECT_EQ(GroupNames(*manager), (std::vector<std::string>{"coins"})) << "block keys are no items";
}

TEST_F(GroupManagerReadTest, CountsAndLookUpsFollowTheFoundFlags) {
    // key is listed in both keys and spares, so there are five items over four groups.
    const auto manager = Manager({Entry("key", "keys"), Entry("coin", "coins"), Entry("ring", "coins"),
                                  Entry("key", "spares"), Entry("cup", "cups")});
    EXPECT_EQ(manager->GetRemainingItemCount(), 5u);
    EXPECT_EQ(manager->GetRemainingGroupCount(), 4u);
    EXPECT_EQ(manager->FindGroupOfItem("key")->groupName, "keys");
    // A lookup by name returns the match in the first group in order that holds it.
    EXPECT_EQ(manager->FindItem("key"), manager->groupsByName.at("keys")->items[0].get());
    EXPECT_EQ(manager->FindGroupOfItem("ring")->groupName, "coins");
    EXPECT_EQ(manager->FindGroupOfItem("lamp"), nullptr);

    // Marking key and coin found leaves 3 items. keys is then finished, so 3 groups remain, and
    // coins becomes the first unfinished group because it still holds ring.
    manager->FindItem("key")->found = true;
    manager->FindItem("coin")->found = true;
    EXPECT_EQ(manager->GetRemainingItemCount(), 3u);
    EXPECT_EQ(manager->GetRemainingGroupCount(), 3u);
    EXPECT_EQ(manager->FindFirstUnfinishedGroup()->groupName, "coins");
    EXPECT_EQ(manager->groupsByName.at("coins")->GetRemainingItemCount(), 1u);

    manager->FindItem("ring")->found = true;
    // The spares key is reached through its group, since FindItem("key") returns the one in keys.
    manager->groupsByName.at("spares")->items[0]->found = true;
    manager->FindItem("cup")->found = true;
    // With every item found, no group remains and no unfinished group is found.
    EXPECT_EQ(manager->GetRemainingGroupCount(), 0u);
    EXPECT_EQ(manager->FindFirstUnfinishedGroup(), nullptr);
}

}  // namespace
