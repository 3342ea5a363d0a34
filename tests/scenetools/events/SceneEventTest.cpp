// Scene events: subscriptions from the maps, firing with a layer filter, the drawn start times, one
// event per name whatever its letter case, and the failures of the maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneFadeSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/events/SceneEvent.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/AnimationFixture.h"
#include "tests/support/TestStrings.h"

namespace SceneAnimationTest {
namespace {

using SceneTools::SceneEvent;
using SceneTools::SceneFadeSubAnimation;
using TestSupport::ThrownText;

class SceneEvents : public AnimationFixture {
protected:
    // A layer hidden at alpha 0 that the "show" animation makes opaque at once.
    static XmlElement Hidden(const std::string& name, Attributes more = {}, std::vector<XmlElement> children = {}) {
        // Alpha 0 is put first, before any attribute the caller adds.
        more.insert(more.begin(), {"alpha", "0"});
        return Box(name, "0 0", "10 10", std::move(more), std::move(children));
    }
    // The fade runs from alpha 0 to 1 in time 0, so a layer it starts is opaque after one frame.
    static XmlElement Show() { return Animation("show", {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "0"}}, {}}}); }
    float Alpha(const Scene& scene, const std::string& path) { return Find(*scene.layers, path).GetSprite()->color.a; }
    SceneFadeSubAnimation& Fade(const Scene& scene, const std::string& path) {
        // The cast assumes the layer has an animation whose fade slot holds a
        // SceneFadeSubAnimation.
        return *static_cast<SceneFadeSubAnimation*>(
            Find(*scene.layers, path).GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationFade));
    }
    // The generator's state after `draws` draws from `seed`, and the unit value of the last one.
    static float Draws(std::uint32_t seed, int draws, std::uint32_t& after) {
        // The global seed is saved and put back, so working out the expected draws leaves the
        // sequence the scene code uses untouched; with draws = 0 the value stays 0 and after
        // equals seed.
        const std::uint32_t saved = Halvorn::randomSeed;
        Halvorn::randomSeed = seed;
        float value = 0.0f;
        for (int i = 0; i < draws; ++i) value = Halvorn::RandomFloat();
        after = Halvorn::randomSeed;
        Halvorn::randomSeed = saved;
        return value;
    }
};

TEST_F(SceneEvents, AFilterStartsTheLayersWhosePathContainsIt) {
    struct Case {
        const char* filter;
        std::vector<bool> shown;  // room/door_left, room/window, door, doorway
    };
    // A filter matches when it is part of a layer's path: "door" hits room/door_left, door and
    // doorway but not room/window, and the empty filter hits all four.
    const Case cases[] = {
        {"door", {true, false, true, true}},
        {"", {true, true, true, true}},
        {"room/window", {false, true, false, false}},
        {"nothing", {false, false, false, false}},
    };
    const char* const paths[] = {"room/door_left", "room/window", "door", "doorway"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        Scene& scene = LoadScene({Box("room", "0 0", "100 100", {},
                                      {Hidden("door_left", {{"maps", "m"}}), Hidden("window", {{"maps", "m"}})}),
                                  Hidden("door", {{"maps", "m"}}), Hidden("doorway", {{"maps", "m"}})},
                                 {Show()}, {XmlElement{"m", {}, {Entry("ON_OPEN", "show")}}});
        // Every window is hidden first, so the test can see that a started layer is shown again.
        for (const char* path : paths) {
            Halvorn::GUIWindow* window = Find(*scene.layers, path).GetWindow();
            window->visible = false;
            window->UpdateVisible();
        }
        // The lower-case name reaches the event made from "ON_OPEN", because names are matched
        // without regard to letter case.
        Fire("on_open", c.filter);
        Frames(1);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(paths[i]);
            EXPECT_FLOAT_EQ(Alpha(scene, paths[i]), c.shown[i] ? 1.0f : 0.0f);
            EXPECT_EQ(Find(*scene.layers, paths[i]).GetWindow()->visible, c.shown[i]) << "a started layer is shown";
        }
        SceneEvent* event = Events().FindEvent("ON_OPEN");
        // The count goes up once per fire, however many layers the filter lets through.
        EXPECT_EQ(event->fired, 1);
        EXPECT_EQ(event->lastFilter, c.filter);
        // Reset lets each case load a fresh scene whose event has not yet fired.
        Reset();
    }
}

TEST_F(SceneEvents, NamesDifferingInLetterCaseAreOneEvent) {
    Scene& scene = LoadScene(
        {Hidden("a", {{"maps", "upper"}}), Hidden("b", {{"maps", "lower"}})}, {Show()},
        {XmlElement{"upper", {}, {Entry("ON_Click", "show")}}, XmlElement{"lower", {}, {Entry("on_click", "show")}}});
    // The two entries differ only in letter case, so they give one event, stored in lower case,
    // with one subscription from each layer.
    ASSERT_EQ(Events().GetEvents().size(), 1u);
    SceneEvent* event = Events().FindEvent("On_Click");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetName(), "on_click");
    ASSERT_EQ(event->GetSubscriptions().size(), 2u);
    // Start time 0 and an empty filter, so both subscribed layers start.
    event->Fire(0.0f, "", false);
    Frames(1);
    EXPECT_FLOAT_EQ(Alpha(scene, "a"), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(scene, "b"), 1.0f);

    // A name that already exists in any letter case is fatal.
    EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] { Events().CreateEvent("ON_CLICK"); }),
              L"Duplicate event name error! Event with name 'on_clickis already exist in scene!");
}

