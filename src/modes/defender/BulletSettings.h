#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

// What a shot is and when the next one is due: shared by the ball's guns and each enemy's schedules.
struct BulletSettings {
    enum class BulletType : int32_t { None = 0, Bullet = 1, Laser = 2 };

    engine::Ref<engine::GameObject> bulletPrefab;
    BulletType bulletType = BulletType::None;
    float bulletSpeed = 1.0f;
    // The next interval is drawn from this range after every shot.
    engine::Vec2 bulletFireRateRange{0.0f, 0.0f};
    engine::Vec3 bulletStartOffset;
    float bulletStartAngle = 0.0f;
    engine::Vec3 bulletStartDirection{0.0f, 0.0f, 0.0f};
    // The shot rides along under its spawner (the laser beam over the ball).
    bool shouldParentUnderSpawner = false;
    // An enemy's shot leaves along the enemy's own axes: its offset and angle turn with the enemy.
    bool fireLocalForward = false;
    // Fires once per reset.
    bool singleShot = false;
    // Aims the shot at the ball a frame after it appears, overshooting by up to trackingFireMaxLead
    // degrees and turned at most trackingFireMaxAngle from straight down.
    bool trackingFire = false;
    float trackingFireMaxLead = 15.0f;
    float trackingFireMaxAngle = 75.0f;
    // A shorter interval a tap may fire at (the rate-limited style).
    float secondaryFireRate = 0.0f;

    float fireRate = 0.0f;
    float timeSinceLastFire = 0.0f;
    bool singleShotHasFired = false;

    template <class F> static void fields(F& f) {
        f("bulletPrefab", &BulletSettings::bulletPrefab);
        f("bulletType", &BulletSettings::bulletType);
        f("bulletSpeed", &BulletSettings::bulletSpeed);
        f("bulletFireRateRange", &BulletSettings::bulletFireRateRange);
        f("bulletStartOffset", &BulletSettings::bulletStartOffset);
        f("bulletStartAngle", &BulletSettings::bulletStartAngle);
        f("bulletStartDirection", &BulletSettings::bulletStartDirection);
        f("shouldParentUnderSpawner", &BulletSettings::shouldParentUnderSpawner);
        f("fireLocalForward", &BulletSettings::fireLocalForward);
        f("singleShot", &BulletSettings::singleShot);
        f("trackingFire", &BulletSettings::trackingFire);
        f("trackingFireMaxLead", &BulletSettings::trackingFireMaxLead);
        f("trackingFireMaxAngle", &BulletSettings::trackingFireMaxAngle);
        f("secondaryFireRate", &BulletSettings::secondaryFireRate);
    }

    // Adds dt to the timer; true once the interval is reached (a single shot: until it has fired).
    bool timeToFire(float dt, bool useSecondaryFireRate = false);
    // Without moving the timer: a single shot not yet fired, or the interval reached.
    bool ready() const { return singleShot ? !singleShotHasFired : timeSinceLastFire >= fireRate; }
    // The shot went: timer cleared and the next interval drawn.
    void fired();
    void reset();
};

// Extra shots that join every volley once the ball holds enough multishot power-ups.
struct MultiShotSettings {
    int multiShotPowerupsNeededToActivate = 1;
    std::vector<BulletSettings> bulletSettings;

    template <class F> static void fields(F& f) {
        f("multiShotPowerupsNeededToActivate", &MultiShotSettings::multiShotPowerupsNeededToActivate);
        f("bulletSettings", &MultiShotSettings::bulletSettings);
    }
    bool shouldFire(int count) const { return count >= multiShotPowerupsNeededToActivate; }
};
