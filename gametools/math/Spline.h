// A 2-D Catmull-Rom curve through a list of points (the end points repeated as the outer
// neighbours), sampled by distance travelled along it. Add the points, Build once with a sampling
// distance, then ask GetPoint for the point at a distance as often as needed.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math/Vector2.h"

namespace GameTools {

// The curve from one point to the next, as chords of equal parameter width.
struct SplineSegment {
    float dt = 1.0f;
    float length = 0.0f;
    std::vector<float> sampleLengths;
};

class Spline {
public:
    // Bounds the table of a segment whatever its length and sampling distance.
    static constexpr int kMaxSamplesPerSegment = 10000;

    Spline() = default;
    virtual ~Spline() = default;

    // Not part of the curve until the next Build.
    void AddPoint(const Halvorn::Vector2& point);
    // `distance` is the chord length aimed at per sample; a segment whose samples cannot be
    // counted (a distance that is not positive, or a length or distance that is not finite) gets
    // one sample.
    void Build(float distance);
    // Distances are clamped to the curve; (0, 0) for an empty spline.
    Halvorn::Vector2 GetPoint(float distance) const;

    static Halvorn::Vector2 CatmullRom(const Halvorn::Vector2& p0, const Halvorn::Vector2& p1,
                                       const Halvorn::Vector2& p2, const Halvorn::Vector2& p3, float t);

    const std::vector<Halvorn::Vector2>& GetPoints() const { return m_points; }
    const std::vector<SplineSegment>& GetSegments() const { return m_segments; }
    float GetLength() const { return m_length; }

private:
    // The segment's curve point at parameter t, with its neighbours.
    Halvorn::Vector2 SegmentPoint(std::size_t segment, float t) const;

    std::vector<Halvorn::Vector2> m_points;
    std::vector<SplineSegment> m_segments;
    float m_length = 0.0f;
};

}  // namespace GameTools
