// Model files read end to end: static, vertex-animated and skinned models loaded and drawn, the
// versions and index widths, the material beside the file, and damaged files that fall back to the
// box with a red line in the log.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/animation/AnimationControl.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/model/Skeleton.h"
#include "engine/render/shader/Shader.h"
#include "tests/engine/render/model/ModelFixture.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/TextureFiles.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using TestSupport::BuildModelFile;
using TestSupport::ModelFileContent;

// Fixture that turns built file contents into a model through the engine's own loader.
class ModelFiles : public ModelTest {
protected:
    // Writes the file under the root and loads it as the engine does.
    std::unique_ptr<Model> Load(const ModelFileContent& content, std::uint32_t extraFlags = 0) {
        return LoadBytes(BuildModelFile(content), extraFlags);
    }
    std::unique_ptr<Model> LoadBytes(const std::string& bytes, std::uint32_t extraFlags = 0) {
        // The FileManager root is m_dir/root, so the file written here is what the backslash path
        // below names.
        m_dir.Write("root/models/m.mlf", bytes);
        return ModelManager::LoadModel("models\\m.mlf", extraFlags, false);
    }
    // The fallback is a cube with 4 vertices per face and 2 triangles per face: 6 × 4 = 24
    // vertices and 12 × 3 = 36 indices, with bounds from -1 to 1.
    static bool IsFallbackBox(const Model& model) {
        return model.indexBuffer->indexCount == 36 && model.vertexBuffer->vertexCount == 24 &&
               model.boundingBox.min.x == -1.0f && model.boundingBox.max.z == 1.0f;
    }
};

