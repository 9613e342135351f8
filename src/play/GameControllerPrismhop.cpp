/*
 * Drives one game scene from its building to the moment a ball is killed. start() picks and builds
 * the mode template for the active mode, has the level spawned and begins the run; from then on
 * taps, drags, pick-ups, spawned items and contacts arrive here, pass a guard and go on to
 * activeMode, which decides their outcome. Play is held by two separate things, the input gate of
 * the base class and the Level and Player time channels, and a pause from the menu closes both.
 * When set-up fails, activeMode stays empty, which is why the forwarding methods test it while
 * beginGame and resetGame rely on it.
 */
#include "play/GameControllerPrismhop.h"

#include <algorithm>
#include <vector>

#include "audio/AudioModel.h"
#include "audio/AudioPanel.h"
#include "audio/PrismhopAudioModel.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UIActions.h"
#include "framework/AlertDialog.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "framework/TimeModel.h"
#include "framework/debug/LastScriptToRun.h"
#include "framework/debug/ProfileModel.h"
#include "items/TriggerBoostPower.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutModel.h"
#include "levels/LevelPlayRecord.h"
#include "levels/ModeLevelCatalog.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "play/DragDropInputController.h"
#include "play/GameContinueViewPrismhop.h"
#include "play/GameModeController.h"
#include "play/GameSessionPrismhop.h"
#include "play/GameTimerView.h"
#include "play/GameplayStates.h"
#include "play/ModeTemplates.h"
#include "play/TapInputController.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "services/AdModel.h"
#include "services/FrameRateWatchdogManager.h"
#include "services/SharingController.h"
#include "stage/PrismhopCamera.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(GameControllerPrismhop);
// The pause menu's buttons.
ENGINE_REGISTER_UI_ACTION(GameControllerPrismhop, requestUnpauseGame);
ENGINE_REGISTER_UI_ACTION(GameControllerPrismhop, exitGame);

using Channel = TimeModel::Channel;

namespace {

// A low-frame-rate record starts from the run being played, when there is one.
const bool frameRateRunSet = (
    FrameRateWatchdogManager::runParameters =
        [] {
            // With no game scene loaded there is no controller, and the record then starts from
            // empty parameters.
            GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
            return game ? game->generateAnalyticsParams() : Analytics::Parameters{};
        },
    true);

// Every mode's game scene name opens the one game scene document, so that reloading, the next level
// and every screen that starts a mode (a challenge too, before any other play) find it.
void registerGameSceneNames() {
    for (AppModel::Mode mode : AppModel::allModes()) {
        const std::string name = AppModel::GameSceneForMode(mode);
        // A name that already opens a scene keeps it, so modes that share a scene name register it
        // once.
        if (engine::SceneManager::sceneExists(name))
            continue;
        // The document is read inside the builder, so registering the names costs no file access
        // and does not depend on the file being there.
        engine::SceneManager::registerBuilder(name, [](engine::Scene& scene) {
            const std::string path = "scenes/game.json";
            const auto text = engine::Assets::readText(path);
            // The last argument turns parse exceptions off: malformed text gives a discarded
            // value, and a file that cannot be read gives a null one. Both fail the object test
            // below and end in the same logged error.
            const engine::Json doc = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
            if (doc.is_discarded() || !doc.is_object()) {
                engine::Log::error("The game scene document " + path + " cannot be read");
                return;
            }
            engine::Templates::buildScene(doc, path, scene);
        });
    }
}

} // namespace

// Once as each run starts, before any screen can ask for a game scene.
ENGINE_RESET_EACH_RUN(GameSceneNames) {
    registerGameSceneNames();
}

