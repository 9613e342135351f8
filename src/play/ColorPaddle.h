#pragma once
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Anim.h"
#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "levels/Collectible.h"

class ColorBall;
class ICollideGameDelegate;

// The two-coloured paddle of the paddle modes. It follows the finger horizontally inside the travel
// the mode allows, bounces a ball back at an angle that grows with the contact's distance from its
// centre, gives the ball the colour of the half it hit (when the mode allows) and reports the hit
// with a speed bonus from its own drag speed.
class ColorPaddle : public engine::Behaviour, public IManagedFixedUpdate {
public:
    enum class PaddleState : int32_t { Resting = 0, Moving = 1 };

    bool swapAnyBallColor = true;
    ColorModel::Preset colorL = ColorModel::Preset::Blue;
    ColorModel::Preset colorR = ColorModel::Preset::Gold;
    ColorModel::Preset startColorL = ColorModel::Preset::Blue;
    ColorModel::Preset startColorR = ColorModel::Preset::Gold;
    engine::Ref<engine::SpriteRenderer> spriteL;
    engine::Ref<engine::SpriteRenderer> spriteR;
    engine::Ref<engine::CapsuleCollider2D> colCapFull;
    engine::Ref<ICollideGameDelegate> gameDelegate;
    engine::Vec2 lastPosition{0.0f, 0.0f};
    // x rises to the largest single move and decays every physics step.
    engine::Vec2 dragVel{0.0f, 0.0f};
    engine::Vec2 dragDampVel{0.0f, 0.0f};
    float dragVelDampTime = 0.5f;
    float dragVelMax = 100.0f;
    Anim::Modes bounceAngleFalloffMode = Anim::Modes::EaseIn;
    engine::AnimationCurve bounceAngleFalloffCurve;
    // Degrees from vertical at the centre and at the edge.
    engine::Vec2 bounceAngleMinMax{0.0f, 70.0f};
    engine::Vec2 moveMin{-5.0f, 0.0f};
    engine::Vec2 moveMax{5.0f, 0.0f};
    engine::Vec2 moveLimit{5.0f, 0.0f};
    engine::Vec2 paddleSpeedPassthrough{0.0f, 5.0f};
    engine::Vec2 paddleSpeedPassLimit{0.5f, 2.0f};
    float currentWidth = 1.0f;
    float currentHeight = 0.1f;
    float widthAnimStart = 2.0f;
    float widthAnimEnd = 2.0f;
    float widthAnimTime = 0.0f;
    float widthAnimTimeMax = 1.0f;
    Anim::Modes widthAnimMode = Anim::Modes::Spring;
    engine::AnimationCurve widthAnimCurve;
    int currentSizeStep = 0;
    // Which balls bounce: 0 all, below 0 only balls moving down, above 0 only balls moving up.
    int bounceDirOnly = -1;
    PaddleState state = PaddleState::Resting;
    engine::Vec2 dragTarget{0.0f, 0.0f};
    // The lasting power-ups the paddle carries until its power-ups reset.
    std::vector<Collectible::Type> activePowerups;

    template <class F> static void fields(F& f) {
        f("swapAnyBallColor", &ColorPaddle::swapAnyBallColor);
        f("colorL", &ColorPaddle::colorL);
        f("colorR", &ColorPaddle::colorR);
        f("spriteL", &ColorPaddle::spriteL);
        f("spriteR", &ColorPaddle::spriteR);
        f("colCapFull", &ColorPaddle::colCapFull);
        f("dragVelDampTime", &ColorPaddle::dragVelDampTime);
        f("dragVelMax", &ColorPaddle::dragVelMax);
        f("bounceAngleFalloffMode", &ColorPaddle::bounceAngleFalloffMode);
        f("bounceAngleFalloffCurve", &ColorPaddle::bounceAngleFalloffCurve);
        f("bounceAngleMinMax", &ColorPaddle::bounceAngleMinMax);
        f("paddleSpeedPassthrough", &ColorPaddle::paddleSpeedPassthrough);
        f("paddleSpeedPassLimit", &ColorPaddle::paddleSpeedPassLimit);
        f("currentWidth", &ColorPaddle::currentWidth);
        f("widthAnimTimeMax", &ColorPaddle::widthAnimTimeMax);
        f("widthAnimMode", &ColorPaddle::widthAnimMode);
        f("widthAnimCurve", &ColorPaddle::widthAnimCurve);
        f("bounceDirOnly", &ColorPaddle::bounceDirOnly);
    }

    void awake() override;
    void start() override;
    void onEnable() override { ManagedUpdateController::RegisterFixedUpdate(this); }
    void onDisable() override { ManagedUpdateController::UnregisterFixedUpdate(this); }
    void ManagedFixedUpdate() override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    void onTriggerEnter2D(engine::Collider2D* other) override;

    void setDelegate(ICollideGameDelegate* newDel);
    void setColors(ColorModel::Preset newColorL, ColorModel::Preset newColorR, bool assignStartColor);
    void teleport(engine::Vec3 pos);
    // Screen points, turned into world points by the game camera.
    bool dragStart(engine::Vec2 inputPos);
    bool dragUpdate(engine::Vec2 inputPos);
    void dragEnd(engine::Vec2 inputPos);
    // The horizontal move to a world point, without a state change.
    void moveTo(engine::Vec3 worldPos);
    // Normal width at once, the start colours back and no power-up carried.
    void resetPowerups();
    // Carried once, however often it is caught.
    void addPowerupMagnet();
    // The halves trade colours; a power-up reset gives the start colours back.
    void addPowerupSwitch();
    // The object rides with the paddle from now on.
    void addPowerupRocket(engine::GameObject* obj);
    bool hasPowerup(Collectible::Type type) const;
    void updateWidth(int step, bool animated);
    void bounceBall(ColorBall* ball);

    // The bounce angle in degrees from vertical for a contact at offset a from the centre, negative
    // toward the left edge.
    float bounceAngleFor(float offset) const;
    // The speed bonus handed to the ball for the present drag speed.
    float passVelocity() const;
    engine::Rigidbody2D* body() const { return mRB.get(); }

private:
    engine::Ref<engine::Rigidbody2D> mRB;

    void setState(PaddleState newState);
    void moveHorizontally(engine::Vec3 target);
    void applyWidth(float w);
    void updateMoveLimits();
    void paintHalves();
};
