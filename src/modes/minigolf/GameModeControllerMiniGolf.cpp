#include "modes/minigolf/GameModeControllerMiniGolf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/render/ParticleSystem.h"
#include "framework/AlertDialog.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "items/TriggerBoostPower.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerModeEvent.h"
#include "items/TriggerTeleport.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemEndMiniGolf.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegateLaunch.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/ObstacleAnimFade.h"
#include "obstacles/ObstacleAnimScale.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerMiniGolf);

using engine::Vec2;
using engine::Vec3;

namespace {

bool thrusting(const ColorBall* ball) {
    return ball && ball->state == ColorBall::BallState::Thrusting;
}

bool courseItem(LevelItem* item) {
    return dynamic_cast<LevelItemLaunch*>(item) || dynamic_cast<LevelItemStart*>(item);
}

// A negative x scale is the mirror flag; faceTransformTowards writes the same sign back when it
// aims the nodes.
bool mirrored(const LevelItem* item) {
    return item->transform()->localScale().x < 0.0f;
}

// Empty slots in the list are skipped, so null means that the item has no usable reflector at all.
engine::Transform* firstReflector(const LevelItemLaunch* item) {
    for (const auto& r : item->reflectorNodes)
        if (r)
            return r.get();
    return nullptr;
}

engine::Transform* lastReflector(const LevelItemLaunch* item) {
    for (auto it = item->reflectorNodes.rbegin(); it != item->reflectorNodes.rend(); ++it)
        if (*it)
            return it->get();
    return nullptr;
}

} // namespace

// ---- set-up ----

void GameModeControllerMiniGolf::init() {
    GameModeControllerAimed::init();
    Instance = this;
    setupAimFX();
}

void GameModeControllerMiniGolf::setupAimFX() {
    // Calling this again is harmless: an existing effect is kept, and without a prefab the other
    // methods skip the effect.
    if (aimFXParent || !aimFXPrefab)
        return;
    aimFXParent = engine::instantiate(aimFXPrefab.get());
    aimFXParent->transform()->setParent(transform(), true);
    // Stays off until updateAimFXPos hangs it on a node.
    aimFXParent->setActive(false);
    aimFXParticles = aimFXParent->getComponentInChildren<engine::ParticleSystem>(true);
}

void GameModeControllerMiniGolf::setupLayoutDelegate() {
    auto layout = std::make_shared<LevelLayoutDelegateLaunchMultipath>();
    layout->setSkipTilt(GameModeModel::isPlayingEndless() ? 1 : 0);
    layoutDelegate = layout;
}

void GameModeControllerMiniGolf::setupCompositionDelegate() {
    auto composer = std::make_shared<LevelCompositionDelegateScheduledObstacles>();
    composer->setObstacles(&endlessHoleSchedule);
    compositionDelegate = composer;
}

void GameModeControllerMiniGolf::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    // These calls serve the level as first laid out; items added later in endless play are
    // connected one by one in endlessItemSpawned.
    TriggerForcedBounce::setAllDelegates(this);
    TriggerTeleport::setAllDelegates(this);
    TriggerModeEvent::setAllDelegates(this);
    startItemMiniGolf = dynamic_cast<LevelItemStartMiniGolf*>(startItem.get());
    // Cleared first because the loop stops at the first end item found, and one from an earlier
    // level would prevent the search. Only direct children are looked at, and without a parent it
    // stays null.
    endItemMiniGolf = nullptr;
    if (obstacleParent)
        for (int i = 0; i < obstacleParent->transform()->childCount() && !endItemMiniGolf; ++i)
            endItemMiniGolf =
                obstacleParent->transform()->getChild(i)->gameObject()->getComponent<LevelItemEndMiniGolf>();
}

