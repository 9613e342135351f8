#pragma once
#include <vector>

#include "engine/core/Routine.h"
#include "items/IBoostGameDelegate.h"
#include "items/IGoalGameDelegate.h"
#include "items/ITeleportGameDelegate.h"
#include "modes/brick/GameModeControllerBrick.h"
#include "obstacles/ParticleSystemMaterialUpdate.h"

class ColorPaddleAI;
class GameTimerViewRebound;
class LevelItemEndRebound;
class LevelItemStartRebound;
class ModeAudioModelRebound;

// The paddle duel on one fixed screen: the player's two-coloured paddle at the bottom, the computer's
// at the top. Each side owns a row of goal slots, one per win colour of the level; a ball in a goal
// fills the first free slot of the scoring side that takes its colour. The player wins with every
// slot of their row filled and loses when the opponent's row is full. After a goal that leaves no
// ball in play both paddles glide home, the ball comes back and the side that conceded serves.
// Bricks on the field break and drop power-ups as in the brick modes, whose rules it shares; here
// they never end the level. No continue, and coloured parts never kill.
class GameModeControllerRebound : public GameModeControllerBrick,
                                  public IGoalGameDelegate,
                                  public IBoostGameDelegate,
                                  public ITeleportGameDelegate {
public:
    static inline engine::Ref<GameModeControllerRebound> reboundInstance;
    // Played when a template leaves the slots or the random drops empty.
    static const std::vector<ColorModel::Preset> kDefaultWinColors;
    static const std::vector<Collectible::Type> kDefaultRandomPowerups;

    engine::Ref<ModeAudioModelRebound> reboundAudio;
    engine::Ref<GameTimerViewRebound> modeScoreView;
    engine::Ref<engine::GameObject> customUIPrefab;
    engine::Ref<engine::GameObject> customUIParent;
    std::vector<ColorModel::Preset> winColors;
    std::vector<int> scoreCountPlayer;
    std::vector<int> scoreCountAI;
    engine::Ref<engine::GameObject> paddleAIPrefab;
    engine::Ref<ColorPaddleAI> paddleAI;
    engine::Ref<ColorPaddle> aiPaddle;
    engine::Ref<engine::GameObject> aiPaddleObject;
    bool colorAIOpposite = true;
    bool singleColorPaddles = false;
    float startDelayAI = 1.5f;
    engine::Ref<engine::GameObject> scoringTutorialPrefab;
    engine::Ref<engine::GameObject> scoringTutorialParent;
    engine::Ref<AlertDialog> scoringTutorial;
    int minLevelForScoringTutorial = 4;
    float ballSpeedupSpeed = 6.0f;
    bool speedupOnPaddleRight = false;
    bool speedupOnSameColor = true;
    float powerupFastTime = 6.0f;
    bool serveOnActiveDrag = false;
    bool stopAllDrags = false;
    bool loserStarts = true;
    bool playerStarter = true;
    bool dropStarOnScore = false;
    float starDropHeight = 1.5f;
    bool useCustomBallRespawn = true;
    float ballResetDelay = 1.0f;
    engine::Ref<engine::GameObject> ballRespawnPrefab;
    engine::Ref<engine::GameObject> ballRespawnEffect;
    // The respawn effect's particles that draw the serving ball's skin.
    std::vector<engine::Ref<ParticleSystemMaterialUpdate>> ballRespawnMatUps;
    engine::Ref<LevelItemStartRebound> startItemRebound;

    template <class F> static void fields(F& f) {
        GameModeControllerBrick::fields(f);
        f("reboundAudio", &GameModeControllerRebound::reboundAudio);
        f("customUIPrefab", &GameModeControllerRebound::customUIPrefab);
        f("winColors", &GameModeControllerRebound::winColors);
        f("paddleAIPrefab", &GameModeControllerRebound::paddleAIPrefab);
        f("colorAIOpposite", &GameModeControllerRebound::colorAIOpposite);
        f("singleColorPaddles", &GameModeControllerRebound::singleColorPaddles);
        f("startDelayAI", &GameModeControllerRebound::startDelayAI);
        f("scoringTutorialPrefab", &GameModeControllerRebound::scoringTutorialPrefab);
        f("minLevelForScoringTutorial", &GameModeControllerRebound::minLevelForScoringTutorial);
        f("ballSpeedupSpeed", &GameModeControllerRebound::ballSpeedupSpeed);
        f("speedupOnPaddleRight", &GameModeControllerRebound::speedupOnPaddleRight);
        f("speedupOnSameColor", &GameModeControllerRebound::speedupOnSameColor);
        f("powerupFastTime", &GameModeControllerRebound::powerupFastTime);
        f("loserStarts", &GameModeControllerRebound::loserStarts);
        f("dropStarOnScore", &GameModeControllerRebound::dropStarOnScore);
        f("starDropHeight", &GameModeControllerRebound::starDropHeight);
        f("useCustomBallRespawn", &GameModeControllerRebound::useCustomBallRespawn);
        f("ballResetDelay", &GameModeControllerRebound::ballResetDelay);
        f("ballRespawnPrefab", &GameModeControllerRebound::ballRespawnPrefab);
    }

    // ---- mode controller operations ----
    void init() override;
    void spawnPaddle() override;
    void trackBall(bool firstBall) override;
    ColorModel::Preset getStartColorWithLookAhead() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void beginGame() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    engine::Vec3 getBallStartPosition() override;
    engine::Vec3 getPaddleStartPosition() override;
    void warmupPrefabs() override;
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    int getCollectibleCount(Collectible* item) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool shouldContinue(GameSessionPrismhop*, LevelItem*) override { return false; }

    // ---- paddles, speed and the delegates ----
    void ballHitPaddle(IColorBall* ball, ColorPaddle* paddle, bool hitSideR, ColorModel::Preset hitColor,
                       ColorModel::Preset ballColor, float passVel) override;
    float getPaddleWidth(int step) override;
    float getSpeedForStep(int step) override;
    int limitSpeedSteps(int targetStep) override { return std::clamp(targetStep, 0, 1); }
    void ballEnteredGoal(IColorBall* ball, engine::GameObject* goal, bool goalPlayer, bool goalAI) override;
    void obstacleEnteredGoal(PhysicalObstacle*, engine::GameObject*) override {}
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* obj) override;
    void ballEnteredTeleport(IColorBall* ball, engine::GameObject* obj) override;

    // ---- the duel ----
    void setupWinConditions();
    void resetWinConditions();
    engine::Vec3 getPaddleOpponentPosition();
    void setPaddleColors();
    void customizeBallRespawn();
    // Launches every resting ball: up or down, toward the right unless startR.
    void startBalls(bool shootUp, bool startR);
    // After a scoring goal: true when it ended the level.
    bool checkWinCondition();
    void winDuel();
    // An extra ball from a power-up, in play at once.
    ColorBall* spawnNewBall(ColorModel::Preset colour, engine::Vec3 position);
    using GameModeController::spawnNewBall;
    // The slot a ball of this colour fills on a side (-1 none), and the slot the miss shows on.
    static int scoringSlot(const std::vector<ColorModel::Preset>& colors, const std::vector<int>& filled,
                           ColorModel::Preset ball, int& missSlot);
    bool resetRunning() const { return mResetRoutine.isRunning(); }

protected:
    AppModel::Mode tutorialMode() const override { return AppModel::Mode::Rebound; }
    bool hasShieldsAndBombs() const override { return false; }
    bool bricksFinishLevel() const override { return false; }
    Collectible::Type randomDropKind() override { return pickWeightedPowerup(); }
    // The first levels teach the paddles, the later ones the scoring.
    void viewTutorial() override;

private:
    engine::RoutineHandle mResetRoutine;
    engine::RoutineHandle mServeRoutine;
    bool mReportedPowerups = false;

    void setupUI();
    engine::Routine setupUIDelayed(GameTimerViewRebound* view);
    engine::Routine resetBallAfterScore(ColorPaddle* player, ColorPaddle* opponent, ColorPaddleAI* ai);
    void speedUp(ColorBall* ball, float extra);
    void checkRandomPowerups();
};
