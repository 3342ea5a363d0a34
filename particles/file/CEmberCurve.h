// A keyframe track. Tracks of up to three keys, which are most of them, keep their keys inside the
// object, so most parameters need no allocation of their own.
#pragma once

#include <cstdint>
#include <memory>

namespace EmberParticles {

class CEmberReader;

struct CEmberCurveKey {
    float time = 0.0f;
    float value = 0.0f;
    // Written by the editor and kept; the library reads nothing from them.
    std::uint32_t unused[5] = {};
};

class CEmberCurve {
public:
    static constexpr std::int32_t kInlineKeys = 3;

    CEmberCurve() = default;
    CEmberCurve(const CEmberCurve& other) { *this = other; }
    CEmberCurve& operator=(const CEmberCurve& other);

    // Key count, that many 28-byte keys, smooth flag.
    void Read(CEmberReader& reader);
    void SetKeys(const CEmberCurveKey* keys, std::int32_t count, bool smooth);
    void ScaleValues(float factor);

    // Linear (or smooth-step) between the keys around x, held flat beyond the first and last key;
    // 0 without keys. An x that compares with nothing (NaN) gives the first key. Inline up to the
    // first key, where flat tracks and particles at birth always are.
    float Evaluate(float x) const {
        if (m_count == 0) return 0.0f;
        const CEmberCurveKey* keys = GetKeys();
        if (m_count == 1 || !(x > keys[0].time)) return keys[0].value;
        return EvaluateBetween(keys, x);
    }

    std::int32_t GetKeyCount() const { return m_count; }
    const CEmberCurveKey* GetKeys() const { return m_heap ? m_heap.get() : m_inline; }
    bool IsSmooth() const { return m_smooth; }

private:
    CEmberCurveKey* Allocate(std::int32_t count);
    // At least two keys, x beyond the first.
    float EvaluateBetween(const CEmberCurveKey* keys, float x) const;

    std::int32_t m_count = 0;
    bool m_smooth = false;
    CEmberCurveKey m_inline[kInlineKeys];
    std::unique_ptr<CEmberCurveKey[]> m_heap;
};

// Colour keys (time, red, green, blue, alpha) swept over a particle's life.
class CEmberGradient {
public:
    struct Key {
        float time;
        float colour[4];
    };

    // Key count, 20-byte keys, repeat count, pick-at-birth flag.
    void Read(CEmberReader& reader);
    // Opaque white without keys. A repeat count above 1 sweeps the keys that many times over x
    // from 0 to 1, unless all keys share one time.
    void Evaluate(float x, float colour[4]) const;

    std::unique_ptr<Key[]> keys;
    std::int32_t keyCount = 0;
    std::int32_t repeat = 1;
    bool pickAtBirth = false;
};

}  // namespace EmberParticles
