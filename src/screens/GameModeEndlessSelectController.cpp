/*
 * Drives a scene that lists endless modes: it places the list, leaves for a game scene or the home
 * scene, and deletes saved progress or achievements once confirmed. The static keptListY outlives
 * the controller: playMode stores the list's height before loading a game, and start uses it up on
 * the next visit. Each confirmed deletion ends in closeDeleteDialog, which also redraws the tiles
 * from the remaining data.
 */
#include "screens/GameModeEndlessSelectController.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/input/Input.h"
#include "engine/ui/UIActions.h"
#include "framework/AlertDialog.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameModeEndlessSelectView.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(GameModeEndlessSelectController);
ENGINE_RESET_EACH_RUN(GameModeEndlessSelectController) {
    GameModeEndlessSelectController::keptListY.reset();
}
ENGINE_REGISTER_UI_ACTION(GameModeEndlessSelectController, exit);
ENGINE_REGISTER_UI_ACTION(GameModeEndlessSelectController, requestMode);
ENGINE_REGISTER_UI_ACTION(GameModeEndlessSelectController, requestResetProgress);
ENGINE_REGISTER_UI_ACTION(GameModeEndlessSelectController, confirmResetProgress);
ENGINE_REGISTER_UI_ACTION(GameModeEndlessSelectController, confirmResetAchievements);
ENGINE_REGISTER_UI_ACTION(GameModeEndlessSelectController, confirmResetAll);

using Mode = AppModel::Mode;

void GameModeEndlessSelectController::playMode(Mode modeID) {
    MasterAudioModel::playButtonTap();
    // playMode is static, so a tile can start a run with no controller alive; the kept height is
    // then left alone.
    if (instance && instance->gameModeParent)
        keptListY = instance->gameModeParent->localPosition().y;
    // The choice is passed to the game through AppModel's static state, so it is written before
    // the load is requested. Level 0 replaces whatever a level mode left there.
    AppModel::ActiveMode(modeID);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    AppModel::ActiveDisplayLevel = 0;
    TransitionView::LoadScene(AppModel::GameSceneForMode(modeID), true);
}

void GameModeEndlessSelectController::requestMode(Mode modeID) {
    playMode(modeID);
}

void GameModeEndlessSelectController::awake() {
    instance = this;
}

void GameModeEndlessSelectController::start() {
    TransitionView::HideBlocker();
    if (gameModeParent) {
        const engine::Vec3 p = gameModeParent->localPosition();
        // Without a kept height the list starts one and a half rows up, 300 for the default row of
        // 200. The reset below makes a kept height count once.
        gameModeParent->setLocalPosition({p.x, keptListY.value_or(modeRowHeight * 1.5f), p.z});
        keptListY.reset();
        // Moved to the end one after another, the spacers keep their own order behind their
        // siblings.
        for (auto& spacer : endSpacers)
            if (spacer)
                spacer->setAsLastSibling();
    }
    SettingsModel::Instance().enableDebugFeatures(debugFeatureParents);
}

void GameModeEndlessSelectController::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeEndlessSelectController::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void GameModeEndlessSelectController::onDestroy() {
    // Another controller may already have claimed instance in its awake, and that one must stay.
    if (instance.get() == this)
        instance = nullptr;
}

void GameModeEndlessSelectController::ManagedUpdate() {
    if (engine::Input::getKeyDown(engine::KeyCode::Escape))
        exit();
}

void GameModeEndlessSelectController::exit() {
    MasterAudioModel::playButtonTap();
    TransitionView::LoadScene(AppModel::HomeScene(), true);
}

void GameModeEndlessSelectController::requestResetProgress() {
    if (!deleteDialog)
        return;
    deleteDialog->gameObject()->setActive(true);
    deleteDialog->show(true);
}

void GameModeEndlessSelectController::closeDeleteDialog() {
    if (deleteDialog)
        deleteDialog->hide(true);
    // Runs even without a dialog, because the callers have already deleted data that the tiles
    // still show.
    updateViews();
}

void GameModeEndlessSelectController::confirmResetProgress() {
    ProgressModel::Instance().deleteAllData();
    closeDeleteDialog();
}

void GameModeEndlessSelectController::confirmResetAchievements() {
    AchieveStats::Instance().deleteAllData();
    closeDeleteDialog();
}

void GameModeEndlessSelectController::confirmResetAll() {
    ProgressModel::Instance().deleteAllData();
    AchieveStats::Instance().deleteAllData();
    closeDeleteDialog();
}

void GameModeEndlessSelectController::updateViews() {
    if (!gameModeParent)
        return;
    // Inactive children are passed over, including tiles that hid themselves in awake.
    for (engine::Transform* child : gameModeParent->children())
        if (child->gameObject()->activeSelf())
            if (auto* view = child->gameObject()->getComponent<GameModeEndlessSelectView>())
                view->show(false, 0.0f);
}
