/*
 * Spreads an object's direct children evenly along a path and moves them along it. Each update
 * advances the inherited local time, then the size and offset clocks, and after that applyUpdate
 * asks shapePosition for every child's point and hands it to the child's body or transform. The
 * clocks also run while the path is out of range and only the placing is skipped, so the children
 * return at the right point.
 */
#include "obstacles/ObstaclePathMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "framework/Colors.h"

ENGINE_REGISTER_COMPONENT(ObstaclePathMover);

using engine::Vec2;
using engine::Vec3;

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float wrap01(float v) {
    // fmod keeps the sign of its input, so -0.25 stays -0.25 and needs the added 1 to become 0.75.
    float w = std::fmod(v, 1.0f);
    if (w < 0.0f)
        w += 1.0f;
    return w;
}

constexpr float kTwoPi = 6.2831855f;

} // namespace

void ObstaclePathMover::init() {
    ObstacleAnimBase::init();
    children.clear();
    spriteChildren.clear();
    obstacleChildren.clear();
    childRBs.clear();
    particleChildren.clear();
    childTrails.clear();
    for (engine::Transform* child : transform()->children()) {
        // All these lists share the child's index. A child without some component still takes up
        // an entry, which is why users test each entry before using it.
        children.emplace_back(child);
        spriteChildren.emplace_back(child->getComponent<engine::SpriteRenderer>());
        obstacleChildren.emplace_back(child->getComponent<ColorObstacle>());
        childRBs.emplace_back(child->getComponent<engine::Rigidbody2D>());
        particleChildren.emplace_back(child->getComponent<engine::ParticleSystem>());
        auto& trails = childTrails.emplace_back();
        for (auto* trail : child->gameObject()->getComponentsInChildren<engine::TrailRenderer>(true))
            trails.emplace_back(trail);
    }
}

void ObstaclePathMover::reset() {
    localRadiusTime = 0.0f;
    localOffsetTime = 0.0f;
    activeScale = moveScale;
    ObstacleAnimBase::reset();
    // The starting offset is applied only after the base reset, which runs with both clocks at
    // zero.
    localRadiusTime = localOffsetTime = startingOffset;
    if (manageChildParticles)
        resetParticles();
}

void ObstaclePathMover::updateCycleTime() {
    ObstacleAnimBase::updateCycleTime();
    Vec2 pair = radiusCycleEasy;
    if (instDifficulty == Difficulty::Medium)
        pair = radiusCycleMed;
    else if (instDifficulty == Difficulty::Hard)
        pair = radiusCycleHard;
    // instRandom picks a point between the pair's two values: a pair of 2 and 6 with 0.25 gives 3.
    radiusCycleTime = pair.x + (pair.y - pair.x) * clamp01(instRandom);
}

void ObstaclePathMover::onCycleFinished() {
    if (playParticlesOnLoop)
        resetParticles();
}

void ObstaclePathMover::resetParticles() {
    for (auto& ps : particleChildren)
        if (ps)
            ps->play();
}

void ObstaclePathMover::updatePath() {
    if (!enabled() || children.empty())
        return;
    advanceLocalTime();
    advanceClocks();
    if (inRange)
        applyUpdate();
}

// Moves the path by a given time at once. timeOverride and inRange are borrowed for this single
// step and put back at the end, and applyUpdate is called directly so that the children are placed
// even if the path was out of range.
void ObstaclePathMover::advanceByTime(float time) {
    const float savedOverride = timeOverride;
    const bool savedRange = inRange;
    timeOverride = time;
    inRange = true;
    advanceLocalTime();
    advanceClocks();
    applyUpdate();
    timeOverride = savedOverride;
    inRange = savedRange;
}

