/*
 * Runs a three-state chase on a control, which is the rigid body if one is set and otherwise the
 * control transform. A ball entering the trigger starts the chase from any state; its exit or
 * deactivation sends the control home, and arrival there returns it to waiting. Each manual update
 * fixes the home point if needed, then runs the step of the current state. State changes go
 * through setState(), which keeps the groups of other animations in line with the state.
 */
#include "obstacles/ObstacleAnimChase.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec2.h"
#include "framework/Extensions.h"
#include "framework/SmoothDamp.h"
#include "obstacles/IColorBall.h"
#include "obstacles/ILevelItem.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimChase);

using engine::Vec2;
using engine::Vec3;

void ObstacleAnimChase::start() {
    restart();
}

void ObstacleAnimChase::onEnable() {
    ObstacleAnimBase::onEnable();
    // Enabled again, as a pooled item is for each new place: the control back in its designed place, a
    // new home at the next step and a fresh wait.
    if (beenDisabled) {
        // The first enable skips this block and leaves the restart to start().
        beenDisabled = false;
        engine::Transform* space = controlSpace();
        if (space && controlPoseTaken) {
            space->setLocalPosition(controlLocalPos);
            space->setLocalEulerAngles(controlLocalAngles);
            // Later steps read the pose from the body, so the body must get the restored pose as
            // well as the transform.
            if (controlRB) {
                const Vec3 p = space->position();
                controlRB->setPosition({p.x, p.y});
                controlRB->setRotation(space->eulerAngles().z);
            }
        }
        restart();
    }
}

void ObstacleAnimChase::onDisable() {
    // Makes the next update take a new home. The pose itself is put back only on enable.
    leashComputed = false;
    beenDisabled = true;
}

void ObstacleAnimChase::restart() {
    angleSmoothVel = 0.0f;
    target = nullptr;
    // setState() switches off only the group of the state it leaves, so all three are cleared
    // first in case members of another group are still enabled.
    for (State s : {State::Waiting, State::Chasing, State::Leashing})
        setGroups(s, false);
    setState(State::Waiting);
}

engine::Transform* ObstacleAnimChase::controlSpace() const {
    return controlRB ? controlRB->transform() : controlTransform.get();
}

void ObstacleAnimChase::takeHome() {
    if (leashComputed)
        return;
    engine::Transform* space = controlSpace();
    // Only a control below its item's root has a designed place in it; the root itself is where the
    // layout puts the item.
    const ILevelItem* item = space ? space->gameObject()->getComponentInParent<ILevelItem>(true) : nullptr;
    // Taken once only: a later pass could find the control already moved by a chase and store that
    // as its designed place.
    if (space && !controlPoseTaken && item && item->transform() != space &&
        space->isChildOf(item->transform())) {
        controlLocalPos = space->localPosition();
        controlLocalAngles = space->localEulerAngles();
        controlPoseTaken = true;
    }
    // The offset turns and scales with the control: at (3, 2), unrotated and unscaled, an offset
    // of (0, 1) gives the home (3, 3). With no control, the offset itself is used as a world
    // point.
    leashHome = space ? space->transformPoint(leashOffset) : leashOffset;
    leashComputed = true;
}

void ObstacleAnimChase::updateCycleTime() {
    ObstacleAnimBase::updateCycleTime();
    // The x, y and z parts hold the easy, medium and hard values; a difficulty other than Medium
    // or Hard takes x.
    if (instDifficulty == Difficulty::Medium) {
        currentChaseSpeed = chaseSpeedEasyMediumHard.y;
        currentTurnTime = turnTimeEasyMediumHard.y;
    } else if (instDifficulty == Difficulty::Hard) {
        currentChaseSpeed = chaseSpeedEasyMediumHard.z;
        currentTurnTime = turnTimeEasyMediumHard.z;
    } else {
        currentChaseSpeed = chaseSpeedEasyMediumHard.x;
        currentTurnTime = turnTimeEasyMediumHard.x;
    }
}

void ObstacleAnimChase::performManualUpdate() {
    if (!enabled())
        return;
    // Before the control first moves: by now its item has been placed.
    takeHome();
    switch (state) {
    case State::Waiting:
        updateWait();
        break;
    case State::Chasing:
        updateChase();
        break;
    case State::Leashing:
        updateLeash();
        break;
    }
}

void ObstacleAnimChase::setGroups(State s, bool on) {
    auto& anims = s == State::Waiting   ? obstacleAnimatorsWhileResting
                  : s == State::Chasing ? obstacleAnimatorsWhileChasing
                                        : obstacleAnimatorsWhileLeashing;
    auto& autos = s == State::Waiting   ? animatorsWhileResting
                  : s == State::Chasing ? animatorsWhileChasing
                                        : animatorsWhileLeashing;
    for (auto& a : anims)
        if (a)
            a->setEnabled(on);
    for (auto& a : autos)
        if (a)
            a->setEnabled(on);
}

void ObstacleAnimChase::setState(State newState) {
    setGroups(state, false);
    // Switching on comes last, so an animation listed for both the old and the new state stays
    // enabled.
    setGroups(newState, true);
    if (newState == State::Leashing)
        target = nullptr;
    state = newState;
}

