// A 3-D point or direction.
#pragma once

namespace Halvorn {

struct Matrix4;

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }

    static Vector3 Scale(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        const float u = 1.0f - t;
        return {a.x * u + b.x * t, a.y * u + b.y * t, a.z * u + b.z * t};
    }
    // The point through m: rotation part plus the translation in elements 3, 7 and 11.
    static Vector3 Transform(const Vector3& p, const Matrix4& m);

    // Scales the vector to the given length; a vector too short to have a direction stays as it is.
    void SetLength(float length);
};

}  // namespace Halvorn