void GameModeControllerMiniGolf::updateModeTitles() {
    const bool endless = GameModeModel::isPlayingEndless();
    const std::string name = AppModel::ModeName(AppModel::ActiveMode());
    const int level = endless ? -1 : AppModel::ActiveDisplayLevel;
    if (levelTitlePrefab) {
        if (showTitleStart) {
            // The view is created once and then reused, so later calls only change its text and
            // place.
            if (!modeTitleStart)
                modeTitleStart =
                    engine::instantiate(levelTitlePrefab.get())->getComponentInChildren<ModeTitleView>(true);
            if (modeTitleStart) {
                modeTitleStart->show(name, level);
                if (startItem) {
                    startItem->hideTitle();
                    modeTitleStart->transform()->setPosition(startItem->getTitlePosition());
                }
            }
        } else if (modeTitleStart) {
            modeTitleStart->hide(false);
        }
    }
    // The end title has its own prefab if one is set, else it shares the start title's.
    engine::GameObject* endPrefab = endLevelTitlePrefab ? endLevelTitlePrefab.get() : levelTitlePrefab.get();
    if (!endPrefab)
        return;
    // Without the end item (endless courses) the title would stand at the origin, across the start.
    if (!showTitleEnd || !endItemMiniGolf) {
        if (modeTitleEnd)
            modeTitleEnd->hide(false);
        return;
    }
    if (!modeTitleEnd)
        modeTitleEnd = engine::instantiate(endPrefab)->getComponentInChildren<ModeTitleView>(true);
    if (!modeTitleEnd)
        return;
    modeTitleEnd->show(name, level);
    modeTitleEnd->transform()->setPosition(endItemMiniGolf->getTitlePosition());
    if (orientEndTitleToEndLine)
        modeTitleEnd->transform()->setRotation(endItemMiniGolf->transform()->rotation());
}

// ---- run ----

void GameModeControllerMiniGolf::releaseBall() {
    // A ball left seated on a node must not go with that node's item.
    if (activeBall)
        activeBall->transform()->setParent(nullptr, true);
}

// These flags are one-shot per run. Left set, mEndRoutineStarted would keep the next run's hole
// from completing the level, and runningEndlineAnimation would block its closing move.
void GameModeControllerMiniGolf::reset() {
    GameModeControllerAimed::reset();
    missedShotTimer = 0.0f;
    playerScoredInHole = false;
    runningEndlineAnimation = false;
    mEndRoutineStarted = false;
}

void GameModeControllerMiniGolf::beginGame() {
    GameModeControllerAimed::beginGame();
    if (activeBall) {
        // Fetched ahead for the closing animation; ballEndMoveToHole looks them up again if they
        // are null.
        ballEndScale = activeBall->getComponent<ObstacleAnimScale>();
        ballEndFade = activeBall->getComponent<ObstacleAnimFade>();
    }
}

void GameModeControllerMiniGolf::aimFirstItem(LevelItem* first) {
    // Must come before the ball is seated, because setBallAtNode gives the ball the starting
    // node's rotation and so the direction of the first shot.
    aimCourse();
    trackNextItem(first, false);
    // The ball is seated here only if the first item can be aimed at and the start item has a
    // node; otherwise it stays where it was.
    if (dynamic_cast<LevelItemLaunch*>(first) && getTargetForItem(first) && startItemMiniGolf &&
        startItemMiniGolf->startingNode) {
        setBallAtNode(startItemMiniGolf->startingNode->transform(), false);
        updateAimFXPos(startItemMiniGolf->startingNode.get());
        updateAimFXColor();
    }
}

// ---- targets ----

ModeAudioModelAimed* GameModeControllerMiniGolf::aimedAudio() const {
    return audioModel.get();
}

LevelItem* GameModeControllerMiniGolf::findNextItem() {
    if (dynamic_cast<LevelItemEndMiniGolf*>(lastTarget.get()))
        return lastTarget.get();
    return LevelLayoutModel::nextItemWhere(
        lastTarget.get(), [](LevelItem* item) { return dynamic_cast<LevelItemLaunch*>(item) != nullptr; });
}

