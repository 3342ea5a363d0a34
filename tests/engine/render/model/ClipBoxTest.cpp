// Cutting model geometry to a rectangle: the polygons made from single triangles, the plain-quad
// path that moves edges and texture coordinates, the triangles a list and a strip give, and quads
// drawn under a clip box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/model/ClipBox.h"
#include "tests/engine/render/model/ModelFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;

struct XY {
    float x, y;
};

// Builds a white vertex at p with the given texture coordinates; the value-initialisation leaves z
// and every other field at zero, so callers set z or colour afterwards when a case needs them.
ClipBox::Vertex At(XY p, float u = 0.0f, float v = 0.0f) {
    ClipBox::Vertex vertex{};
    vertex.position[0] = p.x;
    vertex.position[1] = p.y;
    vertex.color = 0xFFFFFFFF;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// Each case puts one triangle against the rectangle (0,0)-(2,2) and lists the polygon it should
// leave and that polygon's triangles. For "across the top side", the edge (1.5,1.5)-(1,3) meets y
// = 2 at a third of its length, which gives x = 1.5 - 0.5/3 = 1 + third. A polygon of n vertices
// gives n - 2 triangles.
TEST(ClipTriangle, GivesThePolygonOfEveryPlacement) {
    struct Case {
        const char* name;
        XY t[3];
        std::vector<XY> polygon;
        std::vector<std::uint32_t> indices;
    };
    constexpr float third = 1.0f / 3.0f;
    const Case cases[] = {
        {"inside", {{0.5f, 0.5f}, {1.5f, 0.5f}, {1, 1.5f}}, {{0.5f, 0.5f}, {1.5f, 0.5f}, {1, 1.5f}}, {0, 1, 2}},
        {"outside", {{3, 3}, {4, 3}, {3, 4}}, {}, {}},
        {"across the left side",
         {{-1, 0.5f}, {1, 0.5f}, {1, 1.5f}},
         {{0, 0.5f}, {1, 0.5f}, {1, 1.5f}, {0, 1}},
         {0, 1, 2, 0, 2, 3}},
        {"across the top side",
         {{0.5f, 1.5f}, {1.5f, 1.5f}, {1, 3}},
         {{0.5f, 1.5f}, {1.5f, 1.5f}, {1 + third, 2}, {1 - third, 2}},
         {0, 1, 2, 0, 2, 3}},
        {"across the right side",
         {{1.5f, 0.5f}, {3, 1}, {1.5f, 1.5f}},
         {{1.5f, 0.5f}, {2, 0.5f + third / 2}, {2, 1 + third}, {1.5f, 1.5f}},
         {0, 1, 2, 0, 2, 3}},
        {"across the bottom side",
         {{1, -1}, {1.5f, 0.5f}, {0.5f, 0.5f}},
         {{1 + third, 0}, {1.5f, 0.5f}, {0.5f, 0.5f}, {1 - third, 0}},
         {0, 1, 2, 0, 2, 3}},
        {"across a corner that stays outside",
         {{-0.5f, 1}, {1, -0.5f}, {1, 1}},
         {{0, 0.5f}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}},
         {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"along the left side: no crossings",
         {{0, 0.5f}, {0, 1.5f}, {1, 1}},
         {{0, 0.5f}, {0, 1.5f}, {1, 1}},
         {0, 2, 1}},
        {"covering the whole rectangle",
         {{-10, -10}, {30, -10}, {-10, 30}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         {0, 1, 2, 0, 2, 3}},
        {"covering a corner",
         {{-1, 0.5f}, {0.5f, -1}, {0.5f, 0.5f}},
         {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}},
         {0, 1, 2, 0, 2, 3}},
    };
    // A fresh ClipBox per case, so one case's output cannot leak into the next.
    for (const Case& c : cases) {
        ClipBox clip(BoundingBox({0, 0, 0}, {2, 2, 0}));
        clip.localMin = {0, 0, 0};
        clip.localMax = {2, 2, 0};
        // The single leftover vertex makes each check prove that ClipTriangle appends after what
        // is already there and offsets its indices by that count, rather than starting again from
        // zero.
        clip.clipVertices.push_back(At({9, 9}));  // what an earlier triangle left
        clip.ClipTriangle(At(c.t[0]), At(c.t[1]), At(c.t[2]));
        // One more than the polygon because of the leftover vertex; an empty polygon ("outside")
        // must add nothing at all.
        ASSERT_EQ(clip.clipVertices.size(), c.polygon.size() + 1) << c.name;
        for (std::size_t i = 0; i < c.polygon.size(); ++i) {
            EXPECT_NEAR(clip.clipVertices[i + 1].position[0], c.polygon[i].x, 1e-5f) << c.name << " vertex " << i;
            EXPECT_NEAR(clip.clipVertices[i + 1].position[1], c.polygon[i].y, 1e-5f) << c.name << " vertex " << i;
        }
        std::vector<std::uint32_t> expected;
        // Shifts the case's indices by one to account for the leftover vertex at position 0.
        for (std::uint32_t index : c.indices) expected.push_back(index + 1);
        EXPECT_EQ(clip.clipIndices, expected) << c.name;
    }
}

// Checks how a crossing vertex gets its values. The edge a(-1, 0.5)-b(1, 0.5) meets x = 0 at t =
// 0.5, so u goes from 0 to 0.5 and z from -1 to 0. The colour is not blended: it is copied from a,
// the start of the edge.
TEST(ClipTriangle, NewVerticesTakeTheirValuesAlongTheEdgeAndAcrossTheTriangle) {
    ClipBox clip(BoundingBox({0, 0, 0}, {2, 2, 0}));
    clip.localMin = {0, 0, 0};
    clip.localMax = {2, 2, 0};
    ClipBox::Vertex a = At({-1, 0.5f}, 0.0f, 0.0f);
    a.color = 0xFF0000FF;
    a.position[2] = -1.0f;
    ClipBox::Vertex b = At({1, 0.5f}, 1.0f, 0.0f);
    b.position[2] = 1.0f;
    clip.ClipTriangle(a, b, At({1, 1.5f}, 1.0f, 1.0f));
    ASSERT_EQ(clip.clipVertices.size(), 4u);
    // The crossing at (0, 0.5) is expected first, since a lies outside and the polygon starts
    // where the edge enters.
    const ClipBox::Vertex& crossing = clip.clipVertices[0];
    EXPECT_FLOAT_EQ(crossing.u, 0.5f);
    EXPECT_FLOAT_EQ(crossing.position[2], 0.0f);
    EXPECT_EQ(crossing.color, 0xFF0000FFu) << "the colour of the edge's start";

    // A corner inside the triangle blends all three.
    ClipBox big(BoundingBox({0, 0, 0}, {1, 1, 0}));
    // Only localMax is assigned here; localMin keeps whatever the constructor gave it.
    big.localMax = {1, 1, 0};
    // The corner (1,1) lies inside the triangle (0,0),(4,0),(0,4). Its barycentric weights are 1 -
    // 0.25 - 0.25, 0.25 and 0.25, so u = 0.25 and v = 0.25, and three white colours stay white.
    big.ClipTriangle(At({0, 0}, 0, 0), At({4, 0}, 1, 0), At({0, 4}, 0, 1));
    ASSERT_EQ(big.clipVertices.size(), 5u);  // (0, 0) itself, (1, 0) ... and the corner (1, 1)
    bool found = false;
    for (const ClipBox::Vertex& v : big.clipVertices) {
        if (v.position[0] != 1.0f || v.position[1] != 1.0f) continue;
        found = true;
        EXPECT_FLOAT_EQ(v.u, 0.25f);
        EXPECT_FLOAT_EQ(v.v, 0.25f);
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
    }
    EXPECT_TRUE(found);
}

// Fixture for clipping whole models, where the buffers come from the model rather than hand-built
// vertices.
class ClipBoxes : public ModelTest {
protected:
    // A model of the given vertices (x, y, and u = x, v = y) and indices.
    static std::unique_ptr<Model> Mesh(const std::vector<XY>& points, const std::vector<std::uint32_t>& indices,
                                       bool list, Camera* camera = nullptr) {
        // Without kFlagTriangleList the indices are read as a strip, which the strip case below
        // relies on.
        auto model =
            std::make_unique<Model>(Model::kFlagColors | Model::kFlagVisible | (list ? Model::kFlagTriangleList : 0),
                                    static_cast<std::uint32_t>(points.size()),
                                    static_cast<std::uint32_t>(indices.size()), nullptr, camera, false, false);
        // u and v copy x and y, so after a clip each texture coordinate can be checked against its
        // own position.
        for (std::uint32_t i = 0; i < points.size(); ++i)
            WriteVertex(*model->vertexBuffer, i,
                        VertexData{{points[i].x, points[i].y, 0}, {0, 0, 1}, {points[i].x, points[i].y}});
        WriteIndices(*model->indexBuffer, indices);
        model->UpdateBoundingBox(model->boundingBox);
        return model;
    }
};

// A unit quad drawn as two triangles is clipped through SetClipBox and Update. The right half of a
// rectangle from x = 0.5 keeps x from 0.5 to 1, and u moves with it. A rectangle the quad misses
// entirely collapses all four corners to one point rather than dropping the triangles.
TEST_F(ClipBoxes, PlainQuadsMoveTheirEdgesAndTextureCoordinates) {
    struct Case {
        const char* name;
        BoundingBox rectangle;
        XY low, high;  // the quad's corners after the clip, positions and texture coordinates alike
    };
    const Case cases[] = {
        {"the right half", BoundingBox({0.5f, -1, 0}, {2, 2, 0}), {0.5f, 0}, {1, 1}},
        {"a middle part", BoundingBox({0.25f, 0.5f, 0}, {0.75f, 0.625f, 0}), {0.25f, 0.5f}, {0.75f, 0.625f}},
        {"wholly to the left: one point", BoundingBox({-3, -1, 0}, {-2, 2, 0}), {0, 0}, {0, 0}},
        {"wholly above: one point", BoundingBox({0.25f, 3, 0}, {0.5f, 4, 0}), {0.25f, 3}, {0.25f, 3}},
    };
    for (const Case& c : cases) {
        const auto model = Mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3}, true);
        ClipBox clip(c.rectangle);
        model->SetClipBox(&clip);
        model->Update(false);
        ASSERT_NE(model->vertexBuffer, nullptr) << c.name;
        // A plain quad stays a two-triangle list even when it collapses to a point.
        EXPECT_EQ(model->clipStrip, 0) << c.name;
        EXPECT_EQ(model->primitiveCount, 2) << c.name;
        const XY expected[4] = {{c.low.x, c.low.y}, {c.high.x, c.low.y}, {c.high.x, c.high.y}, {c.low.x, c.high.y}};
        for (std::uint32_t i = 0; i < 4; ++i) {
            const VertexData v = ReadVertex(*model->vertexBuffer, i);
            EXPECT_FLOAT_EQ(v.position[0], expected[i].x) << c.name << " vertex " << i;
            EXPECT_FLOAT_EQ(v.position[1], expected[i].y) << c.name << " vertex " << i;
            EXPECT_FLOAT_EQ(v.uv[0], expected[i].x) << c.name << " vertex " << i;
            EXPECT_FLOAT_EQ(v.uv[1], expected[i].y) << c.name << " vertex " << i;
        }
        // The clip writes into the model's vertex buffer, while the source buffer keeps the
        // unclipped x = 1.
        EXPECT_FLOAT_EQ(ReadVertex(*model->sourceVertexBuffer, 1).position[0], 1.0f) << c.name << ": source kept";
    }
}

