/*
 * Runs a mode in which the ball rests at a node until a tap shoots it at the next target. tapStart
 * picks the target, collecting a launch node moves aim and camera on through trackNextItem, and
 * itemCollected records that node as the place to continue from. After a continue the next tap
 * aims at the same target again. The bonus phase's state lives in this object's fields and is lent
 * to the aimedbonus functions on each call.
 */
#include "modes/aimed/GameModeControllerAimed.h"

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "framework/AlertDialog.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "stage/PrismhopCamera.h"

void GameModeControllerAimed::onEnable() {
    ManagedUpdateController::RegisterLateUpdate(this);
}

void GameModeControllerAimed::onDisable() {
    ManagedUpdateController::UnregisterLateUpdate(this);
}

// ---- set-up ----

void GameModeControllerAimed::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    warmupPrefabs();
    setupAim();
    // Switcher sounds stay off until the first shot: tapStart turns them on, and reset and
    // continueGame turn them off again.
    silenceSwitcherSFX = true;
    viewTutorial();
}

void GameModeControllerAimed::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, mTutorialDialog);
}

void GameModeControllerAimed::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    if (!prefabPool)
        return;
    // A starting phase dresses all the available stars at once, so the star look is warmed up in
    // three copies.
    const std::pair<engine::GameObject*, int> looks[] = {{bonusModeFXPrefab.get(), 1},
                                                         {bonusModeStarCollectPrefab.get(), 3},
                                                         {bonusModeTriggerStarPrefab.get(), 1}};
    for (const auto& [prefab, count] : looks)
        if (prefab)
            prefabPool->warmup(prefab, count);
}

void GameModeControllerAimed::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    // The base is told even when there is no camera; the settings below need one and come after
    // the base's, so they have the last word.
    if (!camera)
        return;
    camera->disableBoundary();
    camera->disableKill();
    camera->moveThreshold = cameraMoveThreshold;
    camera->smoothTime = cameraMoveSmoothTime;
    camera->smoothTimeAng = cameraAngSmoothTime;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::Absolute);
}

// ---- run ----

void GameModeControllerAimed::reset() {
    releaseBall();
    GameModeController::reset();
    // The target of the last run is dropped, so the new run starts without one to aim at again.
    lastTarget = nullptr;
    if (gameCamera) {
        gameCamera->clearSecondaryTargets();
        gameCamera->setTargetAngle(0.0f);
    }
    skipTargetAdvance = false;
    silenceSwitcherSFX = true;
    // This does nothing when no phase is running, so it can be called on any reset.
    bonusModeStop();
}

void GameModeControllerAimed::beginGame() {
    GameModeController::beginGame();
    // The ball waits at its node for the first shot.
    if (activeBall)
        activeBall->setResting();
    // The first stretch's switcher sits at the start node, under the resting ball: the ball starts in
    // the start's colour instead of taking it before the first shot.
    hideFirstSwitcher();
    skipTargetAdvance = false;
    startRoutine(trackFirstItem());
}

void GameModeControllerAimed::endGame() {
    GameModeController::endGame();
    bonusModeStop();
}

engine::Routine GameModeControllerAimed::trackFirstItem() {
    // The first item may not be there yet when the run begins, so this asks once a frame. It gives
    // up quietly after 120 tries, about two seconds at 60 frames a second.
    for (int tries = 0; tries < 120; ++tries) {
        if (LevelItem* first = findNextItem()) {
            aimFirstItem(first);
            co_return;
        }
        co_await engine::nextFrame();
    }
}

// ---- targets ----

