/*
 * Throws the child objects outwards from a common centre, evenly spaced around a circle. Children
 * without physics follow eased radius and angle ranges, while physical ones get a single impulse
 * and then fly by themselves. A small state machine times that impulse and the burst effect: Reset
 * waits one update, Ready kicks, Kicked does nothing more. Init gathers the children and their
 * components, and reset and the updates refuse to work before it has run.
 */
#include "obstacles/ObstacleAnimStarburst.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "obstacles/IGameEffects.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimStarburst);

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kDegToRad = 0.017453292f;
}

void ObstacleAnimStarburst::init() {
    ObstacleAnimBase::init();
    if (childParams.empty()) {
        engine::Log::warning(gameObject()->path() +
                             ": starburst without child parameters; using the defaults");
        childParams.emplace_back();
    }
    // These lists run in parallel: every child adds one entry to each, empty where it lacks the
    // component, so index i means the same child throughout. Clearing them first lets init run
    // again without duplicates.
    children.clear();
    childStartPositions.clear();
    childRBs.clear();
    particleChildren.clear();
    childTrails.clear();
    for (engine::Transform* child : transform()->children()) {
        children.emplace_back(child);
        childStartPositions.push_back(child->localPosition());
        childRBs.emplace_back(child->getComponent<engine::Rigidbody2D>());
        particleChildren.emplace_back(child->getComponent<engine::ParticleSystem>());
        std::vector<engine::Ref<engine::TrailRenderer>> trails;
        for (auto* trail : child->gameObject()->getComponentsInChildren<engine::TrailRenderer>(true))
            trails.emplace_back(trail);
        childTrails.push_back(std::move(trails));
    }
    kick = KickState::Ready;
    if (fxPrefab)
        IGameEffects::warmupCustom(fxPrefab, 4);
    mInitted = true;
}

void ObstacleAnimStarburst::reset() {
    ObstacleAnimBase::reset();
    if (!mInitted) {
        engine::Log::warning(Extensions::getDeepName(gameObject(), 2) +
                             " -- OAStarburst.reset() but hasn't initted yet");
        return;
    }
    // Set before the children are updated, so that pass can't kick the bodies that are being put
    // back.
    kick = KickState::Reset;
    resetPhysicalChildren();
    updateChildren();
    if (manageChildParticles)
        playChildParticles();
}

void ObstacleAnimStarburst::applyUpdate() {
    if (!mInitted)
        return;
    // The children go first because kickChild has to see Ready. The other way round, the Ready
    // left by init would turn to Kicked before a body got its impulse.
    updateChildren();
    updateKickState();
}

// Looping takes precedence over rewinding. Children without physics need no rewind when looping,
// as the next update places them from the cycle anyway. With neither option the state stays as it
// is, so no second burst follows.
void ObstacleAnimStarburst::onCycleFinished() {
    if (playParticlesOnLoop)
        playChildParticles();
    if (looping) {
        kick = KickState::Reset;
        if (childrenArePhysical)
            resetPhysicalChildren();
    } else if (rewindAtEnd) {
        kick = KickState::Reset;
        if (childrenArePhysical)
            resetPhysicalChildren();
        else
            rewindChildren();
    }
}

void ObstacleAnimStarburst::setBurstFxColor(ColorModel::Preset colorType) {
    burstFxColor = ColorModel::getColor(colorType, false);
    // The flag carries the colour over to effects spawned later; the one already showing is
    // recoloured at once.
    doSetBurstFxColor = true;
    if (activeFx)
        Extensions::RecolorParticlesPreserveAlpha(activeFx, burstFxColor);
}

void ObstacleAnimStarburst::updateChildren() {
    const int n = transform()->childCount();
    const float angleStep = n > 0 ? 360.0f / static_cast<float>(n) : 0.0f;
    float stepAngle = 0.0f;
    // The angle advances in the loop header, so a missing child leaves its gap and the others keep
    // their places. With 4 children the step is 90 degrees, and child 1 with an eased angle of 10
    // sits at 100.
    for (size_t i = 0; i < children.size(); ++i, stepAngle += angleStep) {
        engine::Transform* child = children[i];
        if (!child)
            continue;
        const StarburstChildParams& p = paramsOf(i);
        const float r = updateScalarLocalTime(animationCurve, p.radiusRange.x, p.radiusRange.y, 0.0f);
        const float a = updateScalarLocalTime(animationCurve, p.angleRange.x, p.angleRange.y, 0.0f);
        const float s = useScaleCurve
                            ? updateScalarLocalTimeSecondary(scaleCurve, p.scaleRange.x, p.scaleRange.y, 0.0f)
                            : updateScalarLocalTime(animationCurve, p.scaleRange.x, p.scaleRange.y, 0.0f);
        child->setLocalScale({s, s, s});
        const float theta = (stepAngle + a) * kDegToRad;
        const Vec2 ray{std::cos(theta), std::sin(theta)};
        // The impulse follows the child's ray and grows with the outer radius: radiusRange.y of 10
        // gives 3. The eased radius plays no part for these children, though their scale is still
        // driven above.
        if (childrenArePhysical && childRBs[i])
            kickChild(i, ray * (p.radiusRange.y * 0.3f), p);
        else
            moveChild(i, ray * r);
    }
}