void ObstacleAnimChase::onTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->getComponent<IColorBall>() || !other->gameObject()->activeInHierarchy())
        return;
    // A second ball entering during a chase becomes the target. The first one's exit is then
    // ignored, since onTriggerExit2D() compares with the current target.
    target = other;
    setState(State::Chasing);
}

void ObstacleAnimChase::onTriggerExit2D(engine::Collider2D* other) {
    if (state == State::Chasing && other && other == target.get())
        setState(State::Leashing);
}

Vec3 ObstacleAnimChase::getControlPos() const {
    if (controlRB) {
        const Vec2 p = controlRB->position();
        return {p.x, p.y, 0.0f};
    }
    if (controlTransform)
        return controlTransform->position();
    // With no control set, this object's position is only read; moveTo() then moves nothing and
    // reports no arrival.
    return transform()->position();
}

Vec3 ObstacleAnimChase::getControlUp() const {
    if (controlRB) {
        const float r = controlRB->rotation() * engine::Mathf::Deg2Rad;
        // The up axis turned by r: 0 degrees gives (0, 1) and 90 degrees gives (-1, 0).
        return {-std::sin(r), std::cos(r), 0.0f};
    }
    if (controlTransform)
        return controlTransform->up();
    return Vec3::up();
}

Vec3 ObstacleAnimChase::getControlAngles() const {
    if (controlRB)
        return {0.0f, 0.0f, controlRB->rotation()};
    if (controlTransform)
        return controlTransform->eulerAngles();
    return Vec3{};
}

void ObstacleAnimChase::setControlAngles(Vec3 angles) {
    if (controlRB)
        controlRB->setRotation(angles.z);
    else if (controlTransform)
        controlTransform->setEulerAngles(angles);
}

bool ObstacleAnimChase::moveTo(Vec3 point, float maxSpeed) {
    // At 0.02 s and a speed of 5 the step is 0.1: a goal 0.08 away is reached at once, one 0.4
    // away is approached by a quarter. The comparison is strict, so a step of 0 never counts as
    // arrival, even at the goal.
    const float step = TimeModel::Instance().fixedDeltaTime(TimeModel::Channel::Level) * maxSpeed;
    if (controlRB) {
        const Vec2 pos = controlRB->position();
        const Vec2 goal{point.x, point.y};
        const float distance = Vec2::distance(goal, pos);
        if (step > distance) {
            controlRB->movePosition(goal);
            return true;
        }
        // Keeps the division below from meeting a distance of zero.
        if (distance >= 0.00001f)
            controlRB->movePosition(pos + (goal - pos) / distance * step);
        return false;
    }
    if (controlTransform) {
        const Vec3 goal{point.x, point.y, 0.0f};
        const Vec3 pos = controlTransform->position();
        const float distance = Vec3::distance(goal, pos);
        if (step > distance) {
            controlTransform->setPosition(goal);
            return true;
        }
        if (distance > 0.0f)
            controlTransform->setPosition(pos + (goal - pos) / distance * step);
    }
    return false;
}

void ObstacleAnimChase::turnToAngle(float desired) {
    Vec3 angles = getControlAngles();
    // The engine's own step: the turn goes on while the level channel is paused.
    angles.z = SmoothDamp::angle(angles.z, desired, angleSmoothVel, currentTurnTime, SmoothDamp::NoLimit,
                                 engine::Time::fixedDeltaTime());
    setControlAngles(angles);
}

void ObstacleAnimChase::turnToward(Vec3 point) {
    const Vec3 c = getControlPos();
    Vec2 d{point.x - c.x, point.y - c.y};
    const float m = d.magnitude();
    d = m > 0.00001f ? d / m : Vec2{};
    // Measured from +y, the direction getControlUp() gives for a rotation of 0, so the control's
    // up side comes to face the point.
    turnToAngle(Vec2::signedAngle({0.0f, 1.0f}, d));
}

void ObstacleAnimChase::updateWait() {
    // Waiting turns the control back to a world angle of 0, not to its designed angle.
    if (aimAtTarget)
        turnToAngle(0.0f);
}

void ObstacleAnimChase::updateChase() {
    // Checked at each step, so a target that vanishes inside the trigger ends the chase without an
    // exit callback.
    if (!target || !target->gameObject()->activeInHierarchy()) {
        setState(State::Leashing);
        return;
    }
    const Vec3 c = getControlPos();
    const Vec3 t = target->transform()->position();
    const float maxSpeed = currentChaseSpeed * std::fabs(controlSpeed);
    // With moveUpOnly the goal lies maxSpeed units straight ahead, so the target affects the path
    // only through the turning below. The absolute value of controlSpeed keeps the step from going
    // negative.
    moveTo(moveUpOnly ? c + getControlUp() * maxSpeed : t, maxSpeed);
    if (aimAtTarget)
        turnToward(t);
}

Vec3 ObstacleAnimChase::homePoint() const {
    // A leash parent is read at each call, so the home follows it as it moves; leashHome stays
    // fixed until the next enable.
    return leashParent ? leashParent->transformPoint(leashOffset) : leashHome;
}

void ObstacleAnimChase::updateLeash() {
    const Vec3 home = homePoint();
    if (moveTo(home, leashSpeed * std::fabs(controlSpeed)))
        setState(State::Waiting);
    if (aimAtTarget)
        turnToward(home);
}