// The node's parent wins over the node, and the item itself is the last resort, so only a null
// item gives null.
engine::Transform* GameModeControllerMiniGolf::getTargetForItem(LevelItem* item) {
    if (!item)
        return nullptr;
    if (auto* launch = dynamic_cast<LevelItemLaunch*>(item)) {
        if (launch->targetNodeParent)
            return launch->targetNodeParent->transform();
        if (launch->targetNode)
            return launch->targetNode.get();
    }
    return item->transform();
}

const engine::Ref<engine::Transform>* GameModeControllerMiniGolf::finishLineOf(LevelItem* item) const {
    auto* end = dynamic_cast<LevelItemEndMiniGolf*>(item);
    return end ? &end->finishLine : nullptr;
}

// ---- taps and shots ----

bool GameModeControllerMiniGolf::readyToShoot() {
    // A ball in flight cannot be shot again; the tutorial and title below are dismissed only when
    // a shot is possible.
    if (!activeBall || thrusting(activeBall.get()))
        return false;
    if (mTutorialDialog && mTutorialDialog->isShown())
        mTutorialDialog->hide(true);
    if (modeTitleStart && modeTitleStart->isVisible())
        modeTitleStart->hide(true);
    return true;
}

void GameModeControllerMiniGolf::shoot(LevelItem* target) {
    // Without a target the old nextTargetPos stays, but the ball is shot all the same.
    if (engine::Transform* end = getTargetForItem(target))
        nextTargetPos = end->position();
    spawnTapFX(activeBall.get());
    // Detached before it is thrust, so the node it sat on no longer carries it along.
    activeBall->transform()->setParent(nullptr, true);
    activeBall->setThrustActive(true);
    if (aimFXParent)
        aimFXParent->setActive(false);
}

void GameModeControllerMiniGolf::setBallAtNode(engine::Transform* node, bool continued) {
    if (!activeBall || !node)
        return;
    // Thrust ends before the ball is moved, so it arrives at rest and readyToShoot accepts it
    // again.
    activeBall->setThrustActive(false);
    activeBall->teleport(node->position());
    engine::Transform* t = activeBall->transform();
    t->setParent(node, true);
    t->setLocalPosition({0.0f, 0.0f, 0.0f});
    // With no rotation of its own the ball faces as the node does, that is, where aimNodes has
    // turned the node.
    t->setLocalRotation(engine::Quat::identity());
    // After a continue the seated ball is left inactive; this method does not switch it on again.
    if (continued)
        activeBall->gameObject()->setActive(false);
}

void GameModeControllerMiniGolf::ballEnteredBoost(IColorBall* ball, engine::GameObject* boost) {
    auto* b = dynamic_cast<ColorBall*>(ball);
    if (!b || !boost)
        return;
    if (audioModel)
        audioModel->Play(audioModel->ballHitSpeedupTrigger.get());
    engine::Transform* t = b->transform();
    // The boost's direction replaces the ball's own. The adjustment is multiplied on the right and
    // so turns about the boost's local axes: a boost at 90 degrees with 90 more about z sends the
    // ball off at 180.
    t->setRotation(boost->transform()->rotation());
    if (auto* bounce = boost->getComponent<TriggerForcedBounce>())
        t->setRotation(t->rotation() * engine::Quat::euler(bounce->bounceAxisAdjustment));
    b->setThrustActive(true);
}

void GameModeControllerMiniGolf::ballEnteredTeleport(IColorBall* ball, engine::GameObject* obj) {
    auto* b = dynamic_cast<ColorBall*>(ball);
    if (!b || !obj)
        return;
    if (audioModel)
        audioModel->Play(audioModel->ballTeleported.get());
    auto* teleporter = obj->getComponent<TriggerTeleport>();
    // A teleporter without an exit passes null, and the ball then goes on in the direction it had.
    startRoutine(teleportRoutine(b, teleporter ? teleporter->exitTransform.get() : nullptr));
}

