// A scene's animations and a layer's animation: reading the section, applying a description's
// elements in order to the sub-animations of their kinds, elements the layer cannot play, and the
// two queries with their completion rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneAnimationDescription.h"
#include "scenetools/animations/SceneFadeSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationDescription.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/AnimationFixture.h"
#include "tests/support/TestStrings.h"

namespace SceneAnimationTest {
namespace {

using SceneTools::SceneAnimation;
using SceneTools::SceneFadeSubAnimation;
using TestSupport::ThrownText;

// Animations is the layer's SceneAnimation, found by path in the scene's layer container.
class SceneAnimations : public AnimationFixture {
protected:
    static XmlElement Fade(Attributes attributes) { return XmlElement{"fade", std::move(attributes), {}}; }
    SceneAnimation& AnimationOf(const Scene& scene, const std::string& path) {
        return *Find(*scene.layers, path).GetAnimation();
    }
};

// "b_second" is written before "a_first", and both are read, so the section is not sorted by name.
TEST_F(SceneAnimations, TheSectionIsReadInDocumentOrder) {
    Scene& scene = LoadScene({Box("a", "0 0", "10 10")},
                             {Animation("b_second", {Fade({{"time", "1"}})}),
                              Animation("a_first", {Fade({{"time", "2"}}), XmlElement{"rotate", {}, {}}, Fade({})})});
    ASSERT_EQ(scene.animations->GetAnimations().size(), 2u);
    const SceneTools::SceneAnimationDescription* first = scene.animations->Find("a_first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "a_first");
    // "rotate" keeps its place between the two fades, so elements keep document order and are not
    // grouped by kind.
    ASSERT_EQ(first->elements.size(), 3u);
    EXPECT_EQ(first->elements[0]->kind, SceneTools::kSubAnimationFade);
    EXPECT_EQ(first->elements[1]->kind, SceneTools::kSubAnimationRotate);
    EXPECT_EQ(first->elements[2]->kind, SceneTools::kSubAnimationFade);
    EXPECT_EQ(scene.animations->Find("A_FIRST"), nullptr) << "names match exactly";

    // An empty list leaves the animations section out of the scene, and the container then holds
    // no animations.
    Scene& bare = LoadScene({Box("b", "0 0", "10 10")}, {});
    EXPECT_TRUE(bare.animations->GetAnimations().empty());
}

TEST_F(SceneAnimations, FaultySectionsAreFatal) {
    EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] {
                  // Two animations named "x" in one scene are fatal.
                  LoadScene({Box("a", "0 0", "10 10")}, {Animation("x", {}), Animation("x", {})});
              }),
              L"Animation with name 'x' already exist in scene!");
    EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] {
                  // The tag "Fade" is refused while "fade" is accepted, so element kinds are
                  // matched case by case.
                  LoadScene({Box("a", "0 0", "10 10")}, {Animation("x", {XmlElement{"Fade", {}, {}}})});
              }),
              L"SceneSubAnimationDescription: Unknown 'Fade' animation type");
}

TEST_F(SceneAnimations, EveryLayerHasTheKindsThatNeedNoControl) {
    Scene& scene = LoadScene({Box("a", "0 0", "10 10")}, {});
    const SceneAnimation& animation = AnimationOf(scene, "a");
    // There are 16 slots, and kinds 10 to 15 stay empty because a plain box has no control of
    // those kinds.
    ASSERT_EQ(animation.GetSlots().size(), 16u);
    for (std::uint32_t kind = 10; kind < 16; ++kind)
        EXPECT_EQ(animation.GetSubAnimation(kind), nullptr) << "a plain window has no control of kind " << kind;
    ASSERT_NE(animation.GetSubAnimation(SceneTools::kSubAnimationFade), nullptr);
    // The fade sub-animation exists from load, bound to its own layer, but it stays inactive until
    // a description changes it.
    EXPECT_NE(animation.GetSubAnimation(SceneTools::kSubAnimationFade)->inactive, 0) << "until its first change";
    EXPECT_EQ(animation.GetSubAnimation(SceneTools::kSubAnimationFade)->GetLayer(), &Find(*scene.layers, "a"));
}

