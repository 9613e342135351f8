#pragma once
#include <map>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "levels/LevelItemStart.h"
#include "modes/line/TrackPiece.h"

namespace engine {
class SpriteRenderer;
}

// The start item of the line modes: the first piece of track. Its dots begin where the ball starts,
// and the first of them fades in out of the background on every cycle.
class LevelItemStartTrack : public TrackPiece<LevelItemStart> {
public:
    float lineStartDistance = 2.0f;
    engine::Ref<engine::SpriteRenderer> firstSprite;
    engine::Color firstColor{0.0f, 0.0f, 0.0f, 0.0f};

    LevelItemStartTrack() { distancePerDot = 0.8f; }

    template <class F> static void fields(F& f) {
        TrackPiece::fields(f);
        f("lineStartDistance", &LevelItemStartTrack::lineStartDistance);
    }

protected:
    float dotsStartDistance() const override { return lineStartDistance; }
    void dotsBuilt() override;
    void cycleAt(float t) override;
};

// Line mode: the chaser's settings of the level.
class LevelItemStartLine : public LevelItemStartTrack {
public:
    float chaserDelay = 1.0f;
    float chaserSpeed = 1.0f;
    float chaserStartOffset = 2.0f;
    float chaserContinueDelay = 1.5f;
    float chaserContinueOffset = 3.0f;

    template <class F> static void fields(F& f) {
        LevelItemStartTrack::fields(f);
        f("chaserDelay", &LevelItemStartLine::chaserDelay);
        f("chaserSpeed", &LevelItemStartLine::chaserSpeed);
        f("chaserStartOffset", &LevelItemStartLine::chaserStartOffset);
        f("chaserContinueDelay", &LevelItemStartLine::chaserContinueDelay);
        f("chaserContinueOffset", &LevelItemStartLine::chaserContinueOffset);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};

// How one ghost of the ghost mode moves along the track.
struct RunnerChaser {
    bool useDynamicMovementSpeed = false;
    float delay = 0.0f;
    float speed = 0.0f;
    // Behind the ball's saved track position; negative is ahead.
    float startOffset = 0.0f;
    float continueDelay = 0.0f;
    float continueOffset = 0.0f;
    // (lowest, highest) speed when it follows the distance to the ball.
    engine::Vec2 smoothSpeedRange;
    // The distance span over which the dynamic speed falls; for the runner also the distances below
    // which it turns back while moving forward (x) or backward (y).
    engine::Vec2 boundingRangeStartMax;

    template <class F> static void fields(F& f) {
        f("useDynamicMovementSpeed", &RunnerChaser::useDynamicMovementSpeed);
        f("delay", &RunnerChaser::delay);
        f("speed", &RunnerChaser::speed);
        f("startOffset", &RunnerChaser::startOffset);
        f("continueDelay", &RunnerChaser::continueDelay);
        f("continueOffset", &RunnerChaser::continueOffset);
        f("smoothSpeedRange", &RunnerChaser::smoothSpeedRange);
        f("boundingRangeStartMax", &RunnerChaser::boundingRangeStartMax);
    }

    // The speed at distance d from the ball. Equal distance bounds leave no span to fall over, so the
    // lower speed holds there rather than a division by zero.
    float speedAt(float d) const;
    // The record with every key of the prefix ("chaser", "runner") that the map gives.
    RunnerChaser readFrom(const std::map<std::string, std::string>& params, const std::string& prefix) const;
    // The prefix's wait, speed and offset keys, each value left as it is where the map does not give
    // it. The line mode's chaser is read through here too, so both modes' levels spell them alike.
    static void readMotion(const std::map<std::string, std::string>& params, const std::string& prefix,
                           float& delay, float& speed, float& startOffset, float& continueDelay,
                           float& continueOffset);
};

// Ghost mode: the running and the chasing ghost's settings of the level.
class LevelItemStartGhost : public LevelItemStartTrack {
public:
    RunnerChaser littleGhostRunner;
    RunnerChaser bigGhostChaser;
    bool disableGhostChaser = false;

    template <class F> static void fields(F& f) {
        LevelItemStartTrack::fields(f);
        f("littleGhostRunner", &LevelItemStartGhost::littleGhostRunner);
        f("bigGhostChaser", &LevelItemStartGhost::bigGhostChaser);
        f("disableGhostChaser", &LevelItemStartGhost::disableGhostChaser);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};
