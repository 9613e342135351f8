/*
 * Runs one game mode inside the game scene: it equips the layout, colours, input and camera,
 * spawns the balls and the paddle, and decides where and when a run may continue. Activation comes
 * first and hands the layout model its delegates; reset and beginGame then start a run, and taps,
 * pick-ups and deaths arrive as calls during it. Those calls share the last safe position, the
 * last safe colour and the last collected item, which the continue methods read to put the ball
 * back. The list of balls in play and the active ball are kept separately, so the active ball
 * outlives its removal from the list.
 */
#include "play/GameModeController.h"

#include <algorithm>
#include <cctype>

#include "audio/AudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "framework/AlertDialog.h"
#include "framework/FollowTrackedObject.h"
#include "framework/LayerModel.h"
#include "framework/SmartCanvas.h"
#include "framework/TimeModel.h"
#include "items/ActiveModeHandler.h"
#include "items/Projectile.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/IGameEffects.h"
#include "obstacles/ObstacleAnimBase.h"
#include "obstacles/ObstacleChannelSwitch.h"
#include "play/ColorBall.h"
#include "play/DragDropInputController.h"
#include "play/GameSessionPrismhop.h"
#include "play/GameTimerView.h"
#include "play/ModeTitleView.h"
#include "play/PlayerCosmetics.h"
#include "play/TapInputController.h"
#include "play/TutorialLayer.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeController);

// The pool has to exist before a ball is spawned, because spawnNewBall and spawnTapFX use it
// without a check.
void GameModeController::awake() {
    tapFxPool = std::make_unique<PrefabPool>(gameObject());
    activeBalls.clear();
    activeBalls.reserve(4);
    init();
}

// An override of zero or more replaces the mode's own continue setting and a negative one leaves
// it alone, so 0 is a real value: a tries override of 0 sets the limit to 0, while -1 keeps the
// limit as it was.
void GameModeController::init() {
    auto take = [](auto& value, auto override) {
        if (override >= 0)
            value = override;
    };
    take(endlessContinueMinScore, endlessContinueMinScoreOverride);
    take(endlessContinueScoreTarget, endlessContinueScoreTargetOverride);
    take(levelContinueMinScore, levelContinueMinScoreOverride);
    take(levelContinueScoreTarget, levelContinueScoreTargetOverride);
    take(continueTriesEndless, continueTriesEndlessOverride);
    take(continueTriesChallenge, continueTriesChallengeOverride);
    // Both global references now point here, so with several controllers the one that ran init
    // last is the mode that others reach.
    activeGameMode = this;
    ActiveModeHandler::mode = this;
}

bool GameModeController::supportsMode(AppModel::Mode mode) const {
    return std::find(supportedModes.begin(), supportedModes.end(), mode) != supportedModes.end();
}

// Shows a tutorial once per mode, or once per mode and suffix when a suffix is given. A forced
// call shows it again and marks the checkpoint as well. Without a prefab nothing is marked, so the
// tutorial still counts as unseen.
void GameModeController::showModeTutorial(engine::GameObject* prefab, bool force,
                                          engine::Ref<engine::GameObject>& parent,
                                          engine::Ref<AlertDialog>& dialog,
                                          const std::string& checkpointSuffix,
                                          std::function<void()> onClose) {
    if (!prefab)
        return;
    const AppModel::Mode mode = AppModel::ActiveMode();
    const bool seen = checkpointSuffix.empty()
                          ? SettingsModel::checkCheckpoint(mode, false)
                          : SettingsModel::checkCheckpoint(mode, checkpointSuffix, false);
    if (!force && seen)
        return;
    openTutorial(prefab, parent, dialog, std::move(onClose));
    if (checkpointSuffix.empty())
        SettingsModel::markCheckpoint(mode);
    else
        SettingsModel::markCheckpoint(mode, checkpointSuffix);
}

