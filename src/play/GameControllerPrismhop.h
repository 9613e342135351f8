#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LazyTemplate.h"
#include "framework/AppModel.h"
#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "items/ICollectibleDelegate.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "play/GameController.h"
#include "play/IDragDropGameController.h"
#include "play/IGameSummaryView.h"
#include "play/ITapGameController.h"
#include "playerdata/CustomBallModel.h"
#include "services/Analytics.h"

namespace engine {
class AudioSource;
}
class AlertDialog;
class ChallengeSlot;
class Collectible;
class ColorBall;
class GameContinueViewPrismhop;
class GameModeController;
class ModeRewardEntry;
class GameSessionPrismhop;
class GameTimerView;
class PrismhopAudioModel;
class PrismhopCamera;
class SharingController;

// The controller of every game scene: it sets up the run's record and mode, wires input to itself,
// has the level built, starts, pauses and restarts runs, routes taps, drags, pick-ups and hits to the
// mode, and ends runs: deaths, continue offers, failure, completion, the summary and its buttons.
//
// GameControllerPrismhop.cpp holds set-up, input, pausing and contacts; GameControllerPrismhopEnd.cpp
// the end of a run.
class GameControllerPrismhop : public GameController,
                               public ITapGameController,
                               public IDragDropGameController,
                               public ICollectibleDelegate,
                               public IManagedUpdate,
                               public ILevelLayoutGameDelegate {
public:
    // The game controller of the loaded game scene.
    static inline engine::Ref<GameControllerPrismhop> instance;
    // Where the level grid jumps when the player goes back to it; the mode list sets it as the game
    // loads.
    static inline void (*requestGridJump)(AppModel::Mode mode, int level) = nullptr;
    // Whether a mode controller of the game scene plays the mode (read from the scene's data, so that
    // screens outside it can tell a mode that opens from one that does not yet).
    static bool playsMode(AppModel::Mode mode);

    engine::Ref<PrismhopAudioModel> audioModel;
    GameSessionPrismhop* game = nullptr;
    engine::Ref<PrismhopCamera> gameCamera;
    engine::Ref<GameTimerView> timerView;
    engine::Ref<IGameSummaryView> gameSummaryView;
    engine::Ref<GameContinueViewPrismhop> gameContinueView;
    engine::Ref<GameContinueViewPrismhop> gameInstantContinueView;
    engine::Ref<SharingController> sharingController;
    engine::Ref<AlertDialog> pauseMenu;
    engine::Ref<GameModeController> activeMode;
    // Built only for the mode the scene plays: each holds a mode's catalogues.
    std::vector<engine::LazyTemplate> allModeControllers;
    engine::Ref<engine::GameObject> obstacleParent;
    engine::Ref<engine::GameObject> ballParent;
    std::vector<engine::Ref<engine::GameObject>> debugFeatureParents;
    bool forceContinueOn = false;
    int baseInstantContinueCost = 50;
    int incrementInstantContinueCost = 25;
    int instantContinueCost = 50;
    int oldestModeToTrack = 39;
    float easterEggRate = 0.0f;
    std::vector<float> easterEggDistribution;
    std::vector<engine::Ref<engine::GameObject>> easterEggPrefabs;
    float alienHuntRate = 0.0f;
    std::vector<float> alienHuntDistribution;
    std::vector<engine::Ref<engine::GameObject>> alienHuntPrefabs;
    float bonusStarRate = 0.0f;
    std::vector<float> bonusStarDistribution;
    std::vector<engine::Ref<engine::GameObject>> bonusStarPrefabs;
    engine::Ref<engine::GameObject> continueEffect;
    bool gameDone = false;
    // Pick-ups taken in this scene, counted for the checks of what happens before the player acts.
    int pickUpsTaken = 0;
    bool continueInProgress = false;
    int continueCount = 0;
    int attemptsCount = 0;

    template <class F> static void fields(F& f) {
        GameController::fields(f);
        f("audioModel", &GameControllerPrismhop::audioModel);
        f("gameCamera", &GameControllerPrismhop::gameCamera);
        f("timerView", &GameControllerPrismhop::timerView);
        f("gameSummaryView", &GameControllerPrismhop::gameSummaryView);
        f("gameContinueView", &GameControllerPrismhop::gameContinueView);
        f("gameInstantContinueView", &GameControllerPrismhop::gameInstantContinueView);
        f("pauseMenu", &GameControllerPrismhop::pauseMenu);
        f("allModeControllers", &GameControllerPrismhop::allModeControllers);
        f("obstacleParent", &GameControllerPrismhop::obstacleParent);
        f("ballParent", &GameControllerPrismhop::ballParent);
        f("debugFeatureParents", &GameControllerPrismhop::debugFeatureParents);
        f("forceContinueOn", &GameControllerPrismhop::forceContinueOn);
        f("baseInstantContinueCost", &GameControllerPrismhop::baseInstantContinueCost);
        f("incrementInstantContinueCost", &GameControllerPrismhop::incrementInstantContinueCost);
        f("oldestModeToTrack", &GameControllerPrismhop::oldestModeToTrack);
        f("easterEggRate", &GameControllerPrismhop::easterEggRate);
        f("easterEggDistribution", &GameControllerPrismhop::easterEggDistribution);
        f("easterEggPrefabs", &GameControllerPrismhop::easterEggPrefabs);
        f("alienHuntRate", &GameControllerPrismhop::alienHuntRate);
        f("alienHuntDistribution", &GameControllerPrismhop::alienHuntDistribution);
        f("alienHuntPrefabs", &GameControllerPrismhop::alienHuntPrefabs);
        f("bonusStarRate", &GameControllerPrismhop::bonusStarRate);
        f("bonusStarDistribution", &GameControllerPrismhop::bonusStarDistribution);
        f("bonusStarPrefabs", &GameControllerPrismhop::bonusStarPrefabs);
    }

    // ---- life cycle ----
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void ManagedUpdate() override;

    // ---- run control ----
    void beginGame();
    void resetGame();
    // False (logged) when the scene's mode templates cannot make a mode with a ball.
    bool setupMode();
    void setupInputController();
    void configureAdBanner();
    Analytics::Parameters generateAnalyticsParams() const;
    void spawnBall();
    void spawnPaddle();
    void setupStartItems();
    void setupModeTitles();

    // ---- pausing ----
    void requestPauseGame();
    void requestUnpauseGame();
    void pauseLevel(bool backgroundPause, bool pauseMode);
    void unpauseLevel(bool backgroundResume);
    void togglePause();
    void appPaused() override;
    void appResumed() override;

    // ---- tap and drag delegates ----
    bool canTap() override { return true; }
    bool isTapInputActive() override;
    bool allowInputResume() override { return canDrag(); }
    bool tapStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool tapStart(engine::Vec2 screenPos) override;
    bool canDrag() override;
    bool isDragInputActive() override { return isTapInputActive(); }
    bool startDrag(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool updateDrag(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    void stopDrag(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    void releaseContinueEffect();

    // ---- collectibles ----
    void collectItem(Collectible* item, IColorBall* withBall, engine::GameObject* withPaddle) override;
    void itemSpawning(Collectible* item) override;
    void collectSwitcher(Collectible* item, bool playFX);
    void switchColor(ColorModel::Preset colorType, bool playFX);
    void collectStar(Collectible* item, int num, bool playFX) override;
    // A piece that marks its level (a key, a chest, a clover leaf) sets that marker in level play; in
    // endless play it belongs to no level. Either way it counts as stars.
    void collectMarkedPiece(Collectible* item, const std::string& marker);
    // A mode that counts its own score (the bricks broken) sets it here, so that the head-up display
    // and the summary say the same.
    void setRunScore(int score);

    // ---- level layout callbacks ----
    void endlessItemSpawned(LevelItem* item) override;
    void endlessItemDespawned(LevelItem* item) override;
    void endlessLevelReset() override;
    void levelItemSpawned(LevelItem* item) override;
    void levelFileUnreadable(const std::string& fileName) override;

    // ---- contacts ----
    void hitObstacle(IColorBall* ball, ILevelItem* obstacle) override;
    void hitKill(IColorBall* ball, engine::GameObject* killObject) override;
    void ballSwitchedColor(IColorBall* ball) override;

    // ---- run end ----
    void getKilled(ColorBall* ball, LevelItem* item);
    void levelFailed() override;
    void levelComplete(IColorBall* ball, float delayTime, TriggerEndGoal* trigger) override;
    bool shouldContinue(LevelItem* fromObstacle);
    void tryContinueGame(LevelItem* obstacle);
    void tryFreeContinueGame(LevelItem* obstacle);
    void tryAdContinueGame(LevelItem* obstacle);
    void instantContinueGame(LevelItem* obstacle);
    engine::Routine continueGame(engine::Ref<LevelItem> hitObstacle, bool starEffect);
    void failGame();
    void confirmEndGame(bool didWin, float delayTime);
    void showSummary(bool didWin, int stars, int score, float delayTime,
                     std::vector<ChallengeSlot*> completed);
    void saveProgress(bool gameComplete);
    // The mode ball that the level just won carries, when the player may still earn it.
    const ModeRewardEntry* wonModeReward() const;
    void updateGamePlayed();
    void updateTimePlayed();
    void checkModeComplete();

    // ---- buttons ----
    void exitGame(bool returnToLevels) override;
    void restartGame() override;
    void ReloadGame() override;
    void newGame() override { nextLevel(); }
    void nextLevel() override;
    void viewStore();
    void viewStats();

private:
    static void requestLevelGridJump(AppModel::Mode mode, int level) {
        if (requestGridJump)
            requestGridJump(mode, level);
    }
    bool trackedMode() const;
    void playSound(engine::AudioSource* source);
    void trackRunEvent(const std::string& event, const Analytics::Parameters& params, Analytics::Level level);
    void startContinueRoutine(LevelItem* obstacle, bool starEffect);

    // The pause menu was opened by requestPauseGame and not yet closed.
    bool mPauseMenuOpen = false;
    // The last death, so that two kill contacts of one ball in one physics step count once.
    engine::Ref<ColorBall> mLastKilledBall;
    uint64_t mLastKillStep = 0;
};
