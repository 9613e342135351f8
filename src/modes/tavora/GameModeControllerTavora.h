#pragma once
#include "framework/ManagedUpdateController.h"
#include "levels/BallisticSpawner.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

class AlertDialog;
class GameTimerViewTavora;
class LevelItemStartTavora;
class ModeAudioModelTavora;

// The classic climb with fireballs: a spawner throws them across the view whenever the ball has
// climbed far enough since the last one. Each fireball taken fills the power bar; a full bar carries
// the invisible, invincible ball up to a safe spot, with stars counting double on the way.
class GameModeControllerTavora : public GameModeController,
                                 public IBallMoveDelegate,
                                 public IBallisticSpawnerDelegate,
                                 public IPowerupGameDelegate,
                                 public IManagedUpdate {
public:
    engine::Ref<ModeAudioModelTavora> audioModel;
    int fireballsCollected = 0;
    bool tavoraActive = false;
    int fireballsToTavora = 1;
    float moveDist = 20.0f;
    float moveDelay = 0.3f;
    float invincibleAfter = 0.3f;
    engine::Ref<engine::GameObject> customUIPrefab;
    engine::Ref<engine::GameObject> customUIParent;
    engine::Ref<GameTimerViewTavora> timerViewTavora;
    float minTravelForFireballTavora = 10.0f;
    float minTravelForFireballNoTavora = 5.0f;
    float targetTravelDist = 5.0f;
    float targetFireHeight = 0.0f;
    // The player has tapped in this run; the spawner waits for it.
    bool playerStarted = false;
    engine::Ref<engine::GameObject> tavoraEffectPrefab;
    engine::Ref<engine::GameObject> fireballCollectPrefab;
    engine::Ref<BallisticSpawner> fireballSpawner;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> tavoraEffect;
    bool gameEnded = false;
    engine::Ref<LevelItemStartTavora> startItemTavora;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerTavora::audioModel);
        f("fireballsToTavora", &GameModeControllerTavora::fireballsToTavora);
        f("moveDist", &GameModeControllerTavora::moveDist);
        f("moveDelay", &GameModeControllerTavora::moveDelay);
        f("invincibleAfter", &GameModeControllerTavora::invincibleAfter);
        f("customUIPrefab", &GameModeControllerTavora::customUIPrefab);
        f("minTravelForFireballTavora", &GameModeControllerTavora::minTravelForFireballTavora);
        f("minTravelForFireballNoTavora", &GameModeControllerTavora::minTravelForFireballNoTavora);
        f("targetTravelDist", &GameModeControllerTavora::targetTravelDist);
        f("tavoraEffectPrefab", &GameModeControllerTavora::tavoraEffectPrefab);
        f("fireballCollectPrefab", &GameModeControllerTavora::fireballCollectPrefab);
        f("fireballSpawner", &GameModeControllerTavora::fireballSpawner);
        f("forceTutorial", &GameModeControllerTavora::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerTavora::modeTutorialPrefab);
    }

    void onEnable() override;
    void onDisable() override;

    void init() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void endGame() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    int getCollectibleCount(Collectible* item) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void continueGame(LevelItem* hitObstacle) override;

    void moveComplete(ColorBall* ball) override;
    bool updateSafeDistance(ColorBall* ball, engine::Vec3& targetPos) override;
    void itemSpawned(BallisticSpawner* which, engine::GameObject* item) override;
    void powerupTimedOut(ColorBall*, Collectible::Type, engine::GameObject*) override {}
    void ManagedUpdate() override;

    void setupCustomUI();
    void clearTavoraActive(bool animated);
    void viewTutorial();
    void collectFireball();
    void triggerTavora();
    void startTavoraFX();
    void stopTavoraFX();
    // The share of the bar the fireballs taken fill; never divides by a count below 1.
    float powerFraction() const;

private:
    // The designer's count, which applies whenever a level asks for none.
    int mDefaultFireballs = 1;
    engine::Ref<AlertDialog> mTutorial;
};
