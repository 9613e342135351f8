/*
 * Checks at start and on each managed update which mode should carry the badge: the remote
 * config's choice if it has one, else the newest mode of the settings. The tile is looked up among
 * this object's siblings, so the badge must share a parent with the tiles. A set checkpoint or a
 * missing tile clears the badge; otherwise it is placed on the tile. As all this is repeated, the
 * steps are written to bear running again.
 */
#include "screens/HighlightNewMode.h"

#include "engine/core/ComponentRegistry.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameModeSelectView.h"

ENGINE_REGISTER_COMPONENT(HighlightNewMode);

void HighlightNewMode::start() {
    CheckHighlight();
}

void HighlightNewMode::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void HighlightNewMode::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void HighlightNewMode::onDestroy() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void HighlightNewMode::CheckHighlight() {
    const RemoteConfigData& remote = RemoteConfigData::Instance();
    if (remote.highlightsMode()) {
        newModeSelectView = FindNewModeView(remote.highlightMode);
        const std::string label =
            remote.highlightText.empty() ? HIGHLIGHT_TEXT_DEFAULT : remote.highlightText;
        // The version is part of the checkpoint's name, so raising it from 2 to 3 asks for
        // "Highlight3" and the badge can show again.
        ProceedHighlight(remote.highlightMode, "Highlight" + std::to_string(remote.highlightVersion), label);
        return;
    }
    const AppModel::Mode newest = GameModeModel::Settings().newestMode;
    newModeSelectView = FindNewModeView(newest);
    ProceedHighlight(newest, "Select", HIGHLIGHT_TEXT_DEFAULT);
}

GameModeSelectView* HighlightNewMode::FindNewModeView(AppModel::Mode mode) const {
    engine::Transform* parent = transform()->parent();
    if (!parent)
        return nullptr;
    // A tile that is hidden (a debug mode's, outside the sandbox) is no tile to highlight.
    for (engine::Transform* sibling : parent->children())
        if (auto* view = sibling->gameObject()->getComponent<GameModeSelectView>();
            view && view->modeID == mode && sibling->gameObject()->activeSelf())
            return view;
    return nullptr;
}

void HighlightNewMode::ProceedHighlight(AppModel::Mode mode, const std::string& suffix,
                                        const std::string& label) {
    if (SettingsModel::checkCheckpoint(mode, suffix, false) || !newModeSelectView)
        ClearHighlight();
    else
        ShowHighlight(label);
}

// Needs newModeSelectView set; ProceedHighlight comes here only when a tile was found.
void HighlightNewMode::ShowHighlight(const std::string& label) {
    if (_highlightText && _highlightText->getText() != label)
        _highlightText->setText(label);
    engine::Transform* tile = newModeSelectView->transform();
    // Sibling indices count from 0, so 3 is the fourth place.
    if (tile->siblingIndex() != 3)
        tile->setSiblingIndex(3);
    // Only a figures object named by the scene is hidden; it becomes the tile's percentage holder.
    if (modeStats && newModeSelectView->levelPct) {
        if (engine::Transform* holder = newModeSelectView->levelPct->transform()->parent()) {
            // Keeping the holder here lets ClearHighlight show the same object again.
            modeStats = holder->gameObject();
            modeStats->setActive(false);
        }
    }
    transform()->setPosition(tile->position());
}

void HighlightNewMode::ClearHighlight() {
    const RemoteConfigData& remote = RemoteConfigData::Instance();
    if (remote.highlightsMode())
        SettingsModel::markCheckpoint(remote.highlightMode,
                                      "Highlight" + std::to_string(remote.highlightVersion));
    if (modeStats) {
        modeStats->setActive(true);
        modeStats = nullptr;
    }
    // Goes last, since deactivating the object brings onDisable, which ends the managed updates.
    gameObject()->setActive(false);
}