// Identity keys (no move, no turn, scale 1) for every bone of every frame.
std::vector<float> RestingKeys(std::size_t boneFrames) {
    std::vector<float> keys;
    // Ten floats for each bone and frame: three zeros, then 0,0,0,1, then three ones.
    for (std::size_t i = 0; i < boneFrames; ++i) keys.insert(keys.end(), {0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
    return keys;
}

// A triangle around the screen centre at z = -4 on the first bone; the second bone (turned about its
// pivot) has a share of nothing in the second vertex.
ModelFileContent SkinnedTriangle(std::uint32_t version) {
    ModelFileContent content;
    content.version = version;
    content.flags = 0x4 | 0x8 | 0x40000;
    // The second bone is marked to be left out of the box, stores the pivot (4,5,6) that only some
    // versions read, and carries 9 and 10 as its aux values.
    content.bones = {{false, "root", {0, 0, 0}, {{-1, -1, -1}, {1, 1, 1}}, 7, 8},
                     {true, "tip", {4, 5, 6}, {{-2, -2, -2}, {2, 2, 2}}, 9, 10}};
    content.skeletonKeys = RestingKeys(2);
    content.indices = {0, 1, 2};
    const std::vector<std::array<float, 3>> positions = {{-2, -2, -4}, {2, -2, -4}, {0, 2, -4}};
    for (std::size_t v = 0; v < positions.size(); ++v) {
        TestSupport::SkinnedVertex vertex;
        // u is 0, 0.25 and 0.5 along the vertices; the test later reads 0.5 back from vertex 2.
        vertex.u = 0.25f * static_cast<float>(v);
        vertex.influences.push_back({0, 1.0f, {0, 0, 1}, positions[v]});
        // A zero-weight influence at (9,9,9) must not move vertex 1; the drawn check expects x = 2
        // from the first influence alone.
        if (v == 1) vertex.influences.push_back({1, 0.0f, {1, 0, 0}, {9, 9, 9}});
        content.skinnedVertices.push_back(vertex);
    }
    content.boxes = {TestSupport::ModelBox{}};
    return content;
}

// Loads a quad at z = -4 and checks the defaults the file leaves in place: one still frame, an
// identity mesh transform, no shader layers and the default camera. It then draws the quad to
// white at the screen centre.
TEST_F(ModelFiles, StaticQuadLoadsAndDraws) {
    ModelFileContent content = TestSupport::QuadModel(-1, -1, 1, 1, -4);
    content.version = 201;
    const auto model = Load(content);
    ASSERT_FALSE(IsFallbackBox(*model));
    EXPECT_TRUE(LogErrors().empty());
    EXPECT_EQ(model->flags, 0x1u | 0x8u | 0x40000u);
    EXPECT_EQ(model->strip, 0);
    EXPECT_EQ(model->primitiveCount, 2);
    EXPECT_FALSE(model->indexBuffer->wide);
    EXPECT_EQ(model->animationControl->frameCount, 1u);
    EXPECT_EQ(model->animationControl->speed, 0.0f);
    EXPECT_TRUE(model->meshTransform.Equals(Matrix4::Translation(Vector3{})));
    EXPECT_TRUE(model->shader->layers.empty());
    EXPECT_EQ(model->camera, &DefaultCamera());
    EXPECT_FLOAT_EQ(model->boundingBox.centre.z, -4.0f);
    // Vertex 2 is the quad's (1,1) corner; the test expects uv (1, 0) there.
    const VertexData corner = ReadVertex(*model->vertexBuffer, 2);
    EXPECT_FLOAT_EQ(corner.position[0], 1.0f);
    EXPECT_FLOAT_EQ(corner.position[1], 1.0f);
    EXPECT_FLOAT_EQ(corner.position[2], -4.0f);
    EXPECT_FLOAT_EQ(corner.normal[2], 1.0f);
    EXPECT_FLOAT_EQ(corner.uv[0], 1.0f);
    EXPECT_FLOAT_EQ(corner.uv[1], 0.0f);

    DrawFrame({model.get()});
    EXPECT_EQ(model->inView, 2);
    EXPECT_EQ(Pixel(160, 120) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Pixel(2, 2) & 0xFFFFFF, 0u);
}

TEST_F(ModelFiles, MeshScaleAndExtraFlagsApply) {
    ModelFileContent content = TestSupport::QuadModel(-1, -1, 1, 1, -4);
    content.flags |= 0x1000000;
    // The mesh scale becomes the diagonal of meshTransform: 2 for x, 0.5 for y, and 1 for the
    // rest.
    content.meshScale = {2.0f, 0.5f};
    // The extra flags passed to LoadModel must be merged into the model's flags.
    const auto model = Load(content, 0x200 | 0x20);
    ASSERT_FALSE(IsFallbackBox(*model));
    EXPECT_EQ(model->flags & (0x200 | 0x20), 0x220u);
    EXPECT_TRUE(model->vertexBuffer->colors);
    const float expected[16] = {2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(model->meshTransform.m[i], expected[i]) << i;
}

TEST_F(ModelFiles, IndexWidthFollowsTheCount) {
    // 65535 is the largest count expected to stay in narrow indices; 70000 must switch to wide
    // ones.
    for (std::uint32_t count : {65535u, 70000u}) {
        ModelFileContent content = TestSupport::QuadModel(-1, -1, 1, 1, -4);
        content.indices.resize(count);
        // (i * 7) % 4 keeps every index within the quad's four vertices while still varying the
        // values.
        for (std::uint32_t i = 0; i < count; ++i) content.indices[i] = (i * 7) % 4;
        const auto model = Load(content);
        ASSERT_FALSE(IsFallbackBox(*model)) << count;
        EXPECT_EQ(model->indexBuffer->wide, count > 65535) << count;
        EXPECT_EQ(model->indexBuffer->indexCount, count);
        // A list of 65535 indices gives 21845 triangles, and 70000 gives 23333; the last index is
        // left over.
        EXPECT_EQ(model->primitiveCount, static_cast<std::int32_t>(count / 3));
        for (std::uint32_t i : {0u, 1u, count - 1}) {
            std::uint32_t index = 0;
            // Copies only indexSize bytes into a zeroed 32-bit value, so the same read works for
            // both widths.
            std::memcpy(&index, model->indexBuffer->indices.get() + i * model->indexBuffer->indexSize,
                        model->indexBuffer->indexSize);
            EXPECT_EQ(index, (i * 7) % 4) << count << " index " << i;
        }
    }
}

// Two frames of three vertices, loaded as vertex animation and drawn halfway between the frames.
TEST_F(ModelFiles, VertexFramesLoadAndBlend) {
    ModelFileContent content;
    content.flags = 0x2 | 0x8 | 0x40000;
    content.frameCount = 2;
    content.speed = 12.5f;
    content.indices = {0, 1, 2};
    // Frame 0 is a triangle at z = -4, frame 1 the same moved right by 2 with other coordinates.
    for (int frame = 0; frame < 2; ++frame) {
        const float dx = 2.0f * static_cast<float>(frame);
        content.vertices.push_back({0.1f * static_cast<float>(frame), 0, {0, 0, 1}, {-4 + dx, -4, -4}});
        content.vertices.push_back({1, 0, {0, 0, 1}, {4 + dx, -4, -4}});
        content.vertices.push_back({0, 1, {0, 0, 1}, {0 + dx, 4, -4}});
    }
    content.boxes = {{{-4, -4, -4}, {4, 4, -4}}, {{-2, -4, -4}, {6, 4, -4}}};
    const auto model = Load(content);
    ASSERT_FALSE(IsFallbackBox(*model));
    EXPECT_EQ(model->animationControl->frameCount, 2u);
    EXPECT_EQ(model->animationControl->speed, 12.5f);
    // Two frames × 3 vertices × 8 floats each: position, normal and uv.
    EXPECT_EQ(model->frameVertices.size(), 2u * 3u * 8u);
    ASSERT_EQ(model->frameBoxes.size(), 2u);
    EXPECT_FLOAT_EQ(model->frameBoxes[1].max.x, 6.0f);
    EXPECT_FLOAT_EQ(model->boundingBox.max.x, 4.0f);  // the first frame's box

    // At time 0.5 the first vertex is halfway between x = -4 and x = -2, which gives -3. Its u is
    // halfway between 0 and 0.1, which gives 0.05.
    model->animationControl->time = 0.5f;
    DrawFrame({model.get()});
    const VertexData first = ReadVertex(*model->vertexBuffer, 0);
    EXPECT_FLOAT_EQ(first.position[0], -3.0f);
    EXPECT_FLOAT_EQ(first.uv[0], 0.05f);
    EXPECT_EQ(Pixel(160, 120) & 0xFFFFFF, 0xFFFFFFu);
}

// The same skinned triangle must load in each of versions 201 to 203 and keep its bones, keys and
// influences.
TEST_F(ModelFiles, SkinnedModelsLoadInEveryVersion) {
    for (std::uint32_t version : {201u, 202u, 203u}) {
        const auto model = Load(SkinnedTriangle(version));
        ASSERT_FALSE(IsFallbackBox(*model)) << version;
        ASSERT_TRUE(model->skeleton) << version;
        ASSERT_EQ(model->skeleton->boneCount, 2u);
        const Bone& tip = model->skeleton->bones[1];
        EXPECT_EQ(tip.name, "tip");
        EXPECT_TRUE(tip.excludeFromBox);
        EXPECT_FALSE(model->skeleton->bones[0].excludeFromBox);
        EXPECT_EQ(tip.auxA, 9u);
        EXPECT_EQ(tip.auxB, 10u);
        // Version 201 stores no pivot.
        EXPECT_FLOAT_EQ(tip.pivot.y, version == 201 ? 0.0f : 5.0f) << version;
        EXPECT_FLOAT_EQ(tip.boundingBox.max.x, 2.0f);
        // Two bones × 10 floats of key data.
        EXPECT_EQ(model->skeletonKeys.size(), 20u);
        ASSERT_EQ(model->vertexWeights.size(), 3u);
        EXPECT_EQ(model->vertexWeights[2].count, 1u);
        EXPECT_FLOAT_EQ(model->vertexWeights[2].influences[0].position[1], 2.0f);
        const VertexWeights& second = model->vertexWeights[1];
        ASSERT_EQ(second.count, 2u);
        EXPECT_EQ(second.influences[1].bone, 1u);
        EXPECT_FLOAT_EQ(second.influences[1].weight, 0.0f);
        EXPECT_FLOAT_EQ(second.influences[1].normal[0], 1.0f);
        EXPECT_FLOAT_EQ(second.influences[1].position[2], 9.0f);
        EXPECT_FLOAT_EQ(ReadVertex(*model->vertexBuffer, 2).uv[0], 0.5f);
        // Posed at frame 0 on loading: the box is the skeleton's.
        EXPECT_FLOAT_EQ(model->boundingBox.min.x, model->skeleton->boundingBox.min.x) << version;
        EXPECT_FLOAT_EQ(model->boundingBox.max.y, model->skeleton->boundingBox.max.y) << version;

        DrawFrame({model.get()});
        // Drawn at rest, vertex 1 keeps its first-bone position x = 2, because the second
        // influence has weight 0.
        EXPECT_FLOAT_EQ(ReadVertex(*model->vertexBuffer, 1).position[0], 2.0f) << version;
        EXPECT_EQ(Pixel(160, 120) & 0xFFFFFF, 0xFFFFFFu) << version;
    }
}

// The material file sits beside the model file, with the same name and a .srf extension, and must
// be written before the load.
TEST_F(ModelFiles, MaterialBesideTheFileIsTheShader) {
    TestSupport::Material material;
    material.alphaBlend = true;
    material.blendSource = RenderSystem::BlendSrcAlpha;
    material.blendDestination = RenderSystem::BlendOneMinusSrcAlpha;
    m_dir.Write("root/models/m.srf", TestSupport::BuildMaterialFile(material));
    const auto model = Load(TestSupport::QuadModel(-1, -1, 1, 1, -4));
    ASSERT_FALSE(IsFallbackBox(*model));
    EXPECT_TRUE(model->shader->alphaBlend);
    EXPECT_EQ(model->shader->blendDestination, static_cast<std::uint32_t>(RenderSystem::BlendOneMinusSrcAlpha));
}

// Each damaged file must give the fallback box and exactly one logged line that names the fault.
TEST_F(ModelFiles, DamagedFilesGiveTheBoxAndAnErrorLine) {
    const std::wstring format = L"Incorrect 'models\\m.mlf' file format";
    const auto quad = [] { return TestSupport::QuadModel(-1, -1, 1, 1, -4); };
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring error;  // the logged line
    };
    std::vector<Case> cases;
    // 200 and 204 lie just outside the accepted 201..203.
    for (std::uint32_t version : {200u, 204u}) {
        ModelFileContent content = quad();
        content.version = version;
        cases.push_back(
            {"version", BuildModelFile(content), L"Incorrect 'models\\m.mlf' format version, current is 203"});
    }
    {
        std::string bytes = BuildModelFile(quad());
        // Overwrites one byte of what the case calls the magic, leaving the length unchanged.
        bytes[6] = 'X';
        cases.push_back({"magic", bytes, format});
        bytes = BuildModelFile(quad());
        // One byte short, so the size no longer matches.
        bytes.pop_back();
        cases.push_back({"size", bytes, format});
    }
    {
        // The header's size matches, the boxes are missing.
        ModelFileContent content = quad();
        content.boxes.clear();
        const std::wstring path = TestSupport::W(m_dir / "root/models/m.mlf");
        // The error names the full path under m_dir, unlike the other errors, which use the path
        // as given.
        cases.push_back({"short read", BuildModelFile(content), L"Failed to read 6 bytes from '" + path + L"' file"});
    }
    {
        ModelFileContent content = quad();
        // A quad has vertices 0 to 3, so index 4 is one past the end.
        content.indices[4] = 4;
        cases.push_back(
            {"index beyond the vertices", BuildModelFile(content), format + L": index 4 names a vertex beyond 4"});
        // The index count sits after the header and the flags.
        std::string bytes = BuildModelFile(quad());
        const std::uint32_t many = 0x7FFFFFFF;
        // Puts 0x7FFFFFFF where the index count is read, so the indices claim far more bytes than
        // the file holds.
        std::memcpy(bytes.data() + 17, &many, 4);
        cases.push_back({"indices", bytes, format + L": indices run past the end"});
    }
    {
        ModelFileContent content = quad();
        content.vertexCount = 0x7FFFFFFF;
        cases.push_back({"vertex count", BuildModelFile(content), format + L": vertices run past the end"});
        content = quad();
        content.flags = 0x40000;
        content.vertices.clear();
        content.vertexCount = 0xFFFFFFF;
        // Flags of 0x40000 alone with a vertex count but no vertex data must be refused before
        // anything is read.
        cases.push_back({"vertices without data", BuildModelFile(content), format + L": vertices without vertex data"});
    }
    {
        ModelFileContent content;
        content.flags = 0x2 | 0x40000;
        content.frameCount = 0;
        content.boxes.clear();
        cases.push_back({"no frames", BuildModelFile(content), format + L": an animation without frames"});
        // 0x40000000 × 0x40000000 is 2^60, which cannot fit in 32 bits; the case expects this to
        // be caught as running past the end.
        content.frameCount = 0x40000000;
        content.vertexCount = 0x40000000;
        cases.push_back({"frames times vertices", BuildModelFile(content), format + L": vertices run past the end"});
    }
    {
        ModelFileContent content = SkinnedTriangle(203);
        // The skeleton has bones 0 and 1, so bone 2 is out of range.
        content.skinnedVertices[1].influences[0].bone = 2;
        cases.push_back(
            {"bone beyond the skeleton", BuildModelFile(content), format + L": vertex 1 names a bone beyond 2"});
        content = SkinnedTriangle(203);
        // Adds default influences until there are five, one past the limit of four.
        content.skinnedVertices[0].influences.resize(5);
        cases.push_back(
            {"five influences", BuildModelFile(content), format + L": vertex 0 has more than four influences"});
        content = SkinnedTriangle(203);
        content.skeletonKeys.pop_back();
        // The keys' count comes from the frames and bones; the missing key shifts the vertices short.
        cases.push_back({"bone keys", BuildModelFile(content), format + L": vertices run past the end"});
        content = SkinnedTriangle(203);
        // 0xFFFFFFFF frames multiply the key size far past the file's length.
        content.frameCount = 0xFFFFFFFF;
        cases.push_back(
            {"bone keys of many frames", BuildModelFile(content), format + L": bone keys run past the end"});
    }
    for (const Case& c : cases) {
        MessageManager::Instance()->ClearMessages();
        // Passes flag 0x200 so the check below can show that the fallback box still keeps the
        // caller's flags.
        const auto model = LoadBytes(c.bytes, 0x200);
        EXPECT_TRUE(IsFallbackBox(*model)) << c.name;
        EXPECT_EQ(model->flags & 0x200, 0x200u) << c.name;
        const std::vector<std::wstring> errors = LogErrors();
        // Each error is logged with a leading newline and a closing "!".
        EXPECT_EQ(errors, std::vector<std::wstring>{L"\n" + c.error + L"!"}) << c.name;
    }

    MessageManager::Instance()->ClearMessages();
    // A file that does not exist also gives the box, with the system error code in the line.
    const auto missing = ModelManager::LoadModel("models\\none.mlf", 0, false);
    EXPECT_TRUE(IsFallbackBox(*missing));
    EXPECT_EQ(LogErrors(),
              std::vector<std::wstring>{L"\nCan't create file '" + TestSupport::W(m_dir / "root/models/none.mlf") +
                                        L"' GetLastError = 2!"});
}

}  // namespace
}  // namespace RenderTest
