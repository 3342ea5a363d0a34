// The resource registry: lists read into names and resources of the four kinds, look-ups with their
// defaults, duplicates, and the incremental loading with its steps, slices and per-frame textures.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/TexturePack.h"
#include "platform/win32/base/Win32Time.h"
#include "tests/engine/render/model/ModelFixture.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/ParticleSystemFiles.h"
#include "tests/support/TextureFiles.h"
#include "tests/support/TexturePackFiles.h"
#include "tests/support/XmlFiles.h"

namespace {

using namespace Halvorn;
using GameTools::DataKeeper;
using TestSupport::XmlElement;

constexpr const char* kList = "data\\lists\\resources.xml";

// The engine clock stands still, so that only the budget the test sets decides how far a call gets.
class FrozenClock {
public:
    FrozenClock() {
        Platform::TimeSource source;
        // A constant reading means no time ever passes between two readings, so only the budget a
        // test sets decides when a loading call stops.
        source.nanoseconds = [] { return std::int64_t{5'000'000'000}; };
        m_previous = Platform::SetTimeSource(source);
    }
    ~FrozenClock() { Platform::SetTimeSource(m_previous); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;

private:
    Platform::TimeSource m_previous;
};

XmlElement Element(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes,
                   std::vector<XmlElement> children = {}) {
    return XmlElement{name, std::move(attributes), std::move(children)};
}

// Two vertex frames at 12.5 frames per second.
std::string AnimatedModel() {
    TestSupport::ModelFileContent content;
    content.flags = 0x2 | 0x8 | 0x40000;
    content.frameCount = 2;
    content.speed = 12.5f;
    content.indices = {0, 1, 2};
    for (int frame = 0; frame < 2; ++frame) {
        content.vertices.push_back({0, 0, {0, 0, 1}, {-1, -1, -4}});
        content.vertices.push_back({1, 0, {0, 0, 1}, {1, -1, -4}});
        content.vertices.push_back({0, 1, {0, 0, 1}, {0, 1, -4}});
    }
    content.boxes = {{{-1, -1, -4}, {1, 1, -4}}, {{-1, -1, -4}, {1, 1, -4}}};
    return TestSupport::BuildModelFile(content);
}

// A pack with one layer of one default frame. The layer name lets a test tell which file was
// loaded.
std::string OneLayerPack(const std::string& layer) {
    TestSupport::PackLayer packLayer;
    packLayer.name = layer;
    packLayer.frames = {TestSupport::PackFrame{}};
    TestSupport::TexturePackFile pack;
    pack.layers = {packLayer};
    return TestSupport::BuildTexturePackFile(pack);
}

// A material of one numbered-file layer of `frames` frames.
std::string SequenceMaterial(const std::string& texture, std::uint16_t frames) {
    TestSupport::MaterialLayer layer;
    layer.kind = 2;
    layer.frameCount = frames;
    layer.textureName = texture;
    TestSupport::Material material;
    material.layers = {layer};
    return TestSupport::BuildMaterialFile(material);
}

// Each test gets new model, sprite-group and particle-system managers, and the log is cleared so
// LogErrors sees only this test's messages.
class Registry : public RenderTest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ModelManager::Instance(new ModelManager);
        SpriteGroupManager::Instance(new SpriteGroupManager);
        ParticleSystemManager::Instance(new ParticleSystemManager);
        MessageManager::Instance()->ClearMessages();
    }
    void TearDown() override {
        // The keeper is destroyed first, so the check below can see that it gave back every shader
        // it held.
        m_keeper.reset();
        // The registry has given back every material it held.
        EXPECT_TRUE(ShaderManager::Instance()->shadersByKey.empty());
        ParticleSystemManager::Instance(new ParticleSystemManager);
        SpriteGroupManager::Instance(new SpriteGroupManager);
        ModelTest::TearDown();
    }

    // Writes a data file under the root; `name` uses backslashes as data names do.
    void WriteData(std::string name, const std::string& bytes) {
        for (char& c : name)
            if (c == '\\') c = '/';
        m_dir.Write("root/" + name, bytes);
    }

    // The keeper is created on first use, so a test can write files or freeze the clock before it
    // exists.
    DataKeeper& Keeper() {
        if (!m_keeper) m_keeper = std::make_unique<DataKeeper>();
        return *m_keeper;
    }

    DataKeeper& LoadList(const std::vector<XmlElement>& children, bool immediate) {
        WriteData(kList, TestSupport::BuildResourceList(children));
        Keeper().LoadResourcesFile(kList, immediate);
        return Keeper();
    }

    std::vector<std::wstring> Logged(const std::wstring& text) const {
        std::vector<std::wstring> found;
        for (const std::wstring& line : LogLines())
            if (line.find(text) != std::wstring::npos) found.push_back(line);
        return found;
    }

    // Queue order is the order in which LoadPending and LoadStep create entries.
    static std::vector<std::string> PendingNames(const DataKeeper& keeper) {
        std::vector<std::string> names;
        for (const DataKeeper::PendingEntry* entry : keeper.pending) names.push_back(entry->name);
        return names;
    }

    std::unique_ptr<DataKeeper> m_keeper;
};

// Names are the group elements' names joined by "/", for example "ui/menu/button".
TEST_F(Registry, NamesFollowTheGroupsAndOnlyKnownElementsDeclare) {
    WriteData("data\\lists\\button.mlf", AnimatedModel());
    DataKeeper& keeper = LoadList(
        {Element(
             "ui", {},
             {Element("menu", {},
                      {Element("shader", {{"name", "button"}}),
                       // A named element of no kind is skipped with everything inside it.
                       Element("widget", {{"name", "w"}}, {Element("shader", {{"name", "inner"}})}),
                       Element("resources", {}, {Element("model", {{"name", "m"}, {"file_name", "button.mlf"}})})})}),
         // Groups without any declaration are walked and declare nothing.
         Element("empty", {}, {Element("deeper", {}, {Element("deepest", {})})})},
        true);
    ASSERT_EQ(keeper.shaders.size(), 1u);
    EXPECT_EQ(keeper.shaders.begin()->first, "ui/menu/button");
    ASSERT_EQ(keeper.models.size(), 1u);
    // An element "resources" passes the prefix on unchanged.
    EXPECT_TRUE(keeper.HasModel("ui/menu/m"));
    EXPECT_FALSE(keeper.HasModel("ui/menu/resources/m"));
    EXPECT_TRUE(keeper.pending.empty());
    EXPECT_TRUE(LogErrors().empty());
}

// Texture alone gives kind 0, one frame and a 1 by 1 grid. frame_count above 1 without net_size
// gives kind 2, a sequence. Adding net_size gives kind 1, a grid. frame_count 1 stays kind 0 even
// with net_size, and a missing or empty texture gives no layer at all.
TEST_F(Registry, ShaderAttributesChooseTheLayer) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::size_t layers;
        std::uint32_t kind;
        std::uint32_t columns;
        std::uint32_t rows;
        std::uint16_t frames;
    };
    const std::vector<Case> cases = {
        {"single", {{"texture_name", "t.png"}}, 1, 0, 1, 1, 1},
        {"sequence", {{"texture_name", "t_00.png"}, {"frame_count", "4"}}, 1, 2, 1, 1, 4},
        {"atlas", {{"texture_name", "t.png"}, {"frame_count", "4"}, {"net_size", "2 2"}}, 1, 1, 2, 2, 4},
        {"one_frame_grid", {{"texture_name", "t.png"}, {"frame_count", "1"}, {"net_size", "2 2"}}, 1, 0, 1, 1, 1},
        // A single number leaves the rows at 0: still a grid, not a sequence.
        {"half_grid", {{"texture_name", "t.png"}, {"frame_count", "3"}, {"net_size", "3"}}, 1, 1, 3, 0, 3},
        {"no_texture", {{"frame_count", "4"}}, 0, 0, 0, 0, 0},
        {"empty_texture", {{"texture_name", ""}}, 0, 0, 0, 0, 0},
    };
    std::vector<XmlElement> declarations;
    for (const Case& c : cases) {
        auto attributes = c.attributes;
        // Each case's name goes in front of its other attributes, so the element declares under
        // that name.
        attributes.insert(attributes.begin(), {"name", c.name});
        declarations.push_back(Element("shader", attributes));
    }
    DataKeeper& keeper = LoadList(declarations, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shader* shader = keeper.GetShader(c.name);
        // Each name is registered, so none of them may fall back to the default shader.
        ASSERT_NE(shader, keeper.default_shader.get());
        ASSERT_EQ(shader->layers.size(), c.layers);
        EXPECT_FALSE(shader->alphaBlend);
        if (c.layers == 0) continue;
        const ShaderDescriptor::Layer& layer = *shader->layers[0];
        EXPECT_EQ(layer.kind, c.kind);
        EXPECT_EQ(layer.columns, c.columns);
        EXPECT_EQ(layer.rows, c.rows);
        EXPECT_EQ(layer.frameCount, c.frames);
        // The texture is named next to the list.
        EXPECT_EQ(layer.textureName.rfind("data\\lists\\t", 0), 0u) << layer.textureName;
    }
}

