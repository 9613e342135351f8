#pragma once
#include "play/GameModeController.h"

class ModeAudioModelClassic;

// The tick-driven climbs (control and flux): the ball cruises straight up at a constant speed and
// cannot be steered; the player's input runs the obstacles instead, which stand still otherwise. The
// camera follows along the climb, only safe switchers give continue points, and the first switcher
// is hidden. Each mode says how its input drives the obstacles.
class GameModeControllerTickDriven : public GameModeController {
public:
    // tapBall as the input takes hold, collectStar on stars, the mode's music.
    engine::Ref<ModeAudioModelClassic> audioModel;
    // World units per second.
    float ballSpeed = 3.0f;
    // The camera follows the rising ball this far below it, so that the obstacles ahead are in view.
    float cameraLead = 2.5f;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerTickDriven::audioModel);
        f("ballSpeed", &GameModeControllerTickDriven::ballSpeed);
        f("cameraLead", &GameModeControllerTickDriven::cameraLead);
    }

    void trackBall(bool firstBall) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    // The player's input never moves the continue point.
    bool isNewPositionFurther(engine::Vec3 oldPos, engine::Vec3 newPos) override { return false; }
    void continueGame(LevelItem* hitObstacle) override;
    engine::AudioSource* getModeMusic() override;

protected:
    // The input has taken hold: a ball resting at a run start or after a continue cruises again, and
    // the tap sounds. False without a ball.
    bool takeHold();
};
