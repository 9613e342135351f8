#pragma once
#include "engine/core/Component.h"
#include "engine/physics/Collision2D.h"

class ColorBall;

// Turns the ball it sits on into a revive ball: inert and moving only as a physics body until it
// touches a collider marked for it, then a playing ball again.
class TavoraBall : public engine::Behaviour {
public:
    engine::Ref<ColorBall> colorBall;

    template <class F> static void fields(F& f) { f("colorBall", &TavoraBall::colorBall); }

    void awake() override;
    void SetTavoraBall();
    bool isWaiting() const { return mWaiting; }
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
    // A ball put away while it waits comes back a playing ball the next time the instance is used.
    void onDisable() override;

private:
    bool mWaiting = false;
    void touched(engine::Collider2D* other);
    void wake();
};