// alpha_blend sets the blend factors, and a leading backslash makes the texture path count from
// the root. border_clamp "0" gives address mode 1, and do_not_skip_frames sets the layer
// animation's limitStep. "plain" shows the defaults for an element without these attributes.
TEST_F(Registry, ShaderFlagsReachTheMaterial) {
    DataKeeper& keeper = LoadList({Element("shader", {{"name", "blend"},
                                                      {"texture_name", "\\data\\ui\\a.png"},
                                                      {"alpha_blend", "1"},
                                                      {"mip_map", "1"},
                                                      {"border_clamp", "0"},
                                                      {"frame_count", "3"},
                                                      {"animation_speed", "7.5"},
                                                      {"do_not_skip_frames", "1"}}),
                                   Element("shader", {{"name", "plain"}, {"texture_name", "b.png"}})},
                                  true);
    const Shader& blend = *keeper.GetShader("blend");
    EXPECT_TRUE(blend.alphaBlend);
    EXPECT_EQ(blend.blendSource, 4u);
    EXPECT_EQ(blend.blendDestination, 5u);
    ASSERT_EQ(blend.layers.size(), 1u);
    EXPECT_EQ(blend.layers[0]->textureName, "data\\ui\\a.png");  // from the root
    EXPECT_TRUE(blend.layers[0]->mipmaps);
    EXPECT_EQ(blend.layers[0]->addressMode, 1u);  // wrapping: no border clamp
    EXPECT_EQ(blend.layers[0]->speed, 7.5f);
    EXPECT_TRUE(blend.layerStates[0]->animation->limitStep);

    const Shader& plain = *keeper.GetShader("plain");
    EXPECT_FALSE(plain.alphaBlend);
    EXPECT_EQ(plain.blendSource, 0u);
    EXPECT_FALSE(plain.layers[0]->mipmaps);
    EXPECT_EQ(plain.layers[0]->addressMode, 0u);
    EXPECT_FALSE(plain.layerStates[0]->animation->limitStep);
}

