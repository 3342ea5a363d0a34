// What every sub-animation kind shares: attribute values that name scene variables, read anew at
// every change.
#include <gtest/gtest.h>

#include <string>

#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneFadeSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/AnimationFixture.h"

namespace SceneAnimationTest {
namespace {

using SceneTools::SceneFadeSubAnimation;

class SubAnimationAttributes : public AnimationFixture {
protected:
    // Layer "a" maps "go" to the animation "fade", whose single fade element runs alpha from 0 to
    // 1 over the given time text, which may be a reference.
    Scene& LoadFade(const std::string& time) {
        return LoadScene({Box("a", "0 0", "10 10", {{"maps", "m"}})},
                         {Animation("fade", {XmlElement{"fade", {{"alpha", "0 1"}, {"time", time}}, {}}})},
                         {XmlElement{"m", {}, {Entry("go", "fade")}}});
    }
    const SceneFadeSubAnimation& Fade(const Scene& scene) {
        return static_cast<const SceneFadeSubAnimation&>(
            *Find(*scene.layers, "a").GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationFade));
    }
};

TEST_F(SubAnimationAttributes, AReferenceReadsTheVariableAtEveryChange) {
    m_variables.SetVariable("t", "2");
    Scene& scene = LoadFade("%t%");
    Fire("go");
    EXPECT_FLOAT_EQ(Fade(scene).time, 2.0f);
    // Over two seconds alpha climbs 0.5 a second, so after one second it stands near 0.5.
    FramesFor(1.0);
    EXPECT_NEAR(Find(*scene.layers, "a").GetSprite()->color.a, 0.5f, 0.002f) << "fades over two seconds";

    // The new value is seen by the next change without reloading the scene, so the reference is
    // not resolved once at load.
    m_variables.SetVariable("t", "0.5");
    Fire("go");
    EXPECT_FLOAT_EQ(Fade(scene).time, 0.5f);
}

TEST_F(SubAnimationAttributes, WhatCountsAsAReference) {
    m_variables.SetVariable("", "3");
    m_variables.SetVariable("seven", "7");
    const std::string longName(400, 'v');
    m_variables.SetVariable(longName, "4");
    struct Case {
        std::string value;
        float time;
    };
    // Each text becomes the fade's time: a reference reads its variable, and a text that is not a
    // number, or an empty result, reads as 0.
    const Case cases[] = {
        {"%seven%", 7.0f},
        {"%%", 3.0f},                  // the empty name is a name
        {"%", 0.0f},                   // one character: taken as it is
        {"%missing%", 0.0f},           // a variable never set reads as empty
        {"%" + longName + "%", 4.0f},  // references have no length limit
        {"1.5", 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Scene& scene = LoadFade(c.value);
        Fire("go");
        EXPECT_FLOAT_EQ(Fade(scene).time, c.time);
        // Reset comes after the check so every case starts from a fresh scene, while the variables
        // set above stay in use for all cases.
        Reset();
    }
}

}  // namespace
}  // namespace SceneAnimationTest
