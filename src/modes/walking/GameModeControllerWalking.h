#pragma once
#include <cstdint>
#include <string_view>

#include "framework/ManagedUpdateController.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

class AlertDialog;
class LevelItemEndHorizontal;
class LevelItemStartLeftPivot;

// The walking modes (Easter, the sled, UpDown): the course runs left to right to a horizontal end and
// the ball walks it. The first tap only starts the walk; the tutorial it answers goes away then. Zones
// named with the mode's prefix boost the walk, keep the air jump open, and, where the course has
// them, flip gravity or switch it off for a while. A jump is allowed up to maxNumberOfJumps before the
// ball lands again. Kill triggers always kill, and a ball that falls far past the ground it last stood
// on has left the course and dies; a continue is offered by the progress made.
class GameModeControllerWalking : public GameModeController,
                                  public IBallWalkingDelegate,
                                  public IManagedUpdate {
public:
    engine::Vec2 cameraDir{1.0f, 0.0f};
    engine::Vec2 cameraOffsets;
    engine::Vec2 cameraMargins;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<AlertDialog> modeTutorial;
    bool firstLevel = false;
    // The gravity the ball walks with, or will start walking with on the next tap.
    bool gravityReverse = false;
    int32_t maxNumberOfJumps = 2;
    int32_t currNumJumps = 0;
    // A ball that falls this far past the ground it last stood on has left the course: it dies, as
    // nothing else would catch it and the run would never end.
    float lostFallDepth = 10.0f;
    // The height the ball last stood at, on the ground or resting.
    float lastGroundHeight = 0.0f;
    bool ignoreKillTriggers = false;
    engine::Ref<LevelItemEndHorizontal> endItemHorizontal;
    // The start item as the pivot the walk turns from, when the course starts with one.
    engine::Ref<LevelItemStartLeftPivot> startPivot;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("cameraDir", &GameModeControllerWalking::cameraDir);
        f("cameraOffsets", &GameModeControllerWalking::cameraOffsets);
        f("cameraMargins", &GameModeControllerWalking::cameraMargins);
        f("forceTutorial", &GameModeControllerWalking::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerWalking::modeTutorialPrefab);
    }

    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    // A new run: kill triggers kill again and no jump is counted.
    void reset() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    // Outside endless play the start title gives way to the tutorial, and the level title stands at
    // the horizontal end.
    void updateModeTitles() override;
    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }
    void ballDidJump(ColorBall* ball) override;

    virtual void viewTutorial();
    void toggleAirJump(bool on);
    void addSpeedBoost(float speed);
    void applyGravityFlip();
    void disableGravity(float time);

    void onEnable() override;
    void onDisable() override;
    // Each frame: a ball that fell lostFallDepth past the ground it last stood on is killed. A mode
    // with more to do each frame calls this first.
    void ManagedUpdate() override;

protected:
    // The zones' names start with it ("easter-").
    virtual std::string_view zonePrefix() const = 0;
    // Whether the course has gravity zones; where it has none, one so named lets the ball pass.
    virtual bool hasGravityZones() const { return true; }
    // The mode's other triggers learn whom to report to, before the course is set up.
    virtual void delegateTriggers() {}
    // Whether a star taken moves the continue point.
    virtual bool starMarksProgress(const Collectible* star) const { return true; }
    // Whether the end title is made only where the course has a horizontal end to stand at.
    virtual bool endTitleNeedsEnd() const { return false; }
    virtual void playTapSound() = 0;

    // The view of a course the ball walks: no hard edges, the family's margins and the given width.
    void frameCamera(PrismhopCamera* camera, float fieldWidth) const;
    // The first tap: the tutorial goes, and the ball walks with the gravity it has.
    void startWalk();
    // A tap while the ball walks, by the jump rule; it sounds when the jump is taken.
    bool jump(engine::Vec2 screenPos);
};
