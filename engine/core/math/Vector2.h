// A 2-D point or direction, with the curve helpers that work on it.
#pragma once

#include <cmath>

#include "engine/core/math/MathTolerance.h"

namespace Halvorn {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Different once a component is off by the tolerance or more (or by NaN).
    bool operator!=(const Vector2& other) const {
        return !(std::fabs(x - other.x) < kMathTolerance && std::fabs(y - other.y) < kMathTolerance);
    }

    float Length() const { return std::sqrt(x * x + y * y); }
};

inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return {a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t};
}

inline float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// (1 - t)^2 p0 + 2 t (1 - t) p1 + t^2 p2, grouped as the curves have always been evaluated, so
// that paths authored against it land on the same floats.
inline Vector2 QuadraticBezier(const Vector2& p0, const Vector2& p1, const Vector2& p2, float t) {
    const float u = 1.0f - t;
    auto one = [u, t](float a, float b, float c) { return (u * (u * a) + ((t * (2.0f * b)) * u)) + t * (t * c); };
    return {one(p0.x, p1.x, p2.x), one(p0.y, p1.y, p2.y)};
}

}  // namespace Halvorn
