#pragma once
#include <vector>

#include "framework/AppModel.h"
#include "framework/ManagedUpdateController.h"
#include "levels/ICollideGameDelegate.h"
#include "play/GameModeController.h"

class AlertDialog;
class GameTimerView;
class LevelItemBrick;

// The brick-grid modes (Brick, Brick 2, Ricochet, Rebound, Valentines): one fixed screen whose items
// stand where the level file puts them. Every brick answers to the mode; the ones that are not walls
// stand again each run and those that are not inner walls count toward the level. A hit only queues
// a brick; the frame's queue breaks after the frame, each break sound a little after the last, and
// the batch that takes the last counted bricks drops nothing at random. The score is the bricks
// broken, a continue is offered by the share of them, and the tutorial is shown once per mode.
class GameModeControllerBrickGrid : public GameModeController,
                                    public ICollideGameDelegate,
                                    public IManagedLateUpdate {
public:
    engine::Vec2 multiBrickAudioDelays{0.05f, 0.2f};
    engine::Ref<GameTimerView> timerView;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<AlertDialog> modeTutorial;
    float cameraFitWidth = 8.0f;
    engine::Vec2 cameraFitYMinMax{-3.0f, 10.0f};
    engine::Ref<engine::GameObject> brickBreakPrefab;
    bool recolorBrickBreak = true;
    std::vector<engine::Ref<LevelItemBrick>> killBricks;
    int bricksRemain = 0;
    int bricksMax = 0;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("multiBrickAudioDelays", &GameModeControllerBrickGrid::multiBrickAudioDelays);
        f("forceTutorial", &GameModeControllerBrickGrid::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerBrickGrid::modeTutorialPrefab);
        f("cameraFitWidth", &GameModeControllerBrickGrid::cameraFitWidth);
        f("cameraFitYMinMax", &GameModeControllerBrickGrid::cameraFitYMinMax);
        f("brickBreakPrefab", &GameModeControllerBrickGrid::brickBreakPrefab);
        f("recolorBrickBreak", &GameModeControllerBrickGrid::recolorBrickBreak);
    }

    void onEnable() override;
    void onDisable() override;

    void init() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void setupLayoutDelegate() override;
    void prepareTimer(GameTimerView* view) override;
    void warmupPrefabs() override;
    engine::GameObject* gameContinued(bool backgroundContinue) override;
    bool ballActiveFromContinue() override { return true; }

    bool inBreakQueue(const LevelItemBrick* brick) const;
    // Whether enough of the counted bricks are down for the continue offer.
    bool enoughBrokenToContinue() const;

protected:
    // The checkpoint of the tutorial: the brick modes share Brick's.
    virtual AppModel::Mode tutorialMode() const { return AppModel::Mode::Brick; }
    // Shown once per installation through the mode's checkpoint; a forced one is neither read nor
    // marked.
    virtual void viewTutorial();
    // Whether the level is won only once this brick is broken.
    virtual bool countsTowardCompletion(const LevelItemBrick*) { return true; }
    // The mode's own part of a brick standing again for a new run.
    virtual void brickStandsAgain(LevelItemBrick*) {}
    // Whether a queued brick still breaks when its turn comes.
    virtual bool breaksInQueue(const LevelItemBrick* brick) const;
    // Breaks one queued brick and lets it drop what it holds; returns the sound delay for the next.
    virtual float breakQueuedBrick(LevelItemBrick* brick, float delay, bool canDropRandom) = 0;

    // Every brick answers to this mode; each that is not a wall stands again and is counted.
    void resetBricks();
    // The titles show again until the first shot.
    void resetModeTitles();
    // The first shot puts the tutorial and the start title away.
    void putAwayStartViews();
    // The camera holds the whole field; the field's walls are bricks, so its own edges are off.
    void fitFixedFrame(PrismhopCamera* camera);
    // The ball of the run, made or woken, in the list of balls in play; false without one.
    bool readyBall();
    void keepActiveBallInPlay();
    // The random gap between two break sounds of one frame.
    float nextAudioGap() const;
    // Walks the frame's queue; false when it was empty.
    bool breakQueuedBricks();
    void showBrokenScore();
    // An instance from the pool, standing at a position; none without the template.
    engine::GameObject* spawnPooled(engine::GameObject* prefab, engine::Vec3 pos);
    void tintEffect(engine::GameObject* fx, engine::Color colour);
    // The break burst at the brick, in its colour unless the template says otherwise.
    void placeBreakEffect(const LevelItemBrick* brick);
    void putAwayScheduleStars();
    // Stars still out count as caught once the level is won; with ballStarsToo also the ones that
    // ride with the ball.
    static void collectLooseStars(bool ballStarsToo);
};