// Without animation_speed a model keeps the 12.5 from its file, "0" stops it and "30" replaces it.
// Flag 0x20 is present when color_verticies is absent and cleared by "0".
TEST_F(Registry, ModelSpeedAndFlagsFollowTheList) {
    WriteData("data\\lists\\walk.mlf", AnimatedModel());
    DataKeeper& keeper = LoadList(
        {Element("model", {{"name", "as_loaded"}, {"file_name", "walk.mlf"}}),
         Element("model",
                 {{"name", "stopped"}, {"file_name", "walk.mlf"}, {"animation_speed", "0"}, {"color_verticies", "0"}}),
         Element("model", {{"name", "fast"}, {"file_name", "walk.mlf"}, {"animation_speed", "30"}})},
        true);
    ASSERT_EQ(keeper.models.size(), 3u);
    EXPECT_EQ(keeper.GetModel("as_loaded")->animationControl->speed, 12.5f);
    EXPECT_EQ(keeper.GetModel("stopped")->animationControl->speed, 0.0f);
    EXPECT_EQ(keeper.GetModel("fast")->animationControl->speed, 30.0f);
    EXPECT_EQ(keeper.GetModel("as_loaded")->flags & 0x20u, 0x20u);
    EXPECT_EQ(keeper.GetModel("stopped")->flags & 0x20u, 0u);
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(Registry, ParticleSystemsAndPacksLoadFromTheirFiles) {
    WriteData("data\\lists\\fx\\sparks.psf", TestSupport::BuildParticleSystemFile({}));
    WriteData("data\\packs\\hud.tpf", OneLayerPack("arrow"));
    // Without "file_name" the list's own path is the file.
    DataKeeper& keeper = LoadList({Element("particles", {{"name", "sparks"}, {"file_name", "fx\\sparks.psf"}}),
                                   Element("texture_pack", {{"name", "hud"}, {"file_name", "\\data\\packs\\hud.tpf"}}),
                                   Element("hud", {}, {Element("particles", {{"name", "self"}})})},
                                  true);
    // A file_name without a leading backslash is joined to the list's folder.
    EXPECT_EQ(keeper.GetParticleSystem("sparks")->name, "data\\lists\\fx\\sparks.psf");
    // The list is no particle file: the loader logs it and gives its self-made system.
    EXPECT_EQ(keeper.GetParticleSystem("hud/self")->name, "self_made");
    EXPECT_FALSE(Logged(L"resources.xml").empty());
    GameTools::TexturePack& pack = *keeper.GetTexturePack("hud");
    EXPECT_EQ(pack.file_name, "data\\packs\\hud.tpf");
    EXPECT_EQ(pack.layers.count("arrow"), 1u);
}

// No list is loaded, so every look-up misses: each returns its kind's default object and logs one
// line naming its own method.
TEST_F(Registry, MissingNamesAreLoggedAndGiveTheDefaults) {
    DataKeeper& keeper = Keeper();
    const std::vector<std::pair<std::wstring, std::function<const void*()>>> lookups = {
        {L"(DataKeeper::GetShader): There is no 'nope' resource",
         [&] { return static_cast<const void*>(keeper.GetShader("nope")); }},
        {L"(DataKeeper::GetModel): There is no 'nope' resource",
         [&] { return static_cast<const void*>(keeper.GetModel("nope")); }},
        {L"(DataKeeper::GetParticleSystem): There is no 'nope' resource",
         [&] { return static_cast<const void*>(keeper.GetParticleSystem("nope")); }},
        {L"(DataKeeper::GetTexturePack): There is no 'nope' resource",
         [&] { return static_cast<const void*>(keeper.GetTexturePack("nope")); }},
    };
    const std::vector<const void*> defaults = {keeper.default_shader.get(), keeper.default_model.get(),
                                               keeper.default_particle_system.get(), keeper.default_texture_pack.get()};
    // Each look-up runs once, so each message is expected exactly once.
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lookups[i].second(), defaults[i]);
        EXPECT_EQ(Logged(lookups[i].first).size(), 1u);
    }
    EXPECT_FALSE(keeper.HasModel("nope"));

    // The defaults: a material without layers, a 2-unit box, a hidden particle system and the pack
    // "default" whose only layer is "default".
    EXPECT_TRUE(keeper.default_shader->layers.empty());
    EXPECT_EQ(keeper.default_model->boundingBox.min.x, -1.0f);
    EXPECT_EQ(keeper.default_model->boundingBox.max.z, 1.0f);
    EXPECT_EQ(keeper.default_particle_system->spriteGroup->model->flags & Model::kFlagVisible, 0u);
    ASSERT_EQ(keeper.default_texture_pack->layers.size(), 1u);
    EXPECT_EQ(keeper.default_texture_pack->layers.begin()->first, "default");
}