// The caller keeps parent and dialog: the first call fills them and later calls show the same
// object again instead of building another. With no tutorial layer the object is created without a
// parent, and a prefab without a dialog is just switched on, in which case onClose is not called
// from here.
void GameModeController::openTutorial(engine::GameObject* prefab, engine::Ref<engine::GameObject>& parent,
                                      engine::Ref<AlertDialog>& dialog, std::function<void()> onClose) {
    if (!parent) {
        engine::GameObject* layer = tutorialLayer(getUIParent(false));
        parent = engine::instantiate(prefab, layer ? layer->transform() : nullptr);
        dialog = parent->getComponentInChildren<AlertDialog>(true);
    }
    parent->setActive(true);
    if (dialog)
        dialog->show(true, std::move(onClose));
}

// The suffix gives the hint a checkpoint of its own, so having seen it does not count as having
// seen the mode's main tutorial.
void GameModeController::showStartHint() {
    showModeTutorial(startHintPrefab.get(), false, mStartHintParent, mStartHint, "start-hint");
}

void GameModeController::hideStartHint() {
    if (mStartHint && mStartHint->isShown())
        mStartHint->hide(true);
}

// Gives the hint's object only while its dialog is shown; a hint that was built and then hidden
// reads as null.
engine::GameObject* GameModeController::startHint() const {
    return mStartHint && mStartHint->isShown() ? mStartHintParent.get() : nullptr;
}

// The smart canvas is used when asked for and present; otherwise the tagged parent is looked up
// once and kept. The lookup runs again whenever the kept reference is null.
engine::GameObject* GameModeController::getUIParent(bool smartCanvas) {
    if (smartCanvas && SmartCanvas::Instance)
        return SmartCanvas::Instance->gameObject();
    if (!UIParent)
        UIParent = engine::GameObject::findWithTag("UI Parent");
    return UIParent.get();
}

// ---- activation ----

void GameModeController::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    // The order matters. The camera takes the mode's background and the palette the mode's colours
    // first, so that the player's scheme can replace both. The delegates are made before the
    // layout model receives them, since it is handed whatever these fields hold at that moment.
    gameDelegate = delegate;
    assignCamera(camera);
    if (!modeColors.empty() && ColorModel::instance)
        ColorModel::instance->setColors(modeColors);
    applyColorScheme(camera);
    setupLayoutDelegate();
    setupCompositionDelegate();
    if (LevelLayoutModel::Instance) {
        LevelLayoutModel::Instance->layout = layoutDelegate;
        LevelLayoutModel::Instance->composer = compositionDelegate;
        setupCatalogs();
    }
    spawnFXPrefabs();
    ensureInputComponent();
    warmupPrefabs();
}

// Lays the player's chosen scheme over the mode's palette and background. An exempt mode, an unset
// hook or an empty choice leaves the mode's own colours in place.
void GameModeController::applyColorScheme(PrismhopCamera* camera) {
    if (colorSchemeExempt || !PlayerCosmetics::colorScheme)
        return;
    const auto scheme = PlayerCosmetics::colorScheme();
    if (!scheme)
        return;
    if (ColorModel::instance)
        ColorModel::instance->setColors(std::vector<engine::Color>(scheme->begin(), scheme->end()));
    // Raising the flag makes a later assignCamera paint the scheme's background too, instead of
    // leaving that camera as it is.
    setBackgroundColor = true;
    if (PlayerCosmetics::backgroundColor)
        backgroundColor = PlayerCosmetics::backgroundColor();
    if (camera && camera->mCam)
        camera->mCam->backgroundColor = backgroundColor;
}

// Adds the input component that fits the mode's style. One already on the object is kept and
// reported, because a second would handle the same touches twice.
void GameModeController::ensureInputComponent() {
    const std::string modeName = AppModel::ModeName(AppModel::ActiveMode());
    if (inputStyle == InputControlStyle::Drag) {
        if (getComponent<DragDropInputController>())
            engine::Log::warning("Mode controller for " + modeName +
                                 " has an unnecessary DragDropInputController");
        else
            gameObject()->addComponent<DragDropInputController>();
    } else {
        if (getComponent<TapInputController>())
            engine::Log::warning("Mode controller for " + modeName +
                                 " has an unnecessary TapInputController");
        else
            gameObject()->addComponent<TapInputController>();
    }
}

