/*
 * Declares a controller that listens to its ball, bricks, boosts, teleports and triggers through
 * several delegate interfaces and gathers their effects in a few shared fields. Callbacks change
 * that state at once or queue work in killBricks, and ManagedLateUpdate applies the queue and
 * moves the lava. The tuning values are offered through fields(), while objects found or created
 * during play are left out of it.
 */
#pragma once
#include <vector>

#include "framework/ManagedUpdateController.h"
#include "items/IBoostGameDelegate.h"
#include "items/ITeleportGameDelegate.h"
#include "levels/BallisticSpawner.h"
#include "levels/ICollideGameDelegate.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

namespace engine {
class Transform;
}
class AlertDialog;
class LevelItemBrick;
class LevelItemStartLava;
class ModeAudioModelLava;
class ProjectileSpawner;

// The ball bounces by itself on the level's platforms and the finger steers it sideways. Lava rises
// below it: slowly while in view, fast when it has fallen far behind, never above the view. Bricks
// break after enough landings; eruption zones shake the camera and throw lava rocks in from the edges.
class GameModeControllerLava : public GameModeController,
                               public IBounceGameDelegate,
                               public ICollideGameDelegate,
                               public IBoostGameDelegate,
                               public ITeleportGameDelegate,
                               public IBallisticSpawnerDelegate,
                               public IManagedLateUpdate {
public:
    // Set in init(), so it names the controller that was initialised last.
    static inline engine::Ref<GameModeControllerLava> instance;

    engine::Ref<ModeAudioModelLava> audioModel;
    // The start item seen as a lava start item, or null when it is of another kind; setupStartItem
    // refreshes it.
    engine::Ref<LevelItemStartLava> startItemLava;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    // Created on first need by activate() and reused afterwards; modeTutorial is the dialog found
    // inside it and may be null.
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<AlertDialog> modeTutorial;
    // The transform whose y is the lava's surface; the height is not stored anywhere else.
    engine::Ref<engine::Transform> lavaParent;
    // Added to the start item's position, or used alone as the position when there is no start
    // item.
    engine::Vec3 lavaStartOffset{0.0f, -1.0f, 0.0f};
    // Speeds for lava below the view, x when it is just out of sight and y when it is far behind.
    engine::Vec2 lavaOffscreenSpeedMinMax{1.0f, 5.0f};
    // The distances below the view, x and y, between which the speed goes from its lower to its
    // upper value; by default full speed is reached at 3 units.
    engine::Vec2 lavaOffscreenDistMinMax{0.0f, 3.0f};
    // Units per second while the lava is in view, and the least speed below it. reset() replaces
    // it with the start item's value if there is a lava start item.
    float lavaCreepSpeed = 0.3f;
    // Takes the place of lavaCreepSpeed inside the view once the game is done.
    float lavaCreepSpeedEnd = 2.0f;
    // The least gap between ball and lava after a continue; larger gaps are left as they are.
    float lavaContinueMax = 5.0f;
    engine::Ref<ProjectileSpawner> lavaRockSpawner;
    engine::Ref<engine::GameObject> brickBreakPrefab;
    // Bricks that have taken their last hit and wait for the after-frame step. The pointers do not
    // own the bricks, and queueBrick keeps each one in the list only once.
    std::vector<LevelItemBrick*> killBricks;
    // Bricks broken in the last after-frame step that uncovered an object: their obstacles spare the
    // ball until the next step.
    std::vector<LevelItem*> immunityItems;
    engine::Vec3 endlessSafePosOffset{0.0f, 0.5f, 0.0f};
    ColorModel::Preset endlessStartColor = ColorModel::Preset::Random3;
    // Index of the edge last used by spawnDebugRock, from 0 to 3.
    int spawnPos = 0;

    // Passes each tuning field to the visitor under its name, the base class first. Runtime state
    // such as killBricks, startItemLava and spawnPos is deliberately absent; a new setting has to
    // be added here to be seen by the visitor.
    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerLava::audioModel);
        f("forceTutorial", &GameModeControllerLava::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerLava::modeTutorialPrefab);
        f("lavaParent", &GameModeControllerLava::lavaParent);
        f("lavaStartOffset", &GameModeControllerLava::lavaStartOffset);
        f("lavaOffscreenSpeedMinMax", &GameModeControllerLava::lavaOffscreenSpeedMinMax);
        f("lavaOffscreenDistMinMax", &GameModeControllerLava::lavaOffscreenDistMinMax);
        f("lavaCreepSpeed", &GameModeControllerLava::lavaCreepSpeed);
        f("lavaCreepSpeedEnd", &GameModeControllerLava::lavaCreepSpeedEnd);
        f("lavaContinueMax", &GameModeControllerLava::lavaContinueMax);
        f("lavaRockSpawner", &GameModeControllerLava::lavaRockSpawner);
        f("brickBreakPrefab", &GameModeControllerLava::brickBreakPrefab);
        f("endlessSafePosOffset", &GameModeControllerLava::endlessSafePosOffset);
        f("endlessStartColor", &GameModeControllerLava::endlessStartColor);
    }

    void onEnable() override;
    void onDisable() override;

    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void init() override;
    void trackBall(bool firstBall) override;
    void autoTapBall() override;
    ColorModel::Preset getStartColorWithLookAhead() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    LevelLayoutStyle getLayoutStyle() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    void endlessItemSpawned(LevelItem* item) override;
    void continueGame(LevelItem* hitObstacle) override;
    engine::GameObject* gameContinued(bool backgroundContinue) override;
    bool shouldObstacleKill(ColorBall* ball, LevelItem* obstacle) override;

    void ballBounced(ColorBall* ball) override;
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* obj) override;
    void ballEnteredTeleport(IColorBall* ball, engine::GameObject* obj) override;
    // Rocks need no reaction when they appear, so this callback is empty.
    void itemSpawned(BallisticSpawner* which, engine::GameObject* item) override {}

    void ballHitBrick(IColorBall* ball, LevelItemBrick* item) override;
    // Boundary hits change nothing: these bricks take no damage through this callback.
    void ballHitBoundary(IColorBall* ball, LevelItemBrick* item) override {}
    void ballHitPaddle(IColorBall*, ColorPaddle*, bool, ColorModel::Preset, ColorModel::Preset,
                       float) override {}
    void brickDamaged(LevelItemBrick* item, ObstacleDamageModel* dmg) override;
    bool canRecolorBall(ColorPaddle* pad, IColorBall* ball) override { return true; }
    engine::Vec3 getMoveLimits() override { return {1.0f, 1.0f, 1.0f}; }
    // This mode has no paddle logic, so the paddle queries answer with fixed values whatever step
    // is asked for.
    float getPaddleWidth(int step) override { return 1.0f; }
    int getPaddleSizeStep(int step) override { return 0; }

    void ManagedLateUpdate() override;

    // One step of the lava's rise by dt seconds.
    void updateLava(float dt);
    float lavaHeight() const;
    void setLavaHeight(float y);
    engine::Vec3 lavaStartPosition() const;
    // One rock from the given edge (0 top, 1 left, 2 bottom, 3 right), after a shake by level.
    void screenEruption(int direction, float shakeLevel);
    // The developer's rock key: the next edge in turn.
    void spawnDebugRock();
    // Plays the queue of bricks broken since the last step.
    void breakQueuedBricks();

private:
    // Takes plain values rather than the trigger, so the sequence does not depend on the trigger
    // still existing when it resumes.
    engine::Routine eruptionSequence(int count, int direction, float shakeLevel, float wait);
    void queueBrick(LevelItemBrick* brick);
    // Restores every active brick except the boundary ones, which only get their delegate set.
    void resetBricks();
};