// Each kind is declared twice under one name. The first declaration is kept, and the second is
// logged and its resources released at once.
TEST_F(Registry, DuplicatesKeepTheFirstAndGiveTheSecondBack) {
    WriteData("data\\lists\\walk.mlf", AnimatedModel());
    WriteData("data\\lists\\p.psf", TestSupport::BuildParticleSystemFile({}));
    WriteData("data\\lists\\a.tpf", OneLayerPack("first"));
    WriteData("data\\lists\\b.tpf", OneLayerPack("second"));
    DataKeeper& keeper =
        LoadList({Element("shader", {{"name", "s"}, {"texture_name", "one.png"}}),
                  Element("shader", {{"name", "s"}, {"texture_name", "one.png"}, {"alpha_blend", "1"}}),
                  Element("model", {{"name", "m"}, {"file_name", "walk.mlf"}}),
                  Element("model", {{"name", "m"}, {"file_name", "walk.mlf"}, {"animation_speed", "1"}}),
                  Element("particles", {{"name", "p"}, {"file_name", "p.psf"}}),
                  Element("particles", {{"name", "p"}, {"file_name", "p.psf"}}),
                  Element("texture_pack", {{"name", "t"}, {"file_name", "a.tpf"}}),
                  Element("texture_pack", {{"name", "t"}, {"file_name", "b.tpf"}})},
                 true);
    EXPECT_FALSE(keeper.GetShader("s")->alphaBlend);
    EXPECT_EQ(keeper.GetModel("m")->animationControl->speed, 12.5f);
    EXPECT_EQ(keeper.GetTexturePack("t")->layers.count("first"), 1u);
    // The shared material is held once: the second use went back at once.
    EXPECT_EQ(ShaderManager::Instance()->shadersByKey.count(ShaderManager::MakeShaderKey(*keeper.GetShader("s"))), 1u);
    // Only the registered particle system's sprite group is left beside the default's.
    EXPECT_EQ(SpriteGroupManager::Instance()->groups.Count(), 2u);
    // The test expects all four kinds to be reported with the same "(DataKeeper::AddModel)"
    // prefix.
    for (const wchar_t* duplicate : {L"Shader 's'", L"Model 'm'", L"Particle System 'p'", L"Texture Pack 't'"}) {
        SCOPED_TRACE(duplicate);
        EXPECT_EQ(Logged(L"(DataKeeper::AddModel): " + std::wstring(duplicate) + L" is duplicated").size(), 1u);
    }
}

