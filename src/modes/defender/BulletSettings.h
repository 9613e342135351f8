#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

// What a shot is and when the next one is due: shared by the ball's guns and each enemy's schedules.
struct BulletSettings {
    enum class BulletType : int32_t { None = 0, Bullet = 1, Laser = 2 };

    engine::Ref<engine::GameObject> bulletPrefab;
    BulletType bulletType = BulletType::Bullet;
    float bulletSpeed = 10.0f;
    // The next interval is drawn from this range after every shot.
    engine::Vec2 bulletFireRateRange{0.25f, 0.25f};
    engine::Vec3 bulletStartOffset;
    float bulletStartAngle = 0.0f;
    engine::Vec3 bulletStartDirection{0.0f, 1.0f, 0.0f};
    // Fires once per reset.
    bool singleShot = false;
    // Aims the shot at the ball, turned at most this far from straight down.
    bool trackingFire = false;
    float trackingFireMaxAngle = 45.0f;

    float fireRate = 0.25f;
    float timer = 0.0f;
    bool singleShotFired = false;

    template <class F> static void fields(F& f) {
        f("bulletPrefab", &BulletSettings::bulletPrefab);
        f("bulletType", &BulletSettings::bulletType);
        f("bulletSpeed", &BulletSettings::bulletSpeed);
        f("bulletFireRateRange", &BulletSettings::bulletFireRateRange);
        f("bulletStartOffset", &BulletSettings::bulletStartOffset);
        f("bulletStartAngle", &BulletSettings::bulletStartAngle);
        f("bulletStartDirection", &BulletSettings::bulletStartDirection);
        f("singleShot", &BulletSettings::singleShot);
        f("trackingFire", &BulletSettings::trackingFire);
        f("trackingFireMaxAngle", &BulletSettings::trackingFireMaxAngle);
    }

    // Adds dt to the timer; true once the interval is reached (a single shot: until it has fired).
    bool timeToFire(float dt);
    // The shot went: timer cleared and the next interval drawn.
    void fired();
    void reset();
};
