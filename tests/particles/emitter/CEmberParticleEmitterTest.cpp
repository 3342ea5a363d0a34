/*
 * Tests CEmberParticleEmitter through EmitterFixture, whose Start builds an emitter from an
 * EmberFileLayout. Each case changes one prototype of a Plain or Burst layout, steps the emitter
 * with Move or Run, and checks the particles' counts, positions and directions. Curve values for
 * time run at the emitter's time scale of 50, so a Life of 50 lasts one second. Colliders and the
 * emit callback are attached before stepping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/particles/emitter/EmitterFixture.h"

namespace {

using namespace ParticleTests;
using EmberParticles::CEmberParticle;
using TestSupport::EmberFileLayout;
using TestSupport::FlatCurve;

class CEmberParticleEmitterTest : public EmitterFixture {};

TEST_F(CEmberParticleEmitterTest, ARateOf10EmitsOneParticleEvery10Steps) {
    EmberFileLayout layout = Plain();
    layout.prototypes[0].layers[0].curves["Number"] = FlatCurve(10);
    Emitter& emitter = Start(layout);
    std::vector<int> births;
    // At 10 particles per second with steps of 0.01 s, one particle is due every 10 steps. So 100
    // steps give 10 births, near steps 10, 20 and so on, and never two in one step.
    for (int i = 1; i <= 100; ++i) {
        const std::int32_t before = emitter.GetNumParticles();
        Run(emitter, 1, 0.01f, i);
        if (emitter.GetNumParticles() != before) births.push_back(i);
        EXPECT_LE(emitter.GetNumParticles() - before, 1);
    }
    EXPECT_EQ(emitter.GetNumParticles(), 10);
    ASSERT_EQ(births.size(), 10u);
    for (std::size_t i = 0; i < births.size(); ++i) EXPECT_NEAR(births[i], 10 * int(i + 1), 1) << i;
    EXPECT_EQ(emitter.GetTimeScale(), 50.0f);
}

TEST_F(CEmberParticleEmitterTest, ABurstEmitsOnceUntilKillParticles) {
    // A burst emits its count once, and after KillParticles it emits again on the next step.
    Emitter& emitter = Start(Burst(5));
    Run(emitter, 1);
    EXPECT_EQ(emitter.GetNumParticles(), 5);
    Run(emitter, 50, 0.01f, 2);
    EXPECT_EQ(emitter.GetNumParticles(), 5);
    emitter.KillParticles();
    EXPECT_EQ(emitter.GetNumParticles(), 0);
    EXPECT_EQ(emitter.HasParticles(), 0);
    Run(emitter, 1, 0.01f, 60);
    EXPECT_EQ(emitter.GetNumParticles(), 5);
}

TEST_F(CEmberParticleEmitterTest, EmitZeroAgesWithoutEmitting) {
    EmberFileLayout layout = Plain();
    layout.prototypes[0].layers[0].curves["Number"] = FlatCurve(100);
    layout.prototypes[0].layers[0].curves["Life"] = FlatCurve(5);  // 0.1 s
    Emitter& emitter = Start(layout);
    Run(emitter, 5);
    const std::int32_t emitted = emitter.GetNumParticles();
    EXPECT_GT(emitted, 0);
    // The final 0 keeps the emitter from emitting. 20 steps of 0.01 s outlast the 0.1 s life, so
    // every particle dies and none replaces it.
    Run(emitter, 20, 0.01f, 6, 0);
    EXPECT_EQ(emitter.GetNumParticles(), 0);
}

TEST_F(CEmberParticleEmitterTest, AParticleDiesAfterItsLifeAndLingersForItsDeathChild) {
    EmberFileLayout layout = Burst(1);
    layout.prototypes[0].layers[0].curves["Life"] = FlatCurve(50);
    for (const bool withChild : {false, true}) {
        SCOPED_TRACE(withChild);
        if (withChild) {
            EmberFileLayout child = Burst(1);
            child.prototypes[0].spawnMoment = 1;
            child.prototypes[0].layers[0].curves["Life"] = FlatCurve(10);  // 0.2 s
            layout.prototypes[0].layers[0].children.push_back(child.prototypes[0]);
        }
        Emitter& emitter = Start(layout);
        // The first Move emits the burst's single particle. At a life of 50 it should live until
        // time 1.0.
        emitter.Move(0, 0.01f, 0, 0, 0, 1);
        ASSERT_EQ(emitter.layers[0].count, 1);
        CEmberParticle* particle = emitter.layers[0].newest;
        for (int i = 1; i <= 99; ++i) emitter.Move(i / 100.0f, 0.01f, 0, 0, 0, 1);
        EXPECT_TRUE(particle->alive);
        EXPECT_EQ(emitter.Render(), 1);
        emitter.Move(1.0f, 0.01f, 0, 0, 0, 1);
        EXPECT_FALSE(particle->alive);
        // The particle is dead but still counted by the layer until it is released.
        EXPECT_EQ(emitter.layers[0].count, 1);
        int released = 0;
        // The loop stops at the first step after which the layer is empty.
        for (int i = 101; i <= 140 && !released; ++i) {
            // The dead particle is never drawn again, only its child's.
            EXPECT_LE(emitter.Render(), emitter.GetNumParticles() - 1);
            emitter.Move(i / 100.0f, 0.01f, 0, 0, 0, 1);
            if (emitter.layers[0].count == 0) released = i;
        }
        // Without a child it goes at the next step; with one when the child is empty and 0.1 s passed.
        EXPECT_EQ(released, withChild ? 122 : 101);
    }
}

TEST_F(CEmberParticleEmitterTest, WeightWithoutSpeedLeavesTheParticleInPlace) {
    EmberFileLayout layout = Burst(1);
    layout.prototypes[0].layers[0].curves["Weight"] = FlatCurve(1);
    Emitter& emitter = Start(layout);
    // With no velocity curve, weight changes only the direction, and the position stays at the
    // origin.
    Run(emitter, 30);
    const CEmberParticle& q = *emitter.layers[0].newest;
    EXPECT_EQ(q.position[0], 0.0f);
    EXPECT_EQ(q.position[1], 0.0f);
    // 1 x 25 x 0.01 x 50 per step.
    EXPECT_NEAR(q.direction[1], 30 * 12.5f, 1e-3);
}

TEST_F(CEmberParticleEmitterTest, UniformEmissionShapesPlaceTheirPoints) {
    struct Case {
        const char* name;
        std::int32_t shape, countA, countB;
        std::vector<std::pair<float, float>> points;
    };
    // Width 20 and height 10 around the emitter at (100, 50). The rectangle puts countA by countB
    // points on a grid, and the line puts countA points along the width. The outline places points
    // at equal angles on radii 10 and 5. The area places countB rings of countA points. The point
    // ignores the counts.
    const Case cases[] = {
        {"rectangle", 4, 3, 2, {{90, 45}, {100, 45}, {110, 45}, {90, 55}, {100, 55}, {110, 55}}},
        {"line", 1, 3, 1, {{90, 50}, {100, 50}, {110, 50}}},
        {"ellipse outline", 2, 4, 1, {{110, 50}, {100, 55}, {90, 50}, {100, 45}}},
        {"ellipse area", 3, 2, 2, {{105, 50}, {95, 50}, {110, 50}, {90, 50}}},
        {"point", 0, 3, 2, {{100, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmberFileLayout layout = Burst(1);
        auto& p = layout.prototypes[0];
        p.emissionShape = c.shape;
        p.uniform = true;
        p.countA = c.countA;
        p.countB = c.countB;
        p.curves["ShapeWidth"] = FlatCurve(20);
        p.curves["ShapeHeight"] = FlatCurve(10);
        Emitter& emitter = Start(layout);
        // The emitter is at (100, 50, 7). Every point keeps z 7, and birthPoint records the
        // emitter's position rather than the point's.
        emitter.Move(0, 0.01f, 100, 50, 7, 1);
        const auto particles = Particles(emitter);
        ASSERT_EQ(particles.size(), c.points.size());
        for (std::size_t k = 0; k < particles.size(); ++k) {
            EXPECT_NEAR(particles[k]->position[0], c.points[k].first, 0.02f) << k;
            EXPECT_NEAR(particles[k]->position[1], c.points[k].second, 0.02f) << k;
            EXPECT_EQ(particles[k]->position[2], 7.0f);
            EXPECT_EQ(particles[k]->birthPoint[0], 100.0f);
        }
    }
}

TEST_F(CEmberParticleEmitterTest, InwardAndOutwardAlternateUniformPoints) {
    EmberFileLayout layout = Burst(1);
    auto& p = layout.prototypes[0];
    // A line of width 20 with two uniform points; inward and outward together double them to four.
    p.emissionShape = 1;
    p.uniform = true;
    p.countA = 2;
    p.inward = true;
    p.outward = true;
    p.curves["ShapeWidth"] = FlatCurve(20);
    Emitter& emitter = Start(layout);
    emitter.Move(0, 0.01f, 0, 0, 0, 1);
    const auto particles = Particles(emitter);
    ASSERT_EQ(particles.size(), 4u);
    // Points 0 and 1 at the first end, 2 and 3 at the second; odd ones reversed. The line's
    // direction is its normal, 90 degrees on from the shape angle.
    EXPECT_NEAR(particles[0]->position[0], -10, 1e-4);
    EXPECT_NEAR(particles[1]->position[0], -10, 1e-4);
    EXPECT_NEAR(particles[3]->position[0], 10, 1e-4);
    EXPECT_NEAR(particles[0]->direction[1], 1, 1e-3);
    EXPECT_NEAR(particles[1]->direction[1], -1, 1e-3);
}

TEST_F(CEmberParticleEmitterTest, MeshWeightsOneAndThreePickTheSecondThreeTimesAsOften) {
    // Many particles, so the ratio of picks settles near the weights' ratio of 3.
    EmberFileLayout layout = Burst(40000);
    TestSupport::EmberObjectLayout object;
    // One triangle with one texture set, shared by mesh records 1 and 2.
    object.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    object.faces = {0, 1, 2};
    object.textureSets.push_back({{0, 0, 1, 0, 0, 1}, {0, 1, 2}});
    layout.objects.push_back(object);
    layout.records.push_back({1, 1, {1, 1, 1}});
    layout.records.push_back({2, 1, {1, 1, 1}});
    // Weights 1 and 3. The second entry has scale 2 and its last flag set, and its particles need
    // only a unit-length axis, while the first keeps the z axis.
    layout.prototypes[0].layers[0].meshes = {{1, 1, 1, false}, {2, 3, 2, true}};
    Emitter& emitter = Start(layout);
    emitter.Move(0, 0.01f, 0, 0, 0, 1);
    const auto& records = static_cast<EmberParticles::CEmberFile&>(*file).meshes.records;
    int first = 0, second = 0;
    for (CEmberParticle* q : Particles(emitter)) {
        if (q->mesh == &records[0]) {
            ++first;
            EXPECT_EQ(q->meshScale, 1.0f);
            EXPECT_EQ(q->meshAxis[2], 1.0f);
        } else if (q->mesh == &records[1]) {
            ++second;
            EXPECT_EQ(q->meshScale, 2.0f);
            EXPECT_NEAR(std::hypot(q->meshAxis[0], q->meshAxis[1], q->meshAxis[2]), 1.0f, 1e-5);
        }
    }
    EXPECT_EQ(first + second, 40000);
    EXPECT_NEAR(double(second) / first, 3.0, 0.06);
}

TEST_F(CEmberParticleEmitterTest, AnUnknownNameIsRefusedAndTheCopiedValuesAreTheEmitters) {
    EmberFileLayout layout = Plain();
    layout.prototypes[0].colour = {0.1f, 0.2f, 0.3f, 0.4f};
    layout.prototypes[0].wind = {5, 6};
    Emitter& emitter = Start(layout);
    // An unknown emitter name throws, with the name in the message.
    EXPECT_EQ(ErrorOf([&] { file->CreateEmitter("nothing"); }), "Unable to find Ember emitter 'nothing'");
    float r, g, b, a;
    emitter.GetColour(&r, &g, &b, &a);
    EXPECT_FLOAT_EQ(a, 0.4f);
    float x, y, z;
    emitter.GetWind(&x, &y, &z);
    EXPECT_FLOAT_EQ(y, 6);
    // The layout gives only two wind values, so z is 0.
    EXPECT_EQ(z, 0.0f);
    // SetWind changes this emitter only; the file's emitter 0 still has the layout's wind of 5.
    emitter.SetWind(1, 2, 3);
    file->GetEmitter(0)->GetWind(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_STREQ(emitter.GetName(), "plain");
    EXPECT_EQ(emitter.GetExtraValue(), 100.0f);
}

// Reports a hit at time 0 on every call and reverses the x velocity, so the particle never gets
// past the hit.
class HitAtOnce : public EmberParticles::IEmberParticleCollider {
public:
    std::int32_t Collide(float, float*, float* velocity, float*, float, float, std::int32_t unused, std::int32_t,
                         float* hitTime, std::int32_t zero) override {
        ++calls;
        EXPECT_EQ(unused, 0);
        EXPECT_EQ(zero, 0);
        velocity[0] = -velocity[0];
        *hitTime = 0.0f;
        return 1;
    }
    int calls = 0;
};

TEST_F(CEmberParticleEmitterTest, CollidersThatKeepHittingAtTimeZeroEndTheStep) {
    EmberFileLayout layout = Burst(1);
    layout.prototypes[0].layers[0].curves["Velocity"] = FlatCurve(10);
    Emitter& emitter = Start(layout);
    HitAtOnce a, b;
    emitter.AddCollider(&a);
    emitter.AddCollider(&b);
    Run(emitter, 2);
    // The second step (the first has no particle to move yet) offers the particle to both, then,
    // hit after hit, to the one not hit last: 64 hits end it.
    EXPECT_EQ(a.calls + b.calls, 65);
}

// record[0] is the new particle's x position, moved 1000 to the right; user counts the calls.
void MoveRight(float record[10], void* user) {
    record[0] += 1000;
    ++*static_cast<int*>(user);
}

TEST_F(CEmberParticleEmitterTest, TheEmitCallbackSeesAndChangesEveryNewParticle) {
    Emitter& emitter = Start(Burst(3));
    int calls = 0;
    emitter.SetEmitCallback(MoveRight, &calls);
    emitter.Move(0, 0.01f, 5, 0, 0, 1);
    EXPECT_EQ(calls, 3);
    for (CEmberParticle* q : Particles(emitter)) {
        // Emitted at x 5, the particle ends at 1005, and offset keeps the 1000 the callback added.
        EXPECT_EQ(q->position[0], 1005.0f);
        EXPECT_EQ(q->offset[0], 1000.0f);
    }
}

TEST_F(CEmberParticleEmitterTest, EmittersWithChildrenGoCleanlyInAnyOrder) {
    EmberFileLayout layout = Plain();
    layout.prototypes[0].layers[0].curves["Number"] = FlatCurve(50);
    layout.prototypes[0].layers[0].curves["Life"] = FlatCurve(10);
    EmberFileLayout birth = Plain();
    birth.prototypes[0].layers[0].curves["Number"] = FlatCurve(30);
    EmberFileLayout death = Burst(2);
    death.prototypes[0].spawnMoment = 1;
    death.prototypes[0].layers[0].curves["Life"] = FlatCurve(20);
    layout.prototypes[0].layers[0].children = {birth.prototypes[0], death.prototypes[0]};
    Emitter& emitter = Start(layout);
    Run(emitter, 40);
    // The child emitters' particles count in the total, so it exceeds the layer's own count.
    EXPECT_GT(emitter.GetNumParticles(), emitter.layers[0].count);
    Emitter& other = Another();
    Run(other, 30);
    other.KillParticles();
    EXPECT_EQ(other.GetNumParticles(), 0);
    Run(other, 30, 0.01f, 31);
    const float rotation[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    // SetRotation stores the 12 values as given.
    other.SetRotation(rotation);
    EXPECT_EQ(other.rotation[1], -1.0f);
    // The emitters go first with their lingering children, then the file and the library.
    emitters.erase(emitters.begin());
}

}  // namespace