// A missing list and a list that fails to parse both throw FatalError, and nothing from the broken
// list is registered.
TEST_F(Registry, AnUnreadableListIsFatal) {
    EXPECT_THROW(Keeper().LoadResourcesFile("data\\lists\\missing.xml", true), FatalError);
    WriteData(kList, "<resources><shader name=\"a\"></resources>");
    EXPECT_THROW(Keeper().LoadResourcesFile(kList, true), FatalError);
    EXPECT_TRUE(Keeper().shaders.empty());
}

// The percent is a position in the queue, with progress adding up over calls. 50 of 7 entries is 7
// × 50 / 100 = 3.5, truncated to 3, which creates s0 to s2; 100 then creates the remaining four.
TEST_F(Registry, PercentSlicesLoadTheirShare) {
    FrozenClock clock;
    std::vector<XmlElement> declarations;
    for (int i = 0; i < 7; ++i)
        declarations.push_back(Element("shader", {{"name", "s" + std::to_string(i)}, {"texture_name", "t.png"}}));
    DataKeeper& keeper = LoadList(declarations, false);
    ASSERT_EQ(keeper.pending.size(), 7u);
    EXPECT_TRUE(keeper.shaders.empty());

    EXPECT_TRUE(keeper.LoadPending(50, 0.0));
    EXPECT_EQ(keeper.shaders.size(), 3u);
    EXPECT_EQ(keeper.shaders.count("s2"), 1u);
    EXPECT_TRUE(keeper.LoadPending(100, 0.0));
    EXPECT_EQ(keeper.shaders.size(), 7u);
    // Outside 1 to 100 and not -1: nothing.
    EXPECT_FALSE(keeper.LoadPending(0, 0.0));
    EXPECT_FALSE(keeper.LoadPending(101, 0.0));
}

