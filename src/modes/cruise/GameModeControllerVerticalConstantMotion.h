#pragma once
#include "framework/ManagedUpdateController.h"
#include "play/GameModeController.h"

class LevelItemStartVerticalConstantMotion;

// The cruise family: the ball travels up on its own at a constant speed and the player steers it
// sideways by dragging. In endless play the speed grows with the height reached, up to a cap.
class GameModeControllerVerticalConstantMotion : public GameModeController, public IManagedUpdate {
public:
    float cameraFieldHeight = 6.0f;
    engine::Vec2 cameraOffsets;
    float obstacleCameraBuffer = 0.0f;
    // Move limits; only the shooter's move-limit query answers them.
    engine::Vec3 ballLimits{8.0f, 0.0f, 0.0f};
    float _ballSpeedBase = 4.0f;
    float _ballSpeed = 4.0f;
    // Factor of the moving level items' authored speed.
    float _itemSpeed = 4.0f;
    // A tap effect on every N-th drag update.
    int fxFrequency = 6;
    bool useEndlessSpeedScaling = true;
    float endlessSpeedScaleRate = 0.005f;
    float endlessMaxSpeed = 6.0f;
    engine::Ref<LevelItemStartVerticalConstantMotion> startItemVCM;
    int playFXFrame = 0;

    GameModeControllerVerticalConstantMotion() { inputStyle = InputControlStyle::Drag; }

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("cameraFieldHeight", &GameModeControllerVerticalConstantMotion::cameraFieldHeight);
        f("cameraOffsets", &GameModeControllerVerticalConstantMotion::cameraOffsets);
        f("obstacleCameraBuffer", &GameModeControllerVerticalConstantMotion::obstacleCameraBuffer);
        f("ballLimits", &GameModeControllerVerticalConstantMotion::ballLimits);
        f("ballSpeedBase", &GameModeControllerVerticalConstantMotion::_ballSpeedBase);
        f("ballSpeed", &GameModeControllerVerticalConstantMotion::_ballSpeed);
        f("itemSpeed", &GameModeControllerVerticalConstantMotion::_itemSpeed);
        f("fxFrequency", &GameModeControllerVerticalConstantMotion::fxFrequency);
        f("useEndlessSpeedScaling", &GameModeControllerVerticalConstantMotion::useEndlessSpeedScaling);
        f("endlessSpeedScaleRate", &GameModeControllerVerticalConstantMotion::endlessSpeedScaleRate);
        f("endlessMaxSpeed", &GameModeControllerVerticalConstantMotion::endlessMaxSpeed);
    }

    void onEnable() override;
    void onDisable() override;

    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    engine::Vec3 getSafeLocation(LevelItem* hitObstacle) override { return lastSafePos; }
    void endlessItemSpawned(LevelItem* item) override;

    void ManagedUpdate() override;
    virtual engine::Vec2 cameraDir() const { return {0.0f, 1.0f}; }
    virtual engine::Vec3 ballDir() const { return {0.0f, 1.0f, 0.0f}; }
    virtual float ballSpeedBase() const { return _ballSpeedBase; }
    virtual float ballSpeed() const { return _ballSpeed; }
    virtual void setBallSpeed(float speed) { _ballSpeed = speed; }
    virtual float itemSpeed() const { return _itemSpeed; }
    virtual void setItemSpeed(float speed) { _itemSpeed = speed; }
    virtual void setupCameraBuffer();
    virtual void updateBallAndObstacleSpeedEndless();
    // The height the endless ramp is measured by: the ball's y above 0.
    virtual float GetScaleFactor();
    // Every placed constant-motion item runs at the item speed now, in its own direction.
    void updateLevelItemSpeeds();

protected:
    // Counts a drag update; true on the ones that show a tap effect.
    bool countDragFX();
    // The endless ramp: the speed grows with the distance made, from the base to the cap, and the ball
    // and the items take it. Answers it (0 without a ball).
    float rampEndlessSpeed();
};
