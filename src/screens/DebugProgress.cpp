/*
 * Drives the cloud and wipe actions from buttons and reports outcomes in a popup. A pull or push
 * first stores the typed id in _userID, sets the shared confirmation's heading and starts a fetch;
 * the fetch's callback fills in both summaries through confirm, and OK then merges the cloud copy
 * or uploads. Callbacks can arrive after the panel is gone, so they hold an engine::Ref to it and
 * test it before use. The wipe goes through its own dialog, and the remaining buttons pass
 * straight to the cloud-save controller.
 */
#include "screens/DebugProgress.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UIActions.h"
#include "framework/Anim.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/ProgressModel.h"
#include "screens/CloudsaveView.h"

ENGINE_REGISTER_COMPONENT(DebugProgress);
ENGINE_REGISTER_UI_ACTION(DebugProgress, Show);
ENGINE_REGISTER_UI_ACTION(DebugProgress, Hide);
ENGINE_REGISTER_UI_ACTION(DebugProgress, OnPullBtnClick);
ENGINE_REGISTER_UI_ACTION(DebugProgress, OnPushBtnClick);
ENGINE_REGISTER_UI_ACTION(DebugProgress, OnResetBtnClick);
ENGINE_REGISTER_UI_ACTION(DebugProgress, OnDumpBtnClick);
ENGINE_REGISTER_UI_ACTION(DebugProgress, OnReloadBtnClick);
ENGINE_REGISTER_UI_ACTION(DebugProgress, OnUploadNowBtnClick);
ENGINE_REGISTER_UI_ACTION(DebugProgress, OnSnapshotBtnClick);

namespace {

void setText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text)
        text->setText(value);
}

} // namespace

void DebugProgress::Show() {
    // Hide plays the tap sound itself, so returning here keeps a closing press to one sound.
    if (gameObject()->activeInHierarchy()) {
        Hide();
        return;
    }
    MasterAudioModel::playButtonTap();
    gameObject()->setActive(true);
    if (_panelWindow)
        startRoutine(Anim::fadeIn(_panelWindow.get(), 0.3f, 0.0f, Anim::Modes::EaseInOut));
}

void DebugProgress::Hide() {
    MasterAudioModel::playButtonTap();
    if (!gameObject()->activeInHierarchy() || !_panelWindow)
        return;
    // The panel stays active until the fade ends, and the reference covers a panel destroyed in
    // the meantime.
    engine::Ref<DebugProgress> self = this;
    startRoutine(Anim::fadeOut(_panelWindow.get(), 0.2f, 0.0f, Anim::Modes::EaseInOut, [self] {
        if (self)
            self->gameObject()->setActive(false);
    }));
}

void DebugProgress::ShowPopup(const std::string& text, const std::string& header) {
    // Logged before the popup is looked for, so the message survives when none is assigned.
    engine::Log::info(header + ": " + text);
    if (!_infoPopup)
        return;
    _infoPopup->gameObject()->setActive(true);
    _infoPopup->show(true, header, text, nullptr);
}

NimboCloudSaveController::FailCallback DebugProgress::failPopup() {
    engine::Ref<DebugProgress> self = this;
    return [self](const std::string& message) {
        if (self)
            self->ShowPopup(message);
    };
}

bool DebugProgress::takeUserID() {
    // A missing field reads as empty text and is refused the same way; _userID then keeps its
    // earlier value.
    const std::string typed = _inputUserID ? _inputUserID->text() : std::string();
    if (typed.empty()) {
        ShowPopup("Pls fill user id", "Empty field");
        return false;
    }
    _userID = typed;
    return true;
}

void DebugProgress::confirm(const std::string& cloudSummary, std::function<void()> onOk) {
    // Without the view onOk is dropped, so nothing is merged or uploaded unasked.
    if (!_confirmView)
        return;
    setText(_cloudMetadataText, cloudSummary);
    setText(_localMetadataText, ProgressModel::Instance().getSummaryString());
    _confirmView->gameObject()->setActive(true);
    // Only OK acts: closing the view any other way leaves both copies as they are.
    _confirmView->showForOk(std::move(onOk));
}

void DebugProgress::OnPullBtnClick() {
    auto* cloud = NimboCloudSaveController::Instance.get();
    if (!cloud || !takeUserID())
        return;
    // Pull and push share one confirmation view and confirm sets only the summaries, so each sets
    // its own heading before the fetch.
    setText(_topHeaderText, "CONFIRM DOWNLOAD");
    setText(_redlineText, "Load this data from cloud? Progress will overwrite your current save data.");
    engine::Ref<DebugProgress> self = this;
    cloud->DownloadFromCloud(
        [self](const NimboSnapshot& snapshot) {
            if (self)
                self->onDownloadComplete(snapshot);
        },
        failPopup(), _userID);
}