// A budget below zero is overrun by the first entry, so each call stops after one. Calls return
// false until the last entry is created, and the third call returns true.
TEST_F(Registry, TheTimeBudgetEndsACall) {
    FrozenClock clock;
    std::vector<XmlElement> declarations;
    for (int i = 0; i < 3; ++i)
        declarations.push_back(Element("shader", {{"name", "s" + std::to_string(i)}, {"texture_name", "t.png"}}));
    DataKeeper& keeper = LoadList(declarations, false);
    // Every entry overruns a budget below zero, so each call creates one.
    keeper.time_budget = -1.0f;
    EXPECT_FALSE(keeper.LoadPending(100, 0.0));
    EXPECT_EQ(keeper.shaders.size(), 1u);
    EXPECT_FALSE(keeper.LoadPending(100, 0.0));
    EXPECT_TRUE(keeper.LoadPending(100, 0.0));
    EXPECT_EQ(keeper.shaders.size(), 3u);
    // -1 ignores the budget and goes over every entry again, creating only what is not there yet.
    EXPECT_TRUE(keeper.LoadPending(-1, 0.0));
    EXPECT_EQ(keeper.shaders.size(), 3u);
    EXPECT_TRUE(Logged(L"is duplicated").empty());
}

// Five entries include a second "s1". 40 percent of 5 is 2, so s0 and s1 are created. The first -1
// call creates s2 and s3 and meets the second s1 once, logging it. A further -1 call neither
// recreates nor logs again.
TEST_F(Registry, LoadingEverythingCreatesWhatSlicesLeftAndOnlyRealDuplicatesAreLogged) {
    FrozenClock clock;
    std::vector<XmlElement> declarations;
    for (int i = 0; i < 4; ++i)
        declarations.push_back(Element("shader", {{"name", "s" + std::to_string(i)}, {"texture_name", "t.png"}}));
    declarations.push_back(Element("shader", {{"name", "s1"}, {"texture_name", "other.png"}}));
    DataKeeper& keeper = LoadList(declarations, false);
    ASSERT_EQ(keeper.pending.size(), 5u);
    EXPECT_TRUE(keeper.LoadPending(40, 0.0));
    EXPECT_EQ(keeper.shaders.size(), 2u);
    const Halvorn::Shader* first = keeper.shaders.at("s0").get();
    EXPECT_TRUE(keeper.LoadPending(-1, 0.0));
    EXPECT_EQ(keeper.shaders.size(), 4u);
    EXPECT_EQ(keeper.shaders.at("s0").get(), first) << "the entry created before is kept, not made again";
    EXPECT_EQ(Logged(L"(DataKeeper::AddModel): Shader 's1' is duplicated").size(), 1u);
    EXPECT_TRUE(keeper.LoadPending(-1, 0.0));
    EXPECT_EQ(Logged(L"(DataKeeper::AddModel): Shader 's1' is duplicated").size(), 1u);
}

// Even with nothing listed, the steps count up to 102. Progress stays below 1 after step 101 and
// is exactly 1 after step 102.
TEST_F(Registry, StepsRunToProgressOne) {
    FrozenClock clock;
    DataKeeper& keeper = Keeper();
    for (int call = 1; call <= 102; ++call) {
        keeper.LoadStep();
        if (call == 101) {
            EXPECT_LT(keeper.progress, 1.0f);
        }
    }
    EXPECT_EQ(keeper.step, 102u);
    EXPECT_EQ(keeper.progress, 1.0f);
    // Nothing further happens once done.
    keeper.LoadStep();
    EXPECT_EQ(keeper.step, 102u);
}

