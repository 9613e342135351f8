#pragma once
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

// Column-major 4x4 matrix: m[col][row]. Points are column vectors (p' = M * p).
struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 translation(Vec3 t);
    // Right-handed view space looking down -z is not used: the camera looks along +z, as the game's
    // rig frames the z = 0 plane from negative z.
    static Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 orthographic(float halfHeight, float aspect, float zNear, float zFar);

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 multiplyPoint(Vec3 p) const;    // with perspective divide
    Vec3 multiplyPoint3x4(Vec3 p) const; // affine only
    Vec3 multiplyVector(Vec3 v) const;
    Mat4 inverse() const;
    float at(int row, int col) const { return m[col][row]; }
    float& at(int row, int col) { return m[col][row]; }
};

} // namespace engine