engine::Routine GameModeControllerMiniGolf::teleportRoutine(ColorBall* ball, engine::Transform* exit) {
    // Thrust rests for one frame and comes back only after the ball has been turned to the exit;
    // this routine changes its rotation, not its position.
    ball->setThrustActive(false);
    co_await engine::nextFrame();
    // The ball may have gone with the run in the meantime.
    if (ball != activeBall.get())
        co_return;
    if (exit)
        ball->transform()->setRotation(exit->rotation());
    ball->setThrustActive(true);
}

void GameModeControllerMiniGolf::ManagedLateUpdate() {
    updateBonusMode();
    // The palette can change the shown colour of an unchanged preset (the tee's colours arrive after
    // the ball is seated), so the shown colour is compared too.
    if (activeBall && (activeBall->colorType != aimFXColor || activeBall->getColor() != aimFXShownColor))
        updateAimFXColor();
    updateBackground();
    checkMissedShot();
}

// Counts only unbroken time out of view: coming back into view, stopping, or the end of the game
// sets the timer to zero.
void GameModeControllerMiniGolf::checkMissedShot() {
    ColorBall* ball = activeBall.get();
    if (!ball || !thrusting(ball) || gameDone || !gameCamera || !gameDelegate) {
        missedShotTimer = 0.0f;
        return;
    }
    const Vec3 p = ball->getPosition();
    const Vec2 h = gameCamera->getVisibleBoundsHorizontal();
    const Vec2 v = gameCamera->getVisibleBounds();
    // In each pair x is the lower bound and y the upper one. A ball exactly on the edge still
    // counts as visible.
    if (p.x >= h.x && p.x <= h.y && p.y >= v.x && p.y <= v.y) {
        missedShotTimer = 0.0f;
        return;
    }
    missedShotTimer += TimeModel::Instance().deltaTime(TimeModel::Channel::Player);
    if (missedShotTimer < missedShotTime)
        return;
    missedShotTimer = 0.0f;
    // Stopping the thrust before the kill also stops this check, so the same miss is not reported
    // again on the next frame. The null says that no obstacle was hit.
    ball->setThrustActive(false);
    gameDelegate->hitKill(ball, nullptr);
}

void GameModeControllerMiniGolf::updateAimFXPos(engine::GameObject* newParent) {
    if (!aimFXParent || !newParent)
        return;
    engine::Transform* t = aimFXParent->transform();
    // The effect takes the node's rotation and then its position, so it points the way the ball
    // will be shot.
    t->setRotation(newParent->transform()->rotation());
    t->setParent(newParent->transform(), true);
    t->setLocalPosition({0.0f, 0.0f, 0.0f});
    aimFXParent->setActive(true);
}

void GameModeControllerMiniGolf::updateAimFXColor() {
    if (!activeBall)
        return;
    // Both colours are noted before the particle check. Otherwise, without particles,
    // ManagedLateUpdate would find a difference on every frame and call this again and again.
    aimFXColor = activeBall->colorType;
    aimFXShownColor = activeBall->getColor();
    if (!aimFXParticles)
        return;
    aimFXParticles->main.startColor = engine::MinMaxGradient(activeBall->getColor());
    // A new start colour applies only to particles born later, so the old ones are cleared and one
    // is emitted at once to avoid a gap.
    aimFXParticles->stop();
    aimFXParticles->clear();
    aimFXParticles->play();
    aimFXParticles->emit(1);
}

// ---- the course ----

void GameModeControllerMiniGolf::faceTransformTowards(engine::Transform* t, Vec3 to, bool mirror) {
    if (!t)
        return;
    const Vec3 d = to - t->position();
    // Closer than about 0.00001 units there is no usable direction, so the rotation is kept; the
    // mirroring below is still applied.
    if (d.x * d.x + d.y * d.y >= 1e-10f)
        t->setRotation(engine::Quat::euler({0.0f, 0.0f, -std::atan2(d.x, d.y) * engine::Mathf::Rad2Deg}));
    Vec3 s = t->localScale();
    // The sign is set from the absolute value rather than flipped, so repeated aiming is stable: a
    // scale of 2 or -2 becomes -2 when mirrored.
    s.x = mirror ? -std::fabs(s.x) : std::fabs(s.x);
    t->setLocalScale(s);
}

