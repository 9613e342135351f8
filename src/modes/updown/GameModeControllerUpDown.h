#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "items/IBoostGameDelegate.h"
#include "modes/walking/GameModeControllerWalking.h"

class ModeAudioModelClassic;

// The floor-and-ceiling walk: the ball walks the course without ever jumping. The first tap sets it
// walking with gravity reversed, so it falls to the ceiling; every later tap flips gravity again, but
// only while the ball stands on a surface. A death puts the ball back at the spawn point of the item it
// died in, resting, with the gravity that item allows.
class GameModeControllerUpDown : public GameModeControllerWalking, public IBoostGameDelegate {
public:
    static inline engine::Ref<GameModeControllerUpDown> instance;

    // The first tap sends the ball to the ceiling.
    GameModeControllerUpDown() { gravityReverse = true; }

    engine::Ref<ModeAudioModelClassic> audioModel;
    float cameraFitWidth = 6.0f;
    float obstacleCameraBuffer = 0.0f;
    // The camera keeps close behind the walking ball, which dies at the view's edges.
    float cameraMoveThreshold = 0.0f;
    float cameraMoveSmoothTime = 0.15f;
    int starsChecked = 0;
    engine::Ref<engine::GameObject> replaceSecretLevelStars;
    std::vector<engine::Ref<engine::GameObject>> prefabsToWarmup;

    template <class F> static void fields(F& f) {
        GameModeControllerWalking::fields(f);
        f("audioModel", &GameModeControllerUpDown::audioModel);
        f("cameraFitWidth", &GameModeControllerUpDown::cameraFitWidth);
        f("obstacleCameraBuffer", &GameModeControllerUpDown::obstacleCameraBuffer);
        f("cameraMoveThreshold", &GameModeControllerUpDown::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerUpDown::cameraMoveSmoothTime);
        f("replaceSecretLevelStars", &GameModeControllerUpDown::replaceSecretLevelStars);
        f("prefabsToWarmup", &GameModeControllerUpDown::prefabsToWarmup);
    }

    void trackBall(bool firstBall) override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void updateModeTitles() override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void endlessItemSpawned(LevelItem* newItem) override;
    void endlessLevelReset() override;
    void continueGame(LevelItem* hitObstacle) override;
    // The course runs to the right: a safe point further along is one further right.
    bool isNewPositionFurther(engine::Vec3 oldPos, engine::Vec3 newPos) override {
        return newPos.x > oldPos.x;
    }

    // The ball never jumps here.
    void ballDidJump(ColorBall* ball) override {}
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* obj) override;

    void setupCameraBuffer();
    void viewTutorial() override;
    // The item before this one along the course that is a sideways item, or none.
    LevelItem* findPreviousItem(LevelItem* item);
    // Where a continue after a death in hit puts the ball, and the gravity it then starts with.
    struct Respawn {
        engine::Vec3 point;
        bool gravityReverse = true;
    };
    Respawn respawnFor(LevelItem* hit);

protected:
    std::string_view zonePrefix() const override { return "updown-"; }
    void delegateTriggers() override;
    void playTapSound() override;

private:
    // The kill edges come on a frame after the camera has framed the course.
    engine::Routine updateCamera();
};
