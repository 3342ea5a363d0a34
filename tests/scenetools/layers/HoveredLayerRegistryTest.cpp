// The hover registry that every scene player on screen shares, fed by containers whose windows the
// GUI manager's input pass found under a mouse moved by motion events: the front-most enabled layer
// of all players wins, a selection layer stands in for its owner, and the cursor follows the winner.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "scenetools/layers/HoveredLayerRegistry.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/layers/LayerFixture.h"

namespace SceneLayerTest {
namespace {

using Halvorn::GUIWindow;
using SceneTools::HoveredLayerRegistry;
using SceneTools::SceneLayer;
using SceneTools::SceneLayerContainer;

class HoveredLayers : public LayerFixture {
protected:
    static HoveredLayerRegistry& Registry() { return HoveredLayerRegistry::Instance(); }

    // A parentless window, so that global depths count from it alone: its own depth layer is 1.
    GUIWindow* Stage() {
        GUIWindow* stage = Gui().CreateContainerWindow(nullptr);
        stage->UpdateVisible();
        return stage;
    }
};

TEST_F(HoveredLayers, ASelectionLayerEntersItsOwnerInFrontOfItself) {
    // Global depths: stage 1, outer window 2, then O 3, X 4, S 5.
    SceneLayerContainer& container =
        Load({Box("O", "0 0", "20 20", {{"external_selection", "S"}, {"cursor", "owner"}}), Box("X", "200 0", "20 20"),
              Box("S", "100 100", "40 40", {{"cursor", "selection"}})},
             Stage());
    SceneLayer& owner = Find(container, "O");
    SceneLayer& selection = Find(container, "S");
    ASSERT_EQ(selection.GetWindow()->GetGlobalDepthLayer(), 5);

    MoveMouse(120, 120);
    ASSERT_TRUE(selection.GetWindow()->hovered);
    container.RegisterHoveredLayers(PlayerKey(0));
    EXPECT_TRUE(container.IsAnyLayerHovered());
    const HoveredLayerRegistry::Entries& entries = Registry().GetEntries();
    ASSERT_EQ(entries.count(-5), 1u);
    ASSERT_EQ(entries.count(-4), 1u);
    EXPECT_EQ(entries.at(-5).layer, &owner);
    EXPECT_EQ(entries.at(-4).layer, &selection);
    // The owner decides by the selection window too, and enters under its own window's depth.
    ASSERT_EQ(entries.count(-3), 1u);
    EXPECT_EQ(entries.at(-3).layer, &owner);
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(container.GetHoveredLayer(PlayerKey(0)), &owner) << "a click goes to the owner";
    EXPECT_EQ(container.GetHoveredLayer(PlayerKey(1)), nullptr);
    EXPECT_EQ(container.GetHoveredCursor(), "owner");

    // Over the owner's own window, which does not decide for it.
    MoveMouse(10, 10);
    ASSERT_TRUE(owner.GetWindow()->hovered);
    container.RegisterHoveredLayers(PlayerKey(0));
    EXPECT_FALSE(container.IsAnyLayerHovered());
    EXPECT_TRUE(Registry().GetEntries().empty());
}

TEST_F(HoveredLayers, TheFrontmostEnabledLayerOfTwoContainersWins) {
    // The second container lies in front of the first: its stage has the larger depth layer.
    GUIWindow* backStage = Stage();
    GUIWindow* frontStage = Stage();
    frontStage->SetDepthLayer(10);
    SceneLayerContainer& back = Load(
        {Box("wall", "0 0", "100 100", {{"cursor", "wall"}}, {Box("knob", "60 60", "20 20", {{"cursor", "knob"}})})},
        backStage);
    SceneLayerContainer& front = Load({Box("door", "50 0", "100 50", {{"cursor", "door"}})}, frontStage);
    back.defaultCursor = "arrow";
    SceneLayer& wall = Find(back, "wall");
    SceneLayer& knob = Find(back, "wall/knob");
    SceneLayer& door = Find(front, "door");
    const auto frame = [&](int x, int y) {
        MoveMouse(x, y);
        back.RegisterHoveredLayers(PlayerKey(0));
        front.RegisterHoveredLayers(PlayerKey(1));
    };

    frame(20, 20);
    EXPECT_EQ(back.GetHoveredLayer(PlayerKey(0)), &wall);
    EXPECT_EQ(front.GetHoveredLayer(PlayerKey(1)), nullptr);
    EXPECT_EQ(back.GetHoveredCursor(), "wall");

    frame(70, 70);
    EXPECT_EQ(back.GetHoveredLayer(PlayerKey(0)), &knob) << "a child in front of its parent";
    EXPECT_EQ(Registry().GetEntries().size(), 2u);

    frame(70, 20);
    EXPECT_TRUE(back.IsAnyLayerHovered());
    EXPECT_EQ(back.GetHoveredLayer(PlayerKey(0)), nullptr) << "covered by the other player's layer";
    EXPECT_EQ(front.GetHoveredLayer(PlayerKey(1)), &door);
    EXPECT_EQ(back.GetHoveredCursor(), "door") << "the cursor of the front entry, whoever owns it";

    // Disabled after the input pass, as the player's own update would: the flag it left still says
    // hovered, and the registration skips the layer all the same.
    door.SetEnabled(false);
    ASSERT_TRUE(door.GetWindow()->hovered);
    back.RegisterHoveredLayers(PlayerKey(0));
    front.RegisterHoveredLayers(PlayerKey(1));
    EXPECT_FALSE(front.IsAnyLayerHovered()) << "a disabled layer is skipped";
    EXPECT_EQ(back.GetHoveredLayer(PlayerKey(0)), &wall);
    frame(70, 20);
    EXPECT_EQ(back.GetHoveredLayer(PlayerKey(0)), &wall);

    frame(300, 200);
    EXPECT_TRUE(Registry().GetEntries().empty());
    EXPECT_EQ(back.GetHoveredLayer(PlayerKey(0)), nullptr);
    EXPECT_EQ(back.GetHoveredCursor(), "arrow");
    EXPECT_EQ(front.GetHoveredCursor(), "") << "the default cursor, empty unless set";
}

TEST_F(HoveredLayers, AnEqualKeyGoesToThePlayerThatRegistersLater) {
    GUIWindow* stage = Stage();
    SceneLayerContainer& first = Load({Box("a", "0 0", "50 50")}, stage);
    SceneLayerContainer& second = Load({Box("b", "0 0", "50 50")}, stage);
    MoveMouse(10, 10);
    first.RegisterHoveredLayers(PlayerKey(0));
    second.RegisterHoveredLayers(PlayerKey(1));
    EXPECT_EQ(second.GetHoveredLayer(PlayerKey(1)), &Find(second, "b"));
    EXPECT_EQ(first.GetHoveredLayer(PlayerKey(0)), nullptr);
    // Registering again replaces only the player's own entries.
    Registry().RemovePlayer(PlayerKey(1));
    EXPECT_TRUE(Registry().GetEntries().empty()) << "the first player's entry was replaced, not kept";
    first.RegisterHoveredLayers(PlayerKey(0));
    EXPECT_EQ(first.GetHoveredLayer(PlayerKey(0)), &Find(first, "a"));
}

}  // namespace
}  // namespace SceneLayerTest
