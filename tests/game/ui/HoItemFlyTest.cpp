/*
 * Tests the flight that carries a collected hidden-object item from its place in a scene to its
 * group's entry in the list. The Flights fixture builds the scene, a group of two items and a
 * GroupTitle entry for it, then makes a HoItemFly and runs it one frame at a time: first the
 * flight's update, then the entry's. The tests check the wait before takeoff, the points of the
 * path, what happens on arrival (the entry's state, a scene variable, the script calls, the
 * landing animation and the sounds), when the trail is shown, and what deleting a flight puts
 * back. A last test checks the Sign helper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/model/Model.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "game/ui/GroupTitle.h"
#include "game/ui/HoItemFly.h"
#include "gametools/math/Spline.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "tests/game/ui/HoListFixture.h"
#include "tests/support/ParticleSystemFiles.h"

namespace GameUiTest {
namespace {

using GameLogicTest::Box;
using GameLogicTest::Script;
using GameLogicTest::XmlElement;
using Halvorn::Vector2;
using SceneTools::ScenePlayer;
using TheGame::GroupTitle;
using TheGame::HoItemFly;

// The entry's size; its centre lies 30, 10 from its corner, which the test that puts the entry
// under the item relies on.
constexpr Vector2 kEntrySize{60.0f, 20.0f};

// The scripts "a" and "b" define the completion call and record it; "c" does not.
std::string Completion(const std::string& tag) {
    // Each call is recorded as "<tag> scene <name>" when it receives the room's own scene, as in
    // "a scene coin".
    return "function ON_ITEM_ANIMATION_COMPLETE(s, name)\n"
           "  record('" +
           tag +
           "', s == scene and 'scene' or 'other', name)\n"
           "end\n";
}

::testing::AssertionResult SameFlyPoint(const Vector2& a, const Vector2& b) {
    // Each axis may differ by less than 0.01.
    if (std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// The scene "room" with the red item "coin" of 20 x 20 at `itemAt`, its two collection animations
// (a turn, then a fade in), and the entry of its group at `entryAt` in the list.
class Flights : public HoListFixture {
protected:
    // The coin layer asks for the "red" material, and the flight asks for its trail under
    // HoItemFly::kTrailName, so both are registered before any room is made.
    void SetUp() override {
        HoListFixture::SetUp();
        const std::string red = WritePages("red", {SpriteTest::Page::Red});
        Keeper().AddShader(
            "red", Halvorn::ShaderManager::Instance()->LoadShader(red, true, Halvorn::ShaderManager::ModeManaged));
        WriteData("data\\trail.psf", TestSupport::BuildParticleSystemFile({}));
        Keeper().AddParticleSystem(HoItemFly::kTrailName,
                                   Halvorn::ParticleSystemManager::LoadParticleSystem("data\\trail.psf", false));
    }
    // The flight is released first because it was given a raw pointer to the entry, and both go
    // before the base fixture tears down the GUI.
    void TearDown() override {
        m_fly.reset();
        m_entry.reset();
        HoListFixture::TearDown();
    }

    // Scripts b, c and a are listed in that order; c has no completion function, so only a and b
    // should be recorded.
    void MakeRoom(const std::string& itemAt, const Vector2& entryAt) {
        m_scene = &MakeScene(
            "room",
            {.name = "room",
             .layers = {Box("coin", itemAt, "20 20", {{"shader", "red"}})},
             .scripts = {Script("b.lua"), Script("c.lua"), Script("a.lua")},
             .animations =
                 {XmlElement{"collect_item_ho_0", {}, {XmlElement{"rotate", {{"angle", "0 1"}, {"speed", "1"}}, {}}}},
                  XmlElement{"collect_item_ho_1", {}, {XmlElement{"fade", {{"alpha", "1 1"}, {"time", "0.5"}}, {}}}}}},
            {{"a.lua", Completion("a")}, {"b.lua", Completion("b")}, {"c.lua", "function other() end\n"}});
        // Two items with none found, so the entry's title reads "coins x2".
        m_group = &MakeGroup("coins", 2, 0);
        m_entry = std::make_unique<GroupTitle>(m_entryArea, m_sounds.get(), Keeper(), entryAt, kEntrySize, m_group);
    }

    SceneTools::SceneLayer& Item() const { return *m_scene->GetLayer("coin"); }
    Halvorn::GUIWindow& ItemWindow() const { return *Item().GetWindow(); }
    // The item is 20 x 20, so its centre is 10, 10 from its corner.
    Vector2 ItemCentre() const {
        const Vector2 at = ItemWindow().GetAbsolutePosition();
        return {at.x + 10.0f, at.y + 10.0f};
    }

    // `waitForFinish` and `hideAnimation` go to the flight's constructor unchanged, and the flight
    // goes under the GUI's front layer.
    void Fly(bool waitForFinish = false, bool hideAnimation = false) {
        m_fly = std::make_unique<HoItemFly>(Keeper(), m_sounds.get(), *m_scene, Item(), m_group, m_entry.get(),
                                            Gui().frontLayer, waitForFinish, hideAnimation);
    }
    // One game frame with the flight's update and, as the game logic does, its deletion once it has
    // finished.
    void FlightFrame() {
        // Each frame moves the clock by 20 ms, so the flight's elapsed time grows by 0.02 per
        // call.
        UiFrame([&] {
            m_fly->Update();
            m_entry->Update(false);
        });
    }
    // The path the flight should follow, built from the same points.
    static std::unique_ptr<GameTools::Spline> ExpectedPath(const Vector2& c, const Vector2& t) {
        // Four points: the start, a point 40% of the way, a point 30 past the target on the far
        // side from the start at 60% of the height change, and the target. For example, c = (110,
        // 110) and t = (250, 190) give (110, 110), (166, 142), (280, 158) and (250, 190).
        const float dx = t.x - c.x;
        const float dy = t.y - c.y;
        auto spline = std::make_unique<GameTools::Spline>();
        spline->AddPoint(c);
        spline->AddPoint({c.x + 0.4f * dx, c.y + 0.4f * dy});
        spline->AddPoint({t.x + (dx < 0.0f ? -30.0f : 30.0f), c.y + 0.6f * dy});
        spline->AddPoint(t);
        spline->Build(5.0f);
        return spline;
    }
    // Reads the visible flag on the trail's model rather than the trail's own active state.
    bool TrailShown() const { return (m_fly->trail->spriteGroup->model->flags & Halvorn::Model::kFlagVisible) != 0; }

    ScenePlayer* m_scene = nullptr;
    QuestEngine::Group* m_group = nullptr;
    std::unique_ptr<GroupTitle> m_entry;
    std::unique_ptr<HoItemFly> m_fly;
};

// The item at 100, 100 has its centre at c = (110, 110).
TEST_F(Flights, TheItemWaitsThenFollowsThePathAndLandsOnItsEntry) {
    MakeRoom("100 100", {200.6f, 180.0f});
    const Vector2 c{110.0f, 110.0f};
    const Vector2 t = m_entry->GetCenter();
    Fly();
    // Checked right after construction: the item keeps its screen position while it is moved into
    // the flight's container.
    EXPECT_TRUE(SameFlyPoint(m_fly->startPoint, c));
    EXPECT_TRUE(SameFlyPoint(ItemCentre(), c)) << "the item stays where it was on screen";
    EXPECT_EQ(ItemWindow().parent, m_fly->container);
    EXPECT_TRUE(m_scene->IsPlayingAnimation("rotate", "coin"));
    EXPECT_TRUE(m_fly->trail->active);
    EXPECT_TRUE(m_fly->trail->spriteGroup->model->flags & Halvorn::Model::kFlagOwnDepthKey);
    // The trail's depth key sits just in front of the item's depth.
    EXPECT_FLOAT_EQ(m_fly->trail->spriteGroup->model->depthKey, ItemWindow().depth - 0.00001f);
    EXPECT_EQ(m_fly->trail->spriteGroup->camera, Gui().camera);
    EXPECT_GT(ItemWindow().GetGlobalDepthLayer(), m_entry->window->GetGlobalDepthLayer())
        << "the item flies in front of its entry";

    const auto path = ExpectedPath(c, t);
    // The flight covers 1800 units per second along the path.
    const float duration = path->GetLength() / 1800.0f;
    bool arrivedBefore = false;
    float arrivalElapsed = 0.0f;
    int frames = 0;
    // The cap of 200 frames ends the loop if the flight never finishes.
    while (!m_fly->finished && frames < 200) {
        FlightFrame();
        ++frames;
        // `f` is the time since the 0.28 s wait ended; with 20 ms frames the item first moves in
        // frame 15.
        const float f = m_fly->elapsed - 0.28f;
        if (f <= 0.0f) {
            EXPECT_TRUE(SameFlyPoint(ItemCentre(), c)) << "waiting, frame " << frames;
            EXPECT_FALSE(m_fly->flySoundStarted);
        } else {
            // While flying, the item's centre is 1800 * f along the path; arrival comes only once
            // f passes the duration, and the trail stays active only before that.
            EXPECT_TRUE(SameFlyPoint(ItemCentre(), path->GetPoint(1800.0f * f))) << "frame " << frames;
            EXPECT_EQ(m_fly->arrived, f > duration);
            EXPECT_EQ(m_fly->trail->active, f < duration);
        }
        // The arrival effects are checked only in the first frame that reports arrival.
        if (m_fly->arrived && !arrivedBefore) {
            arrivedBefore = true;
            arrivalElapsed = m_fly->elapsed;
            EXPECT_EQ(m_entry->state, GroupTitle::kStateGrow) << "the entry pulses";
            EXPECT_EQ(m_scene->GetVariable("_ho_item_position_coin"), "200");
            EXPECT_EQ(TakeRecords(), (std::vector<std::string>{"a scene coin", "b scene coin"}));
            EXPECT_TRUE(m_scene->IsPlayingAnimation("fade", "coin"));
        }
    }
    // The loop may also have stopped at the frame cap, so finishing is asserted.
    ASSERT_TRUE(m_fly->finished);
    // Together with the next check, the flight must finish in the first frame more than 1 s after
    // it reaches the end of the path.
    EXPECT_GT(m_fly->elapsed - 0.28f - duration, 1.0f);
    EXPECT_LE(m_fly->elapsed - 0.02f - 0.28f - duration, 1.0f + 0.0001f) << "it ends in the first frame past 1 s";
    EXPECT_GT(m_fly->elapsed - arrivalElapsed, 0.98f);
    EXPECT_TRUE(SameFlyPoint(ItemCentre(), t));
    // The fly sound starts at takeoff and the landing sound at arrival, in that order.
    EXPECT_EQ(TakeStartedSounds(), (std::vector<std::string>{"data\\audio\\fly.wav", "data\\audio\\land.wav"}));
    EXPECT_TRUE(TakeRecords().empty()) << "called once";
}

// The item is to the right of the entry, so dx < 0 and the third point lies 30 to the left of the
// target.
TEST_F(Flights, AnEntryToTheLeftBendsThePathLeftwardsAndAWaitingListTakesState6) {
    MakeRoom("200 100", {20.0f, 180.0f});
    const Vector2 c{210.0f, 110.0f};
    const Vector2 t = m_entry->GetCenter();
    // With `waitForFinish` set, arrival leaves the entry in kStateArrived instead of kStateGrow.
    Fly(true);
    const std::vector<Vector2>& points = m_fly->path->GetPoints();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(SameFlyPoint(points[2], {t.x - 30.0f, c.y + 0.6f * (t.y - c.y)}));
    while (!m_fly->arrived) FlightFrame();
    EXPECT_EQ(m_entry->state, GroupTitle::kStateArrived);
}

// Checks that a flight whose path has no length still lands without producing non-finite
// positions.
TEST_F(Flights, AnItemOnItsEntryArrivesInTheFirstFlyingFrame) {
    MakeRoom("100 100", {0.0f, 0.0f});
    // The entry's centre under the item's centre.
    const Vector2 area = m_entryArea->GetAbsolutePosition();
    // Entry corner = item centre minus half the entry size, relative to the entry area, so the
    // entry's centre falls on (110, 110).
    m_entry =
        std::make_unique<GroupTitle>(m_entryArea, m_sounds.get(), Keeper(),
                                     Vector2{110.0f - 30.0f - area.x, 110.0f - 10.0f - area.y}, kEntrySize, m_group);
    Fly();
    // A path without length stands in for one whose points all coincide.
    m_fly->path = std::make_unique<GameTools::Spline>();
    m_fly->path->AddPoint(m_fly->startPoint);
    m_fly->path->AddPoint(m_fly->startPoint);
    m_fly->path->Build(5.0f);
    // 14 frames make 0.28 s, which is still the wait, so no fly sound has started yet.
    for (int i = 0; i < 14; ++i) FlightFrame();
    EXPECT_FALSE(m_fly->flySoundStarted);
    FlightFrame();
    EXPECT_TRUE(m_fly->arrived);
    EXPECT_TRUE(std::isfinite(ItemWindow().position.x) && std::isfinite(ItemWindow().position.y));
    EXPECT_TRUE(std::isfinite(m_fly->trail->position.x) && std::isfinite(m_fly->trail->position.y));
    EXPECT_TRUE(SameFlyPoint(ItemCentre(), {110.0f, 110.0f}));
    // Both sounds start in one frame, so only the set of sounds is compared, not their order.
    std::vector<std::string> started = TakeStartedSounds();
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{"data\\audio\\fly.wav", "data\\audio\\land.wav"}))
        << "both in the same frame";

    // Without the stand-in path the flight makes its short loop round the entry and lands on it.
    m_fly.reset();
    // The item is placed back at its starting corner so that its centre is again on the entry.
    ItemWindow().SetPosition({100.0f, 100.0f});
    Fly();
    while (!m_fly->arrived) {
        FlightFrame();
        ASSERT_TRUE(std::isfinite(ItemWindow().position.x) && std::isfinite(ItemWindow().position.y));
    }
    EXPECT_TRUE(SameFlyPoint(ItemCentre(), {110.0f, 110.0f}));
}

TEST_F(Flights, TheHiddenTrailCoversOneFlight) {
    MakeRoom("100 100", {200.0f, 180.0f});
    // This scene variable hides the trail for one flight; arrival clears it again.
    m_scene->GetVariables()->SetVariable("_hide_ho_item_ember", "1");
    Fly();
    FlightFrame();
    EXPECT_FALSE(TrailShown());
    while (!m_fly->arrived) FlightFrame();
    EXPECT_EQ(m_scene->GetVariable("_hide_ho_item_ember"), "");
    m_fly.reset();

    Fly();
    FlightFrame();
    EXPECT_TRUE(TrailShown()) << "the next flight shows its trail";
}

TEST_F(Flights, AHiddenAnimationKeepsTheItemUnseenButStillReportsTheArrival) {
    MakeRoom("100 100", {200.0f, 180.0f});
    // `hideAnimation` set: the item stays at alpha 0 and the trail stays hidden, while every
    // arrival effect except the landing animation still happens.
    Fly(false, true);
    EXPECT_FLOAT_EQ(ItemWindow().alpha, 0.0f);
    bool arrived = false;
    // There is no frame cap here; the test relies on the flight finishing.
    while (!m_fly->finished) {
        FlightFrame();
        EXPECT_FLOAT_EQ(ItemWindow().alpha, 0.0f);
        EXPECT_FALSE(TrailShown());
        if (m_fly->arrived && !arrived) {
            arrived = true;
            EXPECT_EQ(m_entry->state, GroupTitle::kStateGrow) << "the entry heard of the arrival";
        }
    }
    EXPECT_FALSE(m_scene->IsPlayingAnimation("fade", "coin")) << "no landing animation";
    EXPECT_EQ(m_scene->GetVariable("_ho_item_position_coin"), "200");
    EXPECT_EQ(TakeRecords(), (std::vector<std::string>{"a scene coin", "b scene coin"}));
    EXPECT_EQ(TakeStartedSounds(), (std::vector<std::string>{"data\\audio\\fly.wav", "data\\audio\\land.wav"}));
}

// The flight adds exactly one GUI window and one particle system, and deleting it must remove
// both.
TEST_F(Flights, DeletingAFlightMidWayPutsTheItemBackUnseen) {
    MakeRoom("100 100", {200.0f, 180.0f});
    const std::size_t windows = Gui().windows.Objects().size();
    const std::size_t systems = Halvorn::ParticleSystemManager::Instance()->systems.Objects().size();
    Halvorn::GUIWindow* parent = ItemWindow().parent;
    Fly();
    EXPECT_EQ(Gui().windows.Objects().size(), windows + 1);
    EXPECT_EQ(Halvorn::ParticleSystemManager::Instance()->systems.Objects().size(), systems + 1);
    // 16 frames make 0.32 s, past the 0.28 s wait but short of arrival.
    for (int i = 0; i < 16; ++i) FlightFrame();
    ASSERT_TRUE(m_fly->flySoundStarted);
    ASSERT_FALSE(m_fly->arrived);
    m_fly.reset();
    EXPECT_EQ(ItemWindow().parent, parent);
    EXPECT_FLOAT_EQ(ItemWindow().alpha, 0.0f);
    EXPECT_EQ(Gui().windows.Objects().size(), windows);
    EXPECT_EQ(Halvorn::ParticleSystemManager::Instance()->systems.Objects().size(), systems);
    EXPECT_TRUE(TakeRecords().empty());

    // A trail the manager has hidden after the landing is still taken out once.
    Fly();
    while (!m_fly->arrived) FlightFrame();
    // Running the particle manager's own update after landing lets the manager act on the trail
    // before the flight is deleted.
    for (int i = 0; i < 10; ++i) {
        FlightFrame();
        Halvorn::ParticleSystemManager::Instance()->Update();
    }
    m_fly.reset();
    EXPECT_EQ(Halvorn::ParticleSystemManager::Instance()->systems.Objects().size(), systems);
    EXPECT_TRUE(Halvorn::ParticleSystemManager::Instance()->hideList.empty());
}

TEST_F(Flights, TheFlyingItemIsDrawnOnItsPath) {
    MakeRoom("100 100", {200.0f, 180.0f});
    Fly();
    // 17 frames make 0.34 s, so the item has flown for 0.06 s.
    for (int i = 0; i < 17; ++i) FlightFrame();
    ASSERT_FALSE(m_fly->arrived);
    // The visuals are updated and the frame drawn so the pixels show the item's new position.
    Gui().UpdateVisuals();
    Draw();
    const Vector2 at = ItemCentre();
    EXPECT_FALSE(SameFlyPoint(at, m_fly->startPoint)) << "on its way";
    EXPECT_EQ(GuiPixel(at.x, at.y), SpriteTest::kRed);
    EXPECT_NE(GuiPixel(110.0f, 110.0f), SpriteTest::kRed) << "no longer where it was";
}

// Zero counts as positive.
TEST(Sign, IsMinusOneOnlyBelowZero) {
    EXPECT_EQ(TheGame::Sign(-0.5f), -1.0f);
    EXPECT_EQ(TheGame::Sign(0.0f), 1.0f);
    EXPECT_EQ(TheGame::Sign(3.0f), 1.0f);
}

}  // namespace
}  // namespace GameUiTest
