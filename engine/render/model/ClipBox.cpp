/*
 * Cuts a model's geometry to a rectangle given in world space, mapped first into the model's local
 * space by the inverse world matrix. A mesh whose every vertex sits at 0 or 1 in x and y takes the
 * quad path: copies of its buffers get their positions and texture coordinates pulled in to the
 * rectangle. Any other mesh is clipped triangle by triangle into one convex shape per triangle,
 * fanned into a new triangle list. The results replace clippedVertexBuffer and clippedIndexBuffer
 * on each Clip.
 */
#include "engine/render/model/ClipBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/math/Color.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/model/Model.h"

namespace Halvorn {

namespace {

using Vertex = ClipBox::Vertex;

struct Point {
    float x, y;
};

// Sources without colours count as white.
Vertex ReadVertex(const VertexBuffer& buffer, std::uint32_t index, std::uint32_t white) {
    const std::uint8_t* from = buffer.vertices.get() + static_cast<std::size_t>(index) * buffer.stride;
    Vertex vertex;
    // A coloured source is copied whole as one Vertex. Otherwise the bytes up to the normal's end
    // are taken, white fills the colour, and u and v come from the buffer's texture offset.
    if (buffer.colors) {
        std::memcpy(&vertex, from, sizeof vertex);
        return vertex;
    }
    std::memcpy(&vertex, from, VertexBuffer::kNormalEnd);
    vertex.color = white;
    std::memcpy(&vertex.u, from + buffer.UvOffset(), 2 * sizeof(float));
    return vertex;
}

// Which side of the line a to b the point lies on (twice the signed area).
float Side(const Point& a, const Point& b, float x, float y) {
    // For a = (0,0) and b = (1,0), the point (0,1) gives 1, the point (0,-1) gives -1, and points
    // on the line give 0.
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Appends the crossing of the edge s-e with the side a-b; touching or passing through an end
// point is no crossing.
void IntersectSegments(const Vertex& s, const Vertex& e, const Point& a, const Point& b, std::vector<Vertex>& out) {
    const float s0 = Side(a, b, s.position[0], s.position[1]);
    const float s1 = Side(a, b, e.position[0], e.position[1]);
    // Ends on the same side, or an end on the line, give a product of 0 or more, so there is no
    // crossing.
    if (s0 * s1 >= 0.0f) return;
    const Point ps{s.position[0], s.position[1]};
    const Point pe{e.position[0], e.position[1]};
    // The side is a segment, not an infinite line, so its two ends must also lie on opposite sides
    // of the edge.
    if (Side(ps, pe, a.x, a.y) * Side(ps, pe, b.x, b.y) >= 0.0f) return;
    // k is the fraction along s-e where the side value reaches 0: with s0 = 2 and s1 = -6, k = 2 /
    // 8 = 0.25.
    const float k = s0 / (s0 - s1);
    // Starting from s keeps s's colour for the new point; only position, normal and texture
    // coordinates are interpolated.
    Vertex v = s;
    for (int i = 0; i < 3; ++i) {
        v.position[i] = s.position[i] + k * (e.position[i] - s.position[i]);
        v.normal[i] = s.normal[i] + k * (e.normal[i] - s.normal[i]);
    }
    v.u = s.u + k * (e.u - s.u);
    v.v = s.v + k * (e.v - s.v);
    out.push_back(v);
}

// Weights each 8-bit channel of the three colours, then rounds by adding 0.5 and clamps to 0..255.
// Weights 0.5, 0.5 and 0 on channels 200 and 101 give 150.5 + 0.5 = 151.
std::uint32_t BlendColor(const Vertex* t[3], const float w[3]) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float channel = 0.0f;
        for (int i = 0; i < 3; ++i) channel += w[i] * static_cast<float>((t[i]->color >> shift) & 0xFF);
        const float clamped = std::clamp(channel + 0.5f, 0.0f, 255.0f);
        result |= static_cast<std::uint32_t>(clamped) << shift;
    }
    return result;
}

}  // namespace

ClipBox::ClipBox(const BoundingBox& rectangle) : box(rectangle) {}

ClipBox::~ClipBox() = default;

void ClipBox::ComputeLocalRectangle(const Model& model) {
    Matrix4 inverse = model.GetWorldMatrix();
    inverse.Invert();
    localMin = Vector3::Transform(box.worldMin, inverse);
    localMax = Vector3::Transform(box.worldMax, inverse);
}

