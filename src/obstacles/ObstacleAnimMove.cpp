/*
 * Eases parts between positions on the cycle clock they inherit. One class moves between two local
 * points and derives a velocity from each step; the other picks points in a disc and jumps or
 * glides to them. Both gather what they later work on in init, which therefore has to run before
 * reset or an update.
 */
#include "obstacles/ObstacleAnimMove.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "framework/RandomModel.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimMove);
ENGINE_REGISTER_COMPONENT(ObstacleAnimRandomMove);

using engine::Vec3;

void ObstacleAnimMove::init() {
    ObstacleAnimBase::init();
    children.clear();
    particleChildren.clear();
    for (engine::Transform* child : transform()->children()) {
        children.emplace_back(child);
        particleChildren.emplace_back(child->getComponent<engine::ParticleSystem>());
    }
}

void ObstacleAnimMove::applyUpdate() {
    if (!mTransform)
        mTransform = transform();
    // The end points are local, but a body moves in world space, so the point goes through the
    // parent first.
    const Vec3 pos = updateVectorLocalTime(animMin, animMax, cycleTimeOffset);
    engine::Transform* parent = mTransform->parent();
    const Vec3 world = parent ? parent->transformPoint(pos) : pos;
    const float d = TimeModel::Instance().fixedDeltaTime(timeChannel);
    // Must be read before the part moves: a remaining gap of 0.1 over a step of 0.02 gives 5. A
    // zero step yields zero instead of dividing by it.
    velocity = d != 0.0f ? (world - mTransform->position()) / d : Vec3{};
    if (mRB2D)
        mRB2D->movePosition({world.x, world.y});
    else
        mTransform->setLocalPosition(pos);
}

void ObstacleAnimMove::reset() {
    ObstacleAnimBase::reset();
    if (manageChildParticles)
        resetParticles();
    transform()->setLocalPosition(updateVectorLocalTime(animMin, animMax, cycleTimeOffset));
}

void ObstacleAnimMove::onCycleFinished() {
    if (playParticlesOnLoop)
        resetParticles();
}

void ObstacleAnimMove::resetParticles() {
    for (auto& ps : particleChildren)
        if (ps)
            ps->play();
}

void ObstacleAnimRandomMove::init() {
    ObstacleAnimBase::init();
    basePosition = transform()->localPosition();
}

// The square root spreads points evenly by area; without it they would crowd the centre. With
// moveRadius 4, a draw of 0.25 gives 0.5 and so a distance of 2.
void ObstacleAnimRandomMove::newMove() {
    // A uniform point of the unit disc.
    const float r = std::sqrt(RandomModel::Value());
    const float a = RandomModel::Value() * Anim::twoPi;
    targetPosition = basePosition + Vec3{std::cos(a) * r, std::sin(a) * r, 0.0f} * moveRadius;
    targetPosition.z = basePosition.z;
    if (instantMove)
        transform()->setLocalPosition(targetPosition);
}

void ObstacleAnimRandomMove::reset() {
    ObstacleAnimBase::reset();
    newMove();
}

void ObstacleAnimRandomMove::performManualUpdate() {
    if (!enabled())
        return;
    advanceLocalTime();
    if (!inRange || instantMove)
        return;
    // The glide is measured from basePosition, not from the last target: base x 2, target x 6 and
    // v 0.25 give 3.
    const float v = std::clamp(
        easedValue(curLocalTime + cycleTimeOffset, animMode, curveOrNone(animationCurve)), 0.0f, 1.0f);
    transform()->setLocalPosition(basePosition + (targetPosition - basePosition) * v);
}