namespace {

// Folds an unreadable file and malformed text into one null value, so that a single is_object()
// test by the caller covers both.
engine::Json readDocument(const std::string& path) {
    const auto text = engine::Assets::readText(path);
    engine::Json doc = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    return doc.is_discarded() ? engine::Json() : doc;
}

// The supported modes of every mode controller template the game scene's controller lists, read
// without building any.
std::vector<int> modesOfGameScene() {
    // Walks objects, their components and the allModeControllers entries, skipping whatever lacks
    // the expected shape instead of giving up on the whole scene. Two templates that support the
    // same mode add it twice, which does no harm because the list is only searched.
    std::vector<int> modes;
    const engine::Json scene = readDocument("scenes/game.json");
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        return modes;
    for (const engine::Json& object : scene["objects"]) {
        if (!object.is_object() || !object.contains("components") || !object["components"].is_array())
            continue;
        for (const engine::Json& component : object["components"]) {
            // is_object() has to come first: value() throws when called on anything but an object.
            if (!component.is_object() || component.value("type", "") != "GameControllerPrismhop" ||
                !component.contains("allModeControllers") || !component["allModeControllers"].is_array())
                continue;
            for (const engine::Json& entry : component["allModeControllers"]) {
                if (!entry.is_object() || !entry.contains("template") || !entry["template"].is_string())
                    continue;
                const auto modeTemplate = engine::LazyTemplate::named(entry["template"].get<std::string>());
                for (AppModel::Mode mode : ModeTemplates::supportedModes(modeTemplate))
                    modes.push_back(static_cast<int>(mode));
            }
        }
    }
    return modes;
}

} // namespace

bool GameControllerPrismhop::playsMode(AppModel::Mode mode) {
    // The scene is read on the first call and the list kept for the life of the process, so later
    // questions cost one search and do not see a changed document.
    static const std::vector<int> modes = modesOfGameScene();
    return std::find(modes.begin(), modes.end(), static_cast<int>(mode)) != modes.end();
}

// ---- life cycle ----

void GameControllerPrismhop::awake() {
    GameController::awake();
    instance = this;
    runDelegate = this;
    // The summary stays hidden until a run ends. sharingController is not among the loaded fields;
    // it is taken from the summary's own object here.
    if (gameSummaryView) {
        gameSummaryView->gameObject()->setActive(false);
        sharingController = gameSummaryView->gameObject()->getComponent<SharingController>();
    }
    if (IGameEffects::active)
        IGameEffects::active->warmup();
    SettingsModel::Instance().enableDebugFeatures(debugFeatureParents);
}

// Whatever is registered here must be taken back in onDisable, since the update list and both
// events hold on to this object.
void GameControllerPrismhop::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    GameplayEvents::RequestPause.add<&GameControllerPrismhop::requestPauseGame>(this);
    GameplayEvents::RequestUnpause.add<&GameControllerPrismhop::requestUnpauseGame>(this);
}

void GameControllerPrismhop::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
    GameplayEvents::RequestPause.remove<&GameControllerPrismhop::requestPauseGame>(this);
    GameplayEvents::RequestUnpause.remove<&GameControllerPrismhop::requestUnpauseGame>(this);
    ProfileModel::Stop("Mode " + AppModel::ModeName(AppModel::ActiveMode()) + ", Level " +
                           std::to_string(AppModel::ActiveLevel) + ", Exiting",
                       true);
}

void GameControllerPrismhop::onDestroy() {
    // The next scene's controller may already have put itself here in its awake(), so each static
    // link is cleared only while it still points to this one.
    if (instance.get() == this)
        instance = nullptr;
    if (runDelegate.get() == this)
        runDelegate = nullptr;
}

void GameControllerPrismhop::start() {
    // Must come before the analytics call and beginGame(), which read and reset the session
    // through this pointer.
    game = &GameSessionPrismhop::ensureActive();
    attemptsCount = 0;
    if (!setupMode()) {
        // Nothing can be played here: back to where the player came from.
        TransitionView::LoadLastScene(false);
        return;
    }
    setupInputController();
    if (trackedMode())
        trackRunEvent("LevelStart", generateAnalyticsParams(), Analytics::Level::Minimal);
    // Set before spawnLevel() so that the callbacks for items spawned during that call can reach
    // this controller and, through it, the mode that setupMode() has just made active.
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->gameDelegate = this;
    if (ColorModel::instance)
        ColorModel::instance->randomize();
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->spawnLevel();
    TransitionView::HideBlocker();
    if (timerView)
        timerView->warmup();
    // A ball still active under ballParent is switched off before the run begins. Only the first
    // one found is handled.
    if (ballParent)
        if (auto* leftBall = ballParent->getComponentInChildren<ColorBall>(false))
            leftBall->gameObject()->setActive(false);
    setupStartItems();
    setupModeTitles();
    beginGame();
    TimeModelUpdater::profileStartFrame = "Update Start";
    LastScriptToRun::profileEndFrame = "Late Update";
    ProfileModel::Start();
}