void ObstaclePathMover::advanceClocks() {
    // A cycle time of zero means a fixed size, and the test also keeps it out of the division
    // below.
    if (radiusCycleTime == 0.0f) {
        activeScale = moveScale;
    } else {
        float t = localRadiusTime + getDeltaTime() * controlSpeed / radiusCycleTime;
        // The clock runs from 0 to 2 rather than 0 to 1. When time runs backwards, -0.25 becomes
        // 1.75.
        t = t < 0.0f ? std::fmod(t, 1.0f) + 2.0f : std::fmod(t, 2.0f);
        localRadiusTime = t;
        const Vec3 s =
            updateVectorWithTime(localRadiusTime, radiusCycleMode, radiusCycleReflected,
                                 {moveScale.x, moveScale.y, 0.0f}, {moveScaleMax.x, moveScaleMax.y, 0.0f});
        activeScale = {s.x, s.y};
    }
    if (moveOffsetSpeed != 0.0f) {
        float o = localOffsetTime +
                  TimeModel::Instance().fixedDeltaTime(timeChannel) * controlSpeed * moveOffsetSpeed;
        // Only the fraction is kept, with its sign: 1.25 becomes 0.25 and -1.25 becomes -0.25. The
        // value is added to a phase counted in turns, so with a whole number of starPoints the
        // wave shows no jump.
        if (o > 1.0f || o < -1.0f)
            o = std::fmod(o, 1.0f);
        localOffsetTime = o;
    }
}

// Callers use the result as a fraction of span, which is why the angle version multiplies it by
// kTwoPi again.
float ObstaclePathMover::warp(float v, float span) const {
    return Anim::getPct(v, span, Anim::Modes::CustomCurve, curveOrNone(nonUniformPathSpeed));
}

// Runs along the bottom, up the middle part and along the top. The plain form goes right, up the
// right side and back left; the S form rises at x = 0 and goes on to the right. Time is shared out
// by length: with both scales 1 the plain form gives each run a third, while the S form gives a
// quarter, a half and a quarter.
Vec2 ObstaclePathMover::halfSquare(float t, bool sCurve, float* alpha) const {
    const float sx = activeScale.x, sy = activeScale.y;
    const float perimeter = sCurve ? 2.0f * sx + 2.0f * sy : 4.0f * sx + 2.0f * sy;
    // A shape of no size has no runs to share out: every child sits at the shape's centre, unseen.
    if (!(perimeter > 0.0f)) {
        if (alpha)
            *alpha = 0.0f;
        return {};
    }
    const float a = (sCurve ? sx : 2.0f * sx) / perimeter;
    const float m = 2.0f * sy / perimeter;
    const float b = a + m;
    // x follows a half-eased time while y and alpha follow t itself, so the two do not change runs
    // at exactly the same moment.
    const float e = 0.5f * (t + Anim::getPct(t, 1.0f, Anim::Modes::EaseInOut, nullptr));
    float x;
    if (e < a)
        x = sCurve ? -1.0f + clamp01(a > 0.0f ? e / a : 1.0f)
                   : -1.0f + 2.0f * clamp01(a > 0.0f ? e / a : 1.0f);
    else if (e < b)
        x = sCurve ? 0.0f : 1.0f;
    else
        x = sCurve ? clamp01(a > 0.0f ? (e - b) / a : 1.0f)
                   : 1.0f - 2.0f * clamp01(a > 0.0f ? (e - b) / a : 1.0f);
    float y, alp;
    // Children fade in along the first run and out along the last, so the jump from the end back
    // to the start is not seen. y creeps by a tenth of sy during each of those runs and covers the
    // rest in the middle.
    if (t < a) {
        const float p = clamp01(t / a);
        alp = p;
        y = -1.0f + 0.1f * p;
    } else if (t < b) {
        alp = 1.0f;
        y = -0.9f + 1.8f * clamp01(m > 0.0f ? (t - a) / m : 1.0f);
    } else {
        const float p = clamp01(a > 0.0f ? (t - b) / a : 1.0f);
        alp = 1.0f - p;
        y = 0.9f + 0.1f * p;
    }
    if (alpha)
        *alpha = alp;
    return {sx * x, sy * y};
}

