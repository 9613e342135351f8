#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/Anim.h"
#include "framework/TimeModel.h"
#include "obstacles/IRangeControl.h"
#include "obstacles/ISpeedControl.h"

// The base of every obstacle animation: a cycle position on the level time channel that each kind
// maps onto its part (rotation, scale, position, colour, children). It has no per-step callback of its
// own; its level item steps it, gives it difficulty and speed, switches its range and resets it.
class ObstacleAnimBase : public engine::Behaviour, public IRangeControl, public ISpeedControl {
public:
    enum class Difficulty : int32_t { Easy = 0, Medium = 1, Hard = 2, Custom = 3 };

    bool inRange = true;
    float hierarchyScore = 1.0f;
    bool manualUpdates = false;
    engine::Ref<engine::Transform> mTransform;
    engine::Ref<engine::Rigidbody2D> mRB2D;
    float controlSpeed = 1.0f;
    float startTime = 0.0f;
    bool waitToTrigger = false;
    bool looping = true;
    bool cullingSphereReset = false;
    bool resetOnContinue = false;
    bool disableAtEnd = false;
    TimeModel::Channel timeChannel = TimeModel::Channel::Level;
    float cycleTime = 1.0f;
    engine::Vec2 cycleTimeEasy{5.0f, 5.0f};
    engine::Vec2 cycleTimeMed{4.0f, 4.0f};
    engine::Vec2 cycleTimeHard{3.0f, 3.0f};
    bool cycleReverse = false;
    float cycleFastScale = 1.0f;
    // x: normal phase and y: fast phase, in cycle times; z unused.
    engine::Vec3 cycleFastPeriodOnOffBlend;
    float cycleLocalTime = 0.0f;
    bool cycleLocalOdd = false;
    float cycleTimeOffsetStep = 0.0f;
    float cycleTimeOffsetStepMax = 100.0f;
    float cycleTimeOffset = 0.0f;
    engine::AnimationCurve animationCurve;
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    float curLocalTime = 0.5f;
    float startingOffset = 0.5f;
    std::vector<engine::Ref<ObstacleAnimBase>> obstacleTargets;
    std::vector<engine::Ref<engine::Animator>> animatorTargets;
    std::string animatorState;
    std::string idleState = "Idle";
    bool autoEnableObjectOnReset = true;
    bool freeMove = false;
    bool switcherHint = false;
    Difficulty instDifficulty = Difficulty::Easy;
    float instRandom = 0.0f;
    float timeOverride = 0.0f;

    // Look up the bodies at creation.
    static inline bool animateRBs = true;
    // While one is alive, animations that become active keep their state instead of starting over:
    // a group that the proximity culling shows again goes on from where its clock has run to.
    class ResumeScope {
    public:
        ResumeScope() { ++sResumeDepth; }
        ~ResumeScope() { --sResumeDepth; }
        ResumeScope(const ResumeScope&) = delete;
        ResumeScope& operator=(const ResumeScope&) = delete;
    };
    static bool resuming() { return sResumeDepth > 0; }
    // Every animation enabled and not yet destroyed.
    static inline std::vector<engine::Ref<ObstacleAnimBase>> ActiveObstacleAnims;

