/*
 * Runs a sideways course where the ball walks, jumps and breaks blocks from below. A tap sets a
 * resting ball walking; the frame update then watches for the moment it lands, which clears the
 * jump count and moves the camera's floor. A strike that finishes a block puts it in killBlocks,
 * and the late update breaks what is queued there and empties the list. A continue leaves the ball
 * resting at a new point, so the next tap passes through the same start path without the opening
 * jump.
 */
#include "modes/easter/GameModeControllerEaster.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/ParticleSystem.h"
#include "framework/AlertDialog.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "items/TriggerBoostPower.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemPlatformerBlock.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "levels/LevelLayoutModel.h"
#include "modes/walking/WalkingCourse.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerEaster);

using engine::Vec2;
using engine::Vec3;

void GameModeControllerEaster::onEnable() {
    GameModeControllerWalking::onEnable();
    // Queued blocks are broken in the late update, so without this registration they would crack
    // but stay standing.
    ManagedUpdateController::RegisterLateUpdate(this);
}

void GameModeControllerEaster::onDisable() {
    GameModeControllerWalking::onDisable();
    ManagedUpdateController::UnregisterLateUpdate(this);
}

// ---- set-up ----

void GameModeControllerEaster::init() {
    instance = this;
    GameModeController::init();
    killBlocks.clear();
    killBlocks.reserve(4);
    LevelItemPlatformerBlock::setAllDelegates(this);
    // Keeps the configured range so that reset can restore it.
    cameraMinMaxJumpAxisPosBase = cameraMinMaxJumpAxisPos;
}

void GameModeControllerEaster::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackHorizontalMultipath>();
    setupCameraBuffer();
}

void GameModeControllerEaster::setupCameraBuffer() {
    walking::setObstacleBuffer(layoutDelegate.get(), cameraObstacleBuffer);
}

void GameModeControllerEaster::setupCompositionDelegate() {
    auto gaps = std::make_shared<LevelCompositionDelegateCustomGaps>();
    gaps->setPercentageChanceToSpawn(chanceToSpawnGaps);
    gaps->setSchedule(&endlessGapsSchedule);
    compositionDelegate = gaps;
}

void GameModeControllerEaster::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    if (blockBreakPrefab && prefabPool)
        prefabPool->warmup(blockBreakPrefab.get(), 4);
}

void GameModeControllerEaster::handleZones(engine::GameObject* root) {
    walking::delegateZones(root, this, this);
    // Covers blocks that arrive with a newly spawned endless item: each reports its hits here and
    // starts from its reset state.
    for (LevelItemPlatformerBlock* block : root->getComponentsInChildren<LevelItemPlatformerBlock>(true)) {
        block->setupDelegate(this);
        block->reset();
    }
}

void GameModeControllerEaster::delegateTriggers() {
    TriggerForcedBounce::setAllDelegates(this);
    TriggerBoostPower::setAllDelegates(this);
    LevelItemPlatformerBlock::setAllDelegates(this);
}

void GameModeControllerEaster::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    // beginGame passes its camera on unchecked, so null has to be accepted here.
    if (!camera)
        return;
    frameCamera(camera, cameraFieldWidth);
    camera->platformerOffsets = {cameraOffsets.x, cameraOffsets.y, 0.0f};
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::Platformer);
    camera->setMoveDirection({cameraDir.x, cameraDir.y, 0.0f});
    camera->setSmoothTimeOnJumpAxisRange(smoothTimeOnJumpAxisRange.x, smoothTimeOnJumpAxisRange.y);
    camera->setBoundingBoxRange(boundingBoxMinMax.x, boundingBoxMinMax.y);
    camera->setCameraMoveAxisRange(cameraMinMaxMoveAxisPos.x, cameraMinMaxMoveAxisPos.y);
    camera->setCameraJumpAxisRange(cameraMinMaxJumpAxisPos.x, cameraMinMaxJumpAxisPos.y);
}

// ---- run ----

void GameModeControllerEaster::reset() {
    GameModeControllerWalking::reset();
    if (startItem)
        startItem->gameObject()->setActive(true);
    cameraMinMaxJumpAxisPos = cameraMinMaxJumpAxisPosBase;
    // Landings send a new floor straight to the camera without storing it in
    // cameraMinMaxJumpAxisPos, so the camera must be given the range again or it would keep the
    // last run's floor.
    if (gameCamera)
        gameCamera->setCameraJumpAxisRange(cameraMinMaxJumpAxisPos.x, cameraMinMaxJumpAxisPos.y);
    gravityReverse = false;
    firstSpawn = true;
    // Emptied before the respawn, so that a block queued in the old run is not broken in the new
    // one.
    killBlocks.clear();
    LevelItemPlatformerBlock::setAllDelegates(this);
    LevelItemPlatformerBlock::respawnAll();
}

