/*
 * Creates, blends and measures rotations stored as unit quaternions. Constructors go through
 * angleAxis or end in normalized, because rotating a vector and taking the conjugate as the
 * inverse are right only at unit length. A quaternion and its negation are the same rotation, so
 * the blends flip one operand when needed and angle ignores the sign. rotateTowards is angle
 * followed by slerp.
 */
#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Quat Quat::angleAxis(float deg, Vec3 axis) {
    // The axis may have any length above the 1e-5 cut-off of Vec3::normalized; a shorter one
    // becomes zero and defines no rotation.
    Vec3 n = axis.normalized();
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    // Equals q * v * inverse(q) for a unit quaternion, but needs just two cross products.
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f)
        return identity();
    return {x / m, y / m, z / m, w / m};
}

Vec3 Quat::eulerAngles() const {
    // Inverse of q = Ry * Rx * Rz. Column 2 of the matrix holds sin(x) in its y row.
    float sx = 2.0f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float ax, ay, az;
    // With x at plus or minus 90 degrees, y and z turn about the same line and cannot be told
    // apart. The whole turn is given to y and z is set to 0.
    if (std::fabs(sx) > 0.99999f) {
        ax = std::copysign(Mathf::PI / 2.0f, sx);
        ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        az = 0.0f;
    } else {
        ax = std::asin(sx);
        ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    auto wrap = [](float r) {
        float d = r * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0.0f)
            d += 360.0f;
        // A tiny negative angle plus 360 can round to 360 itself, which would break the half-open
        // range.
        if (d >= 359.9999f)
            d = 0.0f;
        return d;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized();
    Vec3 b = to.normalized();
    float d = Vec3::dot(a, b);
    if (d > 0.999999f)
        return identity();
    // Opposite vectors have no unique axis and their cross product vanishes. Any axis
    // perpendicular to a works; up replaces right when a lies along right.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f)
            axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // The cross product carries sin(angle) and 1 + d equals 2 * cos^2(angle / 2), so normalizing
    // gives the half-angle form without trigonometry. Right to up gives (0, 0, 1, 1), about (0, 0,
    // 0.707, 0.707).
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f)
        return identity();
    Vec3 r = Vec3::cross(up, f).normalized();
    // An up vector that is zero or parallel to forward cannot fix the roll, so the shortest turn
    // from +z is used.
    if (r.sqrMagnitude() < 1e-12f)
        return fromToRotation(Vec3::forward(), f);
    Vec3 u = Vec3::cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes the root for a component known to be large, which keeps the divisor s well
    // away from zero.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::lerp(Quat a, Quat b, float t) {
    t = Mathf::clamp01(t);
    // Flipping b keeps its rotation but makes the blend take the shorter arc.
    if (dot(a, b) < 0.0f)
        b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = Mathf::clamp01(t);
    float d = dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) vanish in the weights below; over such a small arc
    // the straight blend is practically the same.
    if (d > 0.9995f)
        return lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

float Quat::angle(Quat a, Quat b) {
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees report exactly 0, since acos is imprecise near 1.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    // Avoids dividing by zero and lands exactly on the goal. Otherwise 90 degrees apart with a
    // limit of 30 gives t = 1/3.
    if (a == 0.0f)
        return to;
    return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

} // namespace engine
