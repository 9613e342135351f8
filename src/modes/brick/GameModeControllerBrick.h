#pragma once
#include <map>
#include <optional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "levels/Collectible.h"
#include "modes/brickgrid/GameModeControllerBrickGrid.h"
#include "play/ColorBallDelegates.h"

class ColorPaddle;
class ColorRocket;
class LevelItemBrick;
class LevelItemStartBrick;
class ModeAudioModelBrick;

// The brick-breaker on one fixed screen. The player drags the two-coloured paddle along the bottom;
// the first drag launches the ball, which slides at a constant speed and reflects off the walls,
// the bricks and the paddle. The half of the paddle it meets gives it its colour, so the player picks
// the colour of the next strike: a brick breaks at once under a ball of its own colour, after its
// hits otherwise. Broken bricks may drop power-ups that the paddle catches. The level is won when the
// last counted brick breaks; a ball is lost only through the kill zone below the paddle.
//
// Spread over files by concern: GameModeControllerBrick.cpp (set-up, input, bricks, the break
// queue, completion, continues), GameModeControllerBrickPowerups.cpp (drops and power-ups).
class GameModeControllerBrick : public GameModeControllerBrickGrid,
                                public IBallSpeedDelegate,
                                public IMultiBallGameDelegate,
                                public IPowerupGameDelegate {
public:
    static inline engine::Ref<GameModeControllerBrick> instance;

    engine::Ref<ModeAudioModelBrick> audioModel;
    engine::Vec3 ballStartDir{0.707f, 0.707f, 0.0f};
    engine::Vec2 ballSpeedMinMax{8.0f, 10.0f};
    float ballSpeedBase = 8.0f;
    float ballSlowdownTime = 4.0f;
    float ballSlowdownSpeed = 2.0f;
    float ballSpeedupTime = 6.0f;
    std::vector<float> ballSpeedupSteps;
    engine::Vec3 paddleLimits{8.0f, 0.0f, 0.0f};
    float paddleWidth = 2.0f;
    std::vector<float> paddleWidthGrow;
    std::vector<float> paddleWidthShrink;
    float bombBrickExplodeDelay = 0.5f;

    // ---- power-ups ----
    std::vector<Collectible::Type> randomPowerups;
    std::vector<float> randomWeights;
    std::vector<Collectible::Type> randomPowerupsCurrent;
    std::vector<float> randomWeightsCurrent;
    engine::Ref<engine::GameObject> powerupPrefabGrow;
    engine::Ref<engine::GameObject> powerupPrefabShrink;
    engine::Ref<engine::GameObject> powerupPrefabFast;
    engine::Ref<engine::GameObject> powerupPrefabSlow;
    engine::Ref<engine::GameObject> powerupPrefabMultiball;
    engine::Ref<engine::GameObject> powerupPrefabShooter;
    engine::Ref<engine::GameObject> powerupPrefabSpike;
    engine::Ref<engine::GameObject> powerupPrefabSwitch;
    engine::Ref<engine::GameObject> powerupPrefabMagnet;
    engine::Ref<engine::GameObject> powerupPrefabReset;
    engine::Ref<engine::GameObject> powerupPrefabRocket;
    engine::Ref<engine::GameObject> powerupPrefabTavora;
    engine::Ref<engine::GameObject> powerupPrefabBomb;
    engine::Ref<engine::GameObject> powerupPrefabLaserVertical;
    engine::Ref<engine::GameObject> powerupPrefabLaserHorizontal;
    engine::Ref<engine::GameObject> powerupPrefabLaserCross;
    float spikePowerupTime = 10.0f;
    engine::Ref<engine::GameObject> spikeBallPrefab;
    engine::Ref<engine::GameObject> rocketPrefab;
    engine::Ref<engine::GameObject> bombPrefab;
    engine::Ref<engine::GameObject> laserCrossPrefab;
    engine::Ref<engine::GameObject> laserHorizontalPrefab;
    engine::Ref<engine::GameObject> laserVerticalPrefab;
    engine::Ref<engine::GameObject> brickContainsPowerupPrefab;
    engine::Ref<engine::GameObject> brickContainsRocketPrefab;
    engine::Ref<engine::GameObject> brickContainsBombPrefab;
    // Percent when the drop clock starts and once the ramp is over.
    engine::Vec2 powerupChance{0.0f, 10.0f};
    float powerupChanceRampTime = 60.0f;
    engine::AnimationCurve powerupChanceRamp;
    bool powerupChanceReset = false;
    float lastPowerupTime = 0.0f;
    // Falling speed of the power-ups and stars a broken brick drops.
    float dropFallSpeed = 3.0f;
    engine::Ref<engine::GameObject> tavoraEffectPrefab;
    std::vector<engine::Ref<engine::GameObject>> activePowerups;
    std::map<const engine::GameObject*, engine::Ref<engine::GameObject>> brickGlows;

    engine::Ref<engine::GameObject> powerupLostPrefab;
    std::vector<engine::Ref<LevelItemBrick>> delayKillBricks;
    engine::Ref<LevelItemStartBrick> startItemBrick;
    float bricksHitAudioDelay = 0.0f;

    template <class F> static void fields(F& f) {
        GameModeControllerBrickGrid::fields(f);
        f("audioModel", &GameModeControllerBrick::audioModel);
        f("ballStartDir", &GameModeControllerBrick::ballStartDir);
        f("ballSpeedMinMax", &GameModeControllerBrick::ballSpeedMinMax);
        f("ballSlowdownTime", &GameModeControllerBrick::ballSlowdownTime);
        f("ballSlowdownSpeed", &GameModeControllerBrick::ballSlowdownSpeed);
        f("ballSpeedupTime", &GameModeControllerBrick::ballSpeedupTime);
        f("ballSpeedupSteps", &GameModeControllerBrick::ballSpeedupSteps);
        f("paddleLimits", &GameModeControllerBrick::paddleLimits);
        f("paddleWidth", &GameModeControllerBrick::paddleWidth);
        f("paddleWidthGrow", &GameModeControllerBrick::paddleWidthGrow);
        f("paddleWidthShrink", &GameModeControllerBrick::paddleWidthShrink);
        f("bombBrickExplodeDelay", &GameModeControllerBrick::bombBrickExplodeDelay);
        f("randomPowerups", &GameModeControllerBrick::randomPowerups);
        f("randomWeights", &GameModeControllerBrick::randomWeights);
        f("powerupPrefabGrow", &GameModeControllerBrick::powerupPrefabGrow);
        f("powerupPrefabShrink", &GameModeControllerBrick::powerupPrefabShrink);
        f("powerupPrefabFast", &GameModeControllerBrick::powerupPrefabFast);
        f("powerupPrefabSlow", &GameModeControllerBrick::powerupPrefabSlow);
        f("powerupPrefabMultiball", &GameModeControllerBrick::powerupPrefabMultiball);
        f("powerupPrefabShooter", &GameModeControllerBrick::powerupPrefabShooter);
        f("powerupPrefabSpike", &GameModeControllerBrick::powerupPrefabSpike);
        f("powerupPrefabSwitch", &GameModeControllerBrick::powerupPrefabSwitch);
        f("powerupPrefabMagnet", &GameModeControllerBrick::powerupPrefabMagnet);
        f("powerupPrefabReset", &GameModeControllerBrick::powerupPrefabReset);
        f("powerupPrefabRocket", &GameModeControllerBrick::powerupPrefabRocket);
        f("powerupPrefabTavora", &GameModeControllerBrick::powerupPrefabTavora);
        f("powerupPrefabBomb", &GameModeControllerBrick::powerupPrefabBomb);
        f("powerupPrefabLaserVertical", &GameModeControllerBrick::powerupPrefabLaserVertical);
        f("powerupPrefabLaserHorizontal", &GameModeControllerBrick::powerupPrefabLaserHorizontal);
        f("powerupPrefabLaserCross", &GameModeControllerBrick::powerupPrefabLaserCross);
        f("spikePowerupTime", &GameModeControllerBrick::spikePowerupTime);
        f("spikeBallPrefab", &GameModeControllerBrick::spikeBallPrefab);
        f("rocketPrefab", &GameModeControllerBrick::rocketPrefab);
        f("bombPrefab", &GameModeControllerBrick::bombPrefab);
        f("laserCrossPrefab", &GameModeControllerBrick::laserCrossPrefab);
        f("laserHorizontalPrefab", &GameModeControllerBrick::laserHorizontalPrefab);
        f("laserVerticalPrefab", &GameModeControllerBrick::laserVerticalPrefab);
        f("brickContainsPowerupPrefab", &GameModeControllerBrick::brickContainsPowerupPrefab);
        f("brickContainsRocketPrefab", &GameModeControllerBrick::brickContainsRocketPrefab);
        f("brickContainsBombPrefab", &GameModeControllerBrick::brickContainsBombPrefab);
        f("tavoraEffectPrefab", &GameModeControllerBrick::tavoraEffectPrefab);
        f("powerupChance", &GameModeControllerBrick::powerupChance);
        f("powerupChanceRampTime", &GameModeControllerBrick::powerupChanceRampTime);
        f("powerupChanceRamp", &GameModeControllerBrick::powerupChanceRamp);
        f("powerupChanceReset", &GameModeControllerBrick::powerupChanceReset);
        f("dropFallSpeed", &GameModeControllerBrick::dropFallSpeed);
        f("powerupLostPrefab", &GameModeControllerBrick::powerupLostPrefab);
    }

    // ---- mode controller operations ----
    void init() override;
    // A level is won with the last brick broken, not at an end item.
    bool levelsEndAtAnEndItem() const override { return false; }
    void spawnPaddle() override;
    void trackBall(bool firstBall) override;
    void autoTapBall() override;
    ColorModel::Preset getStartColorWithLookAhead() override;
    void reset() override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    engine::Vec3 getPaddleStartPosition() override;
    void warmupPrefabs() override;
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2) override { return false; }
    using GameModeController::tapStart;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    bool shouldObstacleKill(ColorBall*, LevelItem*) override { return false; }
    void levelFailed() override;

    // ---- bricks and the paddle ----
    void ballHitBrick(IColorBall* ball, LevelItemBrick* brick) override;
    void ballHitBoundary(IColorBall* ball, LevelItemBrick* brick) override;
    void ballHitPaddle(IColorBall* ball, ColorPaddle* paddle, bool hitSideR, ColorModel::Preset hitColor,
                       ColorModel::Preset ballColor, float passVel) override;
    void brickDamaged(LevelItemBrick* brick, ObstacleDamageModel* dmg) override;
    // A blast's or a damaging ball's hit.
    void damageBrick(LevelItemBrick* brick, bool forceKill, int damage);
    // A hit the brick stands: its shield goes with a grey burst where this hit may break it, else
    // the brick cracks.
    void hitWithoutBreak(LevelItemBrick* brick, bool shieldBreaks, float delay);
    bool canRecolorBall(ColorPaddle* pad, IColorBall* ball) override;
    engine::Vec3 getMoveLimits() override { return paddleLimits; }
    float getPaddleWidth(int step) override;
    int getPaddleSizeStep(int step) override;

    // ---- ball speed ----
    float getSpeedForStep(int step) override;
    int limitSpeedSteps(int targetStep) override;
    float getSpeedForSlowdown() override { return ballSlowdownSpeed; }
    const std::vector<engine::Ref<ColorBall>>& getActiveBalls() override { return activeBalls; }

    void powerupTimedOut(ColorBall* ball, Collectible::Type type, engine::GameObject* powerupObject) override;
    void ManagedLateUpdate() override;

    ColorPaddle* paddle() const;
    // Moves the player's paddle toward the finger as a drag begins or goes on. Empty without a paddle;
    // else whether the finger went left of where the paddle stood, the side a serve takes.
    std::optional<bool> dragPaddle(engine::Vec2 screenPos, bool begins);
    // The present sound's delay; the next sound of this frame waits a random gap more.
    float takeAudioDelay();
    // Breaks one queued brick; returns the sound delay for the next.
    float breakBrick(LevelItemBrick* brick, float delay);
    void processBreakQueue();
    void completeLevel();
    // Power-ups fade away, stars too unless the level was won, waiting bombs are cancelled.
    void clearField(bool stars);

    // ---- drops and power-ups ----
    // The level file's table, or the mode's.
    void chooseRandomTable();
    void startDropClock();
    // The spike chance in percent at the present time of the drop clock.
    float currentDropChance();
    void dropFromBrick(LevelItemBrick* brick, bool canDropRandom);
    // A position of the table by weight: equal chance when the weights do not cover it; Spike
    // without a table.
    virtual Collectible::Type pickWeightedPowerup();
    static int pickWeightedIndex(const std::vector<float>& weights, size_t count, float unitRandom);
    engine::GameObject* powerupPrefabFor(Collectible::Type type) const;
    virtual engine::GameObject* spawnPowerup(Collectible::Type type, engine::Vec3 pos);
    void collectPowerup(Collectible* item);
    ColorBall* launchNewBall(engine::Vec3 pos, ColorModel::Preset color, bool left);
    void speedUpBalls();
    void slowDownBalls();
    void spawnSpikeBall(engine::Vec3 pos);
    // A ball that flies inert and unseen until it touches a wall marked for it.
    ColorBall* spawnReviveBall(engine::Vec3 pos);
    // The blast objects of the rocket, bomb and laser power-ups, set off at a position.
    ColorRocket* launchRocket(engine::Vec3 pos);
    engine::GameObject* explodeBlast(Collectible::Type type, engine::Vec3 pos);
    void rocketExploded(ColorRocket* rocket) override;
    void endSpike(ColorBall* ball);
    void endAllSpikes();
    // The rocket's or the bomb's glow for a brick that holds only that kind, else the plain one.
    engine::GameObject* glowPrefabFor(const LevelItemBrick* brick) const;
    void addGlow(LevelItemBrick* brick);
    void releaseGlow(LevelItemBrick* brick);
    void releaseAllGlows();

    // In play and not yet broken this run.
    bool isActiveBrick(const LevelItemBrick* brick) const;

