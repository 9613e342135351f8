#pragma once
#include <vector>

#include "engine/anim/Gradient.h"
#include "framework/Anim.h"
#include "framework/ManagedUpdateController.h"
#include "levels/LevelItemLaunch.h"
#include "modes/launch/AimedBonusPhase.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
} // namespace engine
class ModeAudioModelLaunch;

// The launch mode: the ball rests at a node and each tap flies it straight to the next target, where
// it takes the node and rests again. An aim line grows toward the target and a spark runs along it;
// a target's stars blink out if the player waits too long. A rare trigger star starts five seconds
// in which every star counts double.
class GameModeControllerLaunch : public GameModeController,
                                 public IBallMoveDelegate,
                                 public IManagedLateUpdate,
                                 public ILaunchStarDelegate {
public:
    static inline engine::Ref<GameModeControllerLaunch> Instance;

    engine::Ref<ModeAudioModelLaunch> audioModel;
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
    engine::Ref<engine::GameObject> aimLinePrefab;
    std::vector<engine::Ref<engine::GameObject>> aimFXPrefabs;
    engine::Ref<engine::GameObject> aimFXParent;
    engine::Vec3 aimFXStart;
    engine::Vec3 aimFXEnd;
    engine::Ref<engine::ParticleSystem> aimFXParticles;
    bool clearParticles = false;
    engine::Ref<engine::LineRenderer> aimLine;
    std::vector<engine::GradientColorKey> aimLineColors;
    bool hideAimLineOnTap = true;
    bool useAimLine = false;
    float aimLineTime = 0.0f;
    float aimLineTimeMax = 1.0f;
    Anim::Modes aimLineMode = Anim::Modes::EaseOut;
    bool useAimFX = true;
    bool recolorTrail = true;
    float aimFXTime = 0.0f;
    engine::Vec2 aimFXMinMax{0.0f, 0.8f};
    float aimFXCycle = 1.0f;
    Anim::Modes aimFXMode = Anim::Modes::Linear;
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
        f("audioModel", &GameModeControllerLaunch::audioModel);
        f("forceTutorial", &GameModeControllerLaunch::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerLaunch::modeTutorialPrefab);
        f("cameraMoveThreshold", &GameModeControllerLaunch::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerLaunch::cameraMoveSmoothTime);
        f("cameraAngSmoothTime", &GameModeControllerLaunch::cameraAngSmoothTime);
        f("cameraAngleRange", &GameModeControllerLaunch::cameraAngleRange);
        f("aimLinePrefab", &GameModeControllerLaunch::aimLinePrefab);
        f("aimFXPrefabs", &GameModeControllerLaunch::aimFXPrefabs);
        f("hideAimLineOnTap", &GameModeControllerLaunch::hideAimLineOnTap);
        f("useAimLine", &GameModeControllerLaunch::useAimLine);
        f("aimLineTimeMax", &GameModeControllerLaunch::aimLineTimeMax);
        f("aimLineMode", &GameModeControllerLaunch::aimLineMode);
        f("useAimFX", &GameModeControllerLaunch::useAimFX);
        f("recolorTrail", &GameModeControllerLaunch::recolorTrail);
        f("aimFXMinMax", &GameModeControllerLaunch::aimFXMinMax);
        f("aimFXCycle", &GameModeControllerLaunch::aimFXCycle);
        f("aimFXMode", &GameModeControllerLaunch::aimFXMode);
        f("bonusModeDuration", &GameModeControllerLaunch::bonusModeDuration);
        f("bonusModeFXPrefab", &GameModeControllerLaunch::bonusModeFXPrefab);
        f("bonusModeStarCollectPrefab", &GameModeControllerLaunch::bonusModeStarCollectPrefab);
        f("bonusModeTriggerStarPrefab", &GameModeControllerLaunch::bonusModeTriggerStarPrefab);
        f("bonusModeLevelStart", &GameModeControllerLaunch::bonusModeLevelStart);
        f("bonusModeEndlessStart", &GameModeControllerLaunch::bonusModeEndlessStart);
        f("bonusModeChance", &GameModeControllerLaunch::bonusModeChance);
    }

    void onEnable() override;
    void onDisable() override;

    // ---- mode controller slots ----
    void init() override;
    void autoTapBall() override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void endGame() override;
    void setupLayoutDelegate() override;
    void updateModeTitles() override;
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

    // ---- the ball's move delegate, the after-frame loop ----
    void moveComplete(ColorBall* ball) override {}
    bool updateSafeDistance(ColorBall* ball, engine::Vec3& targetPos) override;
    void ManagedLateUpdate() override;
    virtual void trackNextItem(LevelItem* forceItem, bool timeOutStar);

    void starMissed(LevelItemLaunch* item, Collectible* star) override;

    void viewTutorial();
    void setupAimLine();
    LevelItem* findNextItem();
    // Where a shot at the item ends: a launch item's node, else the item's far end.
    static engine::Vec3 getTargetForItem(LevelItem* item);
    void getSafeParameters(LevelItem* item);
    void bonusModeStart();
    void bonusModeStop();
    void updateBonusMode();
    aimedbonus::Phase bonusPhase();
    aimedbonus::Sounds bonusSounds() const;
    void updateAimLine();
    void updateAimFX();
    // The points of an aim line of `count` points from start to end (two points: the ends, else spread
    // over the part of the way between the aim effect's fractions).
    static void aimLinePoints(engine::Vec3 start, engine::Vec3 end, engine::Vec2 minMax, int count,
                              std::vector<engine::Vec3>& out);
    bool isBonusStar(Collectible* item) const;
    engine::Routine trackFirstItem();

private:
    void shootTo(engine::Vec3 point);
    // The star that started the running bonus phase; it pays double but sounds as the trigger.
    engine::Ref<Collectible> mBonusTrigger;
    engine::Ref<AlertDialog> mTutorialDialog;
    std::vector<engine::Vec3> mLinePoints;
};
