/*
 * Runs a left-to-right flight in which a held finger lifts the ball and a release lets it sink.
 * Set-up prepares the layout delegate, camera ray, start and end items, titles and the row of
 * backdrop tiles. dragStart and dragEnd then switch the thrust and the direction of the wind's
 * fade, while ManagedUpdate steps the tiles and moves the wind along with the ball. Collecting a
 * switcher stores a safe place and colour, from which continueGame restores ball, camera and
 * tiles.
 */
#include "modes/autumn/GameModeControllerAutumn.h"

#include <algorithm>
#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/anim/Gradient.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerAutumn);

using engine::Vec2;
using engine::Vec3;

namespace {

Vec3 planar(Vec2 v) {
    return {v.x, v.y, 0.0f};
}

} // namespace

void GameModeControllerAutumn::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

// A fade cut off here does not reach the end of fadeRoutine. If mFadeRunning stayed set,
// fadeBackgroundFX would start no fade after the component is enabled again.
void GameModeControllerAutumn::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
    // Routines end with the component.
    mFadeRunning = false;
}

// ---- set-up ----

void GameModeControllerAutumn::setupLayoutDelegate() {
    // The delegate has to exist before setupCameraBuffer runs, since that method writes the buffer
    // into it.
    instance = this;
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackHorizontal>();
    setupCameraBuffer();
}

// Endless play takes half the view's width off the buffer, and the result is held to at least 1.
// With a buffer of 8 and a view 6 wide, endless play gets 5 and a normal level keeps 8; a buffer
// of 2 would give -1 in endless play and becomes 1.
float GameModeControllerAutumn::cameraBufferFor(bool endless, float buffer, float visibleWidth) {
    const float b = endless ? buffer - visibleWidth * 0.5f : buffer;
    return std::max(b, 1.0f);
}

// The delegate and the shared layout model get the same value, so that both work with one range.
// Without a camera the view counts as 0 wide.
void GameModeControllerAutumn::setupCameraBuffer() {
    float visible = 0.0f;
    if (gameCamera) {
        const Vec2 h = gameCamera->getVisibleBoundsHorizontal();
        visible = h.y - h.x;
    }
    const float buffer = cameraBufferFor(GameModeModel::isPlayingEndless(), obstacleCameraBuffer, visible);
    if (auto* horizontal = dynamic_cast<LevelLayoutDelegateStackHorizontal*>(layoutDelegate.get()))
        horizontal->obstacleCameraBuffer = buffer;
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->inRangeBuffer = buffer;
}

void GameModeControllerAutumn::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    setupBackgrounds();
    firstLevel = AppModel::ActiveDisplayLevel == 0 && !GameModeModel::isPlayingEndless();
    // The first level explains the flight on every attempt.
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial || firstLevel, tutorialParent, modeTutorial);
}

void GameModeControllerAutumn::spawnFXPrefabs() {
    int made = 0;
    // Empty slots are skipped and not counted. The first effect made becomes backgroundFXParent if
    // none is set; that transform is the one ManagedUpdate moves and applyBackgroundAlpha searches
    // for particle systems.
    for (const auto& prefab : fxPrefabs) {
        if (!prefab)
            continue;
        engine::GameObject* fx = engine::instantiate(prefab.get(), transform());
        ++made;
        if (!backgroundFXParent)
            backgroundFXParent = fx->transform();
    }
    // The wind is scenery: a template without it plays on, still.
    if (made == 0)
        engine::Log::error("Autumn mode has no effect templates: the flight plays without its wind");
    mFXSystems.clear();
}

void GameModeControllerAutumn::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    if (jumpFXDefault && prefabPool)
        prefabPool->warmup(jumpFXDefault.get(), 2);
}

void GameModeControllerAutumn::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->disableBoundary();
    camera->enableKill();
    camera->setCustomWidth(cameraFieldWidth);
    camera->requestBoundaryUpdate();
    camera->rayOffsets = Vec3(cameraOffsets.x, cameraOffsets.y, 0.0f);
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    // The ray starts at the ball, or at the origin while there is none. With the default direction
    // (1, 0) it is horizontal, so the view does not rise and sink with the ball.
    camera->setTrackingRay(ballOrOrigin(), planar(cameraDir));
}

Vec3 GameModeControllerAutumn::ballOrOrigin() const {
    return activeBall ? activeBall->getPosition() : Vec3{};
}