// Clip is called directly with a rectangle (-5,-5)-(5,5) that holds every vertex, so each triangle
// passes whole as 3 vertices. A list of 6 indices or a strip of 4 gives 2 triangles, or 6
// vertices. Fewer than three indices, or an index past the vertices, gives none.
TEST_F(ClipBoxes, OtherGeometryIsCutTriangleByTriangle) {
    struct Case {
        const char* name;
        std::vector<XY> points;
        std::vector<std::uint32_t> indices;
        bool list;
        std::uint32_t vertices;  // in the clipped buffer
    };
    const Case cases[] = {
        {"a quad with a vertex at 0.5", {{0, 0}, {1, 0}, {1, 1}, {0.5f, 1}}, {0, 1, 2, 0, 2, 3}, true, 6},
        {"a list of 6 indices: two triangles",
         {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}},
         {0, 1, 2, 0, 2, 3},
         true,
         6},
        {"a strip of 4 indices: two triangles",
         {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}},
         {0, 1, 2, 3},
         false,
         6},
        {"fewer than three indices", {{0.1f, 0.1f}, {0.9f, 0.1f}}, {0, 1}, false, 0},
        {"an index past the vertices", {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}}, {0, 1, 7}, true, 0},
    };
    for (const Case& c : cases) {
        const auto model = Mesh(c.points, c.indices, c.list);
        ClipBox clip(BoundingBox({-5, -5, 0}, {5, 5, 0}));
        // Preset to 1 so the final check shows that Clip leaves the output as a list (strip 0) in
        // every case.
        clip.strip = 1;
        clip.Clip(*model, *model->vertexBuffer, *model->indexBuffer);
        ASSERT_NE(clip.GetClippedVertexBuffer(), nullptr) << c.name;
        EXPECT_EQ(clip.GetClippedVertexBuffer()->vertexCount, c.vertices) << c.name;
        EXPECT_EQ(clip.GetClippedIndexBuffer()->indexCount, c.vertices) << c.name;
        EXPECT_EQ(clip.strip, 0) << c.name;
    }
}

