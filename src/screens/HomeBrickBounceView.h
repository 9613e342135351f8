/*
 * Holds the launch settings and fires one ball when the component starts.
 */
#pragma once
#include "engine/core/GameObject.h"

// The home screen's physics toy: launches one ball that bounces around and breaks the bricks.
class HomeBrickBounceView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> bounceBallPrefab;
    // The ball launched last; a further spawnBall replaces the reference and leaves the earlier
    // ball in place.
    engine::Ref<engine::GameObject> activeBall;
    engine::Ref<engine::Transform> bounceBallStart;
    // Largest tilt in degrees to either side of vertical, so 45 covers a quarter turn.
    float launchAngle = 45.0f;
    float launchSpeed = 7.0f;

    template <class F> static void fields(F& f) {
        f("bounceBallPrefab", &HomeBrickBounceView::bounceBallPrefab);
        f("activeBall", &HomeBrickBounceView::activeBall);
        f("bounceBallStart", &HomeBrickBounceView::bounceBallStart);
        f("launchAngle", &HomeBrickBounceView::launchAngle);
        f("launchSpeed", &HomeBrickBounceView::launchSpeed);
    }

    void start() override { spawnBall(); }
    void spawnBall();
};
