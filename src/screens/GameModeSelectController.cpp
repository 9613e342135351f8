/*
 * Runs the mode list: it fills the tiles, totals their progress and leads from a tile to a game
 * scene or to the level grid. start prepares the tiles and then serves a waiting jump request,
 * which opens a mode's grid straight away. A level mode swaps this object for the grid, whose hide
 * switches it on again, while an endless mode loads its scene directly. The reset actions delete
 * data first and then reread the tiles, and player statistics are sent once for each awake.
 */
#include "screens/GameModeSelectController.h"

#include <cmath>
#include <map>

#include "audio/AudioController.h"
#include "audio/AudioModel.h"
#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/input/Input.h"
#include "engine/ui/UIActions.h"
#include "framework/AlertDialog.h"
#include "framework/Formatter.h"
#include "meta/ChallengeModel.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameModeEndlessSelectView.h"
#include "screens/GameModeLevelSelectController.h"
#include "screens/GameModeSelectView.h"
#include "services/AdModel.h"
#include "services/Analytics.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(GameModeSelectController);
ENGINE_REGISTER_UI_ACTION(GameModeSelectController, exit);
ENGINE_REGISTER_UI_ACTION(GameModeSelectController, requestMode);
ENGINE_REGISTER_UI_ACTION(GameModeSelectController, playCurrentChallenge);

// The comma expression stores the function pointer during static initialisation, and the bool only
// gives that assignment a place to run. Play code can then request a jump through the pointer
// before any list exists.
[[maybe_unused]] static const bool gridJumpSet =
    (GameControllerPrismhop::requestGridJump = &GameModeSelectController::requestJumpTo, true);
ENGINE_REGISTER_UI_ACTION(GameModeSelectController, requestResetProgress);
ENGINE_REGISTER_UI_ACTION(GameModeSelectController, confirmResetProgress);
ENGINE_REGISTER_UI_ACTION(GameModeSelectController, confirmResetAchievements);
ENGINE_REGISTER_UI_ACTION(GameModeSelectController, confirmResetAll);

using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;

namespace {

// Level and tier are reset together with the mode, so a scene opened without a level choice
// doesn't inherit the last one played.
void setActiveMode(Mode mode) {
    AppModel::ActiveMode(mode);
    AppModel::ActiveDifficulty = Tier::Easy;
    AppModel::ActiveLevel = 0;
    AppModel::ActiveDisplayLevel = 0;
}

void loadGameScene(Mode mode) {
    TransitionView::LoadScene(AppModel::GameSceneForMode(mode), true);
}

} // namespace

// Only records the request in static members, which outlast a scene change. The next start reads
// it.
void GameModeSelectController::requestJumpTo(Mode modeID, int level) {
    jumpToMode = modeID;
    jumpToLevel = level;
    jumpToActive = true;
    GameModeLevelSelectController::jumpToLevel = level;
}

void GameModeSelectController::awake() {
    instance = this;
    recordedUserParams = false;
}

void GameModeSelectController::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeSelectController::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void GameModeSelectController::onDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

// prepareView must come before performJumpTo, which searches the activeViews it fills. Without a
// jump the reward video is requested here; a grid opened by a jump requests it in its own refresh.
void GameModeSelectController::start() {
    if (AudioController::instance)
        AudioController::instance->normalMusic();
    ChallengeModel::touch();
    TransitionView::HideBlocker();
    prepareView();
    if (jumpToActive)
        performJumpTo();
    else
        AdModel::Instance().loadRewardVideo();
    // A successful jump has switched this object off in favour of the grid, so the routine is
    // started only if the list is still showing.
    if (gameObject()->activeInHierarchy())
        startRoutine(userPropertiesNextFrame());
}

engine::Routine GameModeSelectController::userPropertiesNextFrame() {
    co_await engine::nextFrame();
    updateUserProperties();
}

void GameModeSelectController::ManagedUpdate() {
    if (engine::Input::getKeyDown(engine::KeyCode::Escape))
        exit();
}

// Collects the active tiles, shows each one and adds up the totals. Without a tile parent the
// counter stays blank and the list empty.
void GameModeSelectController::prepareView() {
    if (totalCounter)
        totalCounter->setText("");
    activeViews.clear();
    if (!gameModeParent)
        return;
    int total = 0;
    int done = 0;
    // A copy: putting a tile back under the parent reorders nothing, but the walk must not see it twice.
    std::vector<engine::Transform*> children = gameModeParent->children();
    for (engine::Transform* child : children) {
        auto* view = child->gameObject()->getComponent<GameModeSelectView>();
        if (!view || !child->gameObject()->activeSelf())
            continue;
        // The tile is listed before its show runs, as show may switch the tile off; such a tile
        // adds nothing to the totals.
        activeViews.push_back(view);
        view->show(false, 0.0f);
        if (!view->gameObject()->activeSelf())
            continue; // left out of this build
        child->setParent(gameModeParent.get(), false);
        child->setLocalScale({1.0f, 1.0f, 1.0f});
        total += view->countTotal();
        done += view->countDone();
    }
    if (totalCounter)
        totalCounter->setText(Formatter::commaSep(done) + " / " + Formatter::commaSep(total));
    // Moved behind the tiles, which have just been put under the parent again.
    for (auto& spacer : endSpacers)
        if (spacer)
            spacer->setAsLastSibling();
    // Sets only the height and keeps x and z. With rows 200 high the content starts at 300.
    engine::Vec3 p = gameModeParent->localPosition();
    gameModeParent->setLocalPosition({p.x, modeRowHeight * 1.5f, p.z});
    SettingsModel::Instance().enableDebugFeatures(debugFeatureParents);
}

