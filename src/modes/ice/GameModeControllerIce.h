#pragma once
#include "modes/walking/GameModeControllerWalking.h"

class ModeAudioModelClassic;

// The sled run: the first tap sets the sled sliding right and every later tap jumps. Its course has
// air-jump and speed-boost zones but no gravity zones. The sled under the ball tilts along the ball's
// path; the camera is rolled and slides along a horizontal line with the ball.
class GameModeControllerIce : public GameModeControllerWalking {
public:
    static inline engine::Ref<GameModeControllerIce> instance;

    engine::Ref<ModeAudioModelClassic> audioModel;
    float cameraFieldWidth = 6.0f;
    // Degrees about the view axis.
    float cameraRotation = 15.0f;
    float obstacleCameraBuffer = 0.0f;
    // How far the sled turns toward the path's angle.
    float sledRotationFactor = 0.65f;
    float sledNeutralAngle = 0.0f;
    // Where the ball was a frame ago; far off after a sled reset, so the next frame makes no turn.
    engine::Vec3 prevBallPosition{-99.0f, -99.0f, -99.0f};

    template <class F> static void fields(F& f) {
        GameModeControllerWalking::fields(f);
        f("audioModel", &GameModeControllerIce::audioModel);
        f("cameraFieldWidth", &GameModeControllerIce::cameraFieldWidth);
        f("cameraRotation", &GameModeControllerIce::cameraRotation);
        f("obstacleCameraBuffer", &GameModeControllerIce::obstacleCameraBuffer);
        f("maxNumberOfJumps", &GameModeControllerIce::maxNumberOfJumps);
        f("sledRotationFactor", &GameModeControllerIce::sledRotationFactor);
        f("sledNeutralAngle", &GameModeControllerIce::sledNeutralAngle);
    }

    void trackBall(bool firstBall) override;
    void reset() override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void endlessItemSpawned(LevelItem* newItem) override;
    void endlessLevelReset() override;
    void continueGame(LevelItem* hitObstacle) override;

    void ManagedUpdate() override;

    void setupCameraBuffer();
    // The view framed on `ballPos` with the offsets, the course a little below its middle.
    void snapCamera(engine::Vec3 ballPos);
    void resetSled();
    // Turns the sled toward the ball's path; eases it back to rest while the ball rests.
    void ballRotation();
    // The sled's angle for a move of `d`: the path's signed angle, scaled toward the neutral angle.
    static float sledAngle(engine::Vec3 d, float neutral, float factor);
    // Where a continue puts the ball after it hit `hitObstacle`.
    engine::Vec3 continuePoint(LevelItem* hitObstacle);

protected:
    std::string_view zonePrefix() const override { return "ice-"; }
    bool hasGravityZones() const override { return false; }
    void playTapSound() override;
};
