/*
 * Implements the shared helpers for day numbers, cyclic blends, reflections, 2D angles,
 * activation, rectangles and recolouring. They keep no state of their own; what must last between
 * calls, such as the blend's periodTime, belongs to the caller. The 2D overloads of the
 * reflections go through the 3D ones, and the turning helpers build on SignedAngle2D and
 * RotateTowardsInPlane. Most pointer arguments may be null, which yields a default result or no
 * action.
 */
#include "framework/Extensions.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "framework/Colors.h"

namespace {

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

int Extensions::ScalarDay(std::chrono::local_seconds date) {
    using namespace std::chrono;
    constexpr local_days origin = local_days{2016y / January / 1};
    // floor rounds towards earlier days, where a plain cast would round towards zero: one second
    // before the origin is day -1, not day 0.
    return static_cast<int>(floor<days>(date - origin).count());
}

int Extensions::LocalScalarDay(float shift) {
    using namespace std::chrono;
    const local_seconds t{floor<seconds>(engine::Clock::localNow().time_since_epoch())};
    // The shift may be a fraction of a day: 0.5 adds 43200 seconds, so from noon onwards the
    // result is already tomorrow's number.
    const auto shifted = t + duration_cast<seconds>(duration<double, days::period>(shift));
    return ScalarDay(shifted);
}

// With vec (4, 6, 1) the period is 10: valA holds until 3, ramps to valB by 4, holds until 9 and
// ramps back by 10. At 3.5 the factor is 1 - 0.5 / 1, halfway. A ramp longer than its phase makes
// a jump: with x 1 and z 2, time 0 already starts halfway to valB.
float Extensions::BlendABC(engine::Vec3 vec, float valA, float valB, float totalTime) {
    const float x = vec.x, y = vec.y, z = vec.z;
    const float period = x + y;
    const float t = std::fmod(totalTime, period);
    // With z at 0 this test and the one for valB catch the whole cycle, so neither division by z
    // is reached.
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
    // Stores the wrapped time back in the caller's variable, so it stays within one period however
    // long the blend runs.
    periodTime = std::fmod(periodTime + deltaTime, vec.x + vec.y);
    return BlendABC(vec, valA, valB, periodTime);
}

engine::Vec2 Extensions::ReflectSafe(engine::Vec2 direction, engine::Vec2 norm) {
    return ReflectSafe(engine::Vec3(direction), engine::Vec3(norm)).xy();
}

namespace {
// Reflects direction off norm with the normal's share scaled by k, keeping the incoming speed.
engine::Vec3 reflectScaled(engine::Vec3 direction, engine::Vec3 norm, float d, float k) {
    // Mirrors exactly when norm has unit length and k is 1: (3, -4) off (0, 1) has d = -4 and
    // becomes (3, 4). With k at 1.5 it becomes (3, 8), which is then scaled back to length 5.
    const engine::Vec3 r = direction - norm * (2.0f * d * k);
    const float len = r.magnitude();
    // A result too short to have a usable direction becomes zero instead of being divided by its
    // length.
    if (len > 1e-5f)
        return r * (direction.magnitude() / len);
    return engine::Vec3::zero();
}
} // namespace

engine::Vec3 Extensions::ReflectSafe(engine::Vec3 direction, engine::Vec3 norm) {
    const float d = engine::Vec3::dot(direction, norm);
    // Mirroring a direction that already leaves the surface would send it back in.
    if (d > 0.0f)
        return direction;
    return reflectScaled(direction, norm, d, 1.0f);
}

engine::Vec2 Extensions::ReflectWithNoise(engine::Vec2 direction, engine::Vec2 norm, float noisePct) {
    return ReflectWithNoise(engine::Vec3(direction), engine::Vec3(norm), noisePct).xy();
}

engine::Vec3 Extensions::ReflectWithNoise(engine::Vec3 direction, engine::Vec3 norm, float noisePct) {
    const float d = engine::Vec3::dot(direction, norm);
    // Returns before the draw, so a direction leaving the surface uses up no random number.
    if (d > 0.0f)
        return direction;
    // Always one draw, even at zero noise, so a designer's 0 leaves the random sequence in step.
    const float k = 1.0f + RandomModel::Range(-noisePct, noisePct);
    // For a unit normal the result leaves the surface only while k is above 0.5, which a noisePct
    // below 0.5 ensures.
    return reflectScaled(direction, norm, d, k);
}

float Extensions::SignedAngle2D(engine::Vec3 from, engine::Vec3 to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where acos gives NaN.
    const float cosA = std::clamp(engine::Vec3::dot(from, to) / denom, -1.0f, 1.0f);
    const float angle = std::acos(cosA) * engine::Mathf::Rad2Deg;
    // acos gives only the size of the angle; the z of the cross product gives its side. From (1,
    // 0) to (0, -1) it is -1, hence -90. Exactly opposite directions give +180.
    const float crossZ = from.x * to.y - from.y * to.x;
    return crossZ < 0.0f ? -angle : angle;
}

engine::Quat Extensions::LookAt2D(engine::Quat, engine::Vec2 startingPosition, engine::Vec2 targetPosition,
                                  float facingAngle) {
    const engine::Vec2 d = targetPosition - startingPosition;
    const float angle = std::atan2(d.y, d.x) * 57.29578f;
    // facingAngle is the angle at which the unrotated object points: one drawn pointing up (90)
    // with a target straight to the right (0) is turned by -90.
    return engine::Quat::euler(0.0f, 0.0f, angle - facingAngle);
}

engine::Quat Extensions::LookAt2D(engine::Quat, engine::Vec3 startingPosition, engine::Vec3 targetPosition,
                                  float facingAngle, engine::Vec3 homeDirection,
                                  float maxSignedAngleFromHome) {
    const engine::Vec3 home = homeDirection.sqrMagnitude() == 0.0f ? engine::Vec3::down() : homeDirection;
    // The angle counts from home, not from the x axis, so a target lying along home gives
    // -facingAngle. The limit must not be negative, or clamp's bounds would cross.
    const float a = std::clamp(SignedAngle2D(home, targetPosition - startingPosition),
                               -maxSignedAngleFromHome, maxSignedAngleFromHome);
    return engine::Quat::euler(0.0f, 0.0f, a - facingAngle);
}

engine::GameObject* Extensions::Activate(engine::GameObject* object) {
    if (object && !object->activeSelf())
        object->setActive(true);
    return object;
}

engine::GameObject* Extensions::Deactivate(engine::GameObject* object) {
    if (object && object->activeSelf())
        object->setActive(false);
    return object;
}

void Extensions::Enable(engine::Behaviour* component) {
    if (component)
        component->setEnabled(true);
}

void Extensions::Disable(engine::Behaviour* component) {
    if (component)
        component->setEnabled(false);
}

std::string Extensions::getDeepName(const engine::GameObject* object, int depth) {
    if (!object)
        return "(null object)";
    std::string name = object->name();
    const engine::Transform* t = object->transform()->parent();
    // Climbs from the nearest parent and puts each name in front, stopping early at the root:
    // depth 1 on c under a/b gives "b/c".
    for (int i = 0; i < depth && t; ++i, t = t->parent())
        name = t->gameObject()->name() + "/" + name;
    return name;
}

engine::Vec3 Extensions::RotateTowardsInPlane(engine::Vec3 current, engine::Vec3 target, float maxRadians,
                                              float maxMagnitude) {
    const float curLen = current.xy().magnitude();
    const float targetLen = target.xy().magnitude();
    const float len = engine::Mathf::moveTowards(curLen, targetLen, maxMagnitude);
    // A vector with almost no length in the plane has no heading to turn from or to, so this case
    // moves in a straight line instead.
    if (curLen < 1e-6f || targetLen < 1e-6f)
        return engine::Vec3::moveTowards(current, target, maxMagnitude);
    const float from = std::atan2(current.y, current.x);
    float delta = std::atan2(target.y, target.x) - from;
    // Brings the difference into half a turn either way so the turn takes the shorter side: from
    // 170 to -170 degrees is -340, which becomes +20.
    while (delta > engine::Mathf::PI)
        delta -= 2.0f * engine::Mathf::PI;
    while (delta < -engine::Mathf::PI)
        delta += 2.0f * engine::Mathf::PI;
    const float angle = from + std::clamp(delta, -maxRadians, maxRadians);
    // Angle and length were stepped separately, so a turn does not shorten the vector as a
    // straight move would; z is dropped.
    return {std::cos(angle) * len, std::sin(angle) * len, 0.0f};
}

void Extensions::RotateTowards2D(engine::Transform* transform, engine::Vec3 targetPosition,
                                 engine::Vec3 facingDirection, engine::Vec3 homeDirection,
                                 float maxSignedAngleFromHome, float maxTurnAngle) {
    if (!transform)
        return;
    const engine::Vec3 f = transform->transformDirection(facingDirection);
    const float a0 = std::fabs(SignedAngle2D(transform->right(), f));
    // The turn limit here is in radians, while the home limit below is in degrees. SignedAngle2D
    // divides lengths out, so v matters for its direction.
    const engine::Vec3 v =
        RotateTowardsInPlane(f, targetPosition - transform->position(), maxTurnAngle, 1.0f);
    const engine::Vec3 home = homeDirection.sqrMagnitude() == 0.0f ? engine::Vec3::down() : homeDirection;
    const float a = std::clamp(SignedAngle2D(home, v), -maxSignedAngleFromHome, maxSignedAngleFromHome);
    transform->setRotation(engine::Quat::euler(0.0f, 0.0f, a - a0));
}

engine::Rect Extensions::worldRect(const engine::RectTransform* element) {
    if (!element)
        return {};
    engine::Vec3 c[4];
    element->getWorldCorners(c);
    float xmin = c[0].x, xmax = c[0].x, ymin = c[0].y, ymax = c[0].y;
    // Taking extremes over the four corners, whatever their order, keeps width and height from
    // going negative when the element is rotated or mirrored; a unit square turned by 45 degrees
    // gives a box about 1.41 wide.
    for (const auto& p : c) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    return engine::Rect::minMax(xmin, ymin, xmax, ymax);
}

engine::Rect Extensions::worldRect(const engine::Transform* placement) {
    if (!placement)
        return {};
    // The cast result has the derived pointer type, so the call picks the other overload and does
    // not recurse.
    if (auto* element = dynamic_cast<const engine::RectTransform*>(placement))
        return worldRect(element);
    const engine::Vec3 p = placement->position();
    const engine::Vec3 size = placement->transformVector(engine::Vec3::one());
    return {p.x, p.y, size.x, size.y};
}

engine::Rect Extensions::screenBounds(const engine::RectTransform* element) {
    if (!element)
        return {};
    const engine::Vec3 p = element->position();
    const engine::Rect r = element->rect();
    const engine::Vec3 size = element->transformVector({r.width, r.height, 0.0f});
    return {p.x, p.y, size.x, size.y};
}

void Extensions::setColors(engine::Selectable* button, engine::Color normal) {
    if (!button)
        return;
    // Each shade derives from the argument, not from the button's present colours, so repeated
    // calls do not drift lighter or darker.
    button->colors.normalColor = normal;
    button->colors.highlightedColor = Colors::lighter(normal, 1);
    button->colors.pressedColor = Colors::darker(normal, 1);
    button->colors.disabledColor = Colors::darker(normal, 2);
}

engine::Rect Extensions::screenRect(const engine::RectTransform* element, const engine::Camera* camera) {
    if (!element || !camera)
        return {};
    engine::Vec3 c[4];
    element->getWorldCorners(c);
    // The first corner seeds the bounds; starting from zero would stretch them to the screen
    // origin.
    engine::Vec3 p = camera->worldToScreenPoint(c[0]);
    float xmin = p.x, xmax = p.x, ymin = p.y, ymax = p.y;
    for (int i = 1; i < 4; ++i) {
        p = camera->worldToScreenPoint(c[i]);
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    return engine::Rect::minMax(xmin, ymin, xmax, ymax);
}

engine::Rect Extensions::screenRect(const engine::Transform* placement, const engine::Camera* camera) {
    if (!placement)
        return {};
    // A null camera matters only in this branch; other placements never use it.
    if (auto* element = dynamic_cast<const engine::RectTransform*>(placement))
        return screenRect(element, camera);
    const engine::Vec3 p = placement->position();
    const engine::Vec3 size = placement->transformPoint(engine::Vec3::one());
    return {p.x, p.y, size.x, size.y};
}

void Extensions::RecolorParticles(engine::GameObject* object, engine::Color newColor) {
    auto* particles = object ? object->getComponent<engine::ParticleSystem>() : nullptr;
    // Replaces the whole setting, so any gradient or colour range and the old alpha are lost.
    if (particles)
        particles->main.startColor = engine::MinMaxGradient(newColor);
}

void Extensions::RecolorParticlesPreserveAlpha(engine::GameObject* object, engine::Color newColor) {
    auto* particles = object ? object->getComponent<engine::ParticleSystem>() : nullptr;
    if (!particles)
        return;
    // Each setting is passed through and assigned back, so its gradients survive; newColor's own
    // alpha is ignored.
    particles->main.startColor = updateParticleGradient(newColor, particles->main.startColor);
    particles->colorBySpeed.color = updateParticleGradient(newColor, particles->colorBySpeed.color);
    particles->colorOverLifetime.color = updateParticleGradient(newColor, particles->colorOverLifetime.color);
}

engine::MinMaxGradient Extensions::updateParticleGradient(engine::Color col, engine::MinMaxGradient setting) {
    // Works on the by-value copy, so the caller must store the result. An alpha of 0.3 stays 0.3
    // under the new colour.
    setting.color = col.withAlpha(setting.color.a);
    setting.colorMin = col.withAlpha(setting.colorMin.a);
    setting.colorMax = col.withAlpha(setting.colorMax.a);
    return setting;
}
