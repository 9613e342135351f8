#pragma once
#include <cstdint>

#include "play/GameModeController.h"

class ModeAudioModelClassic;

// The clockwork climb: the first tap sends the ball cruising straight up at a constant speed, and
// every tap lets the obstacles run on for a fixed number of physics steps. Only safe switchers give
// continue points, and the first switcher is hidden.
class GameModeControllerControl : public GameModeController {
public:
    // tapBall on every tap, collectStar on stars.
    engine::Ref<ModeAudioModelClassic> audioModel;
    // World units per second.
    float ballSpeed = 3.0f;
    // Physics steps of obstacle motion each tap grants.
    int32_t framesPerTap = 30;
    // The camera follows the rising ball this far below it, so that the clockwork ahead is in view.
    float cameraLead = 2.5f;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerControl::audioModel);
        f("ballSpeed", &GameModeControllerControl::ballSpeed);
        f("framesPerTap", &GameModeControllerControl::framesPerTap);
        f("cameraLead", &GameModeControllerControl::cameraLead);
    }

    void trackBall(bool firstBall) override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    // Taps never move the continue point.
    bool isNewPositionFurther(engine::Vec3 oldPos, engine::Vec3 newPos) override { return false; }
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void continueGame(LevelItem* hitObstacle) override;
    engine::AudioSource* getModeMusic() override;
};
