/*
 * Joins the settings and run state of AnimAutoBase with IManagedUpdate in four components, whose
 * onEnable and onDisable overrides decide when ManagedUpdate is called. Each class exposes its
 * settings through a fields template, which passes a name and a member pointer to a visitor, the
 * base class's first. Members missing from fields, such as startAngles and curLocalTime, are run
 * state that the methods fill in themselves. A setting added to a class therefore needs a line in
 * fields as well to reach the visitor.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/AnimAutoBase.h"

// The self-running kinds on the channel clock: each frame they map the time since their last reset
// onto their ends, so a cycle always lasts its period of channel time whatever the speed.

// Moves its object's local position between two points.
class AnimAutoMove : public AnimAutoBase, public IManagedUpdate {
public:
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    float animPeriod = 1.0f;
    float animPeriodOffset = 0.0f;
    engine::Vec3 animMin;
    engine::Vec3 animMax{1, 1, 1};

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animReflected", &AnimAutoMove::animReflected);
        f("animMode", &AnimAutoMove::animMode);
        f("animPeriod", &AnimAutoMove::animPeriod);
        f("animPeriodOffset", &AnimAutoMove::animPeriodOffset);
        f("animMin", &AnimAutoMove::animMin);
        f("animMax", &AnimAutoMove::animMax);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
};

// Turns its object: a free spin at spinSpeed degrees per second, or a swing between two angles.
class AnimAutoSpin : public AnimAutoBase, public IManagedUpdate {
public:
    // Counts for the swing alone: a free spin passes false to updateTime whatever is set here.
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    // Used by both kinds of turning: it is the length of the swing, and in a free spin the time
    // handed to updateTime.
    float animPeriod = 1.0f;
    float animPeriodOffset = 0.0f;
    engine::Vec3 animMin;
    engine::Vec3 animMax{3.1415927f, 3.1415927f, 3.1415927f};
    // Any value clearly above zero in length selects the free spin, and then animMin, animMax,
    // animMode and animPeriodOffset play no part.
    engine::Vec3 spinSpeed;
    // Local angles read in awake and put back by each onEnable; not a setting, hence not in
    // fields.
    engine::Vec3 startAngles;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animReflected", &AnimAutoSpin::animReflected);
        f("animMode", &AnimAutoSpin::animMode);
        f("animPeriod", &AnimAutoSpin::animPeriod);
        f("animPeriodOffset", &AnimAutoSpin::animPeriodOffset);
        f("animMin", &AnimAutoSpin::animMin);
        f("animMax", &AnimAutoSpin::animMax);
        f("spinSpeed", &AnimAutoSpin::spinSpeed);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
};

// Moves, scales and turns its object on three clocks at once; it never ends and runs even when
// stopped.
class AnimAutoMoveScaleSpin : public AnimAutoBase, public IManagedUpdate {
public:
    // The three active flags work apart from each other. A part that is switched off is not
    // written by ManagedUpdate, so a value set from elsewhere stays in place.
    bool moveActive = true, moveReflected = true;
    Anim::Modes moveMode = Anim::Modes::Linear;
    float movePeriod = 1.0f, movePeriodOffset = 0.0f;
    // Ends of the local position, not offsets from where the object was placed: the first update
    // replaces the authored position.
    engine::Vec3 moveMin, moveMax{1, 1, 1};
    bool scaleActive = true, scaleReflected = true;
    Anim::Modes scaleMode = Anim::Modes::Linear;
    float scalePeriod = 1.0f, scalePeriodOffset = 0.0f;
    engine::Vec3 scaleMin, scaleMax{1, 1, 1};
    bool spinActive = true, spinReflected = true;
    Anim::Modes spinMode = Anim::Modes::Linear;
    float spinPeriod = 1.0f, spinPeriodOffset = 0.0f;
    engine::Vec3 spinMin, spinMax{3.1415927f, 3.1415927f, 3.1415927f};
    // As in AnimAutoSpin, a speed near zero selects the swing; otherwise the spin period, mode,
    // reflection, offset and ends are all unused.
    engine::Vec3 spinSpeed;
    // Put back by each onEnable, even when spinActive is off.
    engine::Vec3 startAngles;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("moveActive", &AnimAutoMoveScaleSpin::moveActive);
        f("moveReflected", &AnimAutoMoveScaleSpin::moveReflected);
        f("moveMode", &AnimAutoMoveScaleSpin::moveMode);
        f("movePeriod", &AnimAutoMoveScaleSpin::movePeriod);
        f("movePeriodOffset", &AnimAutoMoveScaleSpin::movePeriodOffset);
        f("moveMin", &AnimAutoMoveScaleSpin::moveMin);
        f("moveMax", &AnimAutoMoveScaleSpin::moveMax);
        f("scaleActive", &AnimAutoMoveScaleSpin::scaleActive);
        f("scaleReflected", &AnimAutoMoveScaleSpin::scaleReflected);
        f("scaleMode", &AnimAutoMoveScaleSpin::scaleMode);
        f("scalePeriod", &AnimAutoMoveScaleSpin::scalePeriod);
        f("scalePeriodOffset", &AnimAutoMoveScaleSpin::scalePeriodOffset);
        f("scaleMin", &AnimAutoMoveScaleSpin::scaleMin);
        f("scaleMax", &AnimAutoMoveScaleSpin::scaleMax);
        f("spinActive", &AnimAutoMoveScaleSpin::spinActive);
        f("spinReflected", &AnimAutoMoveScaleSpin::spinReflected);
        f("spinMode", &AnimAutoMoveScaleSpin::spinMode);
        f("spinPeriod", &AnimAutoMoveScaleSpin::spinPeriod);
        f("spinPeriodOffset", &AnimAutoMoveScaleSpin::spinPeriodOffset);
        f("spinMin", &AnimAutoMoveScaleSpin::spinMin);
        f("spinMax", &AnimAutoMoveScaleSpin::spinMax);
        f("spinSpeed", &AnimAutoMoveScaleSpin::spinSpeed);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
};

// Spreads its direct children evenly over the segment from -animMax to animMax and slides them along
// it together, wrapping at its end.
class AnimAutoPathMover : public AnimAutoBase, public IManagedUpdate {
public:
    // Line is the one layout that places children. With another value ManagedUpdate still advances
    // curLocalTime but moves nothing.
    enum class PathType : int32_t { Line = 0 };

    float animPeriod = 1.0f;
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve animCurve;
    // Half of the segment, which is centred on the parent's local origin: (3, 1) lets the children
    // run from (-3, -1) to (3, 1). Its z is ignored, and children are placed at z 0.
    engine::Vec3 animMax;
    // Holds the result of getPct, a fraction of the segment added to each child's own place, and
    // not seconds.
    float curLocalTime = 0.0f;
    // False until the first onEnable has run; it picks which clock reading becomes startTime.
    bool loaded = false;
    PathType pathType = PathType::Line;
    // May be filled through fields; init collects the direct children when it is empty. The order
    // sets each child's place, and a null entry leaves a gap.
    std::vector<engine::Ref<engine::Transform>> children;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animPeriod", &AnimAutoPathMover::animPeriod);
        f("animReflected", &AnimAutoPathMover::animReflected);
        f("animMode", &AnimAutoPathMover::animMode);
        f("animCurve", &AnimAutoPathMover::animCurve);
        f("animMax", &AnimAutoPathMover::animMax);
        f("pathType", &AnimAutoPathMover::pathType);
        f("children", &AnimAutoPathMover::children);
    }

    // Has to run before the first ManagedUpdate, which returns at once on an empty list; onEnable
    // sees to that.
    void init();
    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
};
