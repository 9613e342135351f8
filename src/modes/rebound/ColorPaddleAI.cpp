/*
 * Drives one paddle by itself: it scores its present skill, picks a ball below it, casts that
 * ball's path ahead and glides toward a blend of the two aims. The per-frame update runs these
 * steps in that order, because the later ones read the skill the first one computes. Choosing and
 * predicting run on frame countdowns whose lengths also depend on skill, while the glide runs on
 * each update. A ball touching the paddle's trigger draws a new aiming offset, and a reset
 * prepares the state for the next serve.
 */
#include "modes/rebound/ColorPaddleAI.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/Extensions.h"
#include "framework/LayerModel.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "items/ZoneContact.h"
#include "play/ColorBall.h"
#include "play/ColorBallDelegates.h"
#include "play/ColorPaddle.h"

ENGINE_REGISTER_COMPONENT(ColorPaddleAI);

using engine::Vec2;
using engine::Vec3;

namespace {

// The cast reports these two layers alone, so a predicted path does not bounce off things on other
// layers.
constexpr uint32_t kPredictMask =
    LayerModel::MaskIn(LayerModel::Obstacles) | LayerModel::MaskIn(LayerModel::Boundary);
constexpr float kTwoPi = 6.28318530717959f;

int roundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// The physics body's position is preferred over the transform's, to compare like with like when
// balls are measured by their bodies too. No paddle gives 0.
float paddleY(const ColorPaddle* pad) {
    if (!pad)
        return 0.0f;
    return pad->body() ? pad->body()->position().y : pad->transform()->position().y;
}

} // namespace

void ColorPaddleAI::awake() {
    clampPredictionSteps();
}

// Runs at awake and again at setup, since the field may be set in between. With 16 points, one is
// the start, which leaves 15 segments.
void ColorPaddleAI::clampPredictionSteps() {
    if (predictionSteps <= kMaxPredictionSteps)
        return;
    engine::Log::warning("ColorPaddleAI predictionSteps " + std::to_string(predictionSteps) +
                         " is more than the path holds; clamped to " + std::to_string(kMaxPredictionSteps));
    predictionSteps = kMaxPredictionSteps;
}

void ColorPaddleAI::setup(IMultiBallGameDelegate* newDel) {
    // The paddle must be found before the reset below, which takes the resting height from it. The
    // delegate is held as a plain pointer and has to outlive this component's use of it.
    paddle = gameObject()->getComponent<ColorPaddle>();
    ballDelegate = newDel;
    clampPredictionSteps();
    reset();
}

void ColorPaddleAI::reset() {
    // Without a target the prediction does nothing until a ball is chosen. The glide starts from
    // the centre, x = 0, at the paddle's own height, with both aims there too, so the paddle holds
    // still at first. The slow skill cycle is not rewound.
    targetBall = nullptr;
    trackVel = {};
    const Vec3 at = paddle ? paddle->transform()->position() : transform()->position();
    trackPos = {0.0f, at.y, at.z};
    firstHitMade = false;
    currentTarget = trackPos;
    predictedTarget = trackPos;
    roundStartTime = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
    sideOffset = drawOffset(sideOffsetEasyHardStart.z);
}

float ColorPaddleAI::drawOffset(float halfRange) const {
    return RandomModel::Range(-halfRange, halfRange);
}

// Skill 0 gives x and skill 1 gives y: the range {15, 5} at skill 0.5 gives 10.
float ColorPaddleAI::bySkill(Vec2 range) const {
    return range.x + (range.y - range.x) * std::clamp(difficultyNow, 0.0f, 1.0f);
}

// The offset is in half paddle widths: a paddle 2 wide with offset 0.25 stands 0.25 to the side of
// the ball. An offset beyond 1 in size puts the ball's centre past the paddle's edge, which is how
// a weak opponent comes to miss.
Vec3 ColorPaddleAI::aimPoint(float x) const {
    const Vec3 at = paddle ? paddle->transform()->position() : transform()->position();
    const float half = paddle ? paddle->currentWidth * 0.5f : 0.0f;
    return {x + half * sideOffset, at.y, at.z};
}

