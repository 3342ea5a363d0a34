// Fit groups of text labels: membership through the manager and through the labels' own group
// names, and the invalidation that reaches every member.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUITextLabelGroupManager.h"

namespace {

using namespace Halvorn;

// Each test gets one group manager and keeps its labels in labels, which is declared after groups,
// so the labels are destroyed before the manager.
class LabelGroups : public ::testing::Test {
protected:
    // A bare label with no parent, font manager or owner, only a 10 by 10 size and the given group
    // manager, which may be null.
    GUITextLabel* Label(GUITextLabelGroupManager* manager) {
        labels.push_back(std::make_unique<GUITextLabel>(nullptr, nullptr, nullptr, Vector2{}, Vector2{10.0f, 10.0f},
                                                        nullptr, nullptr, manager));
        return labels.back().get();
    }

    GUITextLabelGroupManager groups;
    std::vector<std::unique_ptr<GUITextLabel>> labels;
};

TEST_F(LabelGroups, MembershipMovesBetweenGroupsThatStay) {
    GUITextLabel* a = Label(&groups);
    GUITextLabel* b = Label(&groups);
    GUITextLabel* c = Label(&groups);
    groups.AddLabel(a, "one");
    groups.AddLabel(b, "one");
    groups.AddLabel(c, "one");
    groups.AddLabel(a, "one");
    EXPECT_EQ(groups.GetGroup("one"), (std::vector<GUITextLabel*>{b, c, a})) << "added again: one entry, at the end";

    groups.AddLabel(b, "two");
    EXPECT_EQ(groups.GetGroup("one"), (std::vector<GUITextLabel*>{c, a})) << "the others keep their order";
    EXPECT_EQ(groups.GetGroup("two"), (std::vector<GUITextLabel*>{b}));
    // An empty name takes b out of two but puts it into no group, as the empty-name check below
    // confirms.
    groups.AddLabel(b, "");
    EXPECT_TRUE(groups.GetGroup("two").empty());
    EXPECT_EQ(groups.groups.count("two"), 1u) << "an emptied group stays";

    // Removing b again when it is in no group, and removing null, must leave group one with c and
    // a.
    groups.RemoveLabel(b);
    groups.RemoveLabel(nullptr);
    EXPECT_EQ(groups.GetGroup("one").size(), 2u);
    EXPECT_TRUE(groups.GetGroup("").empty());
    EXPECT_TRUE(groups.GetGroup("nobody").empty());
    EXPECT_EQ(&groups.GetGroup("nobody"), &groups.GetGroup("")) << "unknown names share the empty group";
    EXPECT_EQ(groups.groups.count("nobody"), 0u) << "asking makes no group";
}

TEST_F(LabelGroups, ALabelJoinsAndLeavesByItsGroupName) {
    GUITextLabel* first = Label(&groups);
    GUITextLabel* second = Label(&groups);
    first->SetInscribableGroup("a");
    EXPECT_TRUE(first->groupFitPending);
    EXPECT_FALSE(first->parseDirty) << "a label without text has nothing to parse";
    second->SetText(L"x");
    // The flag is cleared by hand, so the next check sees only what joining the group sets.
    second->parseDirty = false;
    second->SetInscribableGroup("a");
    EXPECT_TRUE(second->parseDirty);

    // Both pending flags are cleared so that the invalidation's effect on the other member can be
    // seen.
    first->groupFitPending = false;
    second->groupFitPending = false;
    second->InvalidateGroup();
    EXPECT_TRUE(first->groupFitPending) << "every member";

    first->SetInscribableGroup("b");
    EXPECT_EQ(groups.GetGroup("a"), (std::vector<GUITextLabel*>{second}));
    EXPECT_EQ(groups.GetGroup("b"), (std::vector<GUITextLabel*>{first}));
    first->SetInscribableGroup("");
    EXPECT_TRUE(first->groupName.empty());
    EXPECT_TRUE(groups.GetGroup("b").empty());
    first->groupFitPending = false;
    // A label in no group reaches no label when invalidated, not even itself.
    first->InvalidateGroup();
    EXPECT_FALSE(first->groupFitPending);
    EXPECT_TRUE(groups.GetGroup("").empty()) << "the empty name's group is never filled";

    // With no group manager the group name is dropped, but the label still asks for a new parse
    // because it has text.
    GUITextLabel* unmanaged = Label(nullptr);
    unmanaged->SetText(L"y");
    unmanaged->parseDirty = false;
    unmanaged->SetInscribableGroup("a");
    EXPECT_TRUE(unmanaged->groupName.empty());
    EXPECT_TRUE(unmanaged->parseDirty);
    EXPECT_EQ(groups.GetGroup("a").size(), 1u);
}

}  // namespace