void ClipBox::Clip(const Model& model, const VertexBuffer& vertices, const IndexBuffer& indices) {
    clippedVertexBuffer.reset();
    clippedIndexBuffer.reset();

    bool plainQuad = true;
    const std::uint8_t* vertex = vertices.vertices.get();
    for (std::uint32_t i = 0; i < vertices.vertexCount && plainQuad; ++i, vertex += vertices.stride) {
        float p[2];
        std::memcpy(p, vertex, sizeof p);
        // A vertex's first two floats are its x and y; a single value other than 0 or 1 sends the
        // mesh to the polygon path.
        plainQuad = (p[0] == 0.0f || p[0] == 1.0f) && (p[1] == 0.0f || p[1] == 1.0f);
    }
    if (!plainQuad) {
        ClipPolygons(model, vertices, indices);
        return;
    }

    strip = model.strip;
    ComputeLocalRectangle(model);
    RenderSystem* renderSystem = RenderSystem::Instance();
    clippedVertexBuffer.reset(renderSystem->CreateVertexBuffer(vertices));
    clippedIndexBuffer.reset(renderSystem->CreateIndexBuffer(indices));

    VertexBuffer& copy = *clippedVertexBuffer;
    const std::uint32_t uvOffset = copy.UvOffset();
    std::uint8_t* target = copy.Lock(0, copy.vertexCount);
    // When the rectangle lies wholly off the unit square on either axis, every vertex collapses to
    // 0 and the quad draws nothing.
    const bool outside = (localMin.x < 0.0f && localMax.x < 0.0f) || (localMin.x > 1.0f && localMax.x > 1.0f) ||
                         (localMin.y < 0.0f && localMax.y < 0.0f) || (localMin.y > 1.0f && localMax.y > 1.0f);
    for (std::uint32_t i = 0; i < copy.vertexCount; ++i, target += copy.stride) {
        float p[2];
        float uv[2];
        std::memcpy(p, target, sizeof p);
        std::memcpy(uv, target + uvOffset, sizeof uv);
        if (outside) p[0] = p[1] = uv[0] = uv[1] = 0.0f;
        // A vertex on the left edge moves to the rectangle's left side and one on the right edge
        // moves in to its right side; u follows x. With localMin.x = 0.25, x 0 and u 0 both become
        // 0.25.
        if (p[0] == 0.0f) {
            uv[0] = std::max(uv[0], localMin.x);
            p[0] = std::max(p[0], localMin.x);
        } else if (p[0] == 1.0f) {
            uv[0] = std::min(uv[0], localMax.x);
            p[0] = std::min(p[0], localMax.x);
        }
        if (p[1] == 0.0f) {
            uv[1] = std::max(uv[1], localMin.y);
            p[1] = std::max(p[1], localMin.y);
        } else if (p[1] == 1.0f) {
            uv[1] = std::min(uv[1], localMax.y);
            p[1] = std::min(p[1], localMax.y);
        }
        std::memcpy(target, p, sizeof p);
        std::memcpy(target + uvOffset, uv, sizeof uv);
    }
    copy.Unlock();
}

void ClipBox::ClipPolygons(const Model& model, const VertexBuffer& vertices, const IndexBuffer& indices) {
    // The output is a plain triangle list, whatever the source's primitive type.
    strip = 0;
    ComputeLocalRectangle(model);
    clipVertices.clear();
    clipIndices.clear();

    RenderSystem* renderSystem = RenderSystem::Instance();
    // White is packed in the buffer's colour format and is given to vertices read from a source
    // without colours.
    const std::uint32_t white = vertices.FromColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    const std::uint32_t n = indices.indexCount;
    // A strip advances one index per triangle and a list three: 8 strip indices give 6 triangles,
    // 9 list indices give 3.
    const std::uint32_t step = model.strip ? 1 : 3;
    for (std::uint32_t i = 0; i + 2 < n; i += step) {
        const std::uint32_t a = indices.At(i);
        const std::uint32_t b = indices.At(i + 1);
        const std::uint32_t c = indices.At(i + 2);
        // A triangle naming a vertex the buffer does not have is left out.
        if (a >= vertices.vertexCount || b >= vertices.vertexCount || c >= vertices.vertexCount) continue;
        ClipTriangle(ReadVertex(vertices, a, white), ReadVertex(vertices, b, white), ReadVertex(vertices, c, white));
    }

    const auto vertexCount = static_cast<std::uint32_t>(clipVertices.size());
    const auto indexCount = static_cast<std::uint32_t>(clipIndices.size());
    clippedVertexBuffer.reset(renderSystem->CreateVertexBuffer(true, true, vertexCount));
    if (vertexCount)
        std::memcpy(clippedVertexBuffer->Lock(0, vertexCount), clipVertices.data(), vertexCount * sizeof(Vertex));
    clippedVertexBuffer->Unlock();
    clippedIndexBuffer.reset(renderSystem->CreateIndexBuffer(true, indexCount));
    clippedIndexBuffer->Lock(0, indexCount);
    clippedIndexBuffer->Fill(indexCount, clipIndices.data());
    clippedIndexBuffer->Unlock();
}