void ColorPaddleAI::onTriggerEnter2D(engine::Collider2D* other) {
    if (!ZoneContact::ballOf(other))
        return;
    // Sends the paddle back to the middle at the slower away pace until the next ball choice
    // overwrites both values.
    if (recenterAfterHit) {
        currentTarget = aimPoint(0.0f);
        targetMovingAway = true;
    }
    firstHitMade = true;
    // The offset is drawn once per hit and then kept, so the aim does not jitter between hits.
    sideOffset = drawOffset(bySkill({sideOffsetEasyHardStart.x, sideOffsetEasyHardStart.y}));
}

void ColorPaddleAI::ManagedUpdate() {
    TimeModel& time = TimeModel::Instance();
    const float dt = time.deltaTime(TimeModel::Channel::Level);
    updateDifficulty(dt, time.timeSinceLoad(TimeModel::Channel::Level));
    // A countdown set to 5 runs its step again on the fifth frame; 0 or 1 means on each frame.
    if (--remainToTrackBall <= 0)
        chooseTargetBall();
    if (--remainToPredict <= 0)
        predict();
    move(dt);
}

void ColorPaddleAI::updateDifficulty(float dt, float now) {
    if (difficultyCycleTime > 0.0f)
        difficultyCycleTimeNow = std::fmod(difficultyCycleTimeNow + dt, difficultyCycleTime);
    // The sine is mapped from -1..1 to 0..1 across the difficulty range. With a cycle of 10
    // seconds, the top of the range comes at 2.5 seconds; with no cycle the skill stays at the
    // middle.
    const float s =
        difficultyCycleTime > 0.0f ? std::sin(kTwoPi * difficultyCycleTimeNow / difficultyCycleTime) : 0.0f;
    difficultyNow =
        difficultyRange.x + (difficultyRange.y - difficultyRange.x) * std::clamp(s / 2.0f + 0.5f, 0.0f, 1.0f);
    const float e = now - roundStartTime;
    const float a = tiredDifficultyTimeMinMax.x, b = tiredDifficultyTimeMinMax.y;
    bool tiring = true;
    float t = 0.0f;
    // With limits 20 and 60, a rally of 40 seconds is half tired, and a maximum of 0.2 takes off
    // 0.1. If the end is not after the start, tiring ramps from zero up to the start time instead;
    // if that is not positive either, it is off.
    if (b > a)
        t = (e - a) / (b - a);
    else if (a > 0.0f)
        t = e / a;
    else
        tiring = false;
    if (tiring)
        difficultyNow =
            std::clamp(difficultyNow - std::clamp(t, 0.0f, 1.0f) * tiredDifficultyMax, 0.0f, 1.0f);
    // Added after tiring and clamped again, so skill stays within 0 to 1.
    if (!firstHitMade)
        difficultyNow = std::clamp(difficultyNow + firstHitDifficultyBoost, 0.0f, 1.0f);
    currentTrackingTimes = {bySkill({trackingTimeEasy.x, trackingTimeHard.x}),
                            bySkill({trackingTimeEasy.y, trackingTimeHard.y})};
    currentTrackingSpeeds = {bySkill({trackingSpeedEasy.x, trackingSpeedHard.x}),
                             bySkill({trackingSpeedEasy.y, trackingSpeedHard.y})};
}

void ColorPaddleAI::chooseTargetBall() {
    remainToTrackBall = roundHalfEven(bySkill(framesToTrackBallEasyHard));
    if (!ballDelegate || !paddle)
        return;
    const float myY = paddleY(paddle.get());
    float stored = std::numeric_limits<float>::max();
    ColorBall* choice = nullptr;
    bool away = false;
    for (const auto& ball : ballDelegate->getActiveBalls()) {
        if (!ball || !ball->getRigidbody())
            continue;
        const float d = myY - ball->getRigidbody()->position().y;
        // Balls level with the paddle or above it are out of reach and skipped.
        if (d <= 0.0f || d >= stored)
            continue;
        choice = ball.get();
        away = ball->getVelocity().y <= 0.0f;
        // A ball heading away counts as twice as far.
        stored = away ? 2.0f * d : d;
    }
    // With no candidate the previous target and aim stay in force.
    if (!choice)
        return;
    targetBall = choice;
    currentTarget = aimPoint(choice->getPosition().x);
    targetMovingAway = away;
    targetRadius = choice->getSize();
}