void GameModeControllerEaster::trackBall(bool firstBall) {
    trackRestingBall(firstBall);
}

void GameModeControllerEaster::beginGame() {
    trackBall(true);
    if (gameCamera && activeBall) {
        const Vec3 start = getBallStartPosition();
        // The jump to the start comes before tracking begins, and the framing is applied after
        // both.
        gameCamera->snapToPosition({start.x + cameraOffsets.x, start.y + cameraOffsets.y, start.z});
        gameCamera->trackObject(activeBall->gameObject());
    }
    assignCamera(gameCamera.get());
    gameActive = true;
    gameStarted = true;
    if (activeBall)
        activeBall->startSimulation();
}

void GameModeControllerEaster::endlessLevelReset() {
    GameModeController::endlessLevelReset();
    if (startItem)
        startItem->updateColors();
}

// Handles three cases. On the run's first tap a resting ball starts walking and falls through to
// the jump; on a resting ball after a continue it walks and the answer is false; a ball already
// moving goes straight to the jump.
bool GameModeControllerEaster::tapStart(engine::Vec2 screenPos) {
    if (!activeBall)
        return false;
    if (activeBall->state == ColorBall::BallState::Resting) {
        startWalk();
        // Marks the ball as already grounded, so that ManagedUpdate does not take the first steps
        // for a landing. The camera floor stays as it is until the ball has left the ground and
        // come down again.
        lastGroundedCheck = true;
        // The tap after a continue only sets the ball walking again.
        if (!firstSpawn)
            return false;
        firstSpawn = false;
    }
    return jump(screenPos);
}

void GameModeControllerEaster::playTapSound() {
    if (audioModel)
        playSound(audioModel->tapBall.get());
}

// Acts on the change from air to ground, not on every grounded frame: lastGroundedCheck is cleared
// in the air and set by the first grounded frame, which does the landing work once. Landing at
// height 4 with a fall height of 6 puts the camera floor at -2.
void GameModeControllerEaster::ManagedUpdate() {
    GameModeControllerWalking::ManagedUpdate();
    ColorBall* ball = activeBall.get();
    if (!ball || ball->state != ColorBall::BallState::Walking)
        return;
    if (!ball->getWalkingOnGround()) {
        lastGroundedCheck = false;
        return;
    }
    if (lastGroundedCheck)
        return;
    currNumJumps = 0;
    lastGroundedCheck = true;
    lastPlatformHeight = ball->getPosition().y;
    // The floor is set explicitly, so one that comes out at exactly 0 still holds.
    if (gameCamera)
        gameCamera->setCameraJumpAxisFloor(lastPlatformHeight - maxNaturalFallHeight,
                                           cameraMinMaxJumpAxisPos.y);
}

// Silent when the model or the sound is missing. Callers still test audioModel themselves, since
// they read the sound out of it first.
void GameModeControllerEaster::playSound(engine::AudioSource* sound) {
    if (audioModel && sound)
        audioModel->Play(sound);
}

// ---- zones ----

void GameModeControllerEaster::ballEnteredBoost(IColorBall* ball, engine::GameObject*) {
    if (auto* b = dynamic_cast<ColorBall*>(ball))
        b->disableWalkSpeed();
}

// ---- blocks ----

void GameModeControllerEaster::ballHitBlock(IColorBall*, LevelItemPlatformerBlock* block,
                                            const engine::Collision2D& collision) {
    // The contact is read by index below, so a collision without one must stop here.
    if (!block || collision.contactCount() < 1)
        return;
    // Only a strike on the block's underside counts (rounded half to even, as the physics reports it).
    if (std::nearbyint(collision.getContact(0).normal.y) != 1.0f)
        return;
    // A false answer means the block holds and just cracks. Otherwise it is queued once: a second
    // strike before the late update finds it in the list and neither plays the sound nor adds it
    // again.
    if (!block->addHit(false, 1)) {
        if (audioModel)
            playSound(audioModel->blockCrack.get());
    } else if (std::find(killBlocks.begin(), killBlocks.end(),
                         engine::Ref<LevelItemPlatformerBlock>(block)) == killBlocks.end() &&
               LevelItemPlatformerBlock::isActiveBlock(block)) {
        if (audioModel)
            playSound(audioModel->ballBounceBlock.get());
        killBlocks.emplace_back(block);
    }
    // Runs for any strike that passed the underside test, whether the block cracked or is about to
    // break.
    if (block->collectOnHit)
        startRoutine(collectOnDelay(block->collectOnHit, block->collectDelay));
}

// The item is held by reference and looked up again after the wait, because it may be gone by
// then. A delay of zero or less collects without waiting.
engine::Routine GameModeControllerEaster::collectOnDelay(engine::Ref<Collectible> item, float delay) {
    if (delay > 0.0f)
        co_await engine::wait(delay);
    if (Collectible* c = item.get())
        c->autoCollect();
}