LevelItem* GameModeControllerMiniGolf::previousCourseItem(LevelItem* item) {
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!items)
        return nullptr;
    // Items between course items are passed over, so a node is aimed across them at the next real
    // stop.
    for (LevelItem* p = items->getPrevItem(item); p; p = items->getPrevItem(p))
        if (courseItem(p))
            return p;
    return nullptr;
}

// Aims inside the item first and then turns the previous course item towards it. An item's way out
// is therefore settled only when its successor is aimed, which is why each newly spawned item
// passes through here.
void GameModeControllerMiniGolf::aimNodes(LevelItem* item) {
    if (!item)
        return;
    const bool mN = mirrored(item);
    bool hasAim = false;
    Vec3 aim;
    if (auto* end = dynamic_cast<LevelItemEndMiniGolf*>(item)) {
        if (end->finishLine) {
            aim = end->finishLine->position();
            hasAim = true;
            // The end item's own node faces the finish line and is never mirrored.
            faceTransformTowards(getTargetForItem(end), aim, false);
        }
    } else if (auto* launch = dynamic_cast<LevelItemLaunch*>(item)) {
        hasAim = true;
        if (engine::Transform* first = firstReflector(launch)) {
            // The ball meets the first reflector before anything else, so the previous node must
            // aim there. With reflectors A, B and C, A is turned to B and B to C, while C waits
            // for the next item.
            aim = first->position();
            // Each reflector but the last hands the ball on to the next one.
            engine::Transform* prev = nullptr;
            for (const auto& r : launch->reflectorNodes) {
                if (!r)
                    continue;
                if (prev)
                    faceTransformTowards(prev, r->position(), mN);
                prev = r.get();
            }
        } else {
            // With no reflectors the ball goes straight to the item's target, which cannot be null
            // for an existing item.
            aim = getTargetForItem(launch)->position();
        }
    }
    LevelItem* prevItem = previousCourseItem(item);
    if (!prevItem)
        return;
    const bool m = mirrored(prevItem);
    engine::Transform* toAim = nullptr;
    if (auto* p = dynamic_cast<LevelItemLaunch*>(prevItem)) {
        // The exit left open when the previous item was aimed: its last reflector now faces this
        // item, with the previous item's mirroring.
        if (engine::Transform* last = lastReflector(p))
            faceTransformTowards(last, item->transform()->position(), m);
        toAim = getTargetForItem(p);
    } else if (auto* start = dynamic_cast<LevelItemStartMiniGolf*>(prevItem); start && start->startingNode) {
        toAim = start->startingNode->transform();
    }
    // An item that is neither a launch item nor an end with a finish line gives no aim, so the
    // previous node keeps its rotation.
    if (hasAim && toAim)
        faceTransformTowards(toAim, aim, m);
}

void GameModeControllerMiniGolf::aimCourse() {
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!items)
        return;
    // A null argument asks for the first item. Going forwards is enough, since each item also
    // turns the one before it.
    for (LevelItem* it = items->getNextItem(nullptr); it; it = items->getNextItem(it))
        aimNodes(it);
}

void GameModeControllerMiniGolf::levelItemSpawned(LevelItem* item) {
    aimNodes(item);
}

void GameModeControllerMiniGolf::endlessItemSpawned(LevelItem* item) {
    if (!item)
        return;
    // These triggers arrived after the set-up in setupStartItem, so they must be told here whom to
    // report to.
    for (TriggerForcedBounce* t : item->gameObject()->getComponentsInChildren<TriggerForcedBounce>(true))
        t->setGameDelegate(this);
    for (TriggerBoostPower* t : item->gameObject()->getComponentsInChildren<TriggerBoostPower>(true)) {
        t->setGameDelegate(this);
        t->resetBoost();
    }
    for (TriggerTeleport* t : item->gameObject()->getComponentsInChildren<TriggerTeleport>(true))
        t->setGameDelegate(this);
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->blockItemsWithColor(item->endlessForceSwitch);
    // Also turns the previous item's exit, which until now had nothing to point at.
    aimNodes(item);
}

