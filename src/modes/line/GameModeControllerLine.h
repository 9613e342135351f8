#pragma once
#include "modes/line/GameModeControllerLineWalk.h"

class LevelItemStartLine;

// The line mode: the ball walks the track with a chaser coming after it along the same track a
// little behind, after a short wait; the chaser's touch kills.
class GameModeControllerLine : public GameModeControllerLineWalk {
public:
    engine::Ref<LevelItemStartLine> startItemLine;
    engine::Ref<engine::GameObject> chaserPrefab;
    // Made once, at the first reset.
    engine::Ref<engine::Transform> activeChaser;
    bool chaserShouldChase = true;
    // Units per second along the track, held to 0..5 when used.
    float chaserSpeed = 1.0f;
    float chaserDelay = 1.0f;
    float chaserOffset = 2.0f;
    float chaserDelayCont = 1.5f;
    float chaserOffsetCont = 3.0f;
    float chaserLineDistance = 0.0f;
    float chaserDelayRemain = 0.0f;
    engine::Ref<ILevelItemLineDelegate> chaserLineItem;

    template <class F> static void fields(F& f) {
        GameModeControllerLineWalk::fields(f);
        f("chaserPrefab", &GameModeControllerLine::chaserPrefab);
        f("chaserSpeed", &GameModeControllerLine::chaserSpeed);
        f("chaserDelay", &GameModeControllerLine::chaserDelay);
        f("chaserOffset", &GameModeControllerLine::chaserOffset);
        f("chaserDelayCont", &GameModeControllerLine::chaserDelayCont);
        f("chaserOffsetCont", &GameModeControllerLine::chaserOffsetCont);
    }

    bool unTrackBall(ColorBall* ball) override;
    void reset() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    void endlessItemDespawned(LevelItem* oldItem) override;
    void continueGame(LevelItem* hitObstacle) override;
    void ManagedUpdate() override;

    void resetChaser(bool fromContinue);
    // One frame of the chaser's walk, dt seconds of the level's clock.
    void updateChaser(float dt);
};
