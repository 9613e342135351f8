#pragma once
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "levels/LevelItemStartModes.h"
#include "play/GameModeController.h"

class AlertDialog;
class ModeAudioModelFireworks;

// The fireworks mode: the ball floats up a course laid out by the ocean layout and is steered by one
// of three controls, which each level's start item chooses: kicks to the side of a touch (Tap), a
// held finger that lifts it (Thrust), or a drag that steers it while it rises by itself (Drag). Every
// control comes in through the drag callbacks; Tap also through the tap callback.
class GameModeControllerFireworks : public GameModeController {
public:
    using ControlMode = FireworksControlMode;

    engine::Ref<ModeAudioModelFireworks> audioModel;
    engine::Ref<LevelItemStartFireworks> startItemFireworks;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<AlertDialog> modeTutorial;
    engine::Ref<engine::GameObject> jumpFXDefault;
    // Sides split at the screen's middle instead of at the ball.
    bool sideJumpUseScreenSpace = false;
    float ballDefaultSideFriction = 1.0f;
    // Tap: upward kick, side kick, side decay time.
    engine::Vec3 ballDefaultJumpUpSideDecay{9.7f, 4.0f, 2.0f};
    // Tap: gravity scale while rising, while falling.
    engine::Vec2 ballGravityDefault{3.667f, 3.44f};
    // Drag: the steady rise by the start item's difficulty.
    engine::Vec3 dragSlideSpeedEasyMedHard{2.0f, 3.0f, 4.0f};
    float dragSidewaysSpeedMax = 2.0f;
    // Thrust: speed gained per second while held; least and greatest vertical speed; gravity scales.
    float holdThrustBoost = 4.0f;
    engine::Vec2 holdThrustSpeedMinMax{-5.0f, 10.0f};
    engine::Vec2 holdThrustGravityUpDown{2.0f, 2.0f};
    // After the finish the ball kicks about by itself and may leave the course.
    bool ignoreKillTriggers = false;
    ControlMode controlMode = ControlMode::Tap;
    // The switchers this close to the respawn point are cleared after a continue.
    float continueClearRadius = 1.0f;
    float autoKickInterval = 0.25f;
    // The tutorial's header for each control, in control order.
    std::vector<std::string> tutorialHeaders;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerFireworks::audioModel);
        f("forceTutorial", &GameModeControllerFireworks::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerFireworks::modeTutorialPrefab);
        f("jumpFXDefault", &GameModeControllerFireworks::jumpFXDefault);
        f("sideJumpUseScreenSpace", &GameModeControllerFireworks::sideJumpUseScreenSpace);
        f("ballDefaultSideFriction", &GameModeControllerFireworks::ballDefaultSideFriction);
        f("ballDefaultJumpUpSideDecay", &GameModeControllerFireworks::ballDefaultJumpUpSideDecay);
        f("ballGravityDefault", &GameModeControllerFireworks::ballGravityDefault);
        f("dragSlideSpeedEasyMedHard", &GameModeControllerFireworks::dragSlideSpeedEasyMedHard);
        f("dragSidewaysSpeedMax", &GameModeControllerFireworks::dragSidewaysSpeedMax);
        f("holdThrustBoost", &GameModeControllerFireworks::holdThrustBoost);
        f("holdThrustSpeedMinMax", &GameModeControllerFireworks::holdThrustSpeedMinMax);
        f("holdThrustGravityUpDown", &GameModeControllerFireworks::holdThrustGravityUpDown);
        f("tutorialHeaders", &GameModeControllerFireworks::tutorialHeaders);
    }

    // ---- mode controller slots ----
    void trackBall(bool firstBall) override;
    void autoTapBall() override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void spawnFXPrefabs() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 inputPos) override;
    using GameModeController::tapStart;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 dragPos2D) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 dragPos2D) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 dragPos2D) override;
    engine::Vec3 getSafeLocation(LevelItem* hitObstacle) override { return lastSafePos; }
    void endlessItemSpawned(LevelItem* item) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }
    engine::AudioSource* getModeMusic() override;

    void viewTutorial();
    void setBallJumpParams();
    // A floating kick up and to one side; false when the ball refuses it.
    bool tapStartSided(bool sideRight);
    // The kick's side for a touch: right at or past the dividing line.
    bool kicksRight(engine::Vec2 inputPos) const;
    // The Drag control's steady rise for a start item's difficulty.
    float dragSlideSpeedFor(int difficulty) const;
    // After a continue, so the ball does not come back inside a switcher and change colour at once.
    void clearNearestSwitcher(LevelItem* fromItem);

private:
    void spawnJumpFX();
    void hideTutorial();
    // The tutorial says what the level's control asks for.
    void updateTutorialHeader();
};