protected:
    // Shields break and bomb bricks wait before they blow.
    virtual bool hasShieldsAndBombs() const { return true; }
    // The mode makes the paddle and puts it back at the start on a continue.
    virtual bool positionsPaddle() const { return true; }
    // Whether breaking the last counted brick wins the level (and the last ones drop nothing).
    virtual bool bricksFinishLevel() const { return true; }
    // The kind a brick drops when the ramping chance comes up.
    virtual Collectible::Type randomDropKind() { return Collectible::Type::BrickPowerupSpike; }
    // Every power-up, blast, glow and effect template the pool holds.
    std::vector<engine::GameObject*> pooledPrefabs() const;
    // A star of the schedule, falling from a position; none when the schedule gives none.
    engine::GameObject* dropScheduleStar(engine::Vec3 pos);
    // Colliders back on, and the glow of a brick that holds a power-up.
    void brickStandsAgain(LevelItemBrick* brick) override;
    bool breaksInQueue(const LevelItemBrick* brick) const override { return isActiveBrick(brick); }
    // A shield that breaks leaves its brick with nothing to drop.
    float breakQueuedBrick(LevelItemBrick* brick, float delay, bool canDropRandom) override;

private:
    struct DelayedBomb {
        engine::Ref<LevelItemBrick> brick;
        float timeLeft = 0.0f;
    };
    std::vector<DelayedBomb> mBombs;
    std::vector<const LevelItemBrick*> mBroken;
    void runBombs();
};

// The second brick series: the same rules with its own levels and look.
class GameModeControllerBrick2 : public GameModeControllerBrick {};