// Draws through an orthographic 320 by 240 camera. The clip box 100..220 by 60..180 must show
// white at its centre and just inside its corners, and black two pixels past each side and far
// away.
TEST_F(ClipBoxes, QuadsUnderAClipBoxDrawOnlyInsideIt) {
    Camera* camera = Cameras().CreateCamera(true);
    camera->orthoWidth = 320;
    camera->orthoHeight = 240;
    camera->nearPlane = 1500;
    camera->farPlane = -1500;
    // Two updates, for the same reason as in the fixture's SetUp, after the camera's bounds
    // change.
    Cameras().Update();
    Cameras().Update();

    struct Case {
        const char* name;
        std::vector<XY> points;
        Matrix4 transform;
    };
    // Scales the unit quad by 320 and 240 so it covers the same area as the second case's
    // screen-sized quad.
    Matrix4 screen = Matrix4::Translation(Vector3{});
    screen.m[0] = 320.0f;
    screen.m[5] = 240.0f;
    const Case cases[] = {
        {"a unit quad stretched over the screen", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, screen},
        {"a screen-sized quad, cut by triangles",
         {{0, 0}, {320, 0}, {320, 240}, {0, 240}},
         Matrix4::Translation(Vector3{})},
    };
    for (const Case& c : cases) {
        const auto model = Mesh(c.points, {0, 1, 2, 0, 2, 3}, true, camera);
        model->transform = c.transform;
        ClipBox clip(BoundingBox({100, 60, -1}, {220, 180, 1}));
        model->SetClipBox(&clip);
        DrawFrame({model.get()});
        EXPECT_GT(model->primitiveCount, 0) << c.name;
        // Only the low 24 bits are compared, so the alpha channel does not affect the result.
        for (const auto& inside : {XY{160, 120}, XY{102, 62}, XY{217, 177}})
            EXPECT_EQ(Pixel(static_cast<int>(inside.x), static_cast<int>(inside.y)) & 0xFFFFFF, 0xFFFFFFu)
                << c.name << " at " << inside.x << "," << inside.y;
        for (const auto& outside : {XY{98, 120}, XY{222, 120}, XY{160, 58}, XY{160, 182}, XY{5, 5}})
            EXPECT_EQ(Pixel(static_cast<int>(outside.x), static_cast<int>(outside.y)) & 0xFFFFFF, 0u)
                << c.name << " at " << outside.x << "," << outside.y;
    }
}

}  // namespace
}  // namespace RenderTest
