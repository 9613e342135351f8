/*
 * Declares a follower that keeps moving its children along a spline and a renderer that places
 * things on one at start. Both expose their settings by passing names and member pointers to a
 * visitor in fields(), while runtime state such as localTime and the child lists stays out of it.
 * Both do nothing to their targets while the spline reference is null.
 */
#pragma once
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/LineRenderer.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/AnimAutoBase.h"
#include "obstacles/BezierSpline.h"

// Moves the direct children of its object along a spline over a period, by itself every frame.
class AnimAutoBezierSpline : public AnimAutoBase, public IManagedUpdate {
public:
    engine::Ref<BezierSpline> spline;
    bool fillPath = true;
    // Distance between neighbours along the path; it counts only when fillPath is off and the
    // spline has a positive length.
    float childSpacer = 0.1f;
    bool moveUniform = true;
    bool autoFacing = false;
    // Share of the remaining angle turned per update, clamped to 0..1. It is not scaled by frame
    // time, so turning is quicker at higher frame rates.
    float autoFacingBlendScale = 0.3f;
    // Compared with a squared step length, and only for RectTransform children. Values up to 1
    // change nothing, since steps below 1 turn anyway.
    float autoFacingSmoothnessThreshold = 1.0f;
    // When set, the path fraction is folded into one pass and eased by animMode; when clear, the
    // raw fraction goes to the spline, clamped just below 1 unless looping.
    bool applyAnimMode = true;
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve animationCurve;
    float animPeriod = 1.0f;
    float localTime = 0.0f;
    bool animReverse = false;
    // Rebuilt on each enable, so a child attached later is not picked up until the next one.
    std::vector<engine::Ref<engine::Transform>> children;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("spline", &AnimAutoBezierSpline::spline);
        f("fillPath", &AnimAutoBezierSpline::fillPath);
        f("childSpacer", &AnimAutoBezierSpline::childSpacer);
        f("moveUniform", &AnimAutoBezierSpline::moveUniform);
        f("autoFacing", &AnimAutoBezierSpline::autoFacing);
        f("autoFacingBlendScale", &AnimAutoBezierSpline::autoFacingBlendScale);
        f("autoFacingSmoothnessThreshold", &AnimAutoBezierSpline::autoFacingSmoothnessThreshold);
        f("applyAnimMode", &AnimAutoBezierSpline::applyAnimMode);
        f("animReflected", &AnimAutoBezierSpline::animReflected);
        f("animMode", &AnimAutoBezierSpline::animMode);
        f("animationCurve", &AnimAutoBezierSpline::animationCurve);
        f("animPeriod", &AnimAutoBezierSpline::animPeriod);
    }

    void onEnable() override;
    void onDisable() override;
    void play() override;
    void ManagedUpdate() override;
    // Places the children once; enabling does it before the first frame.
    void updatePath();

private:
    void moveChild(engine::Transform* child, engine::Vec3 point);
};

// Lays copies of a sprite template, or the points of a line, along a spline once, when it starts.
class SplineRenderer : public engine::Behaviour {
public:
    engine::Ref<BezierSpline> spline;
    engine::Ref<engine::GameObject> spritePrefab;
    int spriteCount = 0;
    engine::Ref<engine::LineRenderer> line;
    // Holds the spawned copies; start() spawns only while this is empty.
    std::vector<engine::Ref<engine::GameObject>> children;

    template <class F> static void fields(F& f) {
        f("spline", &SplineRenderer::spline);
        f("spritePrefab", &SplineRenderer::spritePrefab);
        f("spriteCount", &SplineRenderer::spriteCount);
        f("line", &SplineRenderer::line);
    }

    void start() override;
};
