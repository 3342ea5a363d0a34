/*
 * Checks that GroupManager::Update enables and disables scene layers after groups are shown or
 * hidden, using a scene player from PlayerFixture. Update returns true only when some group
 * changed since the last call, and it clears each group's changed flag. A layer listed by several
 * groups stays enabled while any of them shows. A layer the scene lacks is logged once and skipped
 * while the other layers are still handled.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gui_sound/gui/GUIWindow.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "tests/questengine/hidden_objects/HiddenObjectFixture.h"
#include "tests/scenetools/player/PlayerFixture.h"

namespace {

using HiddenObjectTest::Entry;
using HiddenObjectTest::ItemGroups;
using HiddenObjectTest::kItemGroupsFile;
using ScenePlayerTest::Box;

class GroupUpdateTest : public ScenePlayerTest::PlayerFixture {
protected:
    // "lamp" and "book" each have a layer of their own and share "shelf".
    SceneTools::ScenePlayer& Study() {
        SceneTools::ScenePlayer& player =
            Make(WriteScene("study.xml", {.layers = {Box("shelf", "0 0", "100 100"), Box("lamp", "100 0", "20 20"),
                                                     Box("book", "140 0", "20 20")}}));
        Frame(player);
        return player;
    }

    // Builds a manager with no text table and the list name "study"; each entry's sprite children
    // give its group's layer paths.
    std::unique_ptr<QuestEngine::GroupManager> Manager(const std::vector<TestSupport::XmlElement>& entries) {
        WriteData(kItemGroupsFile, ItemGroups(entries));
        return std::make_unique<QuestEngine::GroupManager>(kItemGroupsFile, nullptr, "study");
    }

    static bool Enabled(SceneTools::ScenePlayer& player, const std::string& layer) {
        return player.GetLayer(layer)->GetWindow()->enabled;
    }
};

TEST_F(GroupUpdateTest, ALayerSharedWithAShowingGroupStaysEnabled) {
    SceneTools::ScenePlayer& player = Study();
    const auto manager =
        Manager({Entry("lamp", "lamps", {}, {"lamp", "shelf"}), Entry("book", "books", {}, {"shelf", "book"})});
    // All three layers start disabled, so each enable below comes from Update.
    for (const char* layer : {"shelf", "lamp", "book"}) {
        Halvorn::GUIWindow* window = player.GetLayer(layer)->GetWindow();
        window->enabled = false;
        window->UpdateEnabled();
    }
    // No SetHidden call has been made yet, so no group has changed and the layers stay disabled.
    EXPECT_FALSE(manager->Update(player)) << "nothing has changed yet";
    EXPECT_FALSE(Enabled(player, "lamp"));

    // lamps shows and books hides; shelf belongs to both groups and stays enabled because lamps
    // shows it.
    manager->groupsByName.at("lamps")->SetHidden(false);
    manager->groupsByName.at("books")->SetHidden(true);
    EXPECT_TRUE(manager->Update(player));
    EXPECT_TRUE(Enabled(player, "shelf"));
    EXPECT_TRUE(Enabled(player, "lamp"));
    EXPECT_FALSE(Enabled(player, "book"));
    EXPECT_FALSE(manager->groupsByName.at("lamps")->changed);
    // The changed flags were cleared, so a second Update reports nothing.
    EXPECT_FALSE(manager->Update(player));

    // With both groups hidden, shelf has no showing group and is disabled with lamp.
    manager->groupsByName.at("lamps")->SetHidden(true);
    EXPECT_TRUE(manager->Update(player));
    EXPECT_FALSE(Enabled(player, "shelf"));
    EXPECT_FALSE(Enabled(player, "lamp"));
}

TEST_F(GroupUpdateTest, ALayerTheSceneLacksIsReportedOnceAndSkipped) {
    SceneTools::ScenePlayer& player = Study();
    // attic/lamp and cellar are not in the scene, while lamp is, so the lamps group still drives
    // its real layer.
    const auto manager =
        Manager({Entry("lamp", "lamps", {}, {"attic/lamp", "lamp"}), Entry("book", "books", {}, {"cellar"})});
    for (int round = 0; round < 2; ++round) {
        manager->groupsByName.at("lamps")->SetHidden(true);
        manager->groupsByName.at("books")->SetHidden(true);
        EXPECT_TRUE(manager->Update(player));
        EXPECT_FALSE(Enabled(player, "lamp"));
        manager->groupsByName.at("lamps")->SetHidden(false);
        EXPECT_TRUE(manager->Update(player));
        EXPECT_TRUE(Enabled(player, "lamp"));
    }
    // Two rounds of hiding and showing still leave exactly one log line for each missing path.
    EXPECT_EQ(Logged(L"(GroupManager::Update): There is no 'attic/lamp' layer of list 'study'").size(), 1u);
    EXPECT_EQ(Logged(L"(GroupManager::Update): There is no 'cellar' layer of list 'study'").size(), 1u);
}

}  // namespace
