/*
 * Declares a mover whose step, updatePath, is reached through performManualUpdate, while reset,
 * advanceByTime and the cycle hooks override its base class. The tuning values come first and are
 * offered by name through fields; the scale, clocks and child lists after them are working state
 * that fields leaves out. The shape functions are const, so they read that state without moving
 * the clocks.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimBase.h"

// Moves every direct child of its object along one of eleven shapes, spaced evenly by phase. Every
// position is computed from the cycle position on each physics step; children that jump lose their
// trails so that no streak crosses the screen.
class ObstaclePathMover : public ObstacleAnimBase {
public:
    // Each number is written out, so adding a shape with a new number, or reordering the lines,
    // leaves the existing values as they are.
    enum class PathType : int32_t {
        Sine = 0,
        Circle = 1,
        Square = 2,
        Star = 3,
        HalfSquare = 4,
        HalfSquareSCurve = 5,
        SineLine = 6,
        Line = 7,
        Accordian = 8,
        VerticalLine = 9,
        VerticalLineFade = 10,
    };

    PathType pathType = PathType::Sine;
    engine::Vec2 moveScale{1, 1};
    engine::Vec2 moveScaleMax{1, 1};
    Anim::Modes radiusCycleMode = Anim::Modes::EaseInOut;
    bool radiusCycleReflected = true;
    engine::Vec2 radiusCycleEasy, radiusCycleMed, radiusCycleHard;
    bool useNonUniformPath = false;
    engine::AnimationCurve nonUniformPathSpeed;
    float starPoints = 4.0f;
    float moveOffsetSpeed = 0.0f;
    float segmentSize = 1.0f;
    bool manageChildParticles = false;
    bool playParticlesOnLoop = false;
    bool autoFacing = false;
    float fadeFraction = 0.1f;

    // From here down to childTrails is working state. A visitor passed to fields does not see it,
    // so a value meant to be tuned belongs in the group above and in that list.
    engine::Vec2 activeScale{1, 1};
    float radiusCycleTime = 1.0f;
    float localRadiusTime = 0.5f;
    float localOffsetTime = 0.5f;
    std::vector<engine::Ref<engine::Transform>> children;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteChildren;
    std::vector<engine::Ref<ColorObstacle>> obstacleChildren;
    std::vector<engine::Ref<engine::Rigidbody2D>> childRBs;
    std::vector<engine::Ref<engine::ParticleSystem>> particleChildren;
    // A list of lists, so one entry can hold several trails or none.
    std::vector<std::vector<engine::Ref<engine::TrailRenderer>>> childTrails;

    // Hands the base class's entries to the visitor first, then this class's own. F can be
    // anything callable with a name and a member pointer; a new tunable member stays unknown to it
    // until a line is added here.
    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("pathType", &ObstaclePathMover::pathType);
        f("moveScale", &ObstaclePathMover::moveScale);
        f("moveScaleMax", &ObstaclePathMover::moveScaleMax);
        f("radiusCycleMode", &ObstaclePathMover::radiusCycleMode);
        f("radiusCycleReflected", &ObstaclePathMover::radiusCycleReflected);
        f("radiusCycleEasy", &ObstaclePathMover::radiusCycleEasy);
        f("radiusCycleMed", &ObstaclePathMover::radiusCycleMed);
        f("radiusCycleHard", &ObstaclePathMover::radiusCycleHard);
        f("useNonUniformPath", &ObstaclePathMover::useNonUniformPath);
        f("nonUniformPathSpeed", &ObstaclePathMover::nonUniformPathSpeed);
        f("starPoints", &ObstaclePathMover::starPoints);
        f("moveOffsetSpeed", &ObstaclePathMover::moveOffsetSpeed);
        f("segmentSize", &ObstaclePathMover::segmentSize);
        f("manageChildParticles", &ObstaclePathMover::manageChildParticles);
        f("playParticlesOnLoop", &ObstaclePathMover::playParticlesOnLoop);
        f("autoFacing", &ObstaclePathMover::autoFacing);
        f("fadeFraction", &ObstaclePathMover::fadeFraction);
    }

    const char* typeName() const override { return "pathMover"; }
    void init() override;
    void reset() override;
    void advanceByTime(float time) override;
    void applyUpdate() override;
    // Takes no time argument, unlike advanceByTime, so a step has to get its time from elsewhere.
    void performManualUpdate() override { updatePath(); }
    void updateCycleTime() override;
    void onCycleFinished() override;

    // One physics step.
    void updatePath();
    // The position of the child with phase offset u (and, for the fading shapes, its alpha).
    engine::Vec2 shapePosition(float u, float* alpha) const;
    void moveChild(int index, engine::Vec2 point);
    void fadeChild(int index, float alpha);
    void rotateChild(int index, float angle);
    void resetParticles();

private:
    // Not const, unlike the two helpers below: clocks may change here, while computing one child's
    // position cannot shift the next child's.
    void advanceClocks();
    float warp(float v, float span) const;
    engine::Vec2 halfSquare(float t, bool sCurve, float* alpha) const;
};