    template <class F> static void fields(F& f) {
        f("waitToTrigger", &ObstacleAnimBase::waitToTrigger);
        f("looping", &ObstacleAnimBase::looping);
        f("cullingSphereReset", &ObstacleAnimBase::cullingSphereReset);
        f("resetOnContinue", &ObstacleAnimBase::resetOnContinue);
        f("disableAtEnd", &ObstacleAnimBase::disableAtEnd);
        f("timeChannel", &ObstacleAnimBase::timeChannel);
        f("cycleTime", &ObstacleAnimBase::cycleTime);
        f("cycleTimeEasy", &ObstacleAnimBase::cycleTimeEasy);
        f("cycleTimeMed", &ObstacleAnimBase::cycleTimeMed);
        f("cycleTimeHard", &ObstacleAnimBase::cycleTimeHard);
        f("cycleReverse", &ObstacleAnimBase::cycleReverse);
        f("cycleFastScale", &ObstacleAnimBase::cycleFastScale);
        f("cycleFastPeriodOnOffBlend", &ObstacleAnimBase::cycleFastPeriodOnOffBlend);
        f("cycleTimeOffsetStep", &ObstacleAnimBase::cycleTimeOffsetStep);
        f("cycleTimeOffsetStepMax", &ObstacleAnimBase::cycleTimeOffsetStepMax);
        f("cycleTimeOffset", &ObstacleAnimBase::cycleTimeOffset);
        f("animationCurve", &ObstacleAnimBase::animationCurve);
        f("animReflected", &ObstacleAnimBase::animReflected);
        f("animMode", &ObstacleAnimBase::animMode);
        f("startingOffset", &ObstacleAnimBase::startingOffset);
        f("obstacleTargets", &ObstacleAnimBase::obstacleTargets);
        f("animatorTargets", &ObstacleAnimBase::animatorTargets);
        f("animatorState", &ObstacleAnimBase::animatorState);
        f("idleState", &ObstacleAnimBase::idleState);
        f("autoEnableObjectOnReset", &ObstacleAnimBase::autoEnableObjectOnReset);
        f("switcherHint", &ObstacleAnimBase::switcherHint);
    }

    void awake() override { init(); }
    void onEnable() override;
    void onDestroy() override;

    // ---- kinds override these ----
    virtual const char* typeName() const { return "base"; }
    virtual void init();
    void reset() override;
    void advanceByTime(float time) override;
    virtual void applyUpdate() {}
    void resetFromContinue() override;
    virtual float getHierarchyScoreBase() const { return 1.0f; }
    float getHierarchyScore() override { return hierarchyScore; }
    void performManualUpdate() override;
    virtual void updateCycleTime();
    virtual void advanceLocalTime();
    virtual void onCycleFinished() {}
    virtual float computeLocalTimeScale();
    void setInRange() override;
    void setOutOfRange() override { inRange = false; }
    virtual void doTrigger();
    virtual void pauseAnimators();
    virtual void unpauseAnimators();
    // The animations this one resets along with itself; the chain and the load check walk them.
    virtual void collectResetTargets(std::vector<engine::Ref<ObstacleAnimBase>*>& out);

    // ---- ISpeedControl ----
    void setSpeed(float newSpeed) override { controlSpeed = newSpeed; }
    void setReverseSpeed(bool reverse) override;
    void enableManualUpdate(engine::Transform* controllingTransform) override;

    void setDifficulty(Difficulty diff) { instDifficulty = diff; }
    void setRandom(float value) { instRandom = value; }
    void setSwitcherHint(bool flag) { switcherHint = flag; }

    // The speed-up factor of this step; advances the speed-up clock.
    float computeCycleSpeedup();
    void computeCycleOffset();
    float getDeltaTime() const;
    float getTimeDelta() const;
    void triggerChain();
    void resetChain();

    // The eased cycle value of a cycle position p.
    float easedValue(float p, Anim::Modes mode, const engine::AnimationCurve* curve) const;
    engine::Vec3 updateVectorLocalTime(engine::Vec3 min, engine::Vec3 max, float periodOffset) const;
    float updateScalarLocalTime(const engine::AnimationCurve& curve, float min, float max,
                                float periodOffset) const;
    float updateScalarLocalTimeSecondary(const engine::AnimationCurve& curve, float min, float max,
                                         float periodOffset) const;
    engine::Vec3 updateVectorWithTime(float time, Anim::Modes mode, bool reflected, engine::Vec3 min,
                                      engine::Vec3 max) const;
    float adjustedTime(float time, bool takeAbsolute) const;

    static void pauseAll();
    static void unpauseAll();

protected:
    // A curve with keys, or none.
    static const engine::AnimationCurve* curveOrNone(const engine::AnimationCurve& curve) {
        return curve.length() > 0 ? &curve : nullptr;
    }
    // A cycle time too small to divide by runs the cycle at 60 per second instead.
    static bool vanishingCycle(float time);
    // Sets the local rotation (0, 0, zDeg): a turn about the view axis only, built directly since the
    // level items write hundreds of them in every physics step.
    static void setLocalTurn(engine::Transform* t, float zDeg);

private:
    static inline int sResumeDepth = 0;
    // Drops the edges of obstacle-target cycles reachable from here, logging each one once.
    void breakTargetCycles();
};
