#pragma once
#include <cstdint>

#include "modes/line/GameModeControllerLineWalk.h"
#include "modes/line/LevelItemStartTrack.h"

class ObstacleTargetFollow;
namespace engine {
class SpriteRenderer;
}

// The ghost mode: the ball walks the track behind a little running ghost that carries the level's
// ghost star. The runner dashes ahead, and turns back to tease when the ball comes close, so it can be
// caught; catching it brings the star to the ball and calls a big chasing ghost in behind. Winning
// with the runner caught earns the star.
class GameModeControllerGhost : public GameModeControllerLineWalk {
public:
    enum class GhostStatus : int32_t { Running = 0, Chasing = 1, Waiting = 2 };

    engine::Ref<LevelItemStartGhost> startItemGhost;
    engine::Ref<engine::GameObject> chaserTutorial;
    engine::Ref<AlertDialog> chaserTutorialDialog;
    engine::Ref<engine::GameObject> chaserTutorialPrefab;
    // From this level number (display level + 1) on, the chaser's tutorial instead of the mode's.
    int minLevelForChaserTutorial = 4;
    engine::Ref<engine::GameObject> starEasy;
    engine::Ref<engine::GameObject> starMedium;
    engine::Ref<engine::GameObject> starHard;
    // Carried instead when the level's ghost star was earned before.
    engine::Ref<engine::GameObject> starReplacer;
    float percentChanceToSpawnUnicorn = 0.05f;
    engine::Ref<engine::GameObject> starUnicorn;
    engine::Ref<engine::GameObject> chaserGhost;
    engine::Ref<engine::GameObject> runnerGhost;
    // Least time between two turns of the runner.
    float turnAroundTime = 0.5f;
    RunnerChaser ghostRunnerDefaultSettings;
    RunnerChaser ghostChaserDefaultSettings;

    engine::Ref<engine::GameObject> currStar;
    engine::Ref<ObstacleTargetFollow> starFollower;
    RunnerChaser runnerSettings;
    RunnerChaser chaserSettings;
    bool runnerShouldRun = true;
    bool chaserDisabled = false;
    // Each ghost's sprite eases to these: 1 fades it in, 0 out.
    float runnerAlphaTarget = 0.0f;
    float chaserAlphaTarget = 0.0f;
    // Seconds a full fade in takes; fading out is twice as fast.
    float fadeTime = 0.4f;
    engine::Ref<engine::SpriteRenderer> runnerSprite;
    engine::Ref<engine::SpriteRenderer> chaserSprite;
    engine::Ref<Collectible> runnerCollectible;
    engine::Ref<Collectible> activeStarCollectible;
    // The moving ghost's track position and its wait.
    float ghostLineDistance = 0.0f;
    float ghostDelayRemain = 0.0f;
    engine::Ref<ILevelItemLineDelegate> ghostLineItem;
    bool movingForward = true;
    float turnAroundTimeLeft = 0.5f;
    GhostStatus ghostStatus = GhostStatus::Waiting;
    bool playerCaughtGhost = false;

    template <class F> static void fields(F& f) {
        GameModeControllerLineWalk::fields(f);
        f("chaserTutorialPrefab", &GameModeControllerGhost::chaserTutorialPrefab);
        f("minLevelForChaserTutorial", &GameModeControllerGhost::minLevelForChaserTutorial);
        f("starEasy", &GameModeControllerGhost::starEasy);
        f("starMedium", &GameModeControllerGhost::starMedium);
        f("starHard", &GameModeControllerGhost::starHard);
        f("starReplacer", &GameModeControllerGhost::starReplacer);
        f("percentChanceToSpawnUnicorn", &GameModeControllerGhost::percentChanceToSpawnUnicorn);
        f("starUnicorn", &GameModeControllerGhost::starUnicorn);
        f("chaserGhost", &GameModeControllerGhost::chaserGhost);
        f("runnerGhost", &GameModeControllerGhost::runnerGhost);
        f("turnAroundTime", &GameModeControllerGhost::turnAroundTime);
        f("fadeTime", &GameModeControllerGhost::fadeTime);
        f("ghostRunnerDefaultSettings", &GameModeControllerGhost::ghostRunnerDefaultSettings);
        f("ghostChaserDefaultSettings", &GameModeControllerGhost::ghostChaserDefaultSettings);
    }

    bool unTrackBall(ColorBall* ball) override;
    void levelComplete() override;
    void reset() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    // Stars stay as laid out: the ghost star and its replacer are the mode's own prizes, and the
    // line mode's standard replacement could turn them into bonus stars.
    void itemSpawning(GameSessionPrismhop*, Collectible*) override {}
    void endlessItemDespawned(LevelItem* oldItem) override;
    void continueGame(LevelItem* hitObstacle) override;
    void ManagedUpdate() override;
    void viewTutorial() override;

    void resetGhosts(bool fromContinue);
    void spawnRunnerGhost();
    void spawnChaserGhost();
    void respawnGhosts();
    void setChasingGhost(bool fromContinue);
    bool isLevelGhostStarCollected(int displayLevel) const;
    // One frame of the moving ghost, dt seconds of the level's clock.
    void updateGhost(float dt);

private:
    engine::GameObject* movingGhost() const;
    // Puts the moving ghost offset behind the ball's saved track position.
    void placeGhostBehindBall(float offset);
    void followWithStar(engine::GameObject* target);
    void fadeGhosts(float dt);
};