// Checks each block again, as it may have been destroyed or become inactive since it was queued.
void GameModeControllerEaster::ManagedLateUpdate() {
    for (auto& ref : killBlocks)
        if (LevelItemPlatformerBlock* block = ref.get();
            block && LevelItemPlatformerBlock::isActiveBlock(block))
            blockBroke(block);
    killBlocks.clear();
}

void GameModeControllerEaster::blockBroke(LevelItemPlatformerBlock* block) {
    if (audioModel)
        playSound(audioModel->blockBreak.get());
    // The block is killed even when no effect can be shown. Its position and colour are read
    // afterwards, so forceKill has to leave both readable.
    block->forceKill();
    if (!blockBreakPrefab || !prefabPool)
        return;
    engine::GameObject* fx = prefabPool->getInstance(blockBreakPrefab.get());
    if (!fx)
        return;
    fx->transform()->setPosition(block->getBlockPosition());
    if (!recolorBlockBreak)
        return;
    const engine::Color c = ColorModel::getColor(block->getColorType());
    for (auto* p : fx->getComponentsInChildren<engine::ParticleSystem>(true))
        p->main.startColor = c;
}

// ---- collectibles ----

bool GameModeControllerEaster::starMarksProgress(const Collectible* star) const {
    return star->collectMode != Collectible::CollectMode::Paddle;
}

// ---- continues ----

void GameModeControllerEaster::continueGame(LevelItem* hitObstacle) {
    LevelItem::resetAllOnContinue();
    if (!activeBall)
        return;
    // Puts the ball back among the active ones if it was dropped from them, without listing it
    // twice.
    if (std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
        activeBalls.push_back(activeBall);

    auto* item = dynamic_cast<LevelItemEaster*>(hitObstacle);
    // The obstacle hit may be a part of the item, so its direct parent is tried too, but nothing
    // higher.
    if (!item && hitObstacle)
        if (engine::Transform* parent = hitObstacle->transform()->parent())
            item = parent->gameObject()->getComponent<LevelItemEaster>();
    // Left at zero when no spawn point fills it, which the length test below reads as unset; 1e-10
    // squared corresponds to a distance of 0.00001.
    Vec3 point;
    if (item) {
        if (item->spawnPoint)
            point = item->spawnPoint->transform()->position();
        // An item that allows both directions gets a random one; otherwise gravity is reversed
        // exactly when standard is not allowed.
        if (item->canSpawnStandardGravity && item->canSpawnReverseGravity)
            gravityReverse = RandomModel::Range(2) == 1;
        else
            gravityReverse = !item->canSpawnStandardGravity;
        // A vertically mirrored item has its floor and ceiling swapped, so the choice is turned
        // over: a standard-only item with a y scale of -1 ends up reversed.
        if (item->transform()->localScale().y < 0.0f)
            gravityReverse = !gravityReverse;
    }
    // No item, or one without a spawn point.
    if (point.sqrMagnitude() < 1e-10f)
        point = getSafeLocation(hitObstacle);

    activeBall->setColor(lastSafeColor);
    activeBall->teleport(point);
    if (gameCamera) {
        gameCamera->trackObject(activeBall->gameObject());
        gameCamera->snapToPosition(point);
    }
    // Resting is what makes the next tap take the start branch of tapStart.
    activeBall->setResting();
    activeBall->enableModeTrail(false);
    activeBall->setWalkingDirection(true);
    currNumJumps = 0;
}

// ---- endless ----

LevelItem* GameModeControllerEaster::findPreviousItem(LevelItem* item) {
    return walking::previousPivot(item);
}

void GameModeControllerEaster::endlessItemSpawned(LevelItem* newItem) {
    GameModeController::endlessItemSpawned(newItem);
    if (!newItem)
        return;
    // Done before the type check, so items of other types get their zones and blocks connected as
    // well.
    handleZones(newItem->gameObject());
    auto* item = dynamic_cast<LevelItemEaster*>(newItem);
    if (!item)
        return;
    auto* previous = dynamic_cast<LevelItemEaster*>(findPreviousItem(newItem));
    // Only an item whose exit lies lower than the previous one's is adjusted; an equal or higher
    // exit keeps its own scale.
    if (!previous || item->exitHeight >= previous->exitHeight)
        return;
    Vec3 scale = previous->transform()->localScale();
    // Takes over the previous item's scale, turned over vertically if that one leaves at the
    // bottom: a previous y scale of 1 gives -1 here, and -1 gives 1.
    if (previous->bottomExit)
        scale.y = -scale.y;
    item->transform()->setLocalScale(scale);
}