// A tile matches by its own mode or, for an endless request, by the endless tile inside its
// endlessRow. The first match in list order wins.
void GameModeSelectController::performJumpTo() {
    const bool endless = GameModeModel::isEndless(jumpToMode);
    GameModeSelectView* target = nullptr;
    for (auto& view : activeViews) {
        if (!view)
            continue;
        if (view->modeID == jumpToMode) {
            target = view.get();
            break;
        }
        if (endless && view->endlessRow) {
            auto* tile = view->endlessRow->getComponentInChildren<GameModeEndlessSelectView>(true);
            if (tile && tile->modeID == jumpToMode) {
                target = view.get();
                break;
            }
        }
    }
    // Cleared whether or not a tile was found, so a request is served once and a later start opens
    // the plain list.
    jumpToActive = false;
    if (!target) {
        engine::Log::info("The mode list has no tile for " + AppModel::ModeEnumName(jumpToMode) +
                          "; it stays open");
        return;
    }
    // An endless twin opens its level mode's grid too, where its own tile waits: starting it again at
    // once would trap a player who asked for the menu.
    target->playModeNoSound();
}

// The common way out of the list for a picked tile. The listener in onModePicked is told before
// the branch, so it hears of endless and level modes alike.
void GameModeSelectController::playMode(Mode modeID, const std::string& title, engine::Color color,
                                        engine::GameObject* endlessRow, bool playButtonTap) {
    if (playButtonTap)
        MasterAudioModel::playButtonTap();
    markModeSelectSeen();
    if (onModePicked)
        onModePicked(modeID);
    if (GameModeModel::isEndless(modeID)) {
        setActiveMode(modeID);
        Analytics::track("EndlessSelect", "Mode", AppModel::ModeEnumName(modeID), Analytics::Level::Minimal);
        loadGameScene(modeID);
        return;
    }
    // Tested before the list is switched off, so a missing grid leaves the player on the list
    // instead of an empty screen.
    if (!levelSelect) {
        engine::Log::error("The mode list has no level grid to open " + AppModel::ModeEnumName(modeID));
        return;
    }
    gameObject()->setActive(false);
    // The grid is switched on before show, which starts its fade and other routines on that
    // object.
    levelSelect->gameObject()->setActive(true);
    levelSelect->show(modeID, title, color, endlessRow, playButtonTap);
}

// Goes straight to the mode's scene with tier Easy and level 0, passing over both the grid and the
// onModePicked listener.
void GameModeSelectController::requestMode(Mode modeID) {
    MasterAudioModel::playButtonTap();
    setActiveMode(modeID);
    markModeSelectSeen();
    loadGameScene(modeID);
}

void GameModeSelectController::exit() {
    MasterAudioModel::playButtonTap();
    markModeSelectSeen();
    // The result of LatchStreak decides the way out: the streak screen when it is true, otherwise
    // the home scene.
    if (TransitionView::LatchStreak())
        TransitionView::JumpToDCStreak();
    else
        TransitionView::LoadScene(AppModel::HomeScene(), true);
}

// The checkpoint name carries the remote version, so version 3 is stored as "Highlight3" and a
// move to version 4 counts as not yet seen. Without a remote highlight the newest mode is marked
// under one fixed name.
void GameModeSelectController::markModeSelectSeen() {
    const RemoteConfigData& remote = RemoteConfigData::Instance();
    if (remote.highlightsMode())
        SettingsModel::markCheckpoint(remote.highlightMode,
                                      "Highlight" + std::to_string(remote.highlightVersion));
    else
        SettingsModel::markCheckpoint(GameModeModel::Settings().newestMode, "Select");
}

// The scene is chosen 0.25 seconds later from AppModel's active mode, so activating the challenge
// has to come first.
void GameModeSelectController::playCurrentChallenge() {
    MasterAudioModel::playButtonTap();
    ChallengeModel::activateChallenge(ChallengeModel::Instance().currentDailyChallenge);
    startRoutine(challengeSceneLater());
}

engine::Routine GameModeSelectController::challengeSceneLater() {
    co_await engine::wait(0.25);
    loadGameScene(AppModel::ActiveMode());
}

