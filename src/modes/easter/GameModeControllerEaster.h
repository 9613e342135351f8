#pragma once
#include <vector>

#include "framework/ManagedUpdateController.h"
#include "items/IBoostGameDelegate.h"
#include "levels/EndlessScheduleEntries.h"
#include "levels/IInteractableBlockGameDelegate.h"
#include "modes/walking/GameModeControllerWalking.h"

class ModeAudioModelPlatformer;
class LevelItemPlatformerBlock;

// The platformer run: the course runs over platforms, and the run's first tap walks and jumps at once.
// Blocks struck from below crack and break and may release a pick-up. The camera follows the platformer way
// and never drops more than a fall height below the platform the ball last landed on.
class GameModeControllerEaster : public GameModeControllerWalking,
                                 public IBoostGameDelegate,
                                 public IInteractableBlockGameDelegate,
                                 public IManagedLateUpdate {
public:
    static inline engine::Ref<GameModeControllerEaster> instance;

    engine::Ref<ModeAudioModelPlatformer> audioModel;
    float cameraFieldWidth = 6.0f;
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
    // The next start tap is the run's first: it walks and jumps at once.
    bool firstSpawn = true;
    bool lastGroundedCheck = false;
    // Broken since the last frame; broken at its end.
    std::vector<engine::Ref<LevelItemPlatformerBlock>> killBlocks;
    engine::Ref<engine::GameObject> blockBreakPrefab;
    bool recolorBlockBreak = true;
    std::vector<EndlessObstacleScheduleEntry> endlessGapsSchedule;
    float chanceToSpawnGaps = 1.0f;

    template <class F> static void fields(F& f) {
        GameModeControllerWalking::fields(f);
        f("audioModel", &GameModeControllerEaster::audioModel);
        f("cameraFieldWidth", &GameModeControllerEaster::cameraFieldWidth);
        f("cameraObstacleBuffer", &GameModeControllerEaster::cameraObstacleBuffer);
        f("smoothTimeOnJumpAxisRange", &GameModeControllerEaster::smoothTimeOnJumpAxisRange);
        f("boundingBoxMinMax", &GameModeControllerEaster::boundingBoxMinMax);
        f("cameraMinMaxMoveAxisPos", &GameModeControllerEaster::cameraMinMaxMoveAxisPos);
        f("cameraMinMaxJumpAxisPos", &GameModeControllerEaster::cameraMinMaxJumpAxisPos);
        f("maxNaturalFallHeight", &GameModeControllerEaster::maxNaturalFallHeight);
        f("maxNumberOfJumps", &GameModeControllerEaster::maxNumberOfJumps);
        f("blockBreakPrefab", &GameModeControllerEaster::blockBreakPrefab);
        f("recolorBlockBreak", &GameModeControllerEaster::recolorBlockBreak);
        f("endlessGapsSchedule", &GameModeControllerEaster::endlessGapsSchedule);
        f("chanceToSpawnGaps", &GameModeControllerEaster::chanceToSpawnGaps);
    }

    void onEnable() override;
    void onDisable() override;

    void init() override;
    void trackBall(bool firstBall) override;
    void reset() override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void warmupPrefabs() override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void endlessItemSpawned(LevelItem* newItem) override;
    void endlessLevelReset() override;
    void continueGame(LevelItem* hitObstacle) override;

    void ManagedUpdate() override;
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* obj) override;
    void ballHitBlock(IColorBall* ball, LevelItemPlatformerBlock* item,
                      const engine::Collision2D& collision) override;
    void ManagedLateUpdate() override;

    void setupCameraBuffer();
    LevelItem* findPreviousItem(LevelItem* item);
    void blockBroke(LevelItemPlatformerBlock* block);

protected:
    std::string_view zonePrefix() const override { return "easter-"; }
    bool endTitleNeedsEnd() const override { return true; }
    void delegateTriggers() override;
    // A star a paddle took does not.
    bool starMarksProgress(const Collectible* star) const override;
    void playTapSound() override;

private:
    engine::Routine collectOnDelay(engine::Ref<Collectible> item, float delay);
    void playSound(engine::AudioSource* sound);
    void handleZones(engine::GameObject* root);
};