void GameModeControllerAimed::trackNextItem(LevelItem* forceItem, bool timeOutStar) {
    // The former target leaves the camera's framing before the new one is added; otherwise the
    // targets would pile up from node to node.
    if (gameCamera)
        gameCamera->clearSecondaryTargets();
    // continueGame passes the missed target here to aim at it again; a null falls back to the
    // search.
    LevelItem* item = forceItem ? forceItem : findNextItem();
    if (item) {
        if (const engine::Ref<engine::Transform>* finish = finishLineOf(item)) {
            nextAimTransform = *finish;
            if (gameCamera && *finish)
                gameCamera->addSecondaryTarget(finish->get());
        } else if (auto* launch = dynamic_cast<LevelItemLaunch*>(item)) {
            // The camera follows the node's parent where there is one, while the aim below goes to
            // the node itself.
            engine::Transform* follow =
                launch->targetNodeParent ? launch->targetNodeParent->transform() : launch->targetNode.get();
            if (gameCamera && follow)
                gameCamera->addSecondaryTarget(follow);
            if (timeOutStar)
                launch->beginStarTimer();
            nextAimTransform = launch->targetNode;
        }
        // This is set for other kinds of item too, though for those the aim keeps its former
        // transform. getSafeParameters later reads the colour as the safe one.
        nextSafeColor = item->endlessForceSwitch;
    }
    // The camera turns to a new random angle only in timed tracking, and does so even when no item
    // was found.
    if (timeOutStar && gameCamera)
        gameCamera->setTargetAngle(RandomModel::Range(cameraAngleRange.x, cameraAngleRange.y));
}

void GameModeControllerAimed::getSafeParameters(LevelItem* item) {
    lastCollectedItem = item;
    lastSafePos = item->transform()->position();
    lastSafeColor = nextSafeColor;
}

// ---- taps ----

bool GameModeControllerAimed::tapStart(engine::Vec2) {
    if (!readyToShoot())
        return false;
    // After a continue the shot goes to the stored target again instead of the one the search
    // would give.
    LevelItem* target = skipTargetAdvance ? lastTarget.get() : findNextItem();
    nextTarget = target;
    if (!target)
        return false;
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
    if (ModeAudioModelAimed* audio = aimedAudio()) {
        // Without a tap sound of its own the bonus phase uses the normal one.
        engine::AudioSource* sound =
            bonusModeOn && audio->tapBallInBonus ? audio->tapBallInBonus.get() : audio->tapBall.get();
        audio->Play(sound);
    }
    // The flags change only once a target is certain: a tap that finds none returns above and
    // leaves skipTargetAdvance for the next tap.
    silenceSwitcherSFX = false;
    skipTargetAdvance = false;
    lastTarget = target;
    shoot(target);
    return true;
}

bool GameModeControllerAimed::updateSafeDistance(ColorBall*, engine::Vec3& targetPos) {
    targetPos = nextTargetPos;
    return true;
}

// ---- collectibles ----

bool GameModeControllerAimed::isBonusStar(Collectible* item) const {
    return aimedbonus::isTriggerStar(item);
}

void GameModeControllerAimed::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    if (!item || item->type != Collectible::Type::Star)
        return;
    // A star that spawns during the phase just takes the bonus look and is not rolled as a
    // trigger. Outside it, a star that loses the roll goes on to plainStarSpawning.
    if (bonusModeOn) {
        aimedbonus::showLook(item, prefabPool.get(), bonusModeStarCollectPrefab.get());
        return;
    }
    if (aimedbonus::rollTriggerStar(item, bonusModeLevelStart, bonusModeEndlessStart, bonusModeChance,
                                    prefabPool.get(), bonusModeTriggerStarPrefab.get()))
        return;
    plainStarSpawning(game, item);
}

bool GameModeControllerAimed::canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                             engine::GameObject* paddle) {
    // For nodes and triggers availability alone decides; the base's own test is passed over.
    if (item && (item->type == Collectible::Type::LaunchNode ||
                 item->type == Collectible::Type::LaunchBonusTrigger || isBonusStar(item)))
        return item->isAvailable();
    return GameModeController::canCollectItem(game, item, ball, paddle);
}

bool GameModeControllerAimed::collectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                          engine::GameObject*) {
    if (!item)
        return true;
    // The star that starts the phase is already heard as the trigger. This flag, and mBonusTrigger
    // on later calls for the same star, keep the double-star sound from playing on top.
    bool startedHere = false;
    if (isBonusStar(item) && !bonusModeOn) {
        bonusModeStart();
        mBonusTrigger = item;
        startedHere = true;
    }
    ModeAudioModelAimed* audio = aimedAudio();
    switch (item->type) {
    case Collectible::Type::Prismhop:
        // The result is false for a switcher while its sound is silenced, as it is before the
        // first shot.
        return !silenceSwitcherSFX;
    case Collectible::Type::Star:
        if (bonusModeOn && !startedHere && mBonusTrigger.get() != item && audio)
            audio->Play(audio->bonusModeStar.get());
        return true;
    case Collectible::Type::LaunchNode:
        // The obstacle of the reached node is consumed before the next target is looked up. The
        // search for the parent includes inactive objects.
        if (auto* launch = item->gameObject()->getComponentInParent<LevelItemLaunch>(true))
            launch->consumeObstacle();
        trackNextItem(nullptr, timedStars());
        return true;
    case Collectible::Type::LaunchBonusTrigger:
        // Unlike the star case above, this has no check for a running phase, so collecting a
        // trigger during one moves its end on to a full duration from now.
        bonusModeStart();
        if (audio)
            audio->Play(audio->bonusTrigger.get());
        return true;
    default:
        return true;
    }
}