// Step 1 expands the list, and the next 50 steps load up to 50 percent of the queue.
TEST_F(Registry, StepsLoadTheQueueAndFillingTheBudgetRunsOn) {
    FrozenClock clock;
    std::vector<XmlElement> declarations;
    for (int i = 0; i < 7; ++i)
        declarations.push_back(Element("shader", {{"name", "s" + std::to_string(i)}, {"texture_name", "t.png"}}));
    DataKeeper& keeper = LoadList(declarations, false);
    keeper.LoadStep();  // the expansion
    EXPECT_EQ(keeper.step, 1u);
    for (int call = 0; call < 50; ++call) keeper.LoadStep();
    EXPECT_EQ(keeper.step, 51u);
    EXPECT_EQ(keeper.shaders.size(), 3u);  // 7 / 100 x 50, truncated

    // With the budget filled, one call runs through the remaining percent steps and the last step.
    keeper.fill_budget = true;
    keeper.LoadStep();
    EXPECT_EQ(keeper.shaders.size(), 7u);
    EXPECT_EQ(keeper.step, 102u);
    EXPECT_EQ(keeper.progress, 1.0f);
}

// The expansion step queues one entry per frame texture for sequences kept with temporary_textures
// "0", placed next to their owner. Each name carries the owner's position in the list: 1 for
// "kept" (3 frames) and 3 for the model "walk", whose material has 2 frames. The temporary
// sequence and the atlas get no frame entries.
TEST_F(Registry, KeptSequencesGetTheirFramesQueuedFirst) {
    FrozenClock clock;
    WriteData("data\\lists\\walk.mlf", AnimatedModel());
    WriteData("data\\lists\\walk.srf", SequenceMaterial("data\\lists\\walk_00", 2));
    DataKeeper& keeper =
        LoadList({Element("shader", {{"name", "temporary"}, {"texture_name", "a_00.png"}, {"frame_count", "3"}}),
                  Element("shader", {{"name", "kept"},
                                     {"texture_name", "b_00.png"},
                                     {"frame_count", "3"},
                                     {"mip_map", "1"},
                                     {"border_clamp", "0"},
                                     {"temporary_textures", "0"}}),
                  Element("shader", {{"name", "kept_atlas"},
                                     {"texture_name", "c.png"},
                                     {"frame_count", "4"},
                                     {"net_size", "2 2"},
                                     {"temporary_textures", "0"}}),
                  Element("model", {{"name", "walk"}, {"file_name", "walk.mlf"}, {"temporary_textures", "0"}})},
                 false);
    keeper.LoadStep();
    EXPECT_EQ(keeper.step, 1u);
    EXPECT_EQ(PendingNames(keeper), (std::vector<std::string>{"temporary", "tl_1_0_0", "tl_1_0_1", "tl_1_0_2", "kept",
                                                              "kept_atlas", "tl_3_0_0", "tl_3_0_1", "walk"}));
    // pending[2] is frame 1 of "kept". It is a one-layer single texture named like kept's frame-1
    // file, unshared and not temporary, and it copies mipmaps from its owner.
    const DataKeeper::PendingEntry& frame = *keeper.pending[2];
    EXPECT_TRUE(frame.unshared);
    EXPECT_FALSE(frame.temporaryTextures);
    ASSERT_EQ(frame.descriptor->layers.size(), 1u);
    const ShaderDescriptor::Layer& layer = *frame.descriptor->layers[0];
    EXPECT_EQ(layer.kind, 0u);
    EXPECT_EQ(layer.textureName, keeper.pending[4]->descriptor->GetLayerFileName(0, 1));
    EXPECT_TRUE(layer.mipmaps);
    EXPECT_EQ(layer.addressMode, 0u);  // clamped, whatever the source said

    // Nine queued entries give eight shaders (temporary, three frames, kept, kept_atlas, two
    // frames) plus the model.
    ASSERT_TRUE(keeper.LoadPending(-1, 0.0));
    EXPECT_EQ(keeper.shaders.size(), 8u);
    // The model's frame textures are named from its material file walk.srf, which sits next to the
    // model file.
    EXPECT_EQ(keeper.GetShader("tl_3_0_1")->layers[0]->textureName,
              ShaderDescriptor("data\\lists\\walk.srf").GetLayerFileName(0, 1));
    EXPECT_TRUE(keeper.HasModel("walk"));
}

}  // namespace