TEST_F(SceneEvents, StartTimesAreDrawnOncePerSubscriptionAndFire) {
    struct Case {
        const char* startTime;
        int draws;  // per subscription and fire
        float low, high;
    };
    const Case cases[] = {
        {"0.5", 0, 0.5f, 0.5f},
        {"0.5 1.5", 1, 0.5f, 1.5f},
        {"0.5 0.00005", 0, 0.5f, 0.5f},  // a maximum below 0.0001 leaves the minimum
        {"", 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startTime);
        Attributes start;
        // An empty string means the start_time attribute is left out, and the start time is then
        // 0.
        if (*c.startTime) start.push_back({"start_time", c.startTime});
        Scene& scene = LoadScene({Hidden("a", {{"maps", "m"}}), Hidden("b", {{"maps", "m"}})},
                                 {Animation("slow", {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "1"}}, {}}})},
                                 {XmlElement{"m", {}, {Entry("go", "slow", start)}}});
        // The clock is read once before both fires; each expected start is this clock plus the
        // drawn offset.
        const float clock = Find(*scene.layers, "a").clock;
        for (int fire = 0; fire < 2; ++fire) {
            // Each fire gets a different seed, so the two fires check different drawn values.
            const std::uint32_t seed = 77u + static_cast<std::uint32_t>(fire);
            Halvorn::randomSeed = seed;
            // The filter leaves out a, whose draw is made all the same.
            Fire("go", "b");
            std::uint32_t after = 0;
            // Two subscriptions each make their draws, a's first, so b's offset comes from the
            // last of the 2·draws values.
            const float r = Draws(seed, 2 * c.draws, after);
            // The generator must have advanced exactly 2·draws steps, with no draw more or less.
            EXPECT_EQ(Halvorn::randomSeed, after) << "draws of fire " << fire;
            // The draw is scaled into [low, high]: for 0.5 to 1.5 and r = 0.25 the offset is 0.5 +
            // 1·0.25 = 0.75.
            const float expected = c.draws ? c.low + (c.high - c.low) * r : c.low;
            EXPECT_FLOAT_EQ(Fade(scene, "b").start, clock + expected);
            EXPECT_NE(Fade(scene, "a").inactive, 0) << "filtered out";
        }
        Reset();
    }
}

TEST_F(SceneEvents, TheFireRecordsItsFilterAndStartTime) {
    LoadScene({Hidden("a", {{"maps", "m"}})}, {Show()}, {XmlElement{"m", {}, {Entry("go", "show")}}});
    SceneEvent* event = Events().FindEvent("go");
    EXPECT_EQ(event->fired, 0);
    // Fire is called directly and no frame is run; the fired count, the filter and the start time
    // are recorded at once.
    event->Fire(2.5f, "a", false);
    EXPECT_EQ(event->fired, 1);
    EXPECT_EQ(event->lastFilter, "a");
    EXPECT_FLOAT_EQ(event->lastStartTime, 2.5f);
}

TEST_F(SceneEvents, MapsNamedWithBlanksAndSeparatorsAroundThem) {
    // The map list has blanks, a tab and empty pieces between its separators, and only "one" and
    // "two" are taken from it.
    LoadScene({Hidden("a", {{"maps", " | one |\ttwo| "}})}, {Show()},
              {XmlElement{"one", {}, {Entry("first", "show")}},
               XmlElement{"two", {}, {Entry("second", "show"), Entry("first", "show")}}});
    ASSERT_EQ(Events().GetEvents().size(), 2u);
    // "first" comes from map one, which is read before map two, so it is created before "second".
    EXPECT_EQ(Events().GetEvents()[0]->GetName(), "first") << "in order of creation";
    // "first" is in both maps, so the one layer holds two subscriptions to it.
    EXPECT_EQ(Events().FindEvent("first")->GetSubscriptions().size(), 2u);
    EXPECT_EQ(Events().FindEvent("second")->GetSubscriptions().size(), 1u);
}

TEST_F(SceneEvents, FaultyMapsAreFatal) {
    struct Case {
        const char* what;
        std::vector<XmlElement> maps;
        const wchar_t* text;
    };
    // A missing map and a missing maps section give the same message; an entry lacking its event
    // or its animation attribute gives "Wrong map!".
    const Case cases[] = {
        {"a map the section lacks",
         {XmlElement{"other", {}, {Entry("go", "show")}}},
         L"Layer 'a': Cannot find map 'm'!"},
        {"no maps section", {}, L"Layer 'a': Cannot find map 'm'!"},
        {"an entry without event",
         {XmlElement{"m", {}, {XmlElement{"e", {{"animation", "show"}}, {}}}}},
         L"Wrong map!"},
        {"an entry without animation", {XmlElement{"m", {}, {XmlElement{"e", {{"event", "go"}}, {}}}}}, L"Wrong map!"},
        {"an unknown animation",
         {XmlElement{"m", {}, {Entry("go", "hide")}}},
         L"Subscribing layer 'a': Unknown animation: hide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text of the thrown FatalError is compared in full.
        EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] {
                      LoadScene({Hidden("a", {{"maps", "m"}})}, {Show()}, c.maps);
                  }),
                  c.text);
        // Reset runs after each throw, so the next case loads into a clean fixture.
        Reset();
    }
}

}  // namespace
}  // namespace SceneAnimationTest