// Swaps the input component during play. Asking for the present style changes nothing, and a
// component of the wanted kind that is already there is reused.
void GameModeController::changeInputStyle(InputControlStyle style) {
    if (style == inputStyle)
        return;
    inputStyle = style;
    if (style == InputControlStyle::Drag) {
        if (!getComponent<DragDropInputController>())
            gameObject()->addComponent<DragDropInputController>();
        if (auto* tap = getComponent<TapInputController>())
            engine::destroy(tap);
    } else {
        if (!getComponent<TapInputController>())
            gameObject()->addComponent<TapInputController>();
        if (auto* drag = getComponent<DragDropInputController>())
            engine::destroy(drag);
    }
}

// A null camera is stored as well, which turns off the camera steps of beginGame, continueAt and
// autoTapBall. A real one is brought to a known state, so settings from earlier use do not carry
// over.
void GameModeController::assignCamera(PrismhopCamera* camera) {
    gameCamera = camera;
    if (!camera)
        return;
    camera->disableKill();
    camera->enableBoundary(true);
    camera->focusSideMargin = 0.0f;
    if (setBackgroundColor && camera->mCam)
        camera->mCam->backgroundColor = backgroundColor;
}

void GameModeController::spawnFXPrefabs() {
    for (const auto& prefab : fxPrefabs)
        if (prefab)
            engine::instantiate(prefab.get(), transform());
}

void GameModeController::setupCatalogs() {
    if (LevelLayoutModel::Instance && !obstacleCatalogPrefabs.empty())
        LevelLayoutModel::Instance->addCatalogPrefabs(obstacleCatalogPrefabs);
}

// Only creates the delegate; activate passes it to the layout model afterwards.
void GameModeController::setupLayoutDelegate() {
    layoutDelegate = makeStackLayoutDelegate(layoutStyle);
}

// ---- balls ----

ColorBall* GameModeController::spawnNewBall() {
    // Builds a ball, lists it among the balls in play and activates it. Null means there is no
    // prefab or the prefab holds no ball. The caller decides whether the result becomes the active
    // ball, so extra balls can be made without replacing it.
    if (!ballPrefab)
        return nullptr;
    engine::GameObject* go = engine::instantiate(ballPrefab.get());
    go->setLayer(LayerModel::GameBalls);
    auto* ball = go->getComponentInChildren<ColorBall>(true);
    if (!ball)
        return nullptr;
    // The chosen skin and trail, while the ball catalogue is in the scene.
    if (CustomBallModel::Instance)
        ball->customize(CustomBallModel::Instance->getCurrentBall());
    // The ball is looked for first so that it is listed once; a second entry would survive
    // unTrackBall, which erases one.
    if (std::find(activeBalls.begin(), activeBalls.end(), engine::Ref<ColorBall>(ball)) == activeBalls.end())
        activeBalls.emplace_back(ball);
    ball->Activate();
    // Four copies of the tap effect are prepared now, so the first taps need not build them during
    // play.
    if (ball->tapFx)
        tapFxPool->warmup(ball->tapFx.get(), 4);
    return ball;
}

// Reuses the active ball when there is one and spawns it otherwise. Only a first ball is also
// given a fresh colour and moved to the start; for a later ball, position, colour and the last
// collected item are left for the continue to settle.
void GameModeController::trackBall(bool firstBall) {
    if (!activeBall)
        activeBall = spawnNewBall();
    else
        activeBall->Activate();
    stopAutoTap();
    if (!firstBall || !activeBall)
        return;
    lastCollectedItem = nullptr;
    lastSafePos = activeBall->getPosition();
    // The colour is stored before it is applied because a random start colour is drawn anew on
    // each call; asking twice could give the ball one colour and the continue another.
    lastSafeColor = getStartColorWithLookAhead();
    activeBall->setColor(lastSafeColor);
    activeBall->teleport(getBallStartPosition());
}