// Builds the mode in a fixed order: choose a template, check it, make the object, switch it on,
// activate it, then give the layout its levels. The checks come before the object is made, so a
// false return leaves no half-built mode behind and activeMode untouched.
bool GameControllerPrismhop::setupMode() {
    const AppModel::Mode mode = AppModel::ActiveMode();
    const engine::LazyTemplate* fitting = ModeTemplates::find(allModeControllers, mode);
    engine::GameObject* chosen = fitting ? fitting->get() : nullptr;
    LevelPlayRecord::beginSetup(mode);
    LevelPlayRecord::last().controllerFits = fitting != nullptr;
    // When no template fits, the first one listed stands in. With two templates and a mode neither
    // supports, the record says controllerFits is false and names the first as the controller. An
    // empty list leaves chosen null, which the check below turns into a failure.
    if (!fitting) {
        engine::Log::info("Unable to load mode controller for mode " + AppModel::ModeName(mode));
        if (!allModeControllers.empty())
            chosen = allModeControllers.front().get();
    }
    if (chosen)
        LevelPlayRecord::last().controller = chosen->name();
    auto* modeTemplate = ModeTemplates::controllerOf(chosen);
    if (!modeTemplate || !modeTemplate->ballPrefab) {
        // The name of chosen is read only in the branch where modeTemplate was found, because
        // chosen itself can be null in the other.
        engine::Log::error(modeTemplate ? "Game scene " + gameObject()->name() + ": the mode template \"" +
                                              chosen->name() + "\" has no ball template"
                                        : "Game scene " + gameObject()->name() + " has no mode template");
        return false;
    }
    // Made inactive so that the new mode's set-up runs when it is switched on below.
    engine::GameObject* modeObject = engine::instantiate(chosen, nullptr, false);
    // The search has to include inactive objects, as the new mode object is still switched off at
    // this point.
    activeMode = modeObject->getComponentInChildren<GameModeController>(true);
    modeObject->setActive(true);
    activeMode->activate(this, gameCamera.get());
    // Endless play sets no level catalogue here. In level play the first catalogue that supports
    // the mode wins, and it must be in place before start() calls spawnLevel().
    if (!GameModeModel::isPlayingEndless() && LevelLayoutModel::Instance)
        for (ModeLevelCatalog* catalog : modeObject->getComponentsInChildren<ModeLevelCatalog>(true))
            if (catalog->supportsMode(mode)) {
                LevelLayoutModel::Instance->setLevelCatalog(catalog);
                break;
            }
    configureAdBanner();
    activeMode->prepareTimer(timerView.get());
    return true;
}

void GameControllerPrismhop::setupInputController() {
    // This object is passed twice because it is both the tap and the drag delegate; the mode's own
    // input component decides which role is used.
    wireInput(activeMode.get(), this, this);
}

void GameControllerPrismhop::configureAdBanner() {
    // Either the player's setting or the mode is enough to put the banner at the top. The views
    // are told only in that case; for a bottom banner their layout is left as it is.
    const bool top =
        SettingsModel::Instance().bannerAtTop || GameModeModel::useTopBanner(AppModel::ActiveMode());
    AdModel::Instance().setBannerPosition(top);
    if (top) {
        if (timerView)
            timerView->accomodateTopBanner(top);
        if (pauseMenu)
            pauseMenu->accomodateTopBanner(top);
    }
}