// Either typed reference may end up null: a start item of another type fails the cast, and no
// parent means no end item. updateModeTitles places the titles by these items, so it has to run
// later.
void GameModeControllerAutumn::setupStartItem(engine::GameObject* obstacleParent) {
    // The course ends at a horizontal end, which the base does not look for.
    GameModeController::setupStartItem(obstacleParent);
    startItemAutumn = dynamic_cast<LevelItemStartLeftPivot*>(startItem.get());
    endItemHorizontal =
        obstacleParent ? obstacleParent->getComponentInChildren<LevelItemEndHorizontal>(false) : nullptr;
}

void GameModeControllerAutumn::updateModeTitles() {
    // While the tutorial's parent object exists, a new start title is made and placed but left
    // inactive, so the two do not overlap.
    const bool tutorialMade = static_cast<bool>(tutorialParent);
    if (GameModeModel::isPlayingEndless()) {
        if (modeTitleStart)
            modeTitleStart->hide(false);
        if (modeTitleEnd)
            modeTitleEnd->hide(false);
        if (!levelTitlePrefab)
            return;
        modeTitleStart = makeTitle(levelTitlePrefab.get());
        if (!modeTitleStart)
            return;
        modeTitleStart->show("", 0);
        if (startItem) {
            startItem->hideTitle();
            modeTitleStart->transform()->setPosition(startItem->getTitlePosition());
        }
        if (tutorialMade)
            modeTitleStart->gameObject()->setActive(false);
        return;
    }
    if (!levelTitlePrefab)
        return;
    const std::string name = AppModel::ModeName(AppModel::ActiveMode());
    if (showTitleStart) {
        modeTitleStart = makeTitle(levelTitlePrefab.get());
        if (modeTitleStart) {
            modeTitleStart->show(name, AppModel::ActiveDisplayLevel);
            if (startItem) {
                startItem->hideTitle();
                modeTitleStart->transform()->setPosition(startItem->getTitlePosition());
            }
            if (tutorialMade)
                modeTitleStart->gameObject()->setActive(false);
        }
    } else if (modeTitleStart) {
        modeTitleStart->hide(false);
    }
    if (showTitleEnd && endItemHorizontal) {
        modeTitleEnd = makeTitle(levelTitlePrefab.get());
        if (modeTitleEnd) {
            modeTitleEnd->show(name, AppModel::ActiveDisplayLevel);
            modeTitleEnd->transform()->setPosition(endItemHorizontal->getTitlePosition());
        }
    } else if (modeTitleEnd) {
        modeTitleEnd->hide(false);
    }
}

// ---- run ----

void GameModeControllerAutumn::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (!activeBall)
        return;
    activeBall->setResting();
    activeBall->enableModeTrail(false);
}

void GameModeControllerAutumn::reset() {
    GameModeController::reset();
    setupBackgrounds();
    clearBackgroundFX();
    if (startItemAutumn)
        startItemAutumn->gameObject()->setActive(true);
}

void GameModeControllerAutumn::endlessLevelReset() {
    if (startItemAutumn)
        startItemAutumn->colorCorrection();
}

// Shared by the player's touch and the automatic taps. The ball is used unchecked, so callers must
// pass one that exists. A release turns off the thrust but not the simulation, which lets the ball
// sink.
void GameModeControllerAutumn::startThrust(ColorBall* ball) {
    ball->setThrustActive(true);
    spawnTapFX(ball);
    ball->startSimulation();
}

bool GameModeControllerAutumn::dragStart(engine::GameObject*, Vec3, Vec2) {
    // The first touch only puts the tutorial away.
    if (modeTutorial && modeTutorial->isShown()) {
        // Returning here leaves thrust, sound and wind untouched, so closing the tutorial does not
        // launch the ball.
        modeTutorial->hide(true);
        return false;
    }
    if (activeBall) {
        startThrust(activeBall.get());
        if (audioModel && audioModel->tapBall)
            audioModel->Play(audioModel->tapBall.get());
    }
    fadeBackgroundFX(true);
    return true;
}

bool GameModeControllerAutumn::dragEnd(engine::GameObject*, Vec3, Vec2) {
    if (activeBall)
        activeBall->setThrustActive(false);
    fadeBackgroundFX(false);
    return true;
}

// Taps in a one-second rhythm, half a second with thrust and half without. The loop condition is
// tested once per round, so clearing autoTapActive in mid-round still lets the round finish and
// leaves the thrust off.
engine::Routine GameModeControllerAutumn::autoTapRepeat(engine::Ref<ColorBall> ball) {
    autoTapActive = true;
    // The finish line is passed: the kite bobs on out of the view, which must not kill it.
    if (gameCamera)
        gameCamera->disableKill();
    ColorBall* b = ball.get();
    if (b && b->mRB)
        b->mRB->setVelocity({0.0f, 0.0f});
    co_await engine::wait(0.5);
    while (autoTapActive && b && b->gameObject()->activeInHierarchy()) {
        startThrust(b);
        fadeBackgroundFX(true);
        co_await engine::wait(0.5);
        b->setThrustActive(false);
        fadeBackgroundFX(false);
        co_await engine::wait(0.5);
    }
}

