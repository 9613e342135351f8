#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/ManagedUpdateController.h"

class ColorBall;

// The obstacle gallery's driver: drops its ball through the column of obstacles again and again, in
// the next play colour each time, so that every obstacle is seen passing and stopping a ball.
class ObstacleGalleryController : public engine::Behaviour, public IManagedFixedUpdate {
public:
    engine::Ref<ColorBall> ball;
    // Where each drop starts.
    engine::Vec3 dropFrom;
    // A ball below this height starts the next drop.
    float floorY = -10.0f;
    int drops = 0;

    template <class F> static void fields(F& f) {
        f("ball", &ObstacleGalleryController::ball);
        f("dropFrom", &ObstacleGalleryController::dropFrom);
        f("floorY", &ObstacleGalleryController::floorY);
    }

    void onEnable() override { ManagedUpdateController::RegisterFixedUpdate(this); }
    void onDisable() override { ManagedUpdateController::UnregisterFixedUpdate(this); }
    void start() override;
    void onDestroy() override;
    void ManagedFixedUpdate() override;

private:
    void drop();
};