// Takes a ball out of play. True means the active ball went and none is left, which is the end of
// the run's balls; any other removal gives false. With balls A and B, losing active A makes B
// active and gives false, and losing B then gives true.
bool GameModeController::unTrackBall(ColorBall* ball) {
    auto it = std::find(activeBalls.begin(), activeBalls.end(), engine::Ref<ColorBall>(ball));
    if (it != activeBalls.end())
        activeBalls.erase(it);
    if (ball && ball == activeBall.get()) {
        // The active reference stays on the last ball, so that continueAt can bring the same one
        // back.
        if (activeBalls.empty()) {
            ball->Deactivate();
            return true;
        }
        activeBall = activeBalls.front();
    }
    if (ball)
        ball->Deactivate();
    return false;
}

// Every listed ball is deactivated, the active one included, yet the active ball stays as the sole
// entry so that the next trackBall can wake it instead of spawning another.
void GameModeController::resetBalls() {
    for (auto& b : activeBalls)
        if (b)
            b->Deactivate();
    activeBalls.clear();
    if (activeBall)
        activeBalls.push_back(activeBall);
}

// The paddle is built once; later calls switch the same object on and move it back to its start.
void GameModeController::spawnPaddle() {
    if (!activePaddle) {
        if (!paddlePrefab)
            return;
        activePaddle = engine::instantiate(paddlePrefab.get());
    }
    activePaddle->setActive(true);
    activePaddle->transform()->setPosition(getPaddleStartPosition());
}

// Lets the ball play by itself while the camera stops following it. trackBall ends this through
// stopAutoTap.
void GameModeController::autoTapBall() {
    if (gameCamera)
        gameCamera->trackObject(nullptr);
    if (activeBall)
        startRoutine(autoTapRepeat(activeBall));
}

engine::Routine GameModeController::autoTapRepeat(engine::Ref<ColorBall> ball) {
    autoTapActive = true;
    // The flag and the ball are tested after each quarter-second wait, so the loop ends at the
    // next test and not at once. The reference is held by the routine, so a change of active ball
    // does not redirect the taps.
    while (autoTapActive && ball) {
        ball->addForce();
        co_await engine::wait(0.25);
    }
}

// ---- colours and start ----

ColorModel::Preset GameModeController::getStartColorNoLookAhead() {
    using P = ColorModel::Preset;
    // None counts as fully random here, so a mode without a set colour still gets a usable one.
    // The random presets are instructions and not colours, and must be resolved before they reach
    // a ball; a plain colour passes through.
    switch (startColor) {
    case P::None:
    case P::Random:
        return ColorModel::random();
    case P::Random3:
        return ColorModel::random3();
    case P::RandomBlueGold:
        return ColorModel::randomBlueGold();
    case P::RandomBluePink:
        return ColorModel::randomBluePink();
    case P::RandomBluePurple:
        return ColorModel::randomBluePurple();
    case P::RandomGoldPurple:
        return ColorModel::randomGoldPurple();
    case P::RandomPinkGold:
        return ColorModel::randomPinkGold();
    case P::RandomPinkPurple:
        return ColorModel::randomPinkPurple();
    default:
        return startColor;
    }
}

// In endless play the colour is taken from what the layout says comes after the start item. It
// overwrites startColor, including the value setupStartItem read from the scene, and may itself be
// a random preset, so it still goes through the resolver.
ColorModel::Preset GameModeController::getStartColorWithLookAhead() {
    if (GameModeModel::isPlayingEndless() && LevelLayoutModel::Instance)
        startColor = LevelLayoutModel::Instance->getNextColor(startItem.get());
    return getStartColorNoLookAhead();
}

void GameModeController::setupStartItem(engine::GameObject* obstacleParent) {
    // Both are cleared first, so a new level without a start or end item does not keep those of
    // the previous one.
    startItem = nullptr;
    endItem = nullptr;
    if (!obstacleParent)
        return;
    if (auto* start = obstacleParent->getComponentInChildren<LevelItemStart>(false)) {
        startItem = start;
        startColor = start->endlessForceSwitch;
    }
    endItem = obstacleParent->getComponentInChildren<LevelItemEnd>(false);
}

