#pragma once
#include <cstdint>

#include "modes/tickdriven/GameModeControllerTickDriven.h"

// The clockwork climb: the first tap sends the ball cruising, and every tap lets the obstacles run on
// for a fixed number of physics steps.
class GameModeControllerControl : public GameModeControllerTickDriven {
public:
    // Physics steps of obstacle motion each tap grants.
    int32_t framesPerTap = 30;

    template <class F> static void fields(F& f) {
        GameModeControllerTickDriven::fields(f);
        f("framesPerTap", &GameModeControllerControl::framesPerTap);
    }

    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
};