// Solves p + u * t for the line's height: from (1, 0) along (0.6, 0.8) to height 4, t is 5 and x
// is 4. A level path, or a line behind the start, gives the fallback.
float ColorPaddleAI::lineCrossX(Vec2 p, Vec2 u, float lineY, float fallbackX) {
    if (std::fabs(u.y) < std::numeric_limits<float>::min())
        return fallbackX;
    const float t = (lineY - p.y) / u.y;
    return t >= 0.0f ? p.x + u.x * t : fallbackX;
}

void ColorPaddleAI::predict() {
    if (!targetBall || !targetBall->getRigidbody() || !targetBall->gameObject()->activeInHierarchy()) {
        // Leaves the countdown expired, so the next frame tries again at once instead of waiting
        // out a full interval.
        remainToPredict = 0;
        return;
    }
    remainToPredict = roundHalfEven(bySkill(framesToPredictEasyHard));
    const float r = targetBall->getSize();
    Vec2 p = targetBall->getRigidbody()->position();
    const Vec2 v = targetBall->getVelocity();
    const float speed = v.magnitude();
    // One segment reaches as far as the ball travels in two seconds at its present speed.
    const float len = 2.0f * speed;
    predictHits[0] = p;
    predictHitsrecorded = 1;
    // A ball at rest has no direction to divide out below, so its present x is the guess.
    if (len < std::numeric_limits<float>::min()) {
        predictedTarget = aimPoint(p.x);
        return;
    }
    const float myY = paddleY(paddle.get());
    // Without a player paddle this line lies so low that no path reaches it.
    const float theirY = playerPaddle ? paddleY(playerPaddle.get()) : -std::numeric_limits<float>::max();
    Vec2 u = v / speed;
    const int steps = std::clamp(predictionSteps, 1, kMaxPredictionSteps);
    for (int left = steps; left > 0; --left) {
        const int n = engine::Physics2D::circleCast(p, r, u, rayCastResults, len, kPredictMask);
        Vec2 end;
        Vec2 next = u;
        if (n > 0) {
            const engine::RaycastHit2D& hit = rayCastResults[0];
            // The circle's centre at contact lies one radius off the surface along its normal; the
            // path is traced through centres, not contact points.
            end = hit.point + hit.normal * r;
            next = Extensions::ReflectSafe(u, hit.normal);
        } else {
            end = p + u * len;
        }
        predictHits[static_cast<size_t>(predictHitsrecorded++)] = end;
        // The segment may overshoot the paddle's line, so the crossing is solved instead of taking
        // the segment's end.
        if (end.y >= myY) {
            predictedTarget = aimPoint(lineCrossX(p, u, myY, end.x));
            return;
        }
        if (end.y <= theirY) {
            predictedTarget = aimPoint(lineCrossX(p, u, theirY, end.x));
            return;
        }
        // If the steps run out before either line is reached, the end of the last segment remains
        // as the guess.
        predictedTarget = aimPoint(end.x);
        p = end;
        u = next;
    }
}

void ColorPaddleAI::move(float dt) {
    predictionBlend = bySkill(predictionBlendEasyHard);
    const float w = std::clamp(predictionBlend / 100.0f, 0.0f, 1.0f);
    // At 50 percent, a current aim of x = 2 and a guess of x = 4 give a goal of x = 3.
    const Vec3 goal = currentTarget + (predictedTarget - currentTarget) * w;
    const float time = targetMovingAway ? currentTrackingTimes.y : currentTrackingTimes.x;
    const float speed = targetMovingAway ? currentTrackingSpeeds.y : currentTrackingSpeeds.x;
    // A frame without level time leaves the position and its velocity untouched.
    if (dt <= 0.0f)
        return;
    trackPos = Vec3::smoothDamp(trackPos, goal, trackVel, time, speed, dt);
    if (paddle)
        paddle->moveTo(trackPos);
}