Analytics::Parameters GameControllerPrismhop::generateAnalyticsParams() const {
    // The session pointer is null until start() has run, and the score then counts as 0.
    const float score = game ? game->score : 0.0f;
    return {
        {"Mode", AppModel::ModeName(AppModel::ActiveMode())},
        {"Diff", GameModeModelTypes::difficultyName(AppModel::ActiveDifficulty)},
        {"Level", int64_t{AppModel::ActiveLevel}},
        {"DisplayLevel", int64_t{AppModel::ActiveDisplayLevel}},
        {"Endless", GameModeModel::isPlayingEndless()},
        {"Score", int64_t{engine::Mathf::roundToInt(score)}},
    };
}

// Starts a fresh attempt on a mode and level that are already built. It needs a successful
// setupMode(), since the session and activeMode are used without a test.
void GameControllerPrismhop::beginGame() {
    game->resetScore();
    if (timerView)
        timerView->reset();
    AdModel::trackGameStart();
    // A pause shuts the input gate and stops the time channels separately, so a new run has to
    // open both.
    inputStart();
    unpauseLevel(false);
    activeMode->reset();
    gameDone = false;
    GameplayStates::continueInProgress = false;
    continueInProgress = false;
    // The price of an instant continue starts again at the base, 50 unless the scene sets another,
    // whatever the previous attempt had raised it to.
    instantContinueCost = baseInstantContinueCost;
    continueCount = 0;
    ++attemptsCount;
    if (engine::AudioSource* music = activeMode->getModeMusic(); music && audioModel)
        audioModel->PlayMusic(music, true, false);
    // Pick-ups and boosts are put back before the mode begins, so the mode starts on a full level.
    Collectible::respawnAll();
    TriggerBoostPower::resetAll();
    activeMode->beginGame();
    activeMode->showStartHint();
    // Raised last, so that listeners find score, input, time and mode already set for the run.
    GameplayEvents::OnGameStart.raise();
}

// Puts balls, colours and layout back without starting anything: score, continue state and attempt
// count are beginGame()'s work.
void GameControllerPrismhop::resetGame() {
    configureAdBanner();
    activeMode->resetBalls();
    if (ColorModel::instance)
        ColorModel::instance->randomize();
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->Reset();
}

void GameControllerPrismhop::spawnBall() {
    if (activeMode)
        activeMode->trackBall(true);
}

void GameControllerPrismhop::spawnPaddle() {
    if (activeMode)
        activeMode->spawnPaddle();
}

void GameControllerPrismhop::setupStartItems() {
    if (activeMode)
        activeMode->setupStartItem(obstacleParent.get());
}

void GameControllerPrismhop::setupModeTitles() {
    if (activeMode)
        activeMode->updateModeTitles();
}

// ---- pausing ----

void GameControllerPrismhop::pauseLevel(bool backgroundPause, bool pauseMode) {
    // The background has its own pair of calls on each channel, kept apart from a menu pause, so
    // that coming back restores what a channel was doing before instead of simply starting it.
    // pauseMode decides whether the mode is told as well.
    auto& time = TimeModel::Instance();
    for (Channel c : {Channel::Level, Channel::Player}) {
        if (backgroundPause)
            time.backgroundPause(c);
        else
            time.pause(c);
    }
    if (pauseMode && activeMode)
        activeMode->pause();
}

void GameControllerPrismhop::unpauseLevel(bool backgroundResume) {
    auto& time = TimeModel::Instance();
    for (Channel c : {Channel::Level, Channel::Player}) {
        if (backgroundResume)
            time.backgroundResume(c);
        else
            time.unpause(c);
    }
    if (activeMode)
        activeMode->unpause();
}

// Looks at the Level channel alone, and leaves the input gate and the pause menu as they are.
void GameControllerPrismhop::togglePause() {
    if (TimeModel::Instance().isPaused(Channel::Level))
        unpauseLevel(false);
    else
        pauseLevel(false, true);
}