// The titles are drawn white; on a light background they take the dark ink.
ModeTitleView* GameModeController::makeTitle(engine::GameObject* prefab) const {
    engine::GameObject* go = engine::instantiate(prefab);
    auto* title = go->getComponentInChildren<ModeTitleView>(true);
    const engine::Color ink = hudInk();
    if (title && ink != engine::Color::white())
        title->setColor(ink);
    return title;
}

void GameModeController::prepareTimer(GameTimerView* timer) {
    if (timer)
        timer->setInk(hudInk());
}

// Places the titles at the start and end items. Endless play has a start title only, with no name
// or level, and falls back to the level prefab when it has none of its own. A start item's
// built-in title is hidden so that two do not overlap.
void GameModeController::updateModeTitles() {
    if (GameModeModel::isPlayingEndless()) {
        if (modeTitleStart)
            modeTitleStart->hide(false);
        if (modeTitleEnd)
            modeTitleEnd->hide(false);
        engine::GameObject* prefab = endlessTitlePrefab ? endlessTitlePrefab.get() : levelTitlePrefab.get();
        if (!prefab)
            return;
        modeTitleStart = makeTitle(prefab);
        if (!modeTitleStart)
            return;
        modeTitleStart->show("", 0);
        if (startItem) {
            startItem->hideTitle();
            modeTitleStart->transform()->setPosition(startItem->getTitlePosition());
        }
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
        }
    } else if (modeTitleStart) {
        modeTitleStart->hide(false);
    }
    // Without an end item the end title would stand at the world's origin, across the start of play.
    if (showTitleEnd && endItem) {
        modeTitleEnd = makeTitle(levelTitlePrefab.get());
        if (modeTitleEnd) {
            modeTitleEnd->show(name, AppModel::ActiveDisplayLevel);
            modeTitleEnd->transform()->setPosition(endItem->getTitlePosition());
        }
    } else if (modeTitleEnd) {
        modeTitleEnd->hide(false);
    }
}

// The offset is in the start item's own space, so moving, turning or scaling the item carries the
// ball's start along. For an unturned, unscaled item at y -3 with an offset of 1, the ball starts
// at y -2. Without a start item it is the world's origin.
engine::Vec3 GameModeController::getBallStartPosition() {
    if (!startItem)
        return {};
    return startItem->transform()->transformPoint(startItem->ballOffset);
}

// ---- run ----

void GameModeController::reset() {
    // Clears the run's flags and puts obstacles back on channel 0. The channel count comes from
    // the start item, so setupStartItem has to run before this; without a start item the earlier
    // count stays.
    gameStarted = false;
    gameDone = false;
    if (startItem)
        numActiveChannels = startItem->levelChannels;
    activeChannel = 0;
    ObstacleChannelSwitch::setAllChannels(0);
    TriggerModeEvent::resetAll();
}

// The ball must be placed before the camera is pointed at it, and its simulation starts last, once
// the camera and flags are ready. The run counts as started even when no ball could be made.
void GameModeController::beginGame() {
    trackBall(true);
    if (gameCamera && activeBall) {
        gameCamera->moveToStart(getBallStartPosition());
        gameCamera->trackObject(activeBall->gameObject());
    }
    gameActive = true;
    gameStarted = true;
    if (activeBall)
        activeBall->startSimulation();
}

void GameModeController::endGame() {
    gameActive = false;
    gameDone = true;
}

// A tap the ball refuses has no effect and returns false. An accepted one also moves the safe
// position, but only onward in the mode's direction, so falling back does not cost the player
// ground on a continue.
bool GameModeController::tapStart(engine::Vec2 screenPos) {
    if (!activeBall || !activeBall->addForce())
        return false;
    spawnTapFX(activeBall.get());
    const engine::Vec3 pos = activeBall->getPosition();
    if (isNewPositionFurther(lastSafePos, pos))
        lastSafePos = pos;
    return true;
}

