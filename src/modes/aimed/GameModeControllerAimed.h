#pragma once
#include "framework/ManagedUpdateController.h"
#include "levels/LevelItemLaunch.h"
#include "modes/aimed/AimedBonusPhase.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

namespace engine {
class ParticleSystem;
}
class ModeAudioModelAimed;

// The aimed modes (launch and mini-golf): the ball rests at a node and each tap shoots it at the next
// target; reaching a node takes it and makes it the safe place a continue returns to. Taps while the
// ball is under way are refused, and a continue aims at the same target again. A rare trigger star
// starts five seconds in which every star counts double. Each mode says how its shot travels.
class GameModeControllerAimed : public GameModeController,
                                public IBallMoveDelegate,
                                public IManagedLateUpdate {
public:
    ColorModel::Preset nextSafeColor = ColorModel::Preset::Random;
    engine::Ref<engine::Transform> nextAimTransform;
    engine::Vec3 nextTargetPos;
    engine::Ref<LevelItem> nextTarget;
    engine::Ref<LevelItem> lastTarget;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.1f;
    float cameraAngSmoothTime = 0.5f;
    engine::Vec2 cameraAngleRange{-10.0f, 10.0f};
    bool skipTargetAdvance = false;
    engine::Ref<engine::GameObject> aimFXParent;
    engine::Ref<engine::ParticleSystem> aimFXParticles;
    float bonusModeDuration = 5.0f;
    float bonusModeTimeEnd = 0.0f;
    bool bonusModeOn = false;
    engine::Ref<engine::GameObject> bonusModeFXPrefab;
    engine::Ref<engine::GameObject> bonusModeFX;
    engine::Ref<engine::GameObject> bonusModeStarCollectPrefab;
    engine::Ref<engine::GameObject> bonusModeTriggerStarPrefab;
    int bonusModeLevelStart = 5;
    int bonusModeEndlessStart = 5;
    int bonusModeChance = 5;
    bool silenceSwitcherSFX = true;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("forceTutorial", &GameModeControllerAimed::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerAimed::modeTutorialPrefab);
        f("cameraMoveThreshold", &GameModeControllerAimed::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerAimed::cameraMoveSmoothTime);
        f("cameraAngSmoothTime", &GameModeControllerAimed::cameraAngSmoothTime);
        f("cameraAngleRange", &GameModeControllerAimed::cameraAngleRange);
        f("bonusModeDuration", &GameModeControllerAimed::bonusModeDuration);
        f("bonusModeFXPrefab", &GameModeControllerAimed::bonusModeFXPrefab);
        f("bonusModeStarCollectPrefab", &GameModeControllerAimed::bonusModeStarCollectPrefab);
        f("bonusModeTriggerStarPrefab", &GameModeControllerAimed::bonusModeTriggerStarPrefab);
        f("bonusModeLevelStart", &GameModeControllerAimed::bonusModeLevelStart);
        f("bonusModeEndlessStart", &GameModeControllerAimed::bonusModeEndlessStart);
        f("bonusModeChance", &GameModeControllerAimed::bonusModeChance);
    }

    void onEnable() override;
    void onDisable() override;

    // ---- mode controller slots ----
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void reset() override;
    void beginGame() override;
    void endGame() override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    int getCollectibleCount(Collectible* item) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void continueGame(LevelItem* hitObstacle) override;
    engine::GameObject* gameContinued(bool backgroundContinue) override;
    engine::AudioSource* getModeMusic() override;

    // ---- the ball's move delegate ----
    void moveComplete(ColorBall* ball) override {}
    bool updateSafeDistance(ColorBall* ball, engine::Vec3& targetPos) override;

    // Follows the next target (or the given one) with the camera and aims at it; with timed stars its
    // stars start waiting and the view takes a new tilt.
    virtual void trackNextItem(LevelItem* forceItem, bool timeOutStar);
    virtual LevelItem* findNextItem() = 0;
    void viewTutorial();
    void getSafeParameters(LevelItem* item);
    void bonusModeStart();
    void bonusModeStop();
    void updateBonusMode();
    aimedbonus::Phase bonusPhase();
    aimedbonus::Sounds bonusSounds() const;
    bool isBonusStar(Collectible* item) const;
    engine::Routine trackFirstItem();

protected:
    virtual ModeAudioModelAimed* aimedAudio() const = 0;
    // Whether a target's stars wait only so long once it is aimed at.
    virtual bool timedStars() const = 0;
    // The finish line when the item ends the course, else null.
    virtual const engine::Ref<engine::Transform>* finishLineOf(LevelItem* item) const = 0;
    // Whether a tap may shoot now; it may put away what stands over the course first.
    virtual bool readyToShoot() = 0;
    // Sends the ball at the target, which lastTarget now is.
    virtual void shoot(LevelItem* target) = 0;
    // What is made for the aim before the tutorial shows.
    virtual void setupAim() {}
    // The first target of a run, once the layout has one.
    virtual void aimFirstItem(LevelItem* first) { trackNextItem(first, false); }
    // A star that did not become a trigger star.
    virtual void plainStarSpawning(GameSessionPrismhop* game, Collectible* star) = 0;
    // The ball has been taken by a node.
    virtual void nodeReached(Collectible* node) {}
    // Shows the colour a continue gives from the last stretch's switcher.
    virtual void showSwitcherColour(ColorModel::Preset pick);

    // A ball seated on a node lets go of it before a new run or a continue moves it.
    virtual void releaseBall() {}
    // A continue has put the ball back and aimed it at the same target again.
    virtual void continuedAtTarget() {}

    engine::Ref<AlertDialog> mTutorialDialog;

private:
    // The star that started the running bonus phase; it pays double but sounds as the trigger.
    engine::Ref<Collectible> mBonusTrigger;
};