void GameControllerPrismhop::requestPauseGame() {
    // Also stops a second pause: the first one closes the gate through inputPause(), so further
    // requests end here until inputStart().
    if (!isInputActive())
        return;
    playSound(audioModel ? audioModel->buttonTap.get() : nullptr);
    pauseLevel(false, true);
    inputPause();
    // Set even when the scene has no pause menu, because requestUnpauseGame() uses it to tell a
    // real resume from a stray one.
    mPauseMenuOpen = true;
    if (pauseMenu)
        pauseMenu->show(true);
    GameplayEvents::OnPause.raise();
}

void GameControllerPrismhop::requestUnpauseGame() {
    // With no pause menu of ours open, a dead ball (a continue offer, or a run that has ended) must
    // not get its input back from a stray resume request.
    if (!mPauseMenuOpen && (continueInProgress || gameDone))
        return;
    mPauseMenuOpen = false;
    playSound(audioModel ? audioModel->buttonTap.get() : nullptr);
    if (pauseMenu)
        pauseMenu->hide(true);
    // A ball already moving after a continue no longer needs the waiting effect. Otherwise it
    // stays until the first accepted tap or drag releases it.
    if (activeMode && activeMode->ballActiveFromContinue())
        releaseContinueEffect();
    GameplayEvents::OnResume.raise();
    // The menu, the sound and OnResume happen at once, but input and the time channels come back
    // half a second later, so the player can get ready and the tap on the button does not reach
    // the game.
    startRoutine(Anim::delay(0.5f, [this] {
        inputStart();
        unpauseLevel(false);
    }));
}

// The back key toggles the pause, with the input gate choosing the direction. During a continue
// offer with input off the press goes to requestUnpauseGame(), whose own guard ignores it.
void GameControllerPrismhop::ManagedUpdate() {
    if (!engine::Input::backPressed() || AudioPanel::holdsBackKey())
        return;
    if (gameSummaryView && gameSummaryView->isShowing())
        return;
    if (isInputActive())
        requestPauseGame();
    else
        requestUnpauseGame();
}

void GameControllerPrismhop::appPaused() {
    GameController::appPaused();
    // After the run has ended only the time channels are paused; the mode is left alone.
    pauseLevel(true, !gameDone);
}

void GameControllerPrismhop::appResumed() {
    GameController::appResumed();
    if (!resumedFromBackground())
        return;
    // The order matters. The channels first regain their remembered state, then requestPauseGame()
    // puts the player in the pause menu. If input was on before leaving, the base call has turned
    // it back on and the menu opens; if the menu was already open, input is still off and the
    // request does nothing.
    unpauseLevel(true);
    requestPauseGame();
    if (!continueInProgress && activeMode) {
        // The old effect is released first, because the assignment below would otherwise drop the
        // only link to it here.
        releaseContinueEffect();
        continueEffect = activeMode->gameContinued(true);
    }
}

// ---- input ----

bool GameControllerPrismhop::isTapInputActive() {
    // Both conditions are needed: the gate may be open while the Player channel is stopped, for
    // example after togglePause(). Drags use the same test.
    return isInputActive() && !TimeModel::Instance().isPaused(Channel::Player);
}

bool GameControllerPrismhop::tapStart(engine::GameObject* object, engine::Vec3 dragPos,
                                      engine::Vec2 screenPos) {
    // A tap is judged by its screen position alone, so the touched object and the drag position
    // are not used.
    return tapStart(screenPos);
}

bool GameControllerPrismhop::tapStart(engine::Vec2 screenPos) {
    // The mode is asked last, and only when input is on. A tap it refuses returns false and leaves
    // the start hint and the continue effect in place.
    if (!isTapInputActive() || !activeMode || !activeMode->tapStart(screenPos))
        return false;
    activeMode->hideStartHint();
    releaseContinueEffect();
    return true;
}

bool GameControllerPrismhop::canDrag() {
    // Tells whether there is anything to drag, not whether input is on. It also answers
    // allowInputResume(), so a finished run or a missing paddle refuses that too.
    if (gameDone || !activeMode)
        return false;
    return static_cast<bool>(activeMode->activePaddle);
}

