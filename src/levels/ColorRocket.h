#pragma once
#include <array>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/Anim.h"
#include "framework/ManagedUpdateController.h"
#include "items/LiveSet.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class Rigidbody2D;
class Transform;
} // namespace engine
class ICollideGameDelegate;
class IBulletCollideGameDelegate;
class LevelItem;
class LevelItemBrick;
class ObstacleDamageModel;

// A pooled rocket of the power-ups. Tracking flight rises while it drifts under the paddle's x;
// homing flight chases the nearest enemy. It explodes on its fuse or on touching a target, damages
// the bricks in its blast through the mode's collision handler, and goes back to its pool after
// explosionDisableDelay.
class ColorRocket : public engine::Behaviour, public IManagedFixedUpdate {
public:
    enum class MotionStyle : int32_t { Tracking = 0, Homing = 1 };
    enum class TargetType : int32_t { Brick = 0, Enemy = 1, All = 2 };
    enum class ExplosionStyle : int32_t { Instantaneous = 0, Expansion = 1 };
    enum class State : int32_t { Rocket = 0, Bomb = 1 };

    MotionStyle motionStyle = MotionStyle::Tracking;
    TargetType targetType = TargetType::Brick;
    engine::Ref<engine::Rigidbody2D> mRB;
    engine::Ref<engine::Collider2D> mColRocket;
    engine::Ref<engine::CircleCollider2D> mColBomb;
    engine::Ref<engine::Transform> mTransform;
    engine::Ref<engine::GameObject> rocketParent;
    engine::Ref<ObstacleDamageModel> damageModel;
    engine::Vec2 moveSpeedMinMax{0.0f, 2.0f};
    float moveSpeedTime = 3.0f;
    Anim::Modes moveSpeedMode = Anim::Modes::EaseIn;
    float trackSpeedSide = 1.0f;
    engine::Ref<engine::Transform> trackTransform;
    engine::Vec2 smoothAngDist{0.1f, 0.3f};
    engine::Vec2 smoothAngRange{0.0f, 30.0f};
    float smoothAngDamp = 0.03f;
    float smoothAngVel = 0.0f;
    float moveTime = 0.0f;
    float turnSpeed = 0.5f;
    float accelerationRate = 1.0f;
    float enemyCheckRadius = 10.0f;
    bool trackTargetsAheadOfTarget = false;
    engine::Ref<engine::Transform> trackAheadTarget;
    engine::Ref<LevelItem> targetItem;
    ExplosionStyle explosionStyle = ExplosionStyle::Instantaneous;
    float explosionDisableDelay = 1.5f;
    float fuseTimeLength = 5.0f;
    float fuseLeft = 0.0f;
    engine::Ref<engine::GameObject> explosionParent;
    float explosionRadius = 2.0f;
    float explosionSpeed = 0.05f;
    float explosionDelay = 0.5f;
    float explosionRad = 0.0f;
    // Shielded bricks this rocket already damaged: a shield takes one hit per blast.
    std::vector<LevelItemBrick*> ignoredItems;
    State state = State::Rocket;
    ICollideGameDelegate* collideDelegate = nullptr;
    IBulletCollideGameDelegate* bulletDelegate = nullptr;
    bool isPaused = false;
    engine::Vec3 prePauseVelocity{};

    // Every enabled rocket.
    using ActiveRockets = LiveSet<ColorRocket>;
    // One query buffer for every rocket: each query is read through before the next runs.
    static inline std::array<engine::Ref<engine::Collider2D>, 16> explodeResults{};

    // The shooter's enemies live on a floor above this one; the shooter names them to the rockets.
    static inline bool (*isEnemy)(const LevelItem* item) = nullptr;
    static inline bool (*enemyDestroyed)(const LevelItem* item) = nullptr;

    template <class F> static void fields(F& f) {
        f("motionStyle", &ColorRocket::motionStyle);
        f("targetType", &ColorRocket::targetType);
        f("rocketParent", &ColorRocket::rocketParent);
        f("moveSpeedMinMax", &ColorRocket::moveSpeedMinMax);
        f("moveSpeedTime", &ColorRocket::moveSpeedTime);
        f("moveSpeedMode", &ColorRocket::moveSpeedMode);
        f("trackSpeedSide", &ColorRocket::trackSpeedSide);
        f("smoothAngDist", &ColorRocket::smoothAngDist);
        f("smoothAngRange", &ColorRocket::smoothAngRange);
        f("smoothAngDamp", &ColorRocket::smoothAngDamp);
        f("turnSpeed", &ColorRocket::turnSpeed);
        f("accelerationRate", &ColorRocket::accelerationRate);
        f("enemyCheckRadius", &ColorRocket::enemyCheckRadius);
        f("trackTargetsAheadOfTarget", &ColorRocket::trackTargetsAheadOfTarget);
        f("explosionStyle", &ColorRocket::explosionStyle);
        f("explosionDisableDelay", &ColorRocket::explosionDisableDelay);
        f("fuseTimeLength", &ColorRocket::fuseTimeLength);
        f("explosionParent", &ColorRocket::explosionParent);
        f("explosionRadius", &ColorRocket::explosionRadius);
        f("explosionSpeed", &ColorRocket::explosionSpeed);
        f("explosionDelay", &ColorRocket::explosionDelay);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedFixedUpdate() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;

    // Before every launch: finds missing parts, clears rotation and velocity, arms the fuse.
    void reset();
    void trackingLaunch(ICollideGameDelegate* newDel, engine::Transform* xform);
    void setTrackingAheadTarget(engine::Transform* target) { trackAheadTarget = target; }
    void explode();
    static void pauseAllRockets();
    static void unpauseAllRockets();
    void pauseRocket();
    void unpauseRocket();

    bool getNewTarget();
    // The nearest candidate, and with searchAhead one strictly above the reference; the last
    // accepted wins, so equal distances keep the earlier one.
    template <class T>
    static T* findClosest(const std::vector<T*>& potentialTargets, const engine::Transform* self,
                          bool searchAhead, const engine::Transform* trackAheadTransform);

    // The tilt the tracking flight turns toward for a sideways step dx.
    float tiltFor(float dx) const;

private:
    void resetRocket();
    void trackingMove(float dt);
    void homingMove(float dt);
    void instantBlast();
    engine::Routine expansion();
    engine::Routine disableAfter(float delayTime);
    engine::Vec2 bodyPosition() const;
    static LevelItem* enemyOn(engine::GameObject* go);
    bool isTargetCollider(engine::Collider2D* other) const;
};

template <class T>
T* ColorRocket::findClosest(const std::vector<T*>& potentialTargets, const engine::Transform* self,
                            bool searchAhead, const engine::Transform* trackAheadTransform) {
    T* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    const engine::Vec3 at = self ? self->position() : engine::Vec3{};
    for (T* candidate : potentialTargets) {
        if (!candidate)
            continue;
        const engine::Vec3 d = candidate->transform()->position() - at;
        const float dist = d.x * d.x + d.y * d.y + d.z * d.z;
        if (dist >= bestDist)
            continue;
        if (searchAhead && trackAheadTransform &&
            !(candidate->transform()->position().y > trackAheadTransform->position().y))
            continue;
        best = candidate;
        bestDist = dist;
    }
    return best;
}
