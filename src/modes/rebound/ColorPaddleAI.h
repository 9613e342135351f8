#pragma once
#include <array>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Physics2D.h"
#include "framework/ManagedUpdateController.h"

class ColorBall;
class ColorPaddle;
class IMultiBallGameDelegate;

// Steers the opponent's paddle at the top of the duel. Every frame it picks the ball that threatens
// it, now and then casts that ball's path over a few wall bounces to where it crosses the paddle's
// line, blends that guess with where the ball is now and glides there. Its skill swings on a slow
// sine, is lifted until its first hit after a serve and sags as a rally drags on; skill sets how
// often it looks again, how far it trusts the guess, how fast it moves and how far off centre it
// tries to meet the ball.
class ColorPaddleAI : public engine::Behaviour, public IManagedUpdate {
public:
    // Points of one predicted path: the start and one per cast segment.
    static constexpr int kMaxPredictHits = 16;
    static constexpr int kMaxPredictionSteps = kMaxPredictHits - 1;

    engine::Ref<ColorPaddle> paddle;
    engine::Ref<ColorPaddle> playerPaddle;
    IMultiBallGameDelegate* ballDelegate = nullptr;
    engine::Vec3 trackPos;
    engine::Vec3 trackVel;
    // x while the ball comes toward the paddle, y while it moves away.
    engine::Vec2 trackingTimeEasy{0.1f, 0.3f};
    engine::Vec2 trackingTimeHard{0.1f, 0.3f};
    engine::Vec2 trackingSpeedEasy{5.0f, 1.0f};
    engine::Vec2 trackingSpeedHard{5.0f, 1.0f};
    engine::Vec2 currentTrackingTimes{0.1f, 0.3f};
    engine::Vec2 currentTrackingSpeeds{5.0f, 1.0f};
    engine::Vec2 difficultyRange{0.0f, 0.0f};
    float difficultyCycleTime = 10.0f;
    float difficultyCycleTimeNow = 0.0f;
    float difficultyNow = 0.0f;
    float tiredDifficultyMax = 0.2f;
    // Seconds since the serve at which tiring starts and at which it is complete.
    engine::Vec2 tiredDifficultyTimeMinMax{20.0f, 60.0f};
    float roundStartTime = 0.0f;
    engine::Vec2 framesToPredictEasyHard{15.0f, 5.0f};
    int remainToPredict = 15;
    engine::Vec2 framesToTrackBallEasyHard{5.0f, 3.0f};
    int remainToTrackBall = 0;
    // Half-range of the aiming offset in half paddle widths: easy, hard, and the first shot of a serve.
    engine::Vec3 sideOffsetEasyHardStart{1.2f, 0.9f, 0.25f};
    float targetRadius = 1.0f;
    bool targetMovingAway = false;
    engine::Vec3 currentTarget;
    engine::Vec3 predictedTarget;
    engine::Ref<ColorBall> targetBall;
    std::array<engine::RaycastHit2D, 8> rayCastResults{};
    float sideOffset = 0.0f;
    bool recenterAfterHit = true;
    // Percent of the guess in the goal, easy and hard.
    engine::Vec2 predictionBlendEasyHard{50.0f, 70.0f};
    float predictionBlend = 50.0f;
    int predictionSteps = 3;
    std::array<engine::Vec2, kMaxPredictHits> predictHits{};
    int predictHitsrecorded = 0;
    float firstHitDifficultyBoost = 0.5f;
    bool firstHitMade = false;

    template <class F> static void fields(F& f) {
        f("trackingTimeEasy", &ColorPaddleAI::trackingTimeEasy);
        f("trackingTimeHard", &ColorPaddleAI::trackingTimeHard);
        f("trackingSpeedEasy", &ColorPaddleAI::trackingSpeedEasy);
        f("trackingSpeedHard", &ColorPaddleAI::trackingSpeedHard);
        f("difficultyRange", &ColorPaddleAI::difficultyRange);
        f("difficultyCycleTime", &ColorPaddleAI::difficultyCycleTime);
        f("tiredDifficultyMax", &ColorPaddleAI::tiredDifficultyMax);
        f("tiredDifficultyTimeMinMax", &ColorPaddleAI::tiredDifficultyTimeMinMax);
        f("framesToPredictEasyHard", &ColorPaddleAI::framesToPredictEasyHard);
        f("framesToTrackBallEasyHard", &ColorPaddleAI::framesToTrackBallEasyHard);
        f("sideOffsetEasyHardStart", &ColorPaddleAI::sideOffsetEasyHardStart);
        f("recenterAfterHit", &ColorPaddleAI::recenterAfterHit);
        f("predictionBlendEasyHard", &ColorPaddleAI::predictionBlendEasyHard);
        f("predictionSteps", &ColorPaddleAI::predictionSteps);
        f("firstHitDifficultyBoost", &ColorPaddleAI::firstHitDifficultyBoost);
    }

    void awake() override;
    void onEnable() override { ManagedUpdateController::RegisterUpdate(this); }
    void onDisable() override { ManagedUpdateController::UnregisterUpdate(this); }
    void ManagedUpdate() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;

    void setup(IMultiBallGameDelegate* newDel);
    void reset();
    void setOpponent(ColorPaddle* pad) { playerPaddle = pad; }
    void setDifficultyRange(engine::Vec2 range) { difficultyRange = range; }

    // The steps of one frame, in order.
    void updateDifficulty(float dt, float now);
    void chooseTargetBall();
    void predict();
    void move(float dt);

    // x + (y - x) by the present skill.
    float bySkill(engine::Vec2 range) const;
    // Where the paddle stands to meet a ball at world x with the present aiming offset.
    engine::Vec3 aimPoint(float x) const;
    // A prediction deeper than the path buffer would write past it: clamped, told once.
    void clampPredictionSteps();

private:
    static float lineCrossX(engine::Vec2 p, engine::Vec2 u, float lineY, float fallbackX);
    float drawOffset(float halfRange) const;
};