// The pooled effect is recoloured for the ball's skin at each use, since the copy may last have
// served another ball. An effect with a follower is tied to the ball's body and speed; one without
// stays where the ball was when tapped.
void GameModeController::spawnTapFX(ColorBall* ball) {
    if (!ball || !ball->tapFx)
        return;
    engine::GameObject* fx = tapFxPool->getInstance(ball->tapFx.get());
    ball->recolorCustomBallTapFX(fx);
    if (auto* follow = fx->getComponent<FollowTrackedObject>())
        follow->setParent(ball->mRB.get(), ball->getVelocity());
    else
        fx->transform()->setPosition(ball->getPosition());
}

// ---- collectibles ----

bool GameModeController::canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                        engine::GameObject* paddle) {
    return item && (item->type == Collectible::Type::Prismhop || item->type == Collectible::Type::Star);
}

int GameModeController::getCollectibleCount(Collectible* item) {
    return item ? item->getCollectCount() : 0;
}

void GameModeController::itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) {
    if (!item)
        return;
    // A switcher becomes the full continue point: item, colour and position. The colour is read
    // from the ball, so it is whatever the ball wears at the time of this call. A star updates
    // only the last item, leaving the safe colour and position at the last switcher.
    if (item->type == Collectible::Type::Prismhop) {
        lastCollectedItem = item;
        if (activeBall)
            lastSafeColor = activeBall->colorType;
        lastSafePos = item->transform()->position();
    } else if (item->type == Collectible::Type::Star) {
        lastCollectedItem = item;
    }
}

// ---- continues ----

engine::Vec3 GameModeController::getSafeLocation(LevelItem* hitObstacle) {
    // The layout model may adjust the stored position with regard to the obstacle that was hit;
    // without the model the stored position is used unchanged.
    if (!LevelLayoutModel::Instance)
        return lastSafePos;
    return LevelLayoutModel::Instance->getSafeLocation(lastSafePos, hitObstacle);
}

int GameModeController::getContinueLimit() {
    return GameModeModel::isPlayingEndless() ? continueTriesEndless : continueTriesChallenge;
}

// Decides whether a death is worth a continue offer. Endless play asks for a minimum score and a
// percentage of the best score; level play asks for a collected item, a minimum score and enough
// progress.
bool GameModeController::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    if (!game)
        return false;
    const float score = game->score;
    if (GameModeModel::isPlayingEndless()) {
        const float best = ProgressModel::Instance().getTopScore(AppModel::ActiveMode());
        // The target is a percentage: with a best score of 40 and a target of 50, the run needs at
        // least 20, and the minimum score still applies on top.
        return score >= endlessContinueMinScore && score >= best * endlessContinueScoreTarget * 0.01f;
    }
    if (!lastCollectedItem)
        return false;
    // Progress is compared as a fraction, so a target of 30 asks for 0.3. Without a layout model
    // it counts as 0, which fails any target above 0.
    const float progress =
        LevelLayoutModel::Instance ? LevelLayoutModel::Instance->calculateItemProgress(fromObstacle) : 0.0f;
    return score >= levelContinueMinScore && progress >= levelContinueScoreTarget * 0.01f;
}

// The looser rule for level play: no collected item is needed. Progress is measured from the last
// collected item when there is one, otherwise from the obstacle that was hit.
bool GameModeController::shouldContinueByProgress(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    if (!game)
        return false;
    // The qualified name picks this class's rule even when called on a subclass with its own
    // shouldContinue, so an override that calls this method does not loop back into itself.
    if (GameModeModel::isPlayingEndless())
        return GameModeController::shouldContinue(game, fromObstacle);
    LevelItem* from = lastCollectedItem ? lastCollectedItem.get() : fromObstacle;
    const float progress =
        LevelLayoutModel::Instance ? LevelLayoutModel::Instance->calculateItemProgress(from) : 0.0f;
    return game->score >= levelContinueMinScore && progress >= levelContinueScoreTarget * 0.01f;
}

void GameModeController::continueGame(LevelItem* hitObstacle) {
    continueAt(getSafeLocation(hitObstacle));
}