// Gives the point, in this object's local space, for the child whose share of the path is u. alpha
// may be null and is written only by the shapes that fade.
Vec2 ObstaclePathMover::shapePosition(float u, float* alpha) const {
    const float c = curLocalTime;
    const float sx = activeScale.x, sy = activeScale.y;
    auto theta = [&] {
        const float th = kTwoPi * c + kTwoPi * u;
        return useNonUniformPath ? kTwoPi * warp(std::fmod(th, kTwoPi), kTwoPi) : th;
    };
    auto lineT = [&] {
        const float t = adjustedTime(u + c, false);
        return useNonUniformPath ? warp(t, 1.0f) : t;
    };
    switch (pathType) {
    // x = cos and y = cos * sin trace a figure of eight lying on its side.
    case PathType::Sine: {
        const float th = theta();
        return {sx * std::cos(th), sy * std::cos(th) * std::sin(th)};
    }
    case PathType::Circle: {
        const float th = theta();
        return {sx * std::sin(th), sy * std::cos(th)};
    }
    case PathType::Star: {
        const float th = theta();
        // The radius swings around sx and sy is one extreme: scales 1 and 1.5 give radii from 0.5
        // to 1.5.
        const float r = sx + (sy - sx) * std::sin(starPoints * th);
        return {r * std::sin(th), r * std::cos(th)};
    }
    case PathType::Square: {
        float w = wrap01(u + c);
        if (useNonUniformPath)
            w = warp(w, 1.0f);
        // The whole part of s picks the side and the rest is the way along it. w = 0.3 gives s =
        // 1.2, so side 1 at 0.2, the point (-1, -0.6) before scaling.
        const float s = 4.0f * w;
        const int k = static_cast<int>(std::floor(s));
        const float f = clamp01(s - static_cast<float>(k));
        Vec2 from{1, 1}, to{1, -1};
        if (k == 0)
            from = {1, -1}, to = {-1, -1};
        else if (k == 1)
            from = {-1, -1}, to = {-1, 1};
        else if (k == 2)
            from = {-1, 1}, to = {1, 1};
        return {sx * (from.x + (to.x - from.x) * f), sy * (from.y + (to.y - from.y) * f)};
    }
    case PathType::HalfSquare:
    case PathType::HalfSquareSCurve: {
        float t = wrap01(u + c);
        if (useNonUniformPath)
            t = warp(t, 1.0f);
        return halfSquare(t, pathType == PathType::HalfSquareSCurve, alpha);
    }
    case PathType::SineLine: {
        const float t = adjustedTime(u + c, false);
        return {sx * (2.0f * t - 1.0f),
                sy * std::sin(starPoints * (kTwoPi * c + kTwoPi * (u + localOffsetTime)))};
    }
    case PathType::Line:
        return {sx * (2.0f * lineT() - 1.0f), sy};
    case PathType::Accordian:
        return {sx * (2.0f * std::fmod(u + c, 1.0f) - 1.0f), sy};
    case PathType::VerticalLine:
        return {sx, sy * (2.0f * lineT() - 1.0f)};
    case PathType::VerticalLineFade: {
        const float t = lineT();
        // With fadeFraction 0.2, alpha is 0.5 at both t = 0.1 and t = 0.9, and 1 in between from
        // 0.2 to 0.8.
        if (alpha) {
            const float f = fadeFraction;
            float a = 1.0f;
            if (t < f)
                a = clamp01(f > 0.0f ? t / f : 1.0f);
            else if (t > 1.0f - f)
                a = clamp01(f > 0.0f ? 1.0f - (t - (1.0f - f)) / f : 1.0f);
            *alpha = a;
        }
        return {sx, sy * (2.0f * t - 1.0f)};
    }
    }
    return {};
}

