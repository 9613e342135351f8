#pragma once
#include <vector>

#include "items/IBoostGameDelegate.h"
#include "items/IModeEventGameDelegate.h"
#include "items/ITeleportGameDelegate.h"
#include "modes/brickgrid/GameModeControllerBrickGrid.h"

namespace engine {
class ParticleSystem;
class Transform;
} // namespace engine
class LevelItemBrick;
class LevelItemValentinesBrick;
class ModeAudioModelValentines;
class ValentinesSpawnPoint;

// A shooting gallery on one fixed screen. The ball waits on a spawn point, facing its way, in the
// colour of one of the bricks the point serves; a tap sends it flying. A brick of its own colour
// breaks and the ball moves on to the next point with targets; any other colour costs the ball.
// The level is won when the last target falls. The secret level's ship turns the ball into a craft
// that climbs the level once every target has broken.
class GameModeControllerValentines : public GameModeControllerBrickGrid,
                                     public IBoostGameDelegate,
                                     public ITeleportGameDelegate {
public:
    static inline engine::Ref<GameModeControllerValentines> instance;

    engine::Ref<ModeAudioModelValentines> audioModel;
    engine::Ref<engine::GameObject> aimFXPrefab;
    engine::Ref<engine::GameObject> aimFXParent;
    engine::Ref<engine::GameObject> easyBackground;
    engine::Ref<engine::GameObject> medBackground;
    engine::Ref<engine::GameObject> hardBackground;
    float bonusStarRate = 0.0f;
    std::vector<float> bonusStarDistribution;
    std::vector<engine::Ref<engine::GameObject>> bonusStarPrefabs;
    int currSpawn = 0;
    int dropRate = 0;
    int currDropChance = 0;
    int runawayCounter = 0;
    bool ballDestroyed = false;
    // The secret level's ship.
    bool flyingTheShip = false;
    engine::Ref<engine::Transform> ship;
    engine::Ref<engine::Transform> shipParentTransform;
    engine::Vec3 secretLevelContinuePoint{0.0f, -1.0f, 0.0f};
    float secretLevelCruiseSpeed = 6.0f;
    engine::Ref<engine::GameObject> replaceSecretLevelStars;
    int starsChecked = 0;
    // After this many skipped points one search gives up.
    static constexpr int kRunawayLimit = 25;

    template <class F> static void fields(F& f) {
        GameModeControllerBrickGrid::fields(f);
        f("audioModel", &GameModeControllerValentines::audioModel);
        f("aimFXPrefab", &GameModeControllerValentines::aimFXPrefab);
        f("easyBackground", &GameModeControllerValentines::easyBackground);
        f("medBackground", &GameModeControllerValentines::medBackground);
        f("hardBackground", &GameModeControllerValentines::hardBackground);
        f("bonusStarRate", &GameModeControllerValentines::bonusStarRate);
        f("bonusStarDistribution", &GameModeControllerValentines::bonusStarDistribution);
        f("bonusStarPrefabs", &GameModeControllerValentines::bonusStarPrefabs);
        f("secretLevelCruiseSpeed", &GameModeControllerValentines::secretLevelCruiseSpeed);
        f("replaceSecretLevelStars", &GameModeControllerValentines::replaceSecretLevelStars);
    }

    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ballExitedModeTrigger(IColorBall*, TriggerModeEvent*) override {}
    void init() override;
    // A level is won with the last target down, not at an end item.
    bool levelsEndAtAnEndItem() const override { return false; }
    void trackBall(bool firstBall) override;
    void autoTapBall() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    engine::GameObject* applyBonusStars() override;
    bool tapStart(engine::Vec2 screenPos) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    engine::GameObject* gameContinued(bool backgroundContinue) override;
    bool shouldObstacleKill(ColorBall* ball, LevelItem* obstacle) override;
    void levelFailed() override;
    void pause() override;

    void ManagedLateUpdate() override;
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* zone) override;
    void ballEnteredTeleport(IColorBall* ball, engine::GameObject* zone) override;

    void ballHitBrick(IColorBall* ball, LevelItemBrick* brick) override;
    void ballHitBoundary(IColorBall*, LevelItemBrick*) override {}
    void ballHitPaddle(IColorBall*, ColorPaddle*, bool, ColorModel::Preset, ColorModel::Preset,
                       float) override {}
    void brickDamaged(LevelItemBrick*, ObstacleDamageModel*) override {}
    bool canRecolorBall(ColorPaddle*, IColorBall*) override { return true; }
    engine::Vec3 getMoveLimits() override { return {}; }
    float getPaddleWidth(int) override { return 0.0f; }
    int getPaddleSizeStep(int) override { return 0; }

    // The point the ball waits on next: the current one when it still has targets, else the next
    // that has. None when there is none; after kRunawayLimit skips the search logs and gives up.
    ValentinesSpawnPoint* getSpawnPoint();
    void setBallAtSpawnPoint();
    void setBallAtSpawnContinue();
    void updateAimFX(engine::Transform* parent, ColorModel::Preset color);
    // Plays the queue of bricks hit since the last step, then moves the ball on or ends the level.
    void processBreakQueue();
    float brickBroke(LevelItemBrick* brick, float audioDelay);
    void spawnStuffFromBrick(LevelItemBrick* brick, bool canDropRandom);
    void dropStar(engine::GameObject* prefab, engine::Vec3 position);
    void completeLevel();
    void clearStars();
    // The run ends as failed: what broken level data leads to, never a win.
    void failRun();
    // Whether the run ended through the runaway search.
    bool runawayHit = false;

protected:
    float breakQueuedBrick(LevelItemBrick* brick, float delay, bool canDropRandom) override;

private:
    engine::Routine updateCameraBounds();
    engine::Routine moveBallToNextSpawn();
    engine::Routine updateAimFXAfterSpawn(ColorModel::Preset color);
    engine::Routine changeDirectionPostTeleport();
    engine::Routine playerEnteredShip();
    engine::Routine accelerateToSpeed(float maxSpeed);
    void updateCameraSecretLevel();
    void resetSecretLevel();
    engine::GameObject* replaceThis(Collectible* item);
    bool suppressSecretLevelStar(Collectible* item);
    void placeBallAt(ValentinesSpawnPoint* point, ColorModel::Preset color);
    std::vector<LevelItemValentinesBrick*> activeTargets() const;
    // Held here, not in the routines that wait on them: a level torn down meanwhile empties them.
    engine::Ref<engine::Transform> mAimAfterSpawnParent;
    engine::Ref<engine::Transform> mTeleportExit;
    engine::Color mAimColor{};
    void tintAimFX(engine::Color c);
    bool isActiveBrick(const LevelItemBrick* brick) const;
    void setBackgroundByTier();
};