void GameModeController::continueAt(engine::Vec3 point) {
    // Level items are reset before the ball returns, and even when there is no ball to return.
    LevelItem::resetAllOnContinue();
    if (!activeBall)
        return;
    // The last ball to die was taken off the list by unTrackBall. Unless it is listed again,
    // pause, unpause and resetBalls would pass it by.
    if (std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
        activeBalls.push_back(activeBall);
    activeBall->setColor(lastSafeColor);
    activeBall->teleport(point);
    if (gameCamera) {
        gameCamera->trackObject(activeBall->gameObject());
        // The camera jumps along with the ball instead of having to travel from the place of
        // death.
        gameCamera->snapToPosition(point);
    }
}

// The variant of trackBall for modes whose ball waits at rest. It passes false to skip the usual
// first-ball setup and does its own, which takes the start colour without looking ahead in the
// layout. The resting state and the trail are set for first and later balls alike.
void GameModeController::trackRestingBall(bool firstBall, bool preferParticles) {
    GameModeController::trackBall(false);
    if (!activeBall)
        return;
    if (firstBall) {
        lastCollectedItem = nullptr;
        lastSafePos = activeBall->getPosition();
        lastSafeColor = getStartColorNoLookAhead();
        activeBall->setColor(lastSafeColor);
        activeBall->teleport(getBallStartPosition());
    }
    activeBall->setResting();
    activeBall->enableModeTrail(preferParticles);
}

// Unlike continueGame, this searches from the last collected item and not from the obstacle that
// was hit, so the place of death does not influence the result.
void GameModeController::continueFromLastSafeSwitcher() {
    if (!LevelLayoutModel::Instance) {
        continueAt(lastSafePos);
        return;
    }
    continueAt(LevelLayoutModel::Instance->getSafeLocation(lastSafePos, lastCollectedItem.get()));
}

// ---- switcher rules ----

void GameModeController::enableItemSwitchers() {
    if (!activeBall)
        return;
    const float ballY = activeBall->getPosition().y;
    // Spawning may enable collectibles, which changes the set while it is walked.
    const std::vector<Collectible*> spawners = Collectible::ActiveSpawners;
    for (Collectible* c : spawners)
        if (c && c->type == Collectible::Type::Prismhop && c->getCollectPosition().y > ballY)
            c->spawnItem(false);
}

// Walks the items in layout order from the start item and stops at the first that has a switcher
// or takes up room. A star of size 0 followed by an obstacle of size 4 is stepped over, and the
// obstacle hides its switcher. Running out of items leaves everything as it was.
void GameModeController::hideFirstSwitcher() {
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!items)
        return;
    // A star listed before the first obstacle shares its place; the switcher to hide is the obstacle's.
    LevelItem* first = items->getNextItem(startItem.get());
    while (first && !first->collectSwitch && first->size <= 0.0f)
        first = items->getNextItem(first);
    if (first)
        first->hideSwitcher();
}

// Clears the way after a continue in one of two forms: hide the switcher belonging to the last
// collected item, or remove every switcher within a circle around the ball. Despite the singular
// name, the second form does not stop at the closest one.
void GameModeController::clearNearestSwitcher(SwitcherClearing form, float radius) {
    if (form == SwitcherClearing::HideLastCollected) {
        if (!lastCollectedItem)
            return;
        // The continue point is a switcher, which holds no switcher of its own: the item it sits in
        // hides it.
        LevelItem* owner = lastCollectedItem.get();
        // The search begins at the parent because the collectible is a level item too and could be
        // found as its own owner. With no level item above it, the collectible itself is asked to
        // hide.
        if (dynamic_cast<Collectible*>(owner))
            if (engine::Transform* up = owner->transform()->parent())
                if (auto* item = up->gameObject()->getComponentInParent<LevelItem>(true))
                    owner = item;
        owner->hideSwitcher();
        return;
    }
    if (!activeBall)
        return;
    const engine::Vec3 pos = activeBall->getPosition();
    // A radius of zero or less means the ball's own size.
    const float r = radius > 0.0f ? radius : activeBall->getSize();
    const int hits = engine::Physics2D::overlapCircle({pos.x, pos.y}, r, hitCastResults,
                                                      LayerModel::MaskIn(LayerModel::Obstacles));
    // The loop is bounded by the result buffer as well as by the count, so a count larger than the
    // buffer cannot lead past its end.
    for (int i = 0; i < hits && i < static_cast<int>(hitCastResults.size()); ++i) {
        engine::Collider2D* hit = hitCastResults[static_cast<size_t>(i)].get();
        if (!hit)
            continue;
        // A widened touch area answers for its collectible; a switcher's own collider for itself.
        auto* trigger = hit->getComponent<CollectibleTrigger>();
        Collectible* c = trigger ? trigger->parent.get() : hit->getComponent<Collectible>();
        if (!c || c->type != Collectible::Type::Prismhop)
            continue;
        c->despawnItem();
        c->autoSpawn = false;
    }
}

