#include "framework/Extensions.h"

#include <cmath>
#include <ctime>

#include "engine/math/Mathf.h"

namespace {

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

int Extensions::ScalarDay(std::chrono::local_seconds date) {
    using namespace std::chrono;
    constexpr local_days origin = local_days{2016y / January / 1};
    return static_cast<int>(floor<days>(date - origin).count());
}

int Extensions::LocalScalarDay(float shift) {
    using namespace std::chrono;
    const std::time_t now = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const local_seconds t = local_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday} +
                            hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
    const auto shifted = t + duration_cast<seconds>(duration<double, days::period>(shift));
    return ScalarDay(shifted);
}

float Extensions::BlendABC(engine::Vec3 vec, float valA, float valB, float totalTime) {
    const float x = vec.x, y = vec.y, z = vec.z;
    const float period = x + y;
    const float t = std::fmod(totalTime, period);
    if (t <= x - z)
        return valA;
    if (t <= x)
        return valA + (valB - valA) * clamp01(1.0f - (x - t) / z);
    if (t <= period - z)
        return valB;
    return valB + (valA - valB) * clamp01(1.0f - (period - t) / z);
}

float Extensions::BlendABCWithTime(engine::Vec3 vec, float, float valA, float valB, float& periodTime,
                                   float deltaTime) {
    periodTime = std::fmod(periodTime + deltaTime, vec.x + vec.y);
    return BlendABC(vec, valA, valB, periodTime);
}

engine::Vec2 Extensions::ReflectSafe(engine::Vec2 direction, engine::Vec2 norm) {
    return ReflectSafe(engine::Vec3(direction), engine::Vec3(norm)).xy();
}

engine::Vec3 Extensions::ReflectSafe(engine::Vec3 direction, engine::Vec3 norm) {
    return ReflectWithNoise(direction, norm, 0.0f);
}

engine::Vec2 Extensions::ReflectWithNoise(engine::Vec2 direction, engine::Vec2 norm, float noisePct) {
    return ReflectWithNoise(engine::Vec3(direction), engine::Vec3(norm), noisePct).xy();
}

engine::Vec3 Extensions::ReflectWithNoise(engine::Vec3 direction, engine::Vec3 norm, float noisePct) {
    const float d = engine::Vec3::dot(direction, norm);
    if (d > 0.0f)
        return direction;
    const float k = noisePct == 0.0f ? 1.0f : 1.0f + RandomModel::Range(-noisePct, noisePct);
    const engine::Vec3 r = direction - norm * (2.0f * d * k);
    const float len = r.magnitude();
    if (len > 1e-5f)
        return r * (direction.magnitude() / len);
    return engine::Vec3::zero();
}

float Extensions::SignedAngle2D(engine::Vec3 from, engine::Vec3 to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f)
        return 0.0f;
    const float cosA = std::clamp(engine::Vec3::dot(from, to) / denom, -1.0f, 1.0f);
    const float angle = std::acos(cosA) * engine::Mathf::Rad2Deg;
    const float crossZ = from.x * to.y - from.y * to.x;
    return crossZ < 0.0f ? -angle : angle;
}

engine::Quat Extensions::LookAt2D(engine::Quat, engine::Vec2 startingPosition, engine::Vec2 targetPosition,
                                  float facingAngle) {
    const engine::Vec2 d = targetPosition - startingPosition;
    const float angle = std::atan2(d.y, d.x) * 57.29578f;
    return engine::Quat::euler(0.0f, 0.0f, angle - facingAngle);
}

engine::Quat Extensions::LookAt2D(engine::Quat, engine::Vec3 startingPosition, engine::Vec3 targetPosition,
                                  float facingAngle, engine::Vec3 homeDirection,
                                  float maxSignedAngleFromHome) {
    const engine::Vec3 home = homeDirection.sqrMagnitude() == 0.0f ? engine::Vec3::down() : homeDirection;
    const float a = std::clamp(SignedAngle2D(home, targetPosition - startingPosition),
                               -maxSignedAngleFromHome, maxSignedAngleFromHome);
    return engine::Quat::euler(0.0f, 0.0f, a - facingAngle);
}