void GameModeSelectController::requestResetProgress() {
    if (!deleteDialog)
        return;
    deleteDialog->gameObject()->setActive(true);
    deleteDialog->show(true);
}

// Shared end of the three reset actions. They delete before calling it, because updateViews
// rereads the counts and would otherwise show the old ones.
void GameModeSelectController::closeDeleteDialog() {
    if (deleteDialog)
        deleteDialog->hide(true);
    updateViews();
}

void GameModeSelectController::confirmResetProgress() {
    ProgressModel::Instance().deleteAllData();
    closeDeleteDialog();
}

void GameModeSelectController::confirmResetAchievements() {
    AchieveStats::Instance().deleteAllData();
    closeDeleteDialog();
}

void GameModeSelectController::confirmResetAll() {
    ProgressModel::Instance().deleteAllData();
    AchieveStats::Instance().deleteAllData();
    closeDeleteDialog();
}

// Repeats the showing and counting of prepareView on the live children. It neither moves tiles nor
// rebuilds activeViews, so no copy of the list is made.
void GameModeSelectController::updateViews() {
    if (!gameModeParent)
        return;
    int total = 0;
    int done = 0;
    for (engine::Transform* child : gameModeParent->children()) {
        auto* view = child->gameObject()->getComponent<GameModeSelectView>();
        if (!view || !child->gameObject()->activeSelf())
            continue;
        view->show(false, 0.0f);
        total += view->countTotal();
        done += view->countDone();
    }
    if (totalCounter)
        totalCounter->setText(Formatter::commaSep(done) + " / " + Formatter::commaSep(total));
}

// Sums up the player's progress over the active modes and sends it as analytics properties.
// Endless modes are judged by top score, the others by completed levels. The flag is set at the
// start, so later calls do nothing until awake clears it.
void GameModeSelectController::updateUserProperties() {
    if (recordedUserParams)
        return;
    recordedUserParams = true;
    auto& progress = ProgressModel::Instance();
    int modesPlayed = 0, modesPlayedEndless = 0, levelsCleared = 0;
    int topScoreEndless = 0, topModePercent = 0;
    // These defaults are what is reported, with a value of 0, when nothing has been played.
    Mode topModeEndless = Mode::ClassicEndless, topMode = Mode::ClassicChallenge;
    for (Mode mode : AppModel::getActiveModes()) {
        if (GameModeModel::isEndless(mode)) {
            const int score = static_cast<int>(std::nearbyint(progress.getTopScore(mode)));
            if (score > 0)
                ++modesPlayedEndless;
            // A strict comparison, so with equal scores the mode that comes first is kept.
            if (score > topScoreEndless) {
                topScoreEndless = score;
                topModeEndless = mode;
            }
            continue;
        }
        const int done = progress.countDone(mode);
        if (done <= 0)
            continue;
        ++modesPlayed;
        levelsCleared += done;
        // A mode without countable levels still adds to the cleared total but gets no percentage,
        // which also avoids dividing by zero.
        if (const int levels = GameModeModel::countLevels(mode, false, false); levels > 0) {
            // Rounded to the nearest whole number: 37 of 120 levels is 30.83 and gives 31. With
            // the default rounding mode a half goes to the even number, so 1 of 8, or 12.5, gives
            // 12.
            const int percent = static_cast<int>(
                std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(levels)));
            if (percent > topModePercent) {
                topModePercent = percent;
                topMode = mode;
            }
        }
    }
    Analytics::setUserProperties({
        {"Music", AudioModel::musicEnabled ? "True" : "False"},
        {"Sound", AudioModel::audioEnabled ? "True" : "False"},
        {"ModesPlayed", std::to_string(modesPlayed)},
        {"ModesPlayedEndless", std::to_string(modesPlayedEndless)},
        {"ModesPlayedCombined", std::to_string(modesPlayed + modesPlayedEndless)},
        {"LevelsCleared", std::to_string(levelsCleared)},
        {"TopMode", AppModel::ModeEnumName(topMode)},
        {"TopModePercent", std::to_string(topModePercent)},
        {"TopScoreEndless", std::to_string(topScoreEndless)},
        {"TopModeEndless", AppModel::ModeEnumName(topModeEndless)},
        {"StarBalance", std::to_string(Inventory::Instance().getCurrency(Inventory::Currency::Stars))},
        {"StoreItems", std::to_string(Inventory::Instance().getOwnedItems())},
    });
}

// The request lives in static members that no controller's end clears, so it is put back here.
// Otherwise an unserved jump could open a grid in the next run.
ENGINE_RESET_EACH_RUN(GameModeSelectController) {
    GameModeSelectController::jumpToMode = AppModel::Mode::ClassicChallenge;
    GameModeSelectController::jumpToLevel = 0;
    GameModeSelectController::jumpToActive = false;
}
