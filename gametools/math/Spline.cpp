/*
 * Keeps a point list and, after Build, a table per segment of chord lengths sampled at equal
 * parameter steps, together with the total length. GetPoint walks these tables to the sample that
 * holds a distance. It then reads the curve at a parameter interpolated inside that sample, so
 * distances map to points roughly evenly along the curve.
 */
#include "gametools/math/Spline.h"

#include <cmath>

namespace GameTools {

using Halvorn::Vector2;

namespace {

float Distance(const Vector2& a, const Vector2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

int SampleCount(float length, float distance) {
    if (!(distance > 0.0f) || !std::isfinite(distance) || !std::isfinite(length)) return 1;
    const float samples = length / distance;
    if (!std::isfinite(samples) || samples >= static_cast<float>(Spline::kMaxSamplesPerSegment - 1))
        return Spline::kMaxSamplesPerSegment;
    // Whole samples plus one: length 10 and distance 3 give 3.33, so 4 samples with dt 0.25. A
    // zero-length segment gets 1 sample, and 9999 or more is capped at the maximum.
    return static_cast<int>(samples) + 1;
}

}  // namespace

void Spline::AddPoint(const Vector2& point) { m_points.push_back(point); }

Vector2 Spline::CatmullRom(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    auto one = [t, t2, t3](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                       (-a + 3.0f * b - 3.0f * c + d) * t3);
    };
    return {one(p0.x, p1.x, p2.x, p3.x), one(p0.y, p1.y, p2.y, p3.y)};
}

Vector2 Spline::SegmentPoint(std::size_t i, float t) const {
    // At the ends the missing neighbour is the end point itself: segment 0 uses point 0 as p0, and
    // the last segment uses its own end point as p3.
    const Vector2& p0 = m_points[i == 0 ? 0 : i - 1];
    const Vector2& p3 = m_points[i + 2 < m_points.size() ? i + 2 : i + 1];
    return CatmullRom(p0, m_points[i], m_points[i + 1], p3, t);
}

void Spline::Build(float distance) {
    m_length = 0.0f;
    // Clearing before the resize means every segment starts with length 0 and an empty table
    // before the sums below.
    m_segments.clear();
    if (m_points.size() < 2) return;
    m_segments.resize(m_points.size() - 1);
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        SplineSegment& segment = m_segments[i];
        const int n = SampleCount(Distance(m_points[i], m_points[i + 1]), distance);
        segment.dt = 1.0f / static_cast<float>(n);
        segment.sampleLengths.resize(n);
        // The curve passes through p1 at t = 0, so the first chord starts at the segment's start
        // point.
        Vector2 previous = m_points[i];
        for (int k = 1; k <= n; ++k) {
            const Vector2 current = SegmentPoint(i, static_cast<float>(k) * segment.dt);
            segment.sampleLengths[k - 1] = Distance(previous, current);
            segment.length += segment.sampleLengths[k - 1];
            previous = current;
        }
        m_length += segment.length;
    }
}

Vector2 Spline::GetPoint(float distance) const {
    if (m_length < 0.0001f) return m_points.empty() ? Vector2{} : m_points[0];
    float x = distance;
    if (x < 0.0f) x = 0.0f;
    if (x > m_length) x = m_length;

    Vector2 result{};
    float before = 0.0f;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SplineSegment& segment = m_segments[i];
        // A distance equal to the full length, the upper end of the clamp, passes every segment
        // and returns the last point through result.
        if (x < before + segment.length) {
            float h = 0.0f;
            for (std::size_t j = 0; j < segment.sampleLengths.size(); ++j) {
                const float sample = segment.sampleLengths[j];
                if (x < before + h + sample) {
                    // Within a sample the parameter follows the distance linearly.
                    float t = segment.dt * static_cast<float>(j);
                    // With samples 2.5 long, dt 0.25 and a distance 6 into the segment: j = 2 with
                    // h = 5, so t = 0.5 + 0.25 * 1 / 2.5 = 0.6.
                    if (sample > 0.0f) t += segment.dt * (x - before - h) / sample;
                    return SegmentPoint(i, t);
                }
                h += sample;
            }
            // Float error left no sample for the distance.
            return result;
        }
        result = m_points[i + 1];
        before += segment.length;
    }
    return result;
}

}  // namespace GameTools