void GameModeControllerAutumn::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerAutumn::itemCollected(Collectible* item, ColorBall* ball, engine::GameObject*) {
    if (!item)
        return;
    if (item->type == Collectible::Type::Star) {
        if (IGameEffects::active)
            IGameEffects::active->spawnStars(item, IGameEffects::StarCollectType::Standard);
        if (audioModel && audioModel->collectStar)
            audioModel->Play(audioModel->collectStar.get());
        return;
    }
    if (item->type != Collectible::Type::Prismhop)
        return;
    // The continue point is the middle of the item that holds the switcher, at its height.
    LevelItem* owner = item;
    // The search starts at the parent, because the collectible is itself a LevelItem and would be
    // found first. Without a parent item it stays its own owner.
    if (engine::Transform* up = item->transform()->parent())
        if (auto* parentItem = up->gameObject()->getComponentInParent<LevelItem>(true))
            owner = parentItem;
    lastCollectedItem = owner;
    const Vec3 p = owner->getPosition();
    // The position is the item's left end, so half the size leads to its middle: x = 20 with size
    // 8 gives a safe x of 24.
    lastSafePos = Vec3(p.x + owner->size * 0.5f, p.y, p.z);
    if (activeBall)
        lastSafeColor = activeBall->colorType;
}

// The order matters. Switchers around the place of death are cleared before the teleport, while
// the ball is still there, and the camera is moved before realignBackgrounds, which lays the tiles
// out from the camera's position.
void GameModeControllerAutumn::continueGame(LevelItem* hitObstacle) {
    LevelItem::resetAllOnContinue();
    if (!activeBall)
        return;
    if (std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
        activeBalls.push_back(activeBall);
    // Switchers where the ball died go, so that it does not come back to a colour it never chose.
    clearNearestSwitcher(SwitcherClearing::Overlap, 1.0f);
    // Until a switcher has been collected, the obstacle that was hit is used instead. The switcher
    // near the safe place is disabled so that it does not recolour the returning ball; a ball of
    // size 0.5 gives a reach of 1.0.
    LevelItem* from = lastCollectedItem ? lastCollectedItem.get() : hitObstacle;
    if (auto* pivot = dynamic_cast<LevelItemLeftPivot*>(from))
        pivot->disableSwitcherNear(lastSafePos, activeBall->getSize() + 0.5f);

    activeBall->setColor(lastSafeColor);
    activeBall->teleport(lastSafePos);
    activeBall->setResting();
    activeBall->enableModeTrail(false);
    activeBall->startSimulation();

    clearBackgroundFX();
    recycleBackgrounds();
    if (gameCamera) {
        gameCamera->trackObject(activeBall->gameObject());
        gameCamera->snapToPosition(lastSafePos);
        gameCamera->setTrackingRay(lastSafePos, planar(cameraDir));
    }
    realignBackgrounds();
}

engine::AudioSource* GameModeControllerAutumn::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}

// The wind follows the ball in x, but its height stays at cameraOffsets.y, so it does not bob with
// the flight.
void GameModeControllerAutumn::ManagedUpdate() {
    recycleBackgrounds();
    if (backgroundFXParent && activeBall)
        backgroundFXParent->setPosition(
            Vec3(activeBall->getPosition().x + cameraOffsets.x, cameraOffsets.y, 0.0f));
}

// ---- backdrop ----

void GameModeControllerAutumn::setupBackgrounds() {
    const size_t tiles = activeBackgrounds.size();
    const size_t widths = backgroundSizes.size();
    if (tiles != widths && !mBackgroundsChecked)
        engine::Log::error("ERROR: Mismatches background sizes Background[" + std::to_string(tiles) +
                           "] vs Sizes[" + std::to_string(widths) + "]");
    mBackgroundsChecked = true;
    // Only tiles that have a width are laid out and recycled; a missing tile is left out.
    mTileCount = 0;
    // Counting stops at the first tile that is missing or has no width, even if usable ones
    // follow, because the layout methods use indices 0 to mTileCount - 1 unchecked. Widths of 10,
    // 0 and 12 give a count of 1.
    for (size_t i = 0; i < std::min(tiles, widths); ++i) {
        if (!activeBackgrounds[i] || backgroundSizes[i] <= 0.0f)
            break;
        ++mTileCount;
    }
    activeBG = 0;
    activeBGPos = 0.0f;
    activeBGSize = 0.0f;
    placeBackgrounds(0, 0.0f);
}

