#pragma once
#include "engine/core/Routine.h"
#include "levels/LevelLayoutDelegateEscape.h"
#include "play/GameModeController.h"

class ModeAudioModelClassic;

// The ball falls down through a downward course, sticking to the grey walls it touches and jumping
// off them on a tap; a tap in the air is kept for the next wall within the ball's early-jump window.
// The camera keeps the first obstacle in view until the ball has passed it. In endless play the
// layout turns each ring by the steps held here.
class GameModeControllerEscape : public GameModeController, public IEscapeLayoutTurns {
public:
    engine::Ref<ModeAudioModelClassic> audioModel;
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.1f;
    float cameraAngSmoothTime = 0.5f;
    float rotateOutsideObstacle = 107.5f;
    float rotateInsideObstacle = 215.0f;
    float cycleTime = 3.5f;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerEscape::audioModel);
        f("cameraMoveThreshold", &GameModeControllerEscape::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerEscape::cameraMoveSmoothTime);
        f("cameraAngSmoothTime", &GameModeControllerEscape::cameraAngSmoothTime);
        f("rotateOutsideObstacle", &GameModeControllerEscape::rotateOutsideObstacle);
        f("rotateInsideObstacle", &GameModeControllerEscape::rotateInsideObstacle);
        f("cycleTime", &GameModeControllerEscape::cycleTime);
    }

    void autoTapBall() override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void endlessItemSpawned(LevelItem* item) override;
    void continueGame(LevelItem* hitObstacle) override;
    engine::AudioSource* getModeMusic() override;

    float outsideTurn() const override { return rotateOutsideObstacle; }
    float insideTurn() const override { return rotateInsideObstacle; }
    float turnCycleTime() const override { return cycleTime; }

    // The first item of the course that is neither its start nor its end; none when there is none.
    LevelItem* findFirstItem();
    // Keeps the target in frame with the ball until the ball is level with it or below.
    engine::Routine trackItemTilPassed(engine::Ref<LevelItem> targetItem);
    // The framing of the run's first obstacle, while it goes on.
    const engine::RoutineHandle& framingRoutine() const { return mFraming; }

private:
    void playTap();
    // Switchers taken above the ball come back, and the one the ball reappears in is cleared.
    void restoreSwitchers();

    engine::RoutineHandle mFraming;
};
