/*
 * Moves each direct child of this object along a spline, one place per child. init() collects the
 * children and their components into lists that share one index, so moveChild() finds a child's
 * body and trails by the index of the child. A manual update advances the cycle position first and
 * then, when in range, turns it into one path position per child, spaced by childGap(). The
 * applyAnimMode path eases these positions; the plain path uses them as they are.
 */
#include "obstacles/ObstacleAnimBezierSpline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec2.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimBezierSpline);

using engine::Vec3;

void ObstacleAnimBezierSpline::onEnable() {
    if (resuming())
        return;
    startTime = TimeModel::Instance().fixedTimeSinceLoad(timeChannel);
    cycleLocalTime = 0.0f;
    curLocalTime = startingOffset;
}

void ObstacleAnimBezierSpline::init() {
    ObstacleAnimBase::init();
    children.clear();
    spriteChildren.clear();
    particleChildren.clear();
    childRBs.clear();
    childTrails.clear();
    for (engine::Transform* child : transform()->children()) {
        children.emplace_back(child);
        spriteChildren.emplace_back(child->getComponent<engine::SpriteRenderer>());
        particleChildren.emplace_back(child->getComponent<engine::ParticleSystem>());
        childRBs.emplace_back(child->getComponent<engine::Rigidbody2D>());
        auto& trails = childTrails.emplace_back();
        for (auto* trail : child->gameObject()->getComponentsInChildren<engine::TrailRenderer>(true))
            trails.emplace_back(trail);
    }
}

void ObstacleAnimBezierSpline::reset() {
    ObstacleAnimBase::reset();
    // Out of range, updatePath() moves no child, so the reset places them here. In range, the next
    // update does it.
    if (!inRange && enabled() && !children.empty())
        updatePathSpline();
    if (manageChildParticles)
        resetParticles();
}

void ObstacleAnimBezierSpline::performManualUpdate() {
    updatePath();
}

void ObstacleAnimBezierSpline::updatePath() {
    if (!enabled() || children.empty())
        return;
    // Time advances even out of range, so the children come back at the place the cycle has
    // reached by then.
    advanceLocalTime();
    if (inRange)
        updatePathSpline();
}

void ObstacleAnimBezierSpline::onCycleFinished() {
    if (playParticlesOnLoop)
        resetParticles();
}

void ObstacleAnimBezierSpline::resetParticles() {
    for (auto& ps : particleChildren)
        if (ps)
            ps->play();
}

float ObstacleAnimBezierSpline::childGap() const {
    // The gap is a fraction of the path: a spacer of 0.5 on a length of 10 gives 0.05, while four
    // children filling the path get 0.25. Callers must rule out an empty list, which would divide
    // by zero.
    if (!fillPath && spline && spline->totalLength > 0.0f)
        return childSpacer / spline->totalLength;
    return 1.0f / static_cast<float>(children.size());
}

void ObstacleAnimBezierSpline::updatePathSpline() {
    if (children.empty() || !spline)
        return;
    if (applyAnimMode) {
        updatePathSplineWithAnimMode();
        return;
    }
    const float gap = childGap();
    for (size_t i = 0; i < children.size(); ++i) {
        float pos = curLocalTime + static_cast<float>(i) * gap;
        // Without looping, children past the end gather there: 0.9 plus a gap of 0.25 is held at
        // 0.9999.
        if (!looping)
            pos = std::clamp(pos, 0.0f, 0.9999f);
        moveChild(static_cast<int>(i), spline->GetPoint(pos, moveUniform, true));
    }
}

void ObstacleAnimBezierSpline::updatePathSplineWithAnimMode() {
    if (children.empty() || !spline)
        return;
    const float gap = childGap();
    for (size_t i = 0; i < children.size(); ++i) {
        const float q = curLocalTime + static_cast<float>(i) * gap;
        float t = std::fmod(q, 1.0f);
        // Odd laps run backwards: a q of 1.25 gives 0.25, then 0.75.
        if (animReflected && std::fmod(std::floor(q), 2.0f) != 0.0f)
            t = 1.0f - t;
        if (t < 0.0f)
            t += 1.0f;
        const float u = Anim::getPct(t, 1.0f, animMode, curveOrNone(animationCurve));
        moveChild(static_cast<int>(i), spline->GetPoint(u, moveUniform, true));
    }
}

void ObstacleAnimBezierSpline::moveChild(int index, Vec3 point) {
    const size_t i = static_cast<size_t>(index);
    engine::Transform* child = children[i].get();
    if (!child)
        return;
    const Vec3 local = child->localPosition();
    const engine::Vec2 d{point.x - local.x, point.y - local.y};
    const float s = d.sqrMagnitude();
    if (s >= 1.0f || s == 0.0f) {
        // A jump (the wrap from the end of the path to its start) or no move at all.
        if (i < childTrails.size())
            for (auto& trail : childTrails[i])
                if (trail)
                    trail->clear();
    } else if (autoFacing) {
        // Covers a quarter of the remaining turn per update, the short way round: from 350 toward
        // 10 degrees the difference is 20, so the next angle is 355.
        const float desired = engine::Vec2::signedAngle({1.0f, 0.0f}, d);
        const float z = child->localEulerAngles().z;
        setLocalTurn(child, z + 0.25f * engine::Mathf::deltaAngle(z, desired));
    }
    engine::Rigidbody2D* body = i < childRBs.size() ? childRBs[i].get() : nullptr;
    if (body) {
        // The path point is local to this object, but a body is moved in world space.
        const Vec3 world = transform()->transformPoint({point.x, point.y, 0.0f});
        body->movePosition({world.x, world.y});
    } else {
        child->setLocalPosition({point.x, point.y, 0.0f});
    }
}