void ClipBox::ClipTriangle(const Vertex& t0, const Vertex& t1, const Vertex& t2) {
    const Point bottomLeft{localMin.x, localMin.y};
    const Point topLeft{localMin.x, localMax.y};
    const Point topRight{localMax.x, localMax.y};
    const Point bottomRight{localMax.x, localMin.y};
    const Vertex* t[3] = {&t0, &t1, &t2};

    m_polygon.clear();
    // For each edge in turn, its start vertex is kept when it lies inside the rectangle or on its
    // border, and then the edge's crossings with the four sides are added.
    for (int i = 0; i < 3; ++i) {
        const Vertex& s = *t[i];
        const Vertex& e = *t[(i + 1) % 3];
        const float x = s.position[0];
        const float y = s.position[1];
        if (localMin.x <= x && x <= localMax.x && localMin.y <= y && y <= localMax.y) m_polygon.push_back(s);
        IntersectSegments(s, e, bottomLeft, topLeft, m_polygon);
        IntersectSegments(s, e, topLeft, topRight, m_polygon);
        IntersectSegments(s, e, topRight, bottomRight, m_polygon);
        IntersectSegments(s, e, bottomRight, bottomLeft, m_polygon);
    }

    // Corners of the rectangle that the triangle covers belong to the cut shape as well; without
    // them a triangle larger than the rectangle would cut down to nothing.
    const Point p0{t0.position[0], t0.position[1]};
    const Point p1{t1.position[0], t1.position[1]};
    const Point p2{t2.position[0], t2.position[1]};
    // Twice the triangle's signed area. A degenerate triangle has area 0 and gets no corners,
    // since the weights below divide by the area.
    const float area = Side(p0, p1, p2.x, p2.y);
    bool cornerAdded = false;
    if (area != 0.0f) {
        for (const Point& corner : {bottomLeft, bottomRight, topRight, topLeft}) {
            // These are the corner's barycentric weights; when all three are non-negative the
            // corner lies in or on the triangle, and they interpolate depth, normal, uv and
            // colour. Corner (0.5,0.5) in the triangle (0,0),(1,0),(0,1) gives area 1 and weights
            // 0, 0.5, 0.5.
            const float w[3] = {Side(p1, p2, corner.x, corner.y) / area, Side(p2, p0, corner.x, corner.y) / area,
                                Side(p0, p1, corner.x, corner.y) / area};
            if (w[0] < 0.0f || w[1] < 0.0f || w[2] < 0.0f) continue;
            Vertex v;
            v.position[0] = corner.x;
            v.position[1] = corner.y;
            v.position[2] = w[0] * t0.position[2] + w[1] * t1.position[2] + w[2] * t2.position[2];
            for (int k = 0; k < 3; ++k) v.normal[k] = w[0] * t0.normal[k] + w[1] * t1.normal[k] + w[2] * t2.normal[k];
            v.u = w[0] * t0.u + w[1] * t1.u + w[2] * t2.u;
            v.v = w[0] * t0.v + w[1] * t1.v + w[2] * t2.v;
            v.color = BlendColor(t, w);
            m_polygon.push_back(v);
            cornerAdded = true;
        }
    }
    // Fewer than three points means the triangle misses the rectangle or only touches it.
    if (m_polygon.size() < 3) return;
    if (cornerAdded) {
        // The cut shape is convex: ordered round its centre, the fan below covers it exactly.
        float cx = 0.0f;
        float cy = 0.0f;
        for (const Vertex& v : m_polygon) {
            cx += v.position[0];
            cy += v.position[1];
        }
        cx /= static_cast<float>(m_polygon.size());
        cy /= static_cast<float>(m_polygon.size());
        std::stable_sort(m_polygon.begin(), m_polygon.end(), [cx, cy](const Vertex& a, const Vertex& b) {
            return std::atan2(a.position[1] - cy, a.position[0] - cx) <
                   std::atan2(b.position[1] - cy, b.position[0] - cx);
        });
    }

    const auto base = static_cast<std::uint32_t>(clipVertices.size());
    clipVertices.insert(clipVertices.end(), m_polygon.begin(), m_polygon.end());
    const Point origin{m_polygon[0].position[0], m_polygon[0].position[1]};
    // Fans from point 0: points k and k+1 form a triangle with it, so n points give n - 2
    // triangles.
    for (std::uint32_t k = 1; k + 1 < m_polygon.size(); ++k) {
        const float ax = m_polygon[k].position[0] - origin.x;
        const float ay = m_polygon[k].position[1] - origin.y;
        const float cx = m_polygon[k + 1].position[0] - origin.x;
        const float cy = m_polygon[k + 1].position[1] - origin.y;
        clipIndices.push_back(base);
        // A positive cross product means point k+1 lies counter-clockwise of point k about point
        // 0, and they are kept in order. Otherwise they are swapped, so every fan triangle winds
        // the same way.
        if (ax * cy - ay * cx > 0.0f) {
            clipIndices.push_back(base + k);
            clipIndices.push_back(base + k + 1);
        } else {
            clipIndices.push_back(base + k + 1);
            clipIndices.push_back(base + k);
        }
    }
}

}  // namespace Halvorn
