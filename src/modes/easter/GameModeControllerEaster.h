#pragma once
#include <vector>

#include "framework/ManagedUpdateController.h"
#include "items/IBoostGameDelegate.h"
#include "levels/EndlessScheduleEntries.h"
#include "levels/IInteractableBlockGameDelegate.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

class ModeAudioModelPlatformer;
class LevelItemStartLeftPivot;
class LevelItemEndHorizontal;
class LevelItemPlatformerBlock;

// The platformer run: the course runs left to right over platforms, the ball walks right and every
// tap is a jump, at most two before it lands again. Blocks struck from below crack and break and may
// release a pick-up. Zones named easter-... boost the walk, allow air jumps, flip gravity or switch it
// off for a while. The camera follows the platformer way and never drops more than a fall height below
// the platform the ball last landed on.
class GameModeControllerEaster : public GameModeController,
                                 public IBoostGameDelegate,
                                 public IBallWalkingDelegate,
                                 public IInteractableBlockGameDelegate,
                                 public IManagedUpdate,
                                 public IManagedLateUpdate {
public:
    static inline engine::Ref<GameModeControllerEaster> instance;

    engine::Ref<ModeAudioModelPlatformer> audioModel;
    engine::Ref<LevelItemStartLeftPivot> startItemEaster;
    engine::Vec2 cameraDir{1.0f, 0.0f};
    float cameraFieldWidth = 6.0f;
    engine::Vec2 cameraOffsets;
    engine::Vec2 cameraMargins;
    float cameraObstacleBuffer = 0.0f;
    engine::Vec2 smoothTimeOnJumpAxisRange{1.0f, 0.01f};
    engine::Vec2 boundingBoxMinMax{1.0f, 3.0f};
    // 0 = no limit, as the template gives them.
    engine::Vec2 cameraMinMaxMoveAxisPos;
    engine::Vec2 cameraMinMaxJumpAxisPos;
    // How far below the last landing height the camera may go.
    float maxNaturalFallHeight = 6.0f;
    engine::Vec2 cameraMinMaxJumpAxisPosBase;
    float lastPlatformHeight = 0.0f;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<AlertDialog> modeTutorial;
    bool gravityReverse = false;
    bool firstLevel = false;
    int32_t maxNumberOfJumps = 2;
    int32_t currNumJumps = 0;
    // The next start tap is the run's first: it walks and jumps at once.
    bool firstSpawn = true;
    bool lastGroundedCheck = false;
    // Broken since the last frame; broken at its end.
    std::vector<engine::Ref<LevelItemPlatformerBlock>> killBlocks;
    engine::Ref<engine::GameObject> blockBreakPrefab;
    bool recolorBlockBreak = true;
    std::vector<EndlessObstacleScheduleEntry> endlessGapsSchedule;
    float chanceToSpawnGaps = 1.0f;
    // Kill triggers always kill here.
    bool ignoreKillTriggers = false;
    engine::Ref<LevelItemEndHorizontal> endItemHorizontal;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerEaster::audioModel);
        f("cameraDir", &GameModeControllerEaster::cameraDir);
        f("cameraFieldWidth", &GameModeControllerEaster::cameraFieldWidth);
        f("cameraOffsets", &GameModeControllerEaster::cameraOffsets);
        f("cameraMargins", &GameModeControllerEaster::cameraMargins);
        f("cameraObstacleBuffer", &GameModeControllerEaster::cameraObstacleBuffer);
        f("smoothTimeOnJumpAxisRange", &GameModeControllerEaster::smoothTimeOnJumpAxisRange);
        f("boundingBoxMinMax", &GameModeControllerEaster::boundingBoxMinMax);
        f("cameraMinMaxMoveAxisPos", &GameModeControllerEaster::cameraMinMaxMoveAxisPos);
        f("cameraMinMaxJumpAxisPos", &GameModeControllerEaster::cameraMinMaxJumpAxisPos);
        f("maxNaturalFallHeight", &GameModeControllerEaster::maxNaturalFallHeight);
        f("forceTutorial", &GameModeControllerEaster::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerEaster::modeTutorialPrefab);
        f("maxNumberOfJumps", &GameModeControllerEaster::maxNumberOfJumps);
        f("blockBreakPrefab", &GameModeControllerEaster::blockBreakPrefab);
        f("recolorBlockBreak", &GameModeControllerEaster::recolorBlockBreak);
        f("endlessGapsSchedule", &GameModeControllerEaster::endlessGapsSchedule);
        f("chanceToSpawnGaps", &GameModeControllerEaster::chanceToSpawnGaps);
    }

    void onEnable() override;
    void onDisable() override;

    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void init() override;
    void trackBall(bool firstBall) override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void updateModeTitles() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void endlessItemSpawned(LevelItem* newItem) override;
    void endlessLevelReset() override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }

    void ManagedUpdate() override;
    void ballDidJump(ColorBall* ball) override;
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* obj) override;
    void ballHitBlock(IColorBall* ball, LevelItemPlatformerBlock* item,
                      const engine::Collision2D& collision) override;
    void ManagedLateUpdate() override;

    void setupCameraBuffer();
    void viewTutorial();
    // The jump rule: up to maxNumberOfJumps before the ball lands again.
    bool jump(engine::Vec2 screenPos);
    LevelItem* findPreviousItem(LevelItem* item);
    void toggleAirJump(bool on);
    void addSpeedBoost(float speed);
    void applyGravityFlip();
    void disableGravity(float time);
    void blockBroke(LevelItemPlatformerBlock* block);

private:
    engine::Routine collectOnDelay(engine::Ref<Collectible> item, float delay);
    void playSound(engine::AudioSource* sound);
    void handleZones(engine::GameObject* root);
};