// Height and depth of the tiles are kept. With widths 10, 12 and 8, start index 1 and start
// position 10, tile 1 goes to 10, tile 2 to 22 and tile 0 to 30. activeBGPos then holds the end of
// the first tile, 10 + 12 = 22.
void GameModeControllerAutumn::placeBackgrounds(int startIndex, float startPos) {
    const int n = mTileCount;
    if (n <= 0)
        return;
    float x = startPos;
    for (int i = 0; i < n; ++i) {
        const int k = (startIndex + i) % n;
        engine::Transform* t = activeBackgrounds[static_cast<size_t>(k)]->transform();
        const Vec3 p = t->position();
        t->setPosition(Vec3(x, p.y, p.z));
        x += backgroundSizes[static_cast<size_t>(k)];
    }
    activeBGSize = backgroundSizes[static_cast<size_t>(startIndex % n)];
    activeBGPos =
        activeBackgrounds[static_cast<size_t>(startIndex % n)]->transform()->position().x + activeBGSize;
}

void GameModeControllerAutumn::recycleBackgrounds() {
    if (mTileCount <= 0 || !gameCamera)
        return;
    const float left = gameCamera->getVisibleBoundsHorizontal().x;
    // activeBGPos is where the leftmost tile ends and the next begins, so laying out from there
    // moves the old leftmost tile and leaves the others in place. With the view's left edge at 30
    // and a buffer of 5, this happens once activeBGPos is 35 or less.
    if (activeBGPos <= left + backgroundBuffer) {
        activeBG = (activeBG + 1) % mTileCount;
        placeBackgrounds(activeBG, activeBGPos);
    }
}

void GameModeControllerAutumn::realignBackgrounds() {
    if (mTileCount <= 0 || !gameCamera)
        return;
    // For a camera at x = 100 and a first width of 10, tile 0 goes to 90 and tile 1 to 100.
    // recycleBackgrounds cannot do this, as it moves tiles to the right and a continue can take
    // the view back to the left.
    float x = gameCamera->transform()->position().x - backgroundSizes[0];
    for (int i = 0; i < mTileCount; ++i) {
        engine::Transform* t = activeBackgrounds[static_cast<size_t>(i)]->transform();
        const Vec3 p = t->position();
        t->setPosition(Vec3(x, p.y, p.z));
        x += backgroundSizes[static_cast<size_t>(i)];
    }
    activeBG = 0;
    activeBGSize = backgroundSizes[0];
    activeBGPos = activeBackgrounds[0]->transform()->position().x + activeBGSize;
}

// ---- the wind ----

void GameModeControllerAutumn::applyBackgroundAlpha() {
    if (!backgroundFXParent)
        return;
    if (mFXSystems.empty())
        for (auto* ps :
             backgroundFXParent->gameObject()->getComponentsInChildren<engine::ParticleSystem>(true))
            mFXSystems.emplace_back(ps);
    // Both keys carry the same alpha, so a particle keeps one opacity through its life; the fade
    // comes from rewriting the gradient.
    const engine::Gradient white({{engine::Color::white(), 0.0f}, {engine::Color::white(), 1.0f}},
                                 {{bgFXAlpha, 0.0f}, {bgFXAlpha, 1.0f}});
    for (auto& ps : mFXSystems) {
        if (!ps)
            continue;
        ps->colorOverLifetime.enabled = true;
        ps->colorOverLifetime.color = engine::MinMaxGradient(white);
    }
}

bool GameModeControllerAutumn::stepBackgroundFade() {
    if (fadeInBGFX) {
        if (bgFXAlpha >= backgroundMaxAlpha)
            return false;
        bgFXAlpha += backgroundFadeRate;
    } else {
        if (bgFXAlpha <= 0.0f)
            return false;
        bgFXAlpha = std::max(bgFXAlpha - backgroundFadeRate, 0.0f);
    }
    applyBackgroundAlpha();
    return true;
}

void GameModeControllerAutumn::clearBackgroundFX() {
    bgFXAlpha = 0.0f;
    applyBackgroundAlpha();
}

void GameModeControllerAutumn::fadeBackgroundFX(bool in) {
    fadeInBGFX = in;
    // One routine serves both directions: it follows the flag until there is nothing left to fade.
    if (!mFadeRunning && backgroundFXParent)
        startRoutine(fadeRoutine());
}

engine::Routine GameModeControllerAutumn::fadeRoutine() {
    mFadeRunning = true;
    while (stepBackgroundFade())
        co_await engine::nextFrame();
    mFadeRunning = false;
}