int GameModeControllerAimed::getCollectibleCount(Collectible* item) {
    const int count = GameModeController::getCollectibleCount(item);
    // The doubling applies to whatever count the base gives: 3 becomes 6 while the phase runs.
    return bonusModeOn ? count * 2 : count;
}

void GameModeControllerAimed::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (!item || item->type != Collectible::Type::LaunchNode)
        return;
    // The safe point is stored first, so nodeReached already finds this node as the place to
    // continue from.
    getSafeParameters(item);
    nodeReached(item);
}

// ---- bonus phase ----

aimedbonus::Phase GameModeControllerAimed::bonusPhase() {
    // The order must match the members of Phase. They are references to this object's fields, so
    // the result must not outlive the controller.
    return {bonusModeOn, bonusModeTimeEnd, bonusModeFX, mBonusTrigger};
}

aimedbonus::Sounds GameModeControllerAimed::bonusSounds() const {
    ModeAudioModelAimed* audio = aimedAudio();
    // Without mode audio the set is empty and the phase runs without its own music and trigger
    // sound.
    if (!audio)
        return {};
    return {audio, audio->bonusModeMusic.get(), audio->bonusTrigger.get()};
}

void GameModeControllerAimed::bonusModeStart() {
    aimedbonus::start(bonusPhase(),
                      {bonusModeDuration, bonusModeFXPrefab.get(), bonusModeStarCollectPrefab.get(),
                       transform(), prefabPool.get()},
                      bonusSounds());
}

void GameModeControllerAimed::bonusModeStop() {
    aimedbonus::stop(bonusPhase(), bonusSounds());
}

void GameModeControllerAimed::updateBonusMode() {
    aimedbonus::update(bonusPhase(), bonusSounds());
}

// ---- continues ----

void GameModeControllerAimed::continueGame(LevelItem*) {
    bonusModeStop();
    silenceSwitcherSFX = true;
    Collectible::respawnAllType(Collectible::Type::Prismhop);
    releaseBall();
    continueFromLastSafeSwitcher();
    // The order above matters: the phase ends and the old ball is released before the run goes
    // back to the safe point, and the aim is set after that.
    trackNextItem(lastTarget.get(), timedStars());
    // A cast from null gives null, so the block is skipped without a target as well as for other
    // kinds of item.
    if (auto* launch = dynamic_cast<LevelItemLaunch*>(lastTarget.get());
        launch && launch->collectSwitch && activeBall && ColorModel::instance) {
        Collectible* sw = launch->collectSwitch.get();
        showSwitcherColour(
            ColorModel::instance->getRandomType(sw->colorTypes, nullptr, activeBall->colorType));
        // The switcher's colour has just been given to the ball, so the switcher is used up here
        // instead of waiting to be collected.
        sw->consumeItem();
    }
    continuedAtTarget();
    skipTargetAdvance = true;
}

void GameModeControllerAimed::showSwitcherColour(ColorModel::Preset pick) {
    // The ball must exist; continueGame checks that before calling.
    activeBall->switchColor(pick);
}

engine::GameObject* GameModeControllerAimed::gameContinued(bool backgroundContinue) {
    engine::GameObject* effect = GameModeController::gameContinued(backgroundContinue);
    // The ball moves again only for a continue in the foreground, and not once the game is done.
    if (!backgroundContinue && !gameDone && activeBall)
        activeBall->startSimulation();
    return effect;
}

engine::AudioSource* GameModeControllerAimed::getModeMusic() {
    ModeAudioModelAimed* audio = aimedAudio();
    return audio ? audio->modeMusic.get() : nullptr;
}
