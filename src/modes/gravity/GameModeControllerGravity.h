#pragma once
#include "engine/math/Vec3.h"
#include "items/IGravityGameDelegate.h"
#include "modes/gravityocean/GameModeControllerGravityOcean.h"

class LevelItemStartGravity;
class ModeAudioModelGravity;

// The gravity mode: the course winds in every direction and a zone at the start of each stretch turns
// the ball's gravity onto it, so the tap always jumps along the path; the camera follows along the
// new direction and the background turns with gravity. Switchers and zones are handed out one stretch
// ahead of the ball, so that a turn is never taken before its time.
// Where a continue goes is lastMoveToPos: the ball's start, then the centre of the last zone taken.
class GameModeControllerGravity : public GameModeControllerGravityOcean, public IGravityGameDelegate {
public:
    static inline engine::Ref<GameModeControllerGravity> instance;

    engine::Ref<ModeAudioModelGravity> audioModel;
    engine::Ref<LevelItemStartGravity> startItemGravity;
    // The camera keeps close behind the ball: on a slanted stretch a lag along it is a lag sideways,
    // toward the edges that kill.
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.12f;

    GameModeControllerGravity() { slideSpeed = 1.0f; }

    template <class F> static void fields(F& f) {
        GameModeControllerGravityOcean::fields(f);
        f("audioModel", &GameModeControllerGravity::audioModel);
        f("cameraMoveThreshold", &GameModeControllerGravity::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerGravity::cameraMoveSmoothTime);
    }

    // ---- mode controller slots ----
    void trackBall(bool firstBall) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void spawnFXPrefabs() override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    engine::Vec3 getSafeLocation(LevelItem* hitObstacle) override { return lastMoveToPos; }
    void endlessItemDespawned(LevelItem* item) override;
    void continueGame(LevelItem* hitObstacle) override;

    void ballEnteredGravity(IColorBall* ball, TriggerSwitchGravity* grav) override;

    // Holds back the switchers and zones of the first `limit` gravity items (all for 0 or less).
    void disableSwitchers(int limit);
    // Hands out the switchers and zones of the next gravity item after fromItem, passing over
    // delayItem untilted ones first.
    void enableNextItemSwitchers(LevelItem* fromItem, int delayItem);
    void enableItemSwitchers(LevelItem* fromItem);
    LevelItem* findNextItem(LevelItem* fromItem);
    void resetGravity();

protected:
    ModeAudioModel* modeSounds() const override;
    void applyGravityToBall(bool keepSpeed) override;

private:
    void setCameraRay(engine::Vec3 origin);
};
