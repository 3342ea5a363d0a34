/*
 * Evaluates keyframe tracks and colour gradients and fills them from the reader. Allocate chooses
 * between the inline key array and a heap array by count. SetKeys, Read and copy assignment all go
 * through it, so GetKeys and ScaleValues must make the same heap-or-inline choice. Both types
 * evaluate the same way: Segment finds the pair of keys around x, and Fraction finds the position
 * between them. A curve can then ease that position with a smooth step.
 */
#include "particles/file/CEmberCurve.h"

#include <algorithm>
#include <cmath>

#include "particles/file/CEmberReader.h"

namespace EmberParticles {

namespace {

// The key k with time(k) < x <= time(k + 1), never beyond the last pair, for an x strictly inside
// the first and last key.
template <typename KeyType>
std::int32_t Segment(const KeyType* keys, std::int32_t count, float x) {
    // A linear scan from the first key. Stopping at count - 2 keeps k + 1 a valid index. For key
    // times 0, 1, 2 and x = 1.5, the scan stops at k = 1.
    std::int32_t k = 0;
    while (k < count - 2 && keys[k + 1].time < x) ++k;
    return k;
}

// Gives the position of x between from and to, from 0 to 1. A span of exactly 1 skips the
// division. From 2 to 4, x = 3 gives 0.5.
float Fraction(float x, float from, float to) {
    float t = x - from;
    const float d = to - from;
    if (d != 1.0f) t /= d;
    return t;
}

}  // namespace

CEmberCurve& CEmberCurve::operator=(const CEmberCurve& other) {
    // Self-assignment is skipped because Allocate would release the heap keys of other before the
    // copy reads them.
    if (this != &other) SetKeys(other.GetKeys(), other.m_count, other.m_smooth);
    return *this;
}

CEmberCurveKey* CEmberCurve::Allocate(std::int32_t count) {
    // The count is zeroed before the heap allocation, so a throwing make_unique leaves an empty
    // curve rather than a count with no keys behind it. Counts up to kInlineKeys reuse m_inline.
    m_heap.reset();
    m_count = 0;
    if (count > kInlineKeys) m_heap = std::make_unique<CEmberCurveKey[]>(static_cast<std::size_t>(count));
    m_count = count;
    return m_heap ? m_heap.get() : m_inline;
}

void CEmberCurve::SetKeys(const CEmberCurveKey* keys, std::int32_t count, bool smooth) {
    // A negative count is treated as no keys.
    count = std::max(count, 0);
    CEmberCurveKey* target = Allocate(count);
    std::copy(keys, keys + count, target);
    m_smooth = smooth;
}

void CEmberCurve::Read(CEmberReader& reader) {
    // Each key takes 28 bytes (two floats and five words), and Count is given that size to bound
    // the count by the remaining input.
    const std::uint32_t count = reader.Count(28);
    CEmberCurveKey* keys = Allocate(static_cast<std::int32_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        keys[i].time = reader.F32();
        keys[i].value = reader.F32();
        for (std::uint32_t& field : keys[i].unused) field = reader.U32();
    }
    m_smooth = reader.Bool32();
}

void CEmberCurve::ScaleValues(float factor) {
    // Makes the same heap-or-inline choice as GetKeys, but gives a writable pointer.
    CEmberCurveKey* keys = m_heap ? m_heap.get() : m_inline;
    for (std::int32_t i = 0; i < m_count; ++i) keys[i].value *= factor;
}

float CEmberCurve::EvaluateBetween(const CEmberCurveKey* keys, float x) const {
    // At or past the last key the value is held. Evaluate has already dealt with x at or before
    // the first key and with NaN, so Segment gets an x strictly inside the keys.
    if (x >= keys[m_count - 1].time) return keys[m_count - 1].value;
    const std::int32_t k = Segment(keys, m_count, x);
    float t = Fraction(x, keys[k].time, keys[k + 1].time);
    // The smooth step 3t² - 2t³ keeps the ends at 0 and 1 but flattens the slope there, so t =
    // 0.25 becomes 0.15625.
    if (m_smooth) t = t * t * (3.0f - 2.0f * t);
    return keys[k].value + t * (keys[k + 1].value - keys[k].value);
}

void CEmberGradient::Read(CEmberReader& reader) {
    const std::uint32_t count = reader.Count(20);
    // A count of 0 stores no array, and Evaluate checks keyCount before touching keys.
    keys = count > 0 ? std::make_unique<Key[]>(count) : nullptr;
    keyCount = static_cast<std::int32_t>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        keys[i].time = reader.F32();
        for (float& channel : keys[i].colour) channel = reader.F32();
    }
    repeat = reader.I32();
    pickAtBirth = reader.Bool32();
}

void CEmberGradient::Evaluate(float x, float colour[4]) const {
    const Key* key = nullptr;
    if (keyCount == 0) {
        std::fill(colour, colour + 4, 1.0f);
        return;
    }
    const Key& first = keys[0];
    const Key& last = keys[keyCount - 1];
    if (keyCount == 1 || !(x > first.time)) {
        key = &first;
    } else {
        const float range = last.time - first.time;
        if (repeat > 1 && range != 0.0f) {
            // x is stretched by the repeat count and wrapped into one span starting at first.time.
            // With key times 0 to 1, repeat 3 and x = 0.5, x * 3 = 1.5 wraps to 0.5.
            x = std::fmod(x * static_cast<float>(repeat), range) + first.time;
            if (!(x > first.time)) key = &first;
        } else if (x >= last.time) {
            key = &last;
        }
        // This also covers the wrapped x, so Segment only sees an x strictly between the first and
        // last key times.
        if (!key && x >= last.time) key = &last;
    }
    if (key) {
        std::copy(key->colour, key->colour + 4, colour);
        return;
    }
    const std::int32_t k = Segment(keys.get(), keyCount, x);
    const float t = Fraction(x, keys[k].time, keys[k + 1].time);
    // Each of the four channels blends linearly; gradients have no smooth option.
    for (int c = 0; c < 4; ++c) colour[c] = keys[k].colour[c] + t * (keys[k + 1].colour[c] - keys[k].colour[c]);
}

}  // namespace EmberParticles