void ObstaclePathMover::applyUpdate() {
    if (!enabled() || children.empty())
        return;
    const int n = static_cast<int>(children.size());
    float tilt = 0.0f;
    if (pathType == PathType::Accordian) {
        const float spacing = 2.0f * activeScale.x / static_cast<float>(n);
        // Tilts each segment so that its width matches the spacing. Four children at scale 1 are
        // 0.5 apart, and a segment of length 1 needs acos(0.5), or 60 degrees. A segment shorter
        // than the spacing cannot reach, and acos would have no answer, so it stays level.
        tilt = segmentSize < spacing || segmentSize <= 0.0f ? 0.0f
                                                            : std::acos(spacing / segmentSize) * 57.29578f;
    }
    const bool fades = pathType == PathType::HalfSquare || pathType == PathType::HalfSquareSCurve ||
                       pathType == PathType::VerticalLineFade;
    // Four children get the shares 0, 0.25, 0.5 and 0.75.
    float u = 0.0f;
    const float step = 1.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i, u += step) {
        float alpha = 1.0f;
        const Vec2 p = shapePosition(u, fades ? &alpha : nullptr);
        if (pathType == PathType::HalfSquare || pathType == PathType::HalfSquareSCurve)
            fadeChild(i, alpha);
        moveChild(i, p);
        if (pathType == PathType::VerticalLineFade)
            fadeChild(i, alpha);
        // Neighbours tilt opposite ways, which makes the zigzag.
        if (pathType == PathType::Accordian)
            rotateChild(i, i % 2 == 0 ? tilt : -tilt);
    }
}

void ObstaclePathMover::moveChild(int index, Vec2 point) {
    const size_t i = static_cast<size_t>(index);
    engine::Transform* child = children[i].get();
    if (!child)
        return;
    const Vec3 local = child->localPosition();
    const Vec2 d{point.x - local.x, point.y - local.y};
    const float l = d.magnitude();
    // A step of one local unit or more counts as a jump, such as from a line's end back to its
    // start. The trails are then cleared so that no streak is drawn across the gap, and the facing
    // is left alone. A child that has not moved at all takes the same branch.
    if (l > 0.0f && l < 1.0f) {
        if (autoFacing)
            setLocalTurn(child, Vec2::signedAngle({1.0f, 0.0f}, d));
    } else if (i >= childTrails.size()) {
        engine::Log::warning(
            "childTrails array == null in ObstaclePathMover at obstacle " +
            (transform()->parent() ? transform()->parent()->gameObject()->name() : std::string()));
    } else {
        for (auto& trail : childTrails[i]) {
            if (trail)
                trail->clear();
            else
                engine::Log::warning(
                    gameObject()->name() + " has no trail renderer from obstacle " +
                    (transform()->parent() ? transform()->parent()->gameObject()->name() : std::string()));
        }
    }
    engine::Rigidbody2D* body = i < childRBs.size() ? childRBs[i].get() : nullptr;
    if (body) {
        // The body is moved in world space, so the local point has to be converted first; a child
        // without a body takes it as it is.
        const Vec3 world = transform()->transformPoint({point.x, point.y, 0.0f});
        body->movePosition({world.x, world.y});
    } else {
        child->setLocalPosition({point.x, point.y, 0.0f});
    }
}

void ObstaclePathMover::fadeChild(int index, float alpha) {
    const size_t i = static_cast<size_t>(index);
    // The obstacle's own alpha takes precedence; the sprite's colour is changed directly only for
    // a child without a ColorObstacle.
    if (i < obstacleChildren.size() && obstacleChildren[i])
        obstacleChildren[i]->setAlpha(alpha);
    else if (i < spriteChildren.size() && spriteChildren[i])
        spriteChildren[i]->color = Colors::alpha(spriteChildren[i]->color, alpha);
}

void ObstaclePathMover::rotateChild(int index, float angle) {
    const size_t i = static_cast<size_t>(index);
    if (i < childRBs.size() && childRBs[i])
        childRBs[i]->setRotation(angle);
    else if (children[i])
        setLocalTurn(children[i].get(), angle);
}
