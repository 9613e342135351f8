/*
 * Runs the shared part of a brick mode on one fixed screen: set-up, the start of a run, the queue
 * of hit bricks, the score and the break effects. Set-up makes the effect pool and names this mode
 * as the delegate of the bricks; resetBricks then takes the count that the score, the random drops
 * and the continue offer are all worked out from. Bricks wait in killBricks until
 * breakQueuedBricks hands them one by one to breakQueuedBrick, which the concrete mode supplies.
 * bricksRemain must have been set by resetBricks before that walk, because the drop decision reads
 * it.
 */
#include "modes/brickgrid/GameModeControllerBrickGrid.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelLayoutDelegateGrid.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameTimerView.h"
#include "play/ModeTitleView.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

void GameModeControllerBrickGrid::onEnable() {
    ManagedUpdateController::RegisterLateUpdate(this);
}

void GameModeControllerBrickGrid::onDisable() {
    ManagedUpdateController::UnregisterLateUpdate(this);
}

// ---- set-up ----

void GameModeControllerBrickGrid::init() {
    GameModeController::init();
    // warmupPrefabs makes the same check, so whichever runs first creates the pool and the other
    // keeps it.
    if (!prefabPool)
        prefabPool = std::make_unique<PrefabPool>(gameObject());
    killBricks.clear();
    killBricks.reserve(4);
    LevelItemBrick::setAllDelegates(this);
}

void GameModeControllerBrickGrid::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    warmupPrefabs();
    viewTutorial();
}

void GameModeControllerBrickGrid::viewTutorial() {
    if (!modeTutorialPrefab)
        return;
    if (!forceTutorial && SettingsModel::checkCheckpoint(tutorialMode(), false))
        return;
    showModeTutorial(modeTutorialPrefab.get(), true, tutorialParent, modeTutorial);
    // Marked as soon as the tutorial is put up, not when it is dismissed, so leaving halfway still
    // counts as seen.
    if (!forceTutorial)
        SettingsModel::markCheckpoint(tutorialMode());
}

void GameModeControllerBrickGrid::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateGrid>();
}

void GameModeControllerBrickGrid::prepareTimer(GameTimerView* view) {
    GameModeController::prepareTimer(view);
    timerView = view;
    if (view)
        view->setScore(0.0f, false);
}

void GameModeControllerBrickGrid::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    if (!prefabPool)
        prefabPool = std::make_unique<PrefabPool>(gameObject());
    prefabPool->warmup(brickBreakPrefab.get(), 4);
}

void GameModeControllerBrickGrid::fitFixedFrame(PrismhopCamera* camera) {
    if (!camera)
        return;
    camera->disableBoundary();
    // x is the bottom edge and y the top. With the defaults -3 and 10 the height is 13 and the
    // offset below is -3 + 6.5 = 3.5, the middle of the field.
    const float height = cameraFitYMinMax.y - cameraFitYMinMax.x;
    camera->fixedFrameWidth = cameraFitWidth;
    camera->fixedFrameHeight = height;
    camera->fixedOffset = {0.0f, cameraFitYMinMax.x + height * 0.5f, 0.0f};
    camera->trackObject(nullptr);
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::Fixed);
    camera->fixedPositionNeedsUpdate = true;
    camera->requestBoundaryUpdate();
}

// ---- runs ----

void GameModeControllerBrickGrid::resetBricks() {
    killBricks.clear();
    bricksMax = 0;
    // Gathered into a list of their own first, so that nothing reset() or the mode's hooks do to
    // ActiveItems can upset the walk.
    std::vector<LevelItemBrick*> bricks;
    for (LevelItem* item : LevelItem::ActiveItems)
        if (auto* brick = dynamic_cast<LevelItemBrick*>(item))
            bricks.push_back(brick);
    for (LevelItemBrick* brick : bricks) {
        brick->gameDelegate = this;
        // Walls still take the delegate above, but are neither reset nor counted.
        if (brick->isBoundary)
            continue;
        brick->reset();
        // Comes before the count, so countsTowardCompletion sees the brick as the mode has set it
        // up for the new run.
        brickStandsAgain(brick);
        // Inner walls are ruled out first, so countsTowardCompletion is never asked about them; an
        // override that keeps a tally of its own relies on that.
        if (!brick->isInternalBoundary && countsTowardCompletion(brick))
            ++bricksMax;
    }
    bricksRemain = bricksMax;
}

void GameModeControllerBrickGrid::resetModeTitles() {
    for (auto [title, shown] :
         {std::pair{modeTitleStart.get(), showTitleStart}, {modeTitleEnd.get(), showTitleEnd}})
        if (title) {
            if (shown) {
                title->gameObject()->setActive(true);
                title->unhide();
            } else {
                title->hide(false);
            }
        }
}

void GameModeControllerBrickGrid::putAwayStartViews() {
    if (modeTutorial && modeTutorial->isShown())
        modeTutorial->hide(true);
    if (modeTitleStart && showTitleStart)
        modeTitleStart->hide(true);
}

