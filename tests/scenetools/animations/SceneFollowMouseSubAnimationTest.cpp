// follow_mouse: picking a layer up to follow the cursor, dropping it to fly home, putting it down,
// and hiding it while paused.
#include <gtest/gtest.h>

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneFollowMouseSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/AnimationFixture.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::Vector2;
using SceneTools::SceneFollowMouseSubAnimation;

// Each test loads the item scene, fires map events and then reads the follow_mouse sub-animation's
// public fields directly: state, dragWindow and flyFrom.
class FollowMouseSubAnimation : public AnimationFixture {
protected:
    // "room" at (30, 20) holding "item" (20 x 10 at (5, 6)), with the events "pick", "drop" and "put".
    Scene& LoadItem() {
        return LoadScene(
            {Box("room", "30 20", "200 150", {}, {Box("item", "5 6", "20 10", {{"maps", "m"}})})},
            {Animation(
                 "pick",
                 {XmlElement{"follow_mouse", {{"state", "pick"}, {"offset", "4 -2"}, {"extra_height", "7"}}, {}}}),
             Animation("drop", {XmlElement{"follow_mouse", {{"state", "drop"}}, {}}}),
             Animation("put", {XmlElement{"follow_mouse", {{"state", "put"}}, {}}})},
            {XmlElement{"m", {}, {Entry("pick", "pick"), Entry("drop", "drop"), Entry("put", "put")}}});
    }
    // The cast assumes that the sub-animation stored under the follow-mouse kind is a
    // SceneFollowMouseSubAnimation. The pointer is dereferenced without a check, so call this only
    // after an event has started the kind on "room/item".
    SceneFollowMouseSubAnimation& Follow(const Scene& scene) {
        return *static_cast<SceneFollowMouseSubAnimation*>(
            Find(*scene.layers, "room/item").GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationFollowMouse));
    }
    GameTools::Sprite2D& Item(const Scene& scene) { return *Find(*scene.layers, "room/item").GetSprite(); }
    // The cursor on the point, seen by the GUI manager, then one frame of the layers.
    void CursorFrame(float x, float y) {
        // The GUI manager sees the cursor first and then runs a frame, and the layers update last,
        // so the follower reads the cursor position set in this call.
        CursorAt(x, y);
        // One frame of the fixture's length, kFrame.
        RunFrame(kFrame);
        // Every scene loaded by the fixture is updated, not only the one under test.
        for (const auto& scene : m_loaded) scene->layers->Update();
    }
};

TEST_F(FollowMouseSubAnimation, APickedLayerFollowsTheCursor) {
    Scene& scene = LoadItem();
    const Vector2 before = Item(scene).GetAbsolutePosition();
    Fire("pick");
    SceneFollowMouseSubAnimation& follow = Follow(scene);
    EXPECT_EQ(follow.state, SceneFollowMouseSubAnimation::kFollowing);
    // Picking moves the item's window under the drag window. The drag window's depth layer is the
    // extra_height of 7 from the pick element.
    EXPECT_EQ(Item(scene).window->parent, follow.dragWindow);
    EXPECT_EQ(follow.dragWindow->depthLayer, 7);
    // The local position is recomputed against the new parent, so the absolute position is
    // unchanged by the pick.
    EXPECT_FLOAT_EQ(Item(scene).GetAbsolutePosition().x, before.x) << "it keeps its place on screen";
    EXPECT_FLOAT_EQ(Item(scene).GetAbsolutePosition().y, before.y);

    CursorFrame(150.0f, 100.0f);
    // The expected values are built from the cursor the GUI manager reports, not from the 150, 100
    // passed in.
    const Vector2 cursor = Gui().GetCursorPosition();
    // The item's centre follows the cursor plus the offset. For x: offset 4, plus cursor x, minus
    // half the item's width of 20, which is 10. For y: offset -2, plus cursor y, minus half its
    // height of 10, which is 5.
    EXPECT_FLOAT_EQ(Item(scene).GetPosition()->x, 4.0f + cursor.x - 10.0f);
    EXPECT_FLOAT_EQ(Item(scene).GetPosition()->y, -2.0f + cursor.y - 5.0f);
}

TEST_F(FollowMouseSubAnimation, ADroppedLayerFliesHomeInHalfASecond) {
    Scene& scene = LoadItem();
    // The room's window is taken before the pick so the test can check the item comes back under
    // it.
    Halvorn::GUIWindow* room = Find(*scene.layers, "room").GetWindow();
    Fire("pick");
    CursorFrame(150.0f, 100.0f);
    Fire("drop");
    SceneFollowMouseSubAnimation& follow = Follow(scene);
    // flyFrom is where the flight home starts, taken at the drop.
    const Vector2 from = follow.flyFrom;
    EXPECT_EQ(follow.state, SceneFollowMouseSubAnimation::kFlyingBack);
    // Halfway through the half-second flight, x lies midway between flyFrom.x and the home x of 5.
    // For example, a flight from 125 would be at 65.
    FramesFor(0.25);
    EXPECT_NEAR(Item(scene).GetPosition()->x, (from.x + 5.0f) / 2.0f, 0.01f) << "half way";
    // During the flight the item is still under the drag window.
    EXPECT_EQ(Item(scene).window->parent, follow.dragWindow);
    FramesFor(0.25);
    // After 0.5 s in all, the flight ends: the item is reparented to the room, and its local
    // position is back to (5, 6).
    EXPECT_EQ(follow.state, SceneFollowMouseSubAnimation::kPutDown);
    EXPECT_EQ(Item(scene).window->parent, room) << "back under the parent it had before the pick";
    EXPECT_NEAR(Item(scene).GetPosition()->x, 5.0f, 0.001f);
    EXPECT_NEAR(Item(scene).GetPosition()->y, 6.0f, 0.001f);
    EXPECT_TRUE(
        Find(*scene.layers, "room/item").GetAnimation()->IsPlayingSubAnimation(SceneTools::kSubAnimationFollowMouse))
        << "the kind never stops playing";
}

TEST_F(FollowMouseSubAnimation, PutLeavesTheLayerWhereItIs) {
    Scene& scene = LoadItem();
    Fire("pick");
    CursorFrame(150.0f, 100.0f);
    // This is the local position under the drag window, taken just before the put.
    const Vector2 local = *Item(scene).GetPosition();
    Fire("put");
    // Put changes the parent at once with no flight, keeping the local numbers unchanged.
    EXPECT_EQ(Follow(scene).state, SceneFollowMouseSubAnimation::kPutDown);
    EXPECT_EQ(Item(scene).window->parent, Find(*scene.layers, "room").GetWindow());
    EXPECT_FLOAT_EQ(Item(scene).GetPosition()->x, local.x) << "the same position, now under the room";
    // Later cursor moves no longer change the position.
    CursorFrame(50.0f, 50.0f);
    EXPECT_FLOAT_EQ(Item(scene).GetPosition()->x, local.x) << "no longer following";
}

TEST_F(FollowMouseSubAnimation, PausingHidesTheLayer) {
    Scene& scene = LoadItem();
    Fire("pick");
    // The window is taken after the pick, while it hangs under the drag window.
    Halvorn::GUIWindow* window = Item(scene).window;
    // Pausing the container's animations hides a picked layer's window, and unpausing shows it
    // again.
    scene.layers->SetAnimationsPaused(true);
    EXPECT_FALSE(window->visible);
    scene.layers->SetAnimationsPaused(false);
    EXPECT_TRUE(window->visible);
}

}  // namespace
}  // namespace SceneAnimationTest
