/*
 * Carries child transforms along a spline on managed updates, and separately lays sprites or line
 * points along one at start. Enabling gathers the direct children; while playing, each update
 * advances localTime and then calls updatePath. That turns the time into a base fraction of the
 * path, adds a growing offset per child and hands each sampled point to moveChild.
 */
#include "obstacles/AnimAutoBezierSpline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec2.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(AnimAutoBezierSpline);
ENGINE_REGISTER_COMPONENT(SplineRenderer);

using engine::Vec3;

void AnimAutoBezierSpline::onEnable() {
    AnimAutoBase::onEnable();
    ManagedUpdateController::RegisterUpdate(this);
    children.clear();
    for (engine::Transform* child : transform()->children())
        children.emplace_back(child);
    // On the path from the moment it appears, even when it does not play.
    updatePath();
}

void AnimAutoBezierSpline::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoBezierSpline::play() {
    AnimAutoBase::play();
    localTime = 0.0f;
    animReverse = false;
}

void AnimAutoBezierSpline::ManagedUpdate() {
    if (!playing)
        return;
    // A true result skips the placement, so the children stay where the last update put them.
    if (advanceLocalCycle(localTime, animReverse, animPeriod, animReflected))
        return;
    updatePath();
}

void AnimAutoBezierSpline::updatePath() {
    if (children.empty() || !spline)
        return;
    // childSpacer is a distance in the units of totalLength: 0.1 on a path of length 5 gives a gap
    // of 0.02. With fillPath set, or a length of zero, the children share the path evenly, so four
    // of them get 0.25.
    const float gap = !fillPath && spline->totalLength > 0.0f ? childSpacer / spline->totalLength
                                                              : 1.0f / static_cast<float>(children.size());
    const float b = animPeriod > 0.0f ? localTime / animPeriod : 1.0f;
    float u = 0.0f;
    for (auto& child : children) {
        float t;
        if (!applyAnimMode) {
            t = b + u;
            if (!looping)
                t = std::clamp(t, 0.0f, 0.9999f);
        } else {
            const float c = b + u;
            float r = std::fmod(c, 1.0f);
            // Odd passes run backwards: c = 1.25 leaves r = 0.25, which becomes 0.75.
            if (animReflected && std::fmod(std::floor(c), 2.0f) != 0.0f)
                r = 1.0f - r;
            if (r < 0.0f)
                r += 1.0f;
            t = Anim::getPct(r, 1.0f, animMode, curveOrNone(animationCurve));
        }
        if (child)
            moveChild(child.get(), spline->GetPoint(t, moveUniform, true));
        // The offset grows for a null child too, so those after it keep their places.
        u += gap;
    }
}

// Turning comes before moving, because the direction is taken from the old position to the new
// point.
void AnimAutoBezierSpline::moveChild(engine::Transform* child, Vec3 point) {
    const Vec3 local = child->localPosition();
    const engine::Vec2 d{point.x - local.x, point.y - local.y};
    // This is a squared length, so the limits below are squared as well: a threshold of 100 admits
    // interface steps shorter than 10 units. Longer jumps move the child without turning it.
    const float q = d.sqrMagnitude();
    const bool ui = dynamic_cast<engine::RectTransform*>(child) != nullptr;
    // Only a facing follower turns; interface children may turn on longer steps than the rest.
    if (autoFacing && q > 0.0f && (q < 1.0f || (ui && q < autoFacingSmoothnessThreshold))) {
        const float target = engine::Vec2::signedAngle({1.0f, 0.0f}, d);
        const float current = child->localEulerAngles().z;
        // Each call covers a share of the remaining angle: from 0 towards 90 with a blend of 0.3,
        // the child turns to 27.
        child->setLocalEulerAngles({0.0f, 0.0f,
                                    current + engine::Mathf::clamp01(autoFacingBlendScale) *
                                                  engine::Mathf::deltaAngle(current, target)});
    }
    child->setLocalPosition({point.x, point.y, 0.0f});
}

void SplineRenderer::start() {
    if (!spline)
        return;
    // The check for existing children keeps a repeated start from spawning a second set.
    if (spritePrefab && spriteCount > 0 && children.empty()) {
        for (int i = 0; i < spriteCount; ++i) {
            engine::GameObject* go = engine::instantiate(spritePrefab.get(), transform());
            // Dividing by the count leaves the end of the path free: four sprites sit at 0, 0.25,
            // 0.5 and 0.75.
            go->transform()->setPosition(
                spline->GetPoint(static_cast<float>(i) / static_cast<float>(spriteCount), true, false));
            children.emplace_back(go);
        }
    }
    if (line) {
        const int c = line->positionCount();
        for (int i = 0; i < c; ++i)
            line->setPosition(i,
                              spline->GetPoint(static_cast<float>(i) / static_cast<float>(c), true, false));
    }
}
