/*
 * Tests particle systems end to end through their managers. Each test installs fresh model,
 * sprite-group and particle-system managers, writes a particle-system file under the temporary
 * root, loads it as a template, and has the particle manager make a live, looping copy from it.
 * Step sets the frame time and then updates particles before sprites. The tests check that
 * positions, quads and counts follow from the file's keys, that a hidden system does not advance,
 * that version 203 files leave out a field, that damaged files give the built-in "self_made"
 * system with a logged message, and that looping keeps the leftover time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/math/Random.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "tests/engine/render/model/ModelFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/ParticleSystemFiles.h"

namespace {

using namespace Halvorn;
using TestSupport::ParticleSystemFileContent;

class ParticleSystems : public RenderTest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Fresh managers are installed before each test, so no model, sprite group or particle
        // system made by an earlier test is found here.
        ModelManager::Instance(new ModelManager);
        SpriteGroupManager::Instance(new SpriteGroupManager);
        ParticleSystemManager::Instance(new ParticleSystemManager);
        // A fixed seed makes any random spread in emission repeat exactly from run to run, so
        // counts and positions can be compared with fixed numbers.
        randomSeed = 1235;
    }
    void TearDown() override {
        // Fresh particle and sprite managers are installed before the base fixture tears down, so
        // systems and sprite groups made in this test are not seen by the next one.
        ParticleSystemManager::Instance(new ParticleSystemManager);
        SpriteGroupManager::Instance(new SpriteGroupManager);
        ModelTest::TearDown();
    }

    // Rises straight up at 0.1 units per 0.1 s frame, three particles at once, no gravity.
    static ParticleSystemFileContent Fountain() {
        ParticleSystemFileContent c;
        // Five slots leave room above the three particles the first key emits, so the counts
        // checked below come from emission and not from the cap.
        c.maxParticles = 5;
        c.duration = 10.0f;
        // Only key 0 emits; the other five keys emit nothing, which is what lets later steps leave
        // the count unchanged.
        c.emissionRate = {3, 0, 0, 0, 0, 0};
        c.life = {10, 10, 10, 10, 10, 10};
        for (auto& d : c.direction) d = {0, 0, 1};
        for (auto& col : c.color) col = {1, 1, 1, 1};
        c.speed = {0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f};
        c.size = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        return c;
    }

    // The bytes are written under the temporary root and loaded by their root-relative name, which
    // is also the name the loaded system reports.
    std::unique_ptr<ParticleSystem> Load(const std::string& bytes) {
        m_dir.Write("root/fx/p.psf", bytes);
        return ParticleSystemManager::LoadParticleSystem("fx/p.psf", false);
    }

    // Particles update before sprites, so the sprite group builds its quads from the positions
    // this step has just given the particles.
    static void Step(float dt) {
        TimerManager::Instance()->frameTime = dt;
        ParticleSystemManager::Instance()->Update();
        SpriteGroupManager::Instance()->Update();
    }

    ParticleSystem& Start(const ParticleSystemFileContent& content) {
        // The loaded system is only a template and is freed on return; the copy made by the
        // manager stays in the manager's list, which is why the floor test removes and deletes its
        // systems itself.
        const std::unique_ptr<ParticleSystem> templ = Load(TestSupport::BuildParticleSystemFile(content));
        EXPECT_EQ(templ->name, "fx/p.psf");
        ParticleSystem* system = ParticleSystemManager::Instance()->CreateParticleSystem(*templ);
        // Activity and looping are set here, so each test starts with a running system that
        // restarts at the end of its duration.
        system->active = true;
        system->looping = true;
        return *system;
    }
};

TEST_F(ParticleSystems, SeededFileEmitsOnceAndQuadsFaceTheCamera) {
    ParticleSystem& system = Start(Fountain());
    // Three particles appear on the first step, all from key 0's rate of 3.
    Step(0.1f);
    EXPECT_EQ(system.liveCount, 3u);
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(system.liveCount, 3u) << "key 0 bursts once";

    SpriteGroup& group = *system.spriteGroup;
    const Camera& camera = DefaultCamera();
    const VertexBuffer& vertices = *group.model->vertexBuffer;
    for (std::uint32_t j = 0; j < 3; ++j) {
        const SpriteGroup::Sprite& sprite = *group.drawList[j];
        // Three steps of 0.1 s at the fountain's rise of 0.1 per step put each particle at height
        // 0.3.
        EXPECT_NEAR(sprite.position.z, 0.3f, 1e-4f);
        const RenderTest::VertexData first = RenderTest::ReadVertex(vertices, 4 * j);
        // The first vertex of quad j (vertex 4 * j) lies half a unit back along the camera's right
        // and up axes from the sprite's centre, so the quad is laid out in the camera's plane.
        const Vector3 expected = sprite.position + Vector3::Scale(camera.rightAxis + camera.upAxis, -0.5f);
        EXPECT_NEAR(first.position[0], expected.x, 1e-4f);
        EXPECT_NEAR(first.position[1], expected.y, 1e-4f);
        EXPECT_NEAR(first.position[2], expected.z, 1e-4f);
    }
    // Three quads of two triangles each give 3 * 6 = 18 indices and 6 primitives.
    EXPECT_EQ(group.model->indexBuffer->usedCount, 18u);
    EXPECT_EQ(group.model->primitiveCount, 6);
}

TEST_F(ParticleSystems, FloorBounceSlowsAndKillsSlowParticles) {
    struct Case {
        float bounce;
        std::uint32_t aliveAfterSecondStep;
    };
    // With minSpeedFactor 0.4, bounce 0.5 keeps the particle with speed factor 0.5, while bounce
    // 0.3 falls below the limit, drops to 0 and, with killSlowParticles set, is gone after the
    // second step.
    for (const Case& c : {Case{0.5f, 1u}, Case{0.3f, 0u}}) {
        ParticleSystemFileContent content = Fountain();
        content.emissionRate = {1, 0, 0, 0, 0, 0};
        for (auto& d : content.direction) d = {0, 0, -1};
        content.floorEnabled = true;
        content.floorZ = -0.05f;
        content.bounce = c.bounce;
        content.minSpeedFactor = 0.4f;
        content.killSlowParticles = true;
        ParticleSystem& system = Start(content);
        Step(0.1f);
        ASSERT_EQ(system.liveCount, 1u);
        const ParticleSystem::Particle& particle = system.particles[0];
        // After the first step the falling particle has reached the floor and is held 0.001 above
        // floorZ, at -0.049.
        EXPECT_NEAR(system.spriteGroup->sprites[particle.sprite].position.z, -0.05f + 0.001f, 1e-5f);
        EXPECT_FLOAT_EQ(particle.speedFactor, c.bounce < 0.4f ? 0.0f : c.bounce);
        Step(0.1f);
        EXPECT_EQ(system.liveCount, c.aliveAfterSecondStep) << c.bounce;
        // Each case removes and deletes its own system, so the next case starts with only the
        // system it creates.
        ASSERT_TRUE(ParticleSystemManager::Instance()->systems.Remove(&system));
        delete &system;
    }
}

TEST_F(ParticleSystems, HiddenSystemStaysFrozen) {
    ParticleSystem& system = Start(Fountain());
    Step(0.1f);
    // Clearing the visible flag on the sprite group's model hides the system; the half-second step
    // must then leave the system's clock and its particles' ages where they were.
    system.spriteGroup->model->flags &= ~Model::kFlagVisible;
    const float time = system.time;
    const float age = system.particles[0].age;
    Step(0.5f);
    EXPECT_EQ(system.time, time);
    EXPECT_EQ(system.particles[0].age, age);
}

TEST_F(ParticleSystems, Version203LeavesSpeedSpreadAtZero) {
    ParticleSystemFileContent content = Fountain();
    content.version = 203;
    // The spreads are set to 5 so that reading them would show; a version 203 file does not carry
    // them, so they must stay zero while the other fields still load.
    content.speedSpread = {5, 5, 5, 5, 5, 5};  // not written in 203
    const std::unique_ptr<ParticleSystem> system = Load(TestSupport::BuildParticleSystemFile(content));
    EXPECT_EQ(system->name, "fx/p.psf");
    EXPECT_EQ(system->maxParticles, 5u);
    for (float spread : system->speedSpread) EXPECT_EQ(spread, 0.0f);
}

TEST_F(ParticleSystems, DamagedFilesAreRefusedForTheSelfMadeSystem) {
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring message;
    };
    const std::wstring format = L"Incorrect 'fx/p.psf' file format";
    ParticleSystemFileContent content = Fountain();
    const std::string good = TestSupport::BuildParticleSystemFile(content);
    std::string badMagic = good;
    // For the magic case one header byte is overwritten.
    badMagic[6] = 'X';
    std::string badVersion = good;
    // For the version case byte 9 takes the low byte of 205, and the expected log text names 204
    // as the current version.
    badVersion[9] = 205 & 0xFF;
    content.duration = 0.0f;
    const std::string zeroDuration = TestSupport::BuildParticleSystemFile(content);
    content.duration = NAN;
    const std::string nanDuration = TestSupport::BuildParticleSystemFile(content);
    content.duration = -1.0f;
    const std::string negativeDuration = TestSupport::BuildParticleSystemFile(content);
    content.duration = 1.0f;
    content.maxParticles = 0xFFFFFFFF;
    const std::string tooMany = TestSupport::BuildParticleSystemFile(content);
    // Eight bytes are cut from the end and the first byte is rewritten from the new size; the
    // expected text is empty, which std::wstring::find matches in any message, so this case only
    // needs some message to be logged.
    std::string truncated = good.substr(0, good.size() - 8);
    truncated[0] = static_cast<char>(truncated.size());
    for (const Case& c :
         {Case{"magic", badMagic, format}, Case{"version", badVersion, L"format version, current is 204"},
          Case{"zero duration", zeroDuration, format}, Case{"NaN duration", nanDuration, format},
          Case{"negative duration", negativeDuration, format}, Case{"count", tooMany, format},
          Case{"short", truncated, L""}}) {
        // Clearing the log makes each case's search see only the messages from its own load.
        MessageManager::Instance()->ClearMessages();
        const std::unique_ptr<ParticleSystem> system = Load(c.bytes);
        // Every damaged file gives the built-in system named self_made with 100 particle slots
        // rather than an error.
        EXPECT_EQ(system->name, "self_made") << c.what;
        EXPECT_EQ(system->maxParticles, 100u) << c.what;
        bool logged = false;
        for (const LogMessage* message : MessageManager::Instance()->GetMessages())
            logged = logged || message->text.find(c.message) != std::wstring::npos;
        EXPECT_TRUE(logged) << c.what;
    }
}

TEST_F(ParticleSystems, LoopingCycleKeepsTheRemainder) {
    ParticleSystem& system = Start(Fountain());
    // With a duration of 1, a 2.5 s step wraps twice and keeps 0.5 as the remainder.
    system.duration = 1.0f;
    Step(2.5f);
    EXPECT_NEAR(system.time, 0.5f, 1e-6f);
    // Without looping, one full duration from time 0 ends the system: it becomes inactive and
    // lastKey returns to -1.
    system.looping = false;
    system.time = 0.0f;
    Step(1.0f);
    EXPECT_FALSE(system.active);
    EXPECT_EQ(system.lastKey, -1);
}

}  // namespace