bool GameControllerPrismhop::startDrag(engine::GameObject* object, engine::Vec3 dragPos,
                                       engine::Vec2 screenPos) {
    if (!isDragInputActive() || !activeMode || !activeMode->dragStart(object, dragPos, screenPos))
        return false;
    activeMode->hideStartHint();
    releaseContinueEffect();
    return true;
}

bool GameControllerPrismhop::updateDrag(engine::GameObject* object, engine::Vec3 dragPos,
                                        engine::Vec2 screenPos) {
    if (!isDragInputActive() || !activeMode)
        return false;
    return activeMode->dragUpdate(object, dragPos, screenPos);
}

void GameControllerPrismhop::stopDrag(engine::GameObject* object, engine::Vec3 dragPos,
                                      engine::Vec2 screenPos) {
    if (isDragInputActive() && activeMode)
        activeMode->dragEnd(object, dragPos, screenPos);
}

// May be called at any time and repeatedly: without an effect it returns at once, and the link is
// cleared even when no effects object is active.
void GameControllerPrismhop::releaseContinueEffect() {
    if (!continueEffect)
        return;
    if (IGameEffects::active)
        IGameEffects::active->releaseContinueEffect(continueEffect.get());
    continueEffect = nullptr;
}

// ---- collectibles ----

void GameControllerPrismhop::collectItem(Collectible* item, IColorBall* collector,
                                         engine::GameObject* withPaddle) {
    ColorBall* withBall = ColorBall::of(collector);
    // The mode can refuse the pick-up, and then nothing is counted, played or consumed.
    if (!item || !activeMode || !activeMode->canCollectItem(game, item, withBall, withPaddle))
        return;
    // A node the ball comes to rest at (a launcher, a kicker) is where it waits, not a pick-up.
    if (item->type != Collectible::Type::LaunchNode && item->type != Collectible::Type::WorldCupPlayerNode)
        ++pickUpsTaken;
    // The mode handles the item first and says whether effects should play. Only switchers and
    // stars get further handling here; for other types the mode's call is the whole result.
    const bool playFX = activeMode->collectItem(game, item, withBall, withPaddle);
    const int count = activeMode->getCollectibleCount(item);
    if (item->type == Collectible::Type::Prismhop)
        collectSwitcher(item, playFX);
    else if (item->type == Collectible::Type::Star)
        collectStar(item, count, playFX);
    // Consumed only after the star handling, which still reads the item's position and flag. The
    // mode hears itemCollected() last, once the item is used up.
    item->consumeItem();
    activeMode->itemCollected(item, withBall, withPaddle);
}

void GameControllerPrismhop::itemSpawning(Collectible* item) {
    if (activeMode)
        activeMode->itemSpawning(game, item);
}

void GameControllerPrismhop::collectSwitcher(Collectible* item, bool playFX) {
    // The colour is chosen for and given to the mode's active ball, not to the ball passed to
    // collectItem().
    switchColor(switcherColor(item, activeMode ? activeMode->getActiveBall() : nullptr), playFX);
}

void GameControllerPrismhop::switchColor(ColorModel::Preset colorType, bool playFX) {
    giveColor(colorType, activeMode ? activeMode->getActiveBall() : nullptr);
    if (playFX && audioModel)
        playSound(audioModel->collectSwitch.get());
}

// Replaces the score, where collectStar() adds to it. Without a session only the display changes.
void GameControllerPrismhop::setRunScore(int score) {
    if (game)
        game->score = static_cast<float>(score);
    if (timerView)
        timerView->setScore(static_cast<float>(score), true);
}