TEST_F(SceneAnimations, ElementsOfOneKindAccumulateInOrder) {
    Scene& scene =
        LoadScene({Box("a", "0 0", "10 10")},
                  {Animation("twice", {Fade({{"time", "2"}, {"alpha", "0 1"}}), Fade({{"alpha", "1 0.5"}})})});
    Play(scene, "twice", "a");
    const auto& fade = static_cast<const SceneFadeSubAnimation&>(
        *AnimationOf(scene, "a").GetSubAnimation(SceneTools::kSubAnimationFade));
    // The second fade gives no time, so the time of 2 from the first fade stays.
    EXPECT_FLOAT_EQ(fade.time, 2.0f) << "only the first gives a time";
    EXPECT_FLOAT_EQ(fade.alphaFrom, 1.0f) << "the second's alpha wins";
    EXPECT_FLOAT_EQ(fade.alphaTo, 0.5f);
}

TEST_F(SceneAnimations, AnElementTheLayerCannotPlayIsSkipped) {
    // The layer starts at alpha 0 and the text_label element comes first, so the result shows
    // whether the fade after it still plays.
    Scene& scene = LoadScene(
        {Box("a", "0 0", "10 10", {{"alpha", "0"}})},
        {Animation("label", {XmlElement{"text_label", {{"text", "x"}}, {}}, Fade({{"alpha", "0 1"}, {"time", "0"}})})});
    Play(scene, "label", "a");
    Frames(1);
    // The skipped element is logged once, and applying does not stop there.
    EXPECT_EQ(Logged(L"(SceneAnimation::Change): it's not suitable animation").size(), 1u);
    // A fade with time 0 reaches its end alpha of 1 in the first frame.
    EXPECT_FLOAT_EQ(Find(*scene.layers, "a").GetSprite()->color.a, 1.0f) << "the fade beside it plays";
}

TEST_F(SceneAnimations, CompleteHoldsForExactlyOneUpdate) {
    Scene& scene = LoadScene({Box("a", "0 0", "10 10")}, {Animation("quick", {Fade({{"time", "0.04"}})})});
    const SceneAnimation& animation = AnimationOf(scene, "a");
    std::vector<bool> complete, playing;
    auto sample = [&] {
        complete.push_back(animation.IsSubAnimationComplete(SceneTools::kSubAnimationFade));
        playing.push_back(animation.IsPlayingSubAnimation(SceneTools::kSubAnimationFade));
    };
    // Three frames before any change check that a never-changed fade is neither playing nor
    // complete.
    Frames(3);
    sample();  // never changed: never complete
    Play(scene, "quick", "a");
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        sample();
    }
    // The third update passes 0.04 s and finds the end; the fourth reports it, once.
    EXPECT_EQ(playing, (std::vector<bool>{false, true, true, false, false, false, false}));
    EXPECT_EQ(complete, (std::vector<bool>{false, false, false, false, true, false, false}));
}

// Kind 12, the slider, exists but is empty on a plain box, while kind 99 is out of range. Both are
// fatal, and the message gives the kind number.
TEST_F(SceneAnimations, QueriesOfAKindTheLayerLacksAreFatal) {
    Scene& scene = LoadScene({Box("a", "0 0", "10 10")}, {});
    const SceneAnimation& animation = AnimationOf(scene, "a");
    EXPECT_EQ(
        ThrownText<Halvorn::FatalError>([&] { animation.IsPlayingSubAnimation(SceneTools::kSubAnimationSlider); }),
        L"IsPlayingSubAnimation: Cannot find sub animation with type 12");
    EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] { animation.IsSubAnimationComplete(99); }),
              L"IsSubAnimationComplete: Cannot find sub animation with type 99");
}

}  // namespace
}  // namespace SceneAnimationTest
