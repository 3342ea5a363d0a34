/*
 * Drives CEmberParticleShape::FrameAt over a table of frame counts, rates, directions, loop limits
 * and start frames, and compares the frame picked at each age.
 */
#include <gtest/gtest.h>

#include <vector>

#include "particles/file/CEmberParticleShape.h"

namespace {

using EmberParticles::CEmberParticleShape;

TEST(CEmberParticleShape, FrameAtAnAgeFollowsRateDirectionAndLoops) {
    struct Case {
        const char* name;
        int frames;
        float fps;
        bool pingPong, reverse;
        std::int32_t loopCount, start;
        std::vector<float> ages;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"plain", 4, 10, false, false, 0, 0, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.75f}, {0, 1, 2, 3, 0, 3}},
        {"ping-pong", 4, 10, true, false, 0, 0, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, {0, 1, 2, 3, 2, 1, 0}},
        {"reverse", 4, 10, false, true, 0, 0, {0, 0.1f, 0.2f, 0.3f}, {3, 2, 1, 0}},
        {"loop count 1", 4, 10, false, false, 1, 0, {0.3f, 0.4f, 0.5f, 2.0f}, {3, 0, 0, 0}},
        {"from a start frame", 4, 10, false, false, 0, 2, {0, 0.1f, 0.2f}, {2, 3, 0}},
        {"a start past the end", 4, 10, false, false, 0, 9, {0}, {3}},
        {"0 fps keeps the start", 4, 0, false, false, 0, 2, {0, 5}, {2, 2}},
        {"one frame", 1, 10, false, false, 0, 0, {0.7f}, {0}},
        {"a negative age", 4, 10, false, false, 0, 0, {-5.0f}, {0}},
        {"a rate no integer holds", 4, 3e38f, false, false, 0, 0, {1e10f}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEmberParticleShape shape(nullptr);
        shape.frames.resize(static_cast<std::size_t>(c.frames));
        shape.framesPerSecond = c.fps;
        shape.pingPong = c.pingPong;
        shape.reverse = c.reverse;
        shape.loopCount = c.loopCount;
        for (std::size_t i = 0; i < c.ages.size(); ++i)
            EXPECT_EQ(shape.FrameAt(c.ages[i] + 1e-4f, c.start), c.expected[i]) << "age " << c.ages[i];
    }
}

}  // namespace
