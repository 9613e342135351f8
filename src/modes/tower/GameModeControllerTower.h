#pragma once
#include <vector>

#include "items/IBoostGameDelegate.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

class ModeAudioModelTower;

// The tower climb: the ball walks instead of flying. The first tap sets it walking along the floor of
// a storey, later taps make it jump, and it turns at bouncy walls. A "tower-teleport-next" zone at a
// storey's exit moves it into the next storey, carrying over its height; other zones flip its gravity,
// allow air jumps or boost its speed. Only the storey the ball is in has its obstacles moving.
class GameModeControllerTower : public GameModeController,
                                public IBoostGameDelegate,
                                public IBallWalkingDelegate {
public:
    engine::Ref<ModeAudioModelTower> audioModel;
    float cameraFieldWidth = 8.0f;
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.1f;
    // Where the ball lands in a next item that is no storey, in that item's frame.
    engine::Vec3 teleportPositionDefault{-3.75f, 0.25f, 0.0f};
    bool disableAnimationsAfterClear = false;
    bool lastMovingRight = true;
    // Where a continue puts the ball: the landing point of the current storey, or the run's start.
    engine::Vec3 lastTeleportPosition;
    bool endlessItemNeedsReverse = false;
    engine::Ref<LevelItem> currentItem;
    int starsChecked = 0;
    engine::Ref<engine::GameObject> replaceSecretLevelStars;
    std::vector<engine::Ref<engine::GameObject>> prefabsToWarmup;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerTower::audioModel);
        f("cameraFieldWidth", &GameModeControllerTower::cameraFieldWidth);
        f("cameraMoveThreshold", &GameModeControllerTower::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerTower::cameraMoveSmoothTime);
        f("teleportPositionDefault", &GameModeControllerTower::teleportPositionDefault);
        f("disableAnimationsAfterClear", &GameModeControllerTower::disableAnimationsAfterClear);
        f("replaceSecretLevelStars", &GameModeControllerTower::replaceSecretLevelStars);
        f("prefabsToWarmup", &GameModeControllerTower::prefabsToWarmup);
    }

    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void trackBall(bool firstBall) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    // Only a teleport moves the continue point and the safe colour.
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override {}
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void endlessItemSpawned(LevelItem* newItem) override;
    void endlessLevelReset() override;
    void continueGame(LevelItem* hitObstacle) override;

    void ballEnteredBoost(IColorBall* ball, engine::GameObject* obj) override;
    void ballDidJump(ColorBall* ball) override;
    // The zone at a storey's exit carries the ball to the next storey, at the height it came in with.
    void teleportToNext(TriggerModeEvent* trigger);

    void ballDidTeleport(ColorBall* ball);
    LevelItem* findNextItem();
    void applyGravityFlip(bool flip);
    void toggleAirJump(bool on);
    void addSpeedBoost(float speed);
    void disableGravity(float time);

    // The landing point in the next storey's frame for a ball rel above the zone's item.
    static engine::Vec3 landingPoint(const LevelItem* next, engine::Vec3 fallback, float rel);

protected:
    void playSound(engine::AudioSource* sound);
    // Where the ball lands in the next storey's frame, carried from the exit zone; localStart is the
    // storey's start point. The tower measures the height from the zone's item.
    virtual engine::Vec3 landingIn(const LevelItem* next, TriggerModeEvent* trigger, engine::Vec3 localStart);
    // Whether the ball walks right after landing in the next storey.
    virtual bool walksRightAfter(engine::Vec3 landing, const LevelItem* next) const {
        return landing.x < 0.0f;
    }

private:
    engine::Routine trackFirstItem();
    // The camera looks at the storey the ball is in.
    void lookAtCurrentItem(LevelItem* item);
};