void DebugProgress::onDownloadComplete(const NimboSnapshot& snapshot) {
    engine::Log::warning("On Download Complete");
    // Stands when the snapshot has no value; Load is handed the same string for its reason when
    // the value does not read.
    std::string why = "no cloud data for " + snapshot.key;
    std::optional<NimboCloudData> document;
    if (snapshot.hasValue)
        document = NimboCloudData::Load(snapshot.value, &why);
    if (!document) {
        ShowPopup(why);
        return;
    }
    engine::Log::warning("meta info text = " + document->summaryString);
    document->Dumb();
    const std::string summary =
        document->summaryString.empty() ? "No cloud data available" : document->summaryString;
    engine::Ref<DebugProgress> self = this;
    // The snapshot is only lent to this callback, so the parsed document moves into the action
    // that runs at OK.
    confirm(summary, [self, doc = std::move(*document)] {
        // The merge does not depend on the panel still being there; only the popup does.
        ProgressModel::Instance().MergeFromNimboSave(doc, true);
        if (self)
            self->ShowPopup("The cloud copy was merged into this device.", "Pulled");
    });
}

void DebugProgress::OnPushBtnClick() {
    auto* cloud = NimboCloudSaveController::Instance.get();
    if (!cloud || !takeUserID())
        return;
    setText(_topHeaderText, "CONFIRM UPLOAD");
    setText(_redlineText,
            "Load this data to the cloud? Your current save data will overwrite your save on the cloud.");
    engine::Ref<DebugProgress> self = this;
    cloud->FetchForUpload(
        [self](const NimboSnapshot& snapshot) {
            if (self)
                self->onUploadFetchComplete(snapshot);
        },
        failPopup(), _userID);
}

void DebugProgress::onUploadFetchComplete(const NimboSnapshot& snapshot) {
    engine::Log::warning("On Upload Fetch Complete");
    std::string why;
    // An absent cloud copy still gives a summary and lets a first upload go ahead; a copy that
    // does not read stops the push here.
    const auto summary = CloudsaveView::UploadSummary(snapshot, why);
    if (!summary) {
        ShowPopup(why);
        return;
    }
    engine::Ref<DebugProgress> self = this;
    // The upload goes to the signed-in account; the typed id chose only the copy compared.
    confirm(*summary, [self] {
        // The outcome comes back through this callback, which takes its own reference to the
        // panel; message is shown only on failure.
        ProgressModel::Instance().saveToNimboCloud([self](bool success, const std::string& message) {
            if (self)
                self->ShowPopup(success ? "The local progress is in the cloud." : message,
                                success ? "Pushed" : "Failed");
        });
    });
}

void DebugProgress::OnResetBtnClick() {
    if (!_resetDialog)
        return;
    engine::Ref<DebugProgress> self = this;
    _resetDialog->gameObject()->setActive(true);
    // No close action is passed, so leaving the dialog without OK changes nothing.
    // CleanLocalProgress is static, so the wipe needs no live panel.
    _resetDialog->show(true, "DELETE LOCAL DATA",
                       "Delete all progress, statistics and preferences of this device?", nullptr, [self] {
                           CleanLocalProgress();
                           if (self)
                               self->ShowPopup("Progress, statistics and preferences were deleted.",
                                               "Deleted");
                       });
}

void DebugProgress::CleanLocalProgress() {
    ProgressModel::Instance().deleteAllData();
    AchieveStats::Instance().deleteAllData();
    // This takes every stored preference, including the credits panel's last day and best count,
    // so its lastDay then finds nothing.
    engine::Preferences::deleteAll();
}

void DebugProgress::OnDumpBtnClick() {
    // Without a controller this button and the three below do nothing and show no popup.
    if (auto* cloud = NimboCloudSaveController::Instance.get())
        cloud->Dump();
}

void DebugProgress::OnReloadBtnClick() {
    if (auto* cloud = NimboCloudSaveController::Instance.get())
        cloud->LoadFromString();
}

void DebugProgress::OnUploadNowBtnClick() {
    if (auto* cloud = NimboCloudSaveController::Instance.get())
        cloud->LoadToCloud();
}

void DebugProgress::OnSnapshotBtnClick() {
    if (auto* cloud = NimboCloudSaveController::Instance.get())
        cloud->LoadGameData();
}
