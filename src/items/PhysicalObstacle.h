#pragma once
#include "engine/math/Vec2.h"
#include "items/IPhysicalObstacleDelegate.h"
#include "items/Projectile.h"

// A projectile the ball can hit: a hit sets it spinning away from the ball, harder the faster the
// hit, and tells the mode.
class PhysicalObstacle : public Projectile {
public:
    engine::Ref<IPhysicalObstacleDelegate> gameDelegate;
    engine::Vec2 hitTorque{10.0f, 100.0f};
    // Hit speeds that map onto the low and the high end of hitTorque.
    engine::Vec2 torqueForce{1.0f, 10.0f};

    template <class F> static void fields(F& f) {
        Projectile::fields(f);
        f("hitTorque", &PhysicalObstacle::hitTorque);
        f("torqueForce", &PhysicalObstacle::torqueForce);
    }

    static void setAllDelegates(IPhysicalObstacleDelegate* newDel);
    // The torque a hit of that relative speed gives (before its sign).
    float torqueForSpeed(float relativeSpeed) const;

    void onCollisionEnter2D(const engine::Collision2D& collision) override;
};