// Centre of a cell in a square grid turned about the origin. With size 10 and angle 90, cell (1,
// 0) lies at (0, 10).
Vec2 GameModeControllerMiniGolf::backgroundCell(int i, int j, float size, float angle) {
    const float a = angle * engine::Mathf::Deg2Rad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {size * static_cast<float>(i) * c - size * static_cast<float>(j) * s,
            size * static_cast<float>(j) * c + size * static_cast<float>(i) * s};
}

void GameModeControllerMiniGolf::updateBackground() {
    if (activeBackgrounds.empty() || !gameCamera)
        return;
    const Vec2 h = gameCamera->getVisibleBoundsHorizontal();
    const Vec2 v = gameCamera->getVisibleBounds();
    const Vec2 centre{(h.x + h.y) * 0.5f, (v.x + v.y) * 0.5f};
    struct Cell {
        int i, j;
        float d;
    };
    std::array<Cell, 9> cells;
    size_t n = 0;
    // Only the current cell and its eight neighbours are tried, so the grid position moves by at
    // most one cell along each axis per call.
    for (int di = -1; di <= 1; ++di)
        for (int dj = -1; dj <= 1; ++dj) {
            const int i = currentBgX + di;
            const int j = currentBgY + dj;
            cells[n++] = {i, j, (backgroundCell(i, j, bgSize, bgAngle) - centre).magnitude()};
        }
    // Nearest to the view's centre comes first; equal distances keep their order, so tiles are
    // dealt out the same way each time. With size 10, no tilt and the centre at (6, 0), cell (1,
    // 0) at distance 4 beats (0, 0) at 6 and becomes current.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.d < b.d; });
    currentBgX = cells[0].i;
    currentBgY = cells[0].j;
    // Fewer than nine tiles cover the nearest cells; tiles beyond nine are not moved.
    const size_t tiles = std::min(activeBackgrounds.size(), cells.size());
    for (size_t k = 0; k < tiles; ++k) {
        engine::GameObject* tile = activeBackgrounds[k].gameObject.get();
        if (!tile)
            continue;
        const Vec2 p = backgroundCell(cells[k].i, cells[k].j, bgSize, bgAngle);
        tile->transform()->setPosition({p.x, p.y, 0.0f});
        tile->transform()->setRotation(engine::Quat::euler({0.0f, 0.0f, bgAngle}));
    }
}

// ---- the hole ----

void GameModeControllerMiniGolf::ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    if (!trigger)
        return;
    std::string name = trigger->eventName;
    // Event names are matched without regard to case. The unsigned cast is needed because tolower
    // is undefined for negative char values.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "mini-golf-end-score") {
        // Set even if the end line has already started the ending, so a hole reached just after it
        // still decides the closing move.
        playerScoredInHole = true;
        if (!mEndRoutineStarted)
            startRoutine(endRoutine());
    } else if (name == "mini-golf-end-no-score") {
        if (!mEndRoutineStarted)
            startRoutine(endRoutine());
    }
    if (!gameDone)
        GameModeController::ballEnteredModeTrigger(ball, trigger);
}

void GameModeControllerMiniGolf::ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    if (!gameDone)
        GameModeController::ballExitedModeTrigger(ball, trigger);
}

// The hole and the end line both end the level; only the first of them counts.
engine::Routine GameModeControllerMiniGolf::endRoutine() {
    // Set before the wait, so a second trigger during that frame starts no other ending.
    mEndRoutineStarted = true;
    co_await engine::nextFrame();
    // The ball or delegate may have gone during the wait, and then the level is not completed from
    // here.
    if (gameDelegate && activeBall)
        gameDelegate->levelComplete(activeBall.get(), 1.3f, nullptr);
}