// After a reset, the first update only moves to Ready; the second kicks the children, spawns the
// effect and ends in Kicked.
void ObstacleAnimStarburst::updateKickState() {
    switch (kick) {
    case KickState::Reset:
        kick = KickState::Ready;
        break;
    case KickState::Ready:
        if (fxPrefab) {
            // The previous effect is stopped and put away first, because activeFx is about to be
            // overwritten and would lose track of it.
            if (activeFx) {
                if (auto* ps = activeFx->getComponent<engine::ParticleSystem>())
                    ps->stop();
                Extensions::Deactivate(activeFx.get());
            }
            activeFx = IGameEffects::spawnCustom(fxPrefab);
            if (activeFx) {
                activeFx->transform()->setPosition(transform()->position());
                if (doSetBurstFxColor)
                    Extensions::RecolorParticlesPreserveAlpha(activeFx, burstFxColor);
            }
        }
        kick = KickState::Kicked;
        break;
    case KickState::Kicked:
        break;
    }
}

void ObstacleAnimStarburst::kickChild(size_t i, Vec2 force, const StarburstChildParams& p) {
    engine::Rigidbody2D* body = childRBs[i];
    if (kick == KickState::Ready) {
        // The body must be dynamic before the push, since a kinematic one ignores forces.
        body->setBodyType(engine::RigidbodyType2D::Dynamic);
        body->addForce(force, engine::ForceMode2D::Impulse);
        // Self-facing children take their angle from their heading, so they get no random spin.
        // Otherwise a spinRange of 2 to 6 with a draw of 0.5 gives 4, times 30, so 120.
        if (!autoFacing)
            body->setAngularVelocity(
                (p.spinRange.x + RandomModel::Value() * (p.spinRange.y - p.spinRange.x)) * 30.0f);
    }
    // Velocity times the step estimates the distance covered, which is what the facing and trail
    // test expects.
    faceAndTrailChild(i, body->velocity() * getDeltaTime());
}

void ObstacleAnimStarburst::moveChild(size_t i, Vec2 pos) {
    engine::Transform* child = children[i];
    const Vec3 local = child->localPosition();
    // Measured before the move; afterwards the difference could be zero, which counts as standing
    // still and clears the trails.
    faceAndTrailChild(i, Vec2{pos.x - local.x, pos.y - local.y});
    if (engine::Rigidbody2D* body = childRBs[i]) {
        const Vec3 world = transform()->transformPoint({pos.x, pos.y, 0.0f});
        body->movePosition({world.x, world.y});
    } else {
        child->setLocalPosition({pos.x, pos.y, 0.0f});
    }
}

void ObstacleAnimStarburst::faceAndTrailChild(size_t i, Vec2 d) {
    const float length = d.magnitude();
    // Steps above 0 and below 1 count as ordinary motion. A step of (0.3, 0.4) has length 0.5 and
    // turns the child to about 53 degrees; a step of 5 clears the trails and leaves the angle
    // alone.
    if (length > 0.0f && length < 1.0f) {
        if (autoFacing) {
            // Signed angle from +x to d, counter-clockwise positive.
            const float angle = length < 1e-15f ? 0.0f : std::atan2(d.y, d.x) / kDegToRad;
            setLocalTurn(children[i], angle);
        }
        return;
    }
    // A jump, or standing still: no streak may cross the screen.
    for (auto& trail : childTrails[i])
        if (trail)
            trail->clear();
}

void ObstacleAnimStarburst::resetPhysicalChildren() {
    // The easy scale is also the fallback, both when gravity isn't managed and for a difficulty
    // other than medium or hard.
    float gravity = easyGravityScale;
    if (manageChildGravity) {
        if (instDifficulty == Difficulty::Medium)
            gravity = mediumGravityScale;
        else if (instDifficulty == Difficulty::Hard)
            gravity = hardGravityScale;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i])
            continue;
        children[i]->setLocalPosition(childStartPositions[i]);
        if (engine::Rigidbody2D* body = childRBs[i]) {
            // Kinematic holds the child at its start until the kick, and zeroed speeds let the
            // next impulse begin from rest.
            body->setBodyType(engine::RigidbodyType2D::Kinematic);
            body->setVelocity({});
            body->setAngularVelocity(0.0f);
            body->setGravityScale(gravity);
        }
    }
}

// Puts each child at the first value of its ranges, with the spacing updateChildren uses. Going
// through moveChild means that a jump of 1 or more also clears the trails.
void ObstacleAnimStarburst::rewindChildren() {
    const int n = transform()->childCount();
    const float angleStep = n > 0 ? 360.0f / static_cast<float>(n) : 0.0f;
    float stepAngle = 0.0f;
    for (size_t i = 0; i < children.size(); ++i, stepAngle += angleStep) {
        if (!children[i])
            continue;
        const StarburstChildParams& p = paramsOf(i);
        const float theta = (stepAngle + p.angleRange.x) * kDegToRad;
        moveChild(i, Vec2{std::cos(theta), std::sin(theta)} * p.radiusRange.x);
        const float s = p.scaleRange.x;
        children[i]->setLocalScale({s, s, s});
    }
}

void ObstacleAnimStarburst::playChildParticles() {
    for (auto& ps : particleChildren)
        if (ps) {
            // Clearing first removes particles left from the last burst, so each play starts from
            // an empty system.
            ps->stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
            ps->play();
        }
}
