#pragma once
#include <vector>

#include "framework/ManagedUpdateController.h"
#include "items/IBoostGameDelegate.h"
#include "items/ITeleportGameDelegate.h"
#include "levels/EndlessScheduleEntries.h"
#include "levels/LevelItemLaunch.h"
#include "modes/launch/AimedBonusPhase.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"
#include "stage/BackgroundItem.h"

namespace engine {
class ParticleSystem;
}
class LevelItemEndMiniGolf;
class LevelItemStartMiniGolf;
class ModeAudioModelMiniGolf;
class ObstacleAnimFade;
class ObstacleAnimScale;

// The mini-golf mode: the ball sits on a node turned toward the next target, and a tap fires it along
// its facing. It thrusts on until it takes the next node and is seated there; boost pads turn it on the
// way, teleporters put it elsewhere facing a new way, and the course ends at the hole. A rare trigger
// star starts five seconds in which every star counts double.
class GameModeControllerMiniGolf : public GameModeController,
                                   public IBoostGameDelegate,
                                   public ITeleportGameDelegate,
                                   public IBallMoveDelegate,
                                   public IManagedLateUpdate {
public:
    static inline engine::Ref<GameModeControllerMiniGolf> Instance;

    engine::Ref<ModeAudioModelMiniGolf> audioModel;
    ColorModel::Preset nextSafeColor = ColorModel::Preset::Random;
    engine::Ref<engine::Transform> nextAimTransform;
    engine::Vec3 nextTargetPos;
    engine::Ref<LevelItem> nextTarget;
    engine::Ref<LevelItem> lastTarget;
    engine::Ref<engine::GameObject> endLevelTitlePrefab;
    bool orientEndTitleToEndLine = true;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<AlertDialog> modeTutorial;
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.1f;
    float cameraAngSmoothTime = 0.5f;
    engine::Vec2 cameraAngleRange{-10.0f, 10.0f};
    bool skipTargetAdvance = false;
    engine::Ref<engine::GameObject> aimFXPrefab;
    engine::Ref<engine::GameObject> aimFXParent;
    engine::Ref<engine::ParticleSystem> aimFXParticles;
    ColorModel::Preset aimFXColor = ColorModel::Preset::None;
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
    std::vector<BackgroundItem> activeBackgrounds;
    float bgAngle = 20.0f;
    float bgSize = 20.0f;
    int currentBgX = 0;
    int currentBgY = 0;
    std::vector<EndlessObstacleScheduleEntry> endlessHoleSchedule;
    engine::Ref<LevelItemStartMiniGolf> startItemMiniGolf;
    engine::Ref<LevelItemEndMiniGolf> endItemMiniGolf;
    bool silenceSwitcherSFX = true;
    engine::Ref<ObstacleAnimScale> ballEndScale;
    engine::Ref<ObstacleAnimFade> ballEndFade;
    bool playerScoredInHole = false;
    bool runningEndlineAnimation = false;
    // A shot that has left the view for this long, in player seconds, has missed every node: the
    // ball is lost there. The grace covers a teleport's jump before the camera catches up.
    float missedShotTime = 0.75f;
    float missedShotTimer = 0.0f;
    // The colour the aim effect's particles were last given, as shown.
    engine::Color aimFXShownColor;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerMiniGolf::audioModel);
        f("endLevelTitlePrefab", &GameModeControllerMiniGolf::endLevelTitlePrefab);
        f("orientEndTitleToEndLine", &GameModeControllerMiniGolf::orientEndTitleToEndLine);
        f("forceTutorial", &GameModeControllerMiniGolf::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerMiniGolf::modeTutorialPrefab);
        f("cameraMoveThreshold", &GameModeControllerMiniGolf::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerMiniGolf::cameraMoveSmoothTime);
        f("cameraAngSmoothTime", &GameModeControllerMiniGolf::cameraAngSmoothTime);
        f("cameraAngleRange", &GameModeControllerMiniGolf::cameraAngleRange);
        f("aimFXPrefab", &GameModeControllerMiniGolf::aimFXPrefab);
        f("bonusModeDuration", &GameModeControllerMiniGolf::bonusModeDuration);
        f("bonusModeFXPrefab", &GameModeControllerMiniGolf::bonusModeFXPrefab);
        f("bonusModeStarCollectPrefab", &GameModeControllerMiniGolf::bonusModeStarCollectPrefab);
        f("bonusModeTriggerStarPrefab", &GameModeControllerMiniGolf::bonusModeTriggerStarPrefab);
        f("bonusModeLevelStart", &GameModeControllerMiniGolf::bonusModeLevelStart);
        f("bonusModeEndlessStart", &GameModeControllerMiniGolf::bonusModeEndlessStart);
        f("bonusModeChance", &GameModeControllerMiniGolf::bonusModeChance);
        f("activeBackgrounds", &GameModeControllerMiniGolf::activeBackgrounds);
        f("bgAngle", &GameModeControllerMiniGolf::bgAngle);
        f("bgSize", &GameModeControllerMiniGolf::bgSize);
        f("endlessHoleSchedule", &GameModeControllerMiniGolf::endlessHoleSchedule);
        f("missedShotTime", &GameModeControllerMiniGolf::missedShotTime);
    }

    void onEnable() override;
    void onDisable() override;

    // ---- mode controller slots ----
    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void init() override;
    void autoTapBall() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void endGame() override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void updateModeTitles() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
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
    void endlessItemSpawned(LevelItem* item) override;
    void levelItemSpawned(LevelItem* item) override;
    void continueGame(LevelItem* hitObstacle) override;
    engine::GameObject* gameContinued(bool backgroundContinue) override;
    engine::AudioSource* getModeMusic() override;

    // ---- boosts, teleports, the ball's move delegate, the after-frame loop ----
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* boost) override;
    void ballEnteredTeleport(IColorBall* ball, engine::GameObject* obj) override;
    void moveComplete(ColorBall* ball) override {}
    bool updateSafeDistance(ColorBall* ball, engine::Vec3& targetPos) override;
    void ManagedLateUpdate() override;
    virtual void trackNextItem(LevelItem* forceItem, bool timeOutStar);

    void viewTutorial();
    void setupAimFX();
    LevelItem* findNextItem();
    // The transform a shot at the item ends on: a launch item's node (or the node's parent), else the
    // item itself.
    static engine::Transform* getTargetForItem(LevelItem* item);
    void getSafeParameters(LevelItem* item);
    void bonusModeStart();
    void bonusModeStop();
    void updateBonusMode();
    aimedbonus::Phase bonusPhase();
    aimedbonus::Sounds bonusSounds() const;
    bool isBonusStar(Collectible* item) const;

    // The ball rests on the node, facing where it faces; after a continue it stays hidden until shown.
    void setBallAtNode(engine::Transform* node, bool continued);
    void updateAimFXPos(engine::GameObject* newParent);
    void updateAimFXColor();
    // Turns the nodes before and inside the item toward where the course goes next.
    void aimNodes(LevelItem* item);
    // The whole course once more, when the run begins: the layout may still move items it has placed.
    void aimCourse();
    // The rotation that points a transform's up axis from `from` at `to`; mirrored flips its x scale.
    static void faceTransformTowards(engine::Transform* t, engine::Vec3 to, bool mirrored);
    // The tiles of the background grid follow the view, nearest tile first.
    void updateBackground();
    // The centre of grid cell (i, j) of a grid of side `size` turned by `angle` degrees.
    static engine::Vec2 backgroundCell(int i, int j, float size, float angle);

    engine::Routine trackFirstItem();
    engine::Routine teleportRoutine(ColorBall* ball, engine::Transform* exit);
    engine::Routine endRoutine();
    engine::Routine autoTapRoutine();
    engine::Routine continueAimRoutine(engine::GameObject* node);
    void ballEndMoveToHole();
    // Counts the time a rolling ball spends out of view and loses it once the shot has missed.
    void checkMissedShot();

private:
    LevelItem* previousCourseItem(LevelItem* item);
    engine::Ref<Collectible> mBonusTrigger;
    engine::Ref<AlertDialog> mTutorialDialog;
    bool mEndRoutineStarted = false;
};