// A stricter itemCollected for modes in which only marked switchers are continue points. A star
// just plays its sound and does not become the last collected item, and a switcher not marked safe
// leaves the earlier continue point standing.
void GameModeController::itemCollectedSafeSwitchers(Collectible* item, AudioModel* sounds,
                                                    engine::AudioSource* starSound) {
    if (!item)
        return;
    if (item->type == Collectible::Type::Star) {
        if (sounds && starSound)
            sounds->Play(starSound);
        return;
    }
    if (item->type != Collectible::Type::Prismhop || !item->isSafe)
        return;
    lastCollectedItem = item;
    if (activeBall)
        lastSafeColor = activeBall->colorType;
    lastSafePos = item->transform()->position();
}

// Readies the ball after a continue: awake but frozen until the player's next tap. Returns the
// effect put around it, for the caller to release, or null when the run is over, there is no ball,
// the game merely came back from the background, or no effects are available.
engine::GameObject* GameModeController::gameContinued(bool backgroundContinue) {
    if (gameDone || !activeBall)
        return nullptr;
    activeBall->Activate();
    activeBall->pause(true);
    if (backgroundContinue || !IGameEffects::active)
        return nullptr;
    return IGameEffects::active->spawnContinueEffect(activeBall->transform());
}

// ---- pausing ----

void GameModeController::pause() {
    for (auto& b : activeBalls)
        if (b)
            b->pause(false);
    Projectile::pauseAll();
    ColorObstacle::pauseAll();
    ObstacleAnimBase::pauseAll();
    LevelItem::pauseAll();
}

void GameModeController::unpause() {
    // Balls follow the Player channel and everything else the Level channel, so either part can
    // stay frozen while the other runs. The caller has to release a channel before this call, or
    // its part remains paused.
    auto& time = TimeModel::Instance();
    // A ball paused with deactivation waits for its next tap (after a continue, or back from the
    // background), so closing the pause menu leaves it frozen.
    if (!time.isPaused(TimeModel::Channel::Player))
        for (auto& b : activeBalls)
            if (b && b->isActive)
                b->unpause();
    if (!time.isPaused(TimeModel::Channel::Level)) {
        Projectile::unpauseAll();
        ColorObstacle::unpauseAll();
        ObstacleAnimBase::unpauseAll();
        LevelItem::unpauseAll();
    }
}

// ---- obstacle channels ----

void GameModeController::ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    if (!trigger)
        return;
    std::string name = trigger->eventName;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "channelnext")
        channelNext();
    else if (name == "channelprev")
        channelPrev();
    else if (name == "channelset")
        channelSet(trigger->eventValue);
}

void GameModeController::channelSet(int channel) {
    activeChannel = channel;
    ObstacleChannelSwitch::setAllChannels(activeChannel);
}

// Wraps past the last channel: with three channels the sequence is 0, 1, 2, 0. With one channel or
// none it stays at 0, and a channel set beyond the count also returns to 0.
void GameModeController::channelNext() {
    activeChannel = activeChannel + 1 >= numActiveChannels ? 0 : activeChannel + 1;
    ObstacleChannelSwitch::setAllChannels(activeChannel);
}

// Wraps the other way: with three channels, going back from 0 gives 2. It relies on the count that
// reset took from the start item.
void GameModeController::channelPrev() {
    activeChannel = activeChannel - 1 < 0 ? numActiveChannels - 1 : activeChannel - 1;
    ObstacleChannelSwitch::setAllChannels(activeChannel);
}