void GameModeControllerMiniGolf::autoTapBall() {
    // Runs once per run; reset opens it again.
    if (runningEndlineAnimation)
        return;
    runningEndlineAnimation = true;
    if (gameCamera && activeBall)
        gameCamera->trackObject(activeBall->gameObject());
    if (!activeBall)
        return;
    // A known hole needs no delay. Otherwise the routine waits a frame, in case the hole's trigger
    // follows that of the end line.
    if (playerScoredInHole)
        ballEndMoveToHole();
    else
        startRoutine(autoTapRoutine());
}

engine::Routine GameModeControllerMiniGolf::autoTapRoutine() {
    co_await engine::nextFrame();
    ColorBall* ball = activeBall.get();
    if (!ball)
        co_return;
    if (playerScoredInHole) {
        ballEndMoveToHole();
        co_return;
    }
    // The ball has passed the hole by, so the hole is switched off before it rolls on.
    if (endItemMiniGolf)
        endItemMiniGolf->disableHoleCollider();
    // Rolls three units the way it faces: from (0, 10) facing straight up to (0, 13).
    nextTargetPos = ball->getPosition() + ball->transform()->up() * 3.0f;
    ball->moveTo(this, nextTargetPos, 0.0f, ColorBall::BallState::Resting, true);
}

void GameModeControllerMiniGolf::ballEndMoveToHole() {
    ColorBall* ball = activeBall.get();
    if (!ball)
        return;
    if (!ballEndScale)
        ballEndScale = ball->getComponent<ObstacleAnimScale>();
    if (!ballEndFade)
        ballEndFade = ball->getComponent<ObstacleAnimFade>();
    if (ballEndScale)
        ballEndScale->doTrigger();
    if (ballEndFade)
        ballEndFade->doTrigger();
    ball->setThrustActive(false);
    engine::Transform* hole = nullptr;
    if (endItemMiniGolf) {
        // The end line is switched off before the ball is drawn to the hole, so crossing it on the
        // way sets off nothing.
        endItemMiniGolf->disableEndlineColliders();
        hole = endItemMiniGolf->finishLine.get();
    } else if (endItem) {
        hole = endItem->finishLine.get();
    }
    // With no finish line to go to, the ball comes to rest where it is.
    if (!hole) {
        nextTargetPos = ball->getPosition();
        ball->setResting();
        return;
    }
    nextTargetPos = hole->position();
    ball->moveTo(this, nextTargetPos, 0.0f, ColorBall::BallState::Resting, true);
}

// ---- collectibles ----

void GameModeControllerMiniGolf::plainStarSpawning(GameSessionPrismhop* game, Collectible* star) {
    itemSpawningStandard(game, star);
}

void GameModeControllerMiniGolf::nodeReached(Collectible* node) {
    setBallAtNode(node->transform(), false);
    // Only moves the effect; if the ball's colour has changed, ManagedLateUpdate recolours it.
    updateAimFXPos(node->gameObject());
}

// ---- continues ----

void GameModeControllerMiniGolf::showSwitcherColour(ColorModel::Preset pick) {
    // Needs an active ball; the caller has to make sure of it.
    activeBall->setColor(pick);
    activeBall->switchColor(pick);
}

void GameModeControllerMiniGolf::continuedAtTarget() {
    // The ball waits on the node it was shot from; at the start it stays where the continue put it.
    if (auto* before = dynamic_cast<LevelItemLaunch*>(previousCourseItem(lastTarget.get()))) {
        // Same order of choice as getTargetForItem, so the ball waits on the node that aimNodes
        // has turned towards the target.
        engine::GameObject* node = before->targetNodeParent ? before->targetNodeParent.get()
                                   : before->targetNode     ? before->targetNode->gameObject()
                                                            : before->gameObject();
        setBallAtNode(node->transform(), true);
        startRoutine(continueAimRoutine(node));
    }
}

engine::Routine GameModeControllerMiniGolf::continueAimRoutine(engine::GameObject* node) {
    // The ball is hidden at first, so the aim effect follows a second and a half later, and not at
    // all if the ball is gone by then.
    co_await engine::wait(1.5);
    if (node && activeBall)
        updateAimFXPos(node);
}
