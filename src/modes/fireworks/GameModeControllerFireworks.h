#pragma once
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "levels/LevelItemStartModes.h"
#include "modes/gravityocean/GameModeControllerGravityOcean.h"

class ModeAudioModelFireworks;

// The fireworks mode: the ball floats up a course laid out by the ocean layout and is steered by one
// of three controls, which each level's start item chooses: kicks to the side of a touch (Tap), a
// held finger that lifts it (Thrust), or a drag that steers it while it rises by itself (Drag). Every
// control comes in through the drag callbacks; Tap also through the tap callback.
class GameModeControllerFireworks : public GameModeControllerGravityOcean {
public:
    using ControlMode = FireworksControlMode;

    engine::Ref<ModeAudioModelFireworks> audioModel;
    engine::Ref<LevelItemStartFireworks> startItemFireworks;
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
    ControlMode controlMode = ControlMode::Tap;
    // The switchers this close to the respawn point are cleared after a continue.
    float continueClearRadius = 1.0f;
    // The tutorial's header for each control, in control order.
    std::vector<std::string> tutorialHeaders;

    template <class F> static void fields(F& f) {
        GameModeControllerGravityOcean::fields(f);
        f("audioModel", &GameModeControllerFireworks::audioModel);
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
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void assignCamera(PrismhopCamera* camera) override;
    void spawnFXPrefabs() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 inputPos) override;
    using GameModeController::tapStart;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 dragPos2D) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 dragPos2D) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 dragPos2D) override;
    engine::Vec3 getSafeLocation(LevelItem* hitObstacle) override { return lastSafePos; }
    void endlessItemSpawned(LevelItem* item) override;
    void continueGame(LevelItem* hitObstacle) override;

    void viewTutorial() override;
    void setBallJumpParams();
    // The Drag control's steady rise for a start item's difficulty.
    float dragSlideSpeedFor(int difficulty) const;

protected:
    ModeAudioModel* modeSounds() const override;

private:
    // The tutorial says what the level's control asks for.
    void updateTutorialHeader();
};
