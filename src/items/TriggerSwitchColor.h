#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"
#include "obstacles/IGameControllerDelegate.h"

// A zone that gives the ball one of its colours other than the ball's own, and tells the game
// controller so that it plays the switch sound.
class TriggerSwitchColor : public engine::Behaviour {
public:
    engine::Ref<IGameControllerDelegate> gameDelegate;
    std::vector<ColorModel::Preset> colorTypes;
    bool playSound = true;

    template <class F> static void fields(F& f) {
        f("colorTypes", &TriggerSwitchColor::colorTypes);
        f("playSound", &TriggerSwitchColor::playSound);
    }

    void start() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void switchBall(IColorBall* ball);
};
