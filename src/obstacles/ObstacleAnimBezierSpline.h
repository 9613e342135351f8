/*
 * Holds the settings and per-child lists of an animation that carries a row of children along one
 * shared path. The settings pass through fields(); the lists do not, because init() rebuilds them
 * from the children present at that time. Children added later are not moved until init() runs
 * again.
 */
#pragma once
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "obstacles/BezierSpline.h"
#include "obstacles/ObstacleAnimBase.h"

// Moves the direct children of its object along a spline, spaced along the path, optionally eased
// and turned toward their direction of travel.
class ObstacleAnimBezierSpline : public ObstacleAnimBase {
public:
    engine::Ref<BezierSpline> spline;
    // When true, the children share the whole path evenly and childSpacer is ignored.
    bool fillPath = true;
    bool moveUniform = true;
    // Distance between neighbours in the spline's length units; used only when fillPath is off and
    // the path has a positive length.
    float childSpacer = 0.1f;
    // Restarts the children's particles on reset; playParticlesOnLoop does so at the end of a
    // cycle, independently of this flag.
    bool manageChildParticles = false;
    bool playParticlesOnLoop = false;
    bool autoFacing = false;
    bool applyAnimMode = false;
    // Entry i of this list and of the four below belongs to the same child, so they must be filled
    // together.
    std::vector<engine::Ref<engine::Transform>> children;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteChildren;
    std::vector<engine::Ref<engine::ParticleSystem>> particleChildren;
    std::vector<engine::Ref<engine::Rigidbody2D>> childRBs;
    std::vector<std::vector<engine::Ref<engine::TrailRenderer>>> childTrails;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("spline", &ObstacleAnimBezierSpline::spline);
        f("fillPath", &ObstacleAnimBezierSpline::fillPath);
        f("moveUniform", &ObstacleAnimBezierSpline::moveUniform);
        f("childSpacer", &ObstacleAnimBezierSpline::childSpacer);
        f("manageChildParticles", &ObstacleAnimBezierSpline::manageChildParticles);
        f("playParticlesOnLoop", &ObstacleAnimBezierSpline::playParticlesOnLoop);
        f("autoFacing", &ObstacleAnimBezierSpline::autoFacing);
        f("applyAnimMode", &ObstacleAnimBezierSpline::applyAnimMode);
    }

    const char* typeName() const override { return "spline"; }
    // This kind is neither reset on enable nor listed among the active animations.
    void onEnable() override;
    void init() override;
    void reset() override;
    void performManualUpdate() override;
    void onCycleFinished() override;

    void updatePath();
    void updatePathSpline();
    void updatePathSplineWithAnimMode();
    void moveChild(int index, engine::Vec3 point);
    void resetParticles();

private:
    float childGap() const;
};