bool GameModeControllerBrickGrid::readyBall() {
    if (!activeBall)
        activeBall = spawnNewBall();
    else
        activeBall->Activate();
    stopAutoTap();
    if (!activeBall)
        return false;
    keepActiveBallInPlay();
    return true;
}

void GameModeControllerBrickGrid::keepActiveBallInPlay() {
    // The ball is kept from one run to the next, so it may be listed already; a second entry would
    // make it count as two balls in play.
    if (activeBall && std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
        activeBalls.push_back(activeBall);
}

void GameModeControllerBrickGrid::putAwayScheduleStars() {
    if (!prefabPool)
        return;
    for (const auto& row : starSchedule)
        if (row.prefab)
            prefabPool->deactivateAll(row.prefab.get());
}

// ---- the break queue ----

bool GameModeControllerBrickGrid::inBreakQueue(const LevelItemBrick* brick) const {
    return std::any_of(killBricks.begin(), killBricks.end(),
                       [brick](const engine::Ref<LevelItemBrick>& b) { return b.get() == brick; });
}

bool GameModeControllerBrickGrid::breaksInQueue(const LevelItemBrick* brick) const {
    // A brick switched off between the hit and its turn, itself or through a parent, is passed
    // over.
    return brick->gameObject()->activeInHierarchy();
}

float GameModeControllerBrickGrid::nextAudioGap() const {
    return RandomModel::Range(multiBrickAudioDelays.x, multiBrickAudioDelays.y);
}

bool GameModeControllerBrickGrid::breakQueuedBricks() {
    if (killBricks.empty())
        return false;
    // Decided once for the whole batch, before the queue is emptied: 3 queued with 5 remaining may
    // drop at random, 3 queued with 3 remaining may not.
    const bool canDropRandom = static_cast<int>(killBricks.size()) < bricksRemain;
    // Taken off first: whatever a break sets off queues for the next frame.
    std::vector<engine::Ref<LevelItemBrick>> queue;
    queue.swap(killBricks);
    float delay = 0.0f;
    // Each break returns the sound delay for the next one; a skipped brick leaves it unchanged, so
    // no gap is spent on it. inBreakQueue already answers false for this batch, since killBricks
    // was emptied by the swap.
    for (const auto& brick : queue)
        if (brick && breaksInQueue(brick.get()))
            delay = breakQueuedBrick(brick.get(), delay, canDropRandom);
    return true;
}

void GameModeControllerBrickGrid::showBrokenScore() {
    if (GameControllerPrismhop* run = GameControllerPrismhop::instance.get())
        run->setRunScore(bricksMax - bricksRemain);
    else if (timerView)
        timerView->setScore(static_cast<float>(bricksMax - bricksRemain), true);
}

// ---- continues and the end ----

bool GameModeControllerBrickGrid::enoughBrokenToContinue() const {
    // A level without counted bricks gives a share of 0 instead of dividing by zero. The target is
    // a percentage: 10 of 40 broken is 0.25, which just meets a target of 25.
    const float broken =
        bricksMax > 0 ? static_cast<float>(bricksMax - bricksRemain) / static_cast<float>(bricksMax) : 0.0f;
    return broken >= levelContinueScoreTarget / 100.0f;
}

engine::GameObject* GameModeControllerBrickGrid::gameContinued(bool backgroundContinue) {
    engine::GameObject* fx = GameModeController::gameContinued(backgroundContinue);
    if (!backgroundContinue && activeBall)
        activeBall->unpause();
    return fx;
}

void GameModeControllerBrickGrid::collectLooseStars(bool ballStarsToo) {
    // A copy, because collecting a star may change ActiveSpawners during the walk.
    const std::vector<Collectible*> spawners = Collectible::ActiveSpawners;
    for (Collectible* c : spawners)
        if (c && c->type == Collectible::Type::Star && c->isAvailable() &&
            (ballStarsToo || c->collectMode != Collectible::CollectMode::Ball) &&
            c->gameObject()->activeInHierarchy())
            c->autoCollect();
}

// ---- effects ----

engine::GameObject* GameModeControllerBrickGrid::spawnPooled(engine::GameObject* prefab, engine::Vec3 pos) {
    if (!prefab || !prefabPool)
        return nullptr;
    engine::GameObject* fx = prefabPool->getInstance(prefab);
    if (fx)
        fx->transform()->setPosition(pos);
    return fx;
}

void GameModeControllerBrickGrid::tintEffect(engine::GameObject* fx, engine::Color colour) {
    if (!fx)
        return;
    for (auto* s : fx->getComponentsInChildren<engine::SpriteRenderer>(true))
        s->color = colour;
    for (auto* p : fx->getComponentsInChildren<engine::ParticleSystem>(true))
        p->main.startColor = colour;
}

void GameModeControllerBrickGrid::placeBreakEffect(const LevelItemBrick* brick) {
    engine::GameObject* fx = spawnPooled(brickBreakPrefab.get(), brick->getBrickPosition());
    // The effect is null without a template or pool; tintEffect accepts that, so it needs no check
    // here.
    if (recolorBrickBreak)
        tintEffect(fx, ColorModel::getColor(brick->colorType, false));
}
