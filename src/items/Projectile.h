/*
 * Holds what a projectile brings to its own launch and what it remembers while in flight. The use
 * flags tell ProjectileSpawner, shot by shot, whether to take the projectile's ranges or its own.
 * Once launched, the fixed update counts down the teleport block and can turn the object, while
 * pause stores the motion that unpause gives back. The settings are passed to the fields visitor;
 * the runtime state is not.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/ManagedUpdateController.h"

namespace engine {
class Rigidbody2D;
}

// An object the physics moves once a spawner fired it: it may carry its own firing ranges, joins the
// live list through which all projectiles pause, resume and reset together, may turn to face its
// flight, and is briefly blocked from a second teleport after a teleport.
class Projectile : public engine::Behaviour, public IManagedFixedUpdate {
public:
    // Makes the spawner draw the speed from the range here for the edge fired from. Speed, angles
    // and target are switched separately, so one may come from the projectile and another from the
    // spawner.
    bool useObjectSpeedRange = false;
    bool useObjectAnglesRange = false;
    bool useObjectTargetRange = false;
    engine::Vec2 fireSideAngles{80.0f, 110.0f};
    engine::Vec2 fireSideSpeed{3.0f, 4.0f};
    engine::Vec2 fireSideTarget{0.6f, 0.6f};
    engine::Vec2 fireTopAngles{10.0f, 30.0f};
    engine::Vec2 fireTopSpeed{0.0f, 1.0f};
    engine::Vec2 fireTopTarget{0.5f, 0.5f};
    engine::Vec2 fireBottomAngles{130.0f, 160.0f};
    engine::Vec2 fireBottomSpeed{8.0f, 10.0f};
    engine::Vec2 fireBottomTarget{0.5f, 1.0f};
    bool useObjectGravityRange = false;
    // Puts 0 in place of the lower end of the gravity range, whatever the edge: (-1, 2) is drawn
    // from 0 to 2.
    bool onlyUseNegativeGravityOnFireAngleBottom = false;
    engine::Vec2 gravityRange{0.0f, 0.0f};
    // Turns the object along its velocity in the fixed update; ProjectileSpawner then launches it
    // with no spin, and spinRange is ignored.
    bool useAutoRotation = false;
    bool useObjectSpinRange = false;
    engine::Vec2 spinRange{0.0f, 0.0f};
    bool useBurstFire = false;
    // Lowest and highest number of shots. The upper end is raised by one before rounding down, so
    // (1, 3) with a draw of 3.7 gives 3; a result of 0 fires nothing.
    engine::Vec2 burstFireRange{1.0f, 1.0f};
    // Velocity, and below it the heading in degrees, from the last fixed update with auto rotation
    // on; angle keeps its value while the object is at rest.
    engine::Vec2 dir{0.0f, 0.0f};
    float angle = 0.0f;
    // Local position taken in awake, to which reset returns the object.
    engine::Vec3 startPos{0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Transform> mTransform;
    // Taken from the object itself in awake; stays null without a body, and the methods then skip
    // the physics part.
    engine::Ref<engine::Rigidbody2D> mRB;
    // Counted in fixed updates, not drawn frames. With 2, canTeleport is false after the teleport
    // and after the next update, and true again after the second.
    int32_t blockTeleportFrameMax = 2;
    int32_t blockTeleportFrames = 0;
    bool disableOnReset = false;
    engine::Vec2 pauseVelocity{0.0f, 0.0f};
    float pauseAngular = 0.0f;
    // A body that was kinematic before the pause stays so after it.
    bool pauseKinematic = false;
    bool paused = false;

    template <class F> static void fields(F& f) {
        f("useObjectSpeedRange", &Projectile::useObjectSpeedRange);
        f("useObjectAnglesRange", &Projectile::useObjectAnglesRange);
        f("useObjectTargetRange", &Projectile::useObjectTargetRange);
        f("fireSideAngles", &Projectile::fireSideAngles);
        f("fireSideSpeed", &Projectile::fireSideSpeed);
        f("fireSideTarget", &Projectile::fireSideTarget);
        f("fireTopAngles", &Projectile::fireTopAngles);
        f("fireTopSpeed", &Projectile::fireTopSpeed);
        f("fireTopTarget", &Projectile::fireTopTarget);
        f("fireBottomAngles", &Projectile::fireBottomAngles);
        f("fireBottomSpeed", &Projectile::fireBottomSpeed);
        f("fireBottomTarget", &Projectile::fireBottomTarget);
        f("useObjectGravityRange", &Projectile::useObjectGravityRange);
        f("onlyUseNegativeGravityOnFireAngleBottom", &Projectile::onlyUseNegativeGravityOnFireAngleBottom);
        f("gravityRange", &Projectile::gravityRange);
        f("useAutoRotation", &Projectile::useAutoRotation);
        f("useObjectSpinRange", &Projectile::useObjectSpinRange);
        f("spinRange", &Projectile::spinRange);
        f("useBurstFire", &Projectile::useBurstFire);
        f("burstFireRange", &Projectile::burstFireRange);
        f("blockTeleportFrameMax", &Projectile::blockTeleportFrameMax);
        f("disableOnReset", &Projectile::disableOnReset);
    }

    // Live projectiles in the order they became active.
    static std::vector<engine::Ref<Projectile>>& ActiveItems();
    static void resetAll();
    static void pauseAll();
    static void unpauseAll();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void ManagedFixedUpdate() override;

    void reset();
    void pause();
    void unpause();
    void teleportAndContinue(engine::Vec3 newPos, engine::Vec3 newDir);
    void teleportAndContinue(engine::Vec3 newPos);
    bool canTeleport() const { return blockTeleportFrames <= 0; }
    engine::Vec2 getVelocity() const;
    void setVelocity(engine::Vec2 newVel);
};

// A projectile of the Halloween sky; the spawners read the projectile's own ranges. The second set
// of ranges is designer data that nothing reads.
class BackgroundProjectile : public Projectile {
public:
    engine::Vec2 fireSideAngless{80.0f, 110.0f};
    engine::Vec2 fireSideSpeeds{3.0f, 4.0f};
    engine::Vec2 fireSideTargets{0.6f, 0.6f};
    engine::Vec2 fireTopAngless{10.0f, 30.0f};
    engine::Vec2 fireTopSpeeds{0.0f, 1.0f};
    engine::Vec2 fireTopTargets{0.5f, 0.5f};
    engine::Vec2 fireBottomAngless{130.0f, 160.0f};
    engine::Vec2 fireBottomSpeeds{8.0f, 10.0f};
    engine::Vec2 fireBottomTargets{0.5f, 1.0f};
    engine::Vec2 gravityRanges{0.0f, 0.0f};
    engine::Vec2 spinRanges{0.0f, 0.0f};
    engine::Vec2 burstFireRanges{1.0f, 1.0f};

    template <class F> static void fields(F& f) {
        Projectile::fields(f);
        f("fireSideAngless", &BackgroundProjectile::fireSideAngless);
        f("fireSideSpeeds", &BackgroundProjectile::fireSideSpeeds);
        f("fireSideTargets", &BackgroundProjectile::fireSideTargets);
        f("fireTopAngless", &BackgroundProjectile::fireTopAngless);
        f("fireTopSpeeds", &BackgroundProjectile::fireTopSpeeds);
        f("fireTopTargets", &BackgroundProjectile::fireTopTargets);
        f("fireBottomAngless", &BackgroundProjectile::fireBottomAngless);
        f("fireBottomSpeeds", &BackgroundProjectile::fireBottomSpeeds);
        f("fireBottomTargets", &BackgroundProjectile::fireBottomTargets);
        f("gravityRanges", &BackgroundProjectile::gravityRanges);
        f("spinRanges", &BackgroundProjectile::spinRanges);
        f("burstFireRanges", &BackgroundProjectile::burstFireRanges);
    }
};