void GameControllerPrismhop::collectStar(Collectible* item, int num, bool playFX) {
    const engine::Vec3 position = item->getCollectPosition();
    // Score and stars grow differently: each call adds 1 to the score, while the stars grow by the
    // multiplied count. If the multiplier turns a num of 1 into 2, a score of 4 becomes 5 and 10
    // stars become 12.
    const int stars = Inventory::starMultiplier(num);
    // A flag of 0 means the star has none to record, and endless play belongs to no level, so
    // neither touches the saved progress.
    if (!GameModeModel::isPlayingEndless() && item->levelFlag != 0)
        ProgressModel::Instance().setLevelFlag(AppModel::ActiveMode(), AppModel::ActiveDifficulty,
                                               AppModel::ActiveLevel, item->levelFlag);
    game->score += 1.0f;
    game->stars(game->stars() + static_cast<float>(stars));
    if (timerView) {
        timerView->setScore(game->score, true);
        timerView->spawnScoreDeltaEffect(stars, position);
    }
    // Holds back only the burst and the sound; score, stars and display have already been updated.
    if (stars > 0 && playFX) {
        if (IGameEffects::active)
            IGameEffects::active->spawnStars(item, IGameEffects::StarCollectType::Standard);
        if (audioModel)
            playSound(audioModel->collectStar.get());
    }
}

void GameControllerPrismhop::collectMarkedPiece(Collectible* item, const std::string& marker) {
    if (!GameModeModel::isPlayingEndless())
        ProgressModel::Instance().setLevelMarker(AppModel::ActiveMode(), marker, 1);
    // The count comes from the item itself, not from the mode as in collectItem(), and the effects
    // are always asked for.
    collectStar(item, item->getCollectCount(), true);
}

// ---- layout callbacks ----

void GameControllerPrismhop::endlessItemSpawned(LevelItem* item) {
    if (activeMode)
        activeMode->endlessItemSpawned(item);
}

void GameControllerPrismhop::endlessItemDespawned(LevelItem* item) {
    if (activeMode)
        activeMode->endlessItemDespawned(item);
}

void GameControllerPrismhop::endlessLevelReset() {
    if (activeMode)
        activeMode->endlessLevelReset();
}

void GameControllerPrismhop::levelItemSpawned(LevelItem* item) {
    if (activeMode)
        activeMode->levelItemSpawned(item);
}

// ---- contacts ----

void GameControllerPrismhop::hitObstacle(IColorBall* hit, ILevelItem* part) {
    ColorBall* ball = ColorBall::of(hit);
    LevelItem* obstacle = LevelItem::of(part);
    // An invincible ball, or one already switched off, ignores obstacles. hitKill() has neither
    // test and leaves the decision to the mode.
    if (!ball || !activeMode || ball->isInvincible() || !ball->gameObject()->activeInHierarchy())
        return;
    if (activeMode->shouldObstacleKill(ball, obstacle))
        getKilled(ball, obstacle);
}

void GameControllerPrismhop::hitKill(IColorBall* hit, engine::GameObject* killObject) {
    ColorBall* ball = ColorBall::of(hit);
    if (!ball || !activeMode)
        return;
    // A kill object is a plain scene object, not a level item, so the item passed on with the
    // death is the one the mode collected last.
    if (activeMode->shouldKillTriggerDeath(ball, killObject))
        getKilled(ball, activeMode->lastCollectedItem.get());
}

// Plays the sound and nothing else; unlike switchColor() it gives the ball no colour.
void GameControllerPrismhop::ballSwitchedColor(IColorBall* ball) {
    if (audioModel)
        playSound(audioModel->collectSwitch.get());
}

// ---- helpers ----

bool GameControllerPrismhop::trackedMode() const {
    // Compares mode numbers, the limit included: with the default of 39, mode 39 is tracked and
    // mode 38 is not.
    return static_cast<int32_t>(AppModel::ActiveMode()) >= oldestModeToTrack;
}

void GameControllerPrismhop::playSound(engine::AudioSource* source) {
    // Accepts a null source, so callers can pass one when there is no audio model or the sound is
    // not set.
    if (audioModel && source)
        audioModel->Play(source);
}

void GameControllerPrismhop::trackRunEvent(const std::string& event, const Analytics::Parameters& params,
                                           Analytics::Level level) {
    Analytics::track(event, params, level);
    // The log gets the event's name only, without its parameters.
    engine::Log::info("Event: " + event);
}
