// A clip rectangle for models: every frame a model with a clip box has its own geometry cut down to
// the rectangle and draws the cut copy. Quads laid out in the unit square are cut by moving their
// edges and texture coordinates; everything else is cut triangle by triangle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Vector3.h"

namespace Halvorn {

class IndexBuffer;
class Model;
class VertexBuffer;

struct ClipBox {
    // The layout of a vertex with colours.
    struct Vertex {
        float position[3];
        float normal[3];
        std::uint32_t color;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 36);

    explicit ClipBox(const BoundingBox& rectangle);
    ~ClipBox();
    ClipBox(const ClipBox&) = delete;
    ClipBox& operator=(const ClipBox&) = delete;

    // Cuts the model's source geometry; the result waits in the clipped buffers until the model
    // takes it. Every clip makes buffers of its own, so nothing is handed out twice.
    void Clip(const Model& model, const VertexBuffer& vertices, const IndexBuffer& indices);
    // The triangle path: any geometry, as a triangle list.
    void ClipPolygons(const Model& model, const VertexBuffer& vertices, const IndexBuffer& indices);
    // Appends the part of the triangle inside the rectangle, in local x and y, as a fan.
    void ClipTriangle(const Vertex& t0, const Vertex& t1, const Vertex& t2);

    VertexBuffer* GetClippedVertexBuffer() const { return clippedVertexBuffer.get(); }
    IndexBuffer* GetClippedIndexBuffer() const { return clippedIndexBuffer.get(); }

    BoundingBox box;  // only the world x and y extremes matter
    std::vector<Vertex> clipVertices;
    std::vector<std::uint32_t> clipIndices;
    std::unique_ptr<VertexBuffer> clippedVertexBuffer;
    std::unique_ptr<IndexBuffer> clippedIndexBuffer;
    Vector3 localMin;
    Vector3 localMax;
    std::int32_t strip = 0;

private:
    void ComputeLocalRectangle(const Model& model);
    std::vector<Vertex> m_polygon;  // scratch of ClipTriangle
};

}  // namespace Halvorn
