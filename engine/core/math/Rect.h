// A screen rectangle over integer or float corners (x0 <= x1, y0 <= y1), with its centre and
// sizes kept as floats beside the corners so that overlap tests need no conversion.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>

#include "engine/core/math/MathTolerance.h"
#include "engine/core/math/Vector2.h"

namespace Halvorn {

template <class T>
struct Rect {
    T x0{};
    T y0{};
    T x1{};
    T y1{};
    float centreX = 0.0f;
    float centreY = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Rect() = default;
    // The corners as given (no reordering) and the values derived from them.
    Rect(T left, T bottom, T right, T top) : x0(left), y0(bottom), x1(right), y1(top) {
        const float fx0 = static_cast<float>(x0);
        const float fy0 = static_cast<float>(y0);
        width = static_cast<float>(x1) - fx0;
        height = static_cast<float>(y1) - fy0;
        halfWidth = width * 0.5f;
        halfHeight = height * 0.5f;
        centreX = fx0 + halfWidth;
        centreY = fy0 + halfHeight;
    }

    static Rect FromCorners(const Vector2& a, const Vector2& b) requires std::floating_point<T> {
        return Rect(a.x, a.y, b.x, b.y);
    }
};

// Reads only the derived floats, so it compares rectangles of either corner type; touching edges
// (within the tolerance) count as overlapping.
template <class A, class B>
bool RectsOverlap(const Rect<A>& r1, const Rect<B>& r2) {
    return std::fabs(r1.centreX - r2.centreX) <= r1.halfWidth + r2.halfWidth + kMathTolerance &&
           std::fabs(r1.centreY - r2.centreY) <= r1.halfHeight + r2.halfHeight + kMathTolerance;
}

// The common part of two rectangles; all zero when they do not overlap.
inline Rect<int> RectIntersection(const Rect<int>& r1, const Rect<int>& r2) {
    if (!RectsOverlap(r1, r2)) return Rect<int>(0, 0, 0, 0);
    return Rect<int>(std::max(r1.x0, r2.x0), std::max(r1.y0, r2.y0), std::min(r1.x1, r2.x1), std::min(r1.y1, r2.y1));
}

}  // namespace Halvorn
