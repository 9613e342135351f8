#include "screens/CloudSettingsView.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/UIActions.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(CloudSettingsView);
ENGINE_REGISTER_UI_ACTION(CloudSettingsView, toggleEnableCloud);
ENGINE_REGISTER_UI_ACTION(CloudSettingsView, doManualLoad);

void CloudSettingsView::start() {
    if (confirmLoadButtonImage)
        mEnabledColor = confirmLoadButtonImage->color;
    hidePopups();
    updateFromModel();
}

void CloudSettingsView::onEnable() {
    show();
}

void CloudSettingsView::show() {
    updateFromModel();
}

void CloudSettingsView::onApplicationPause(bool) {
    hidePopups();
}

void CloudSettingsView::hidePopups() {
    // A popup hidden this way answers nothing: its close action is dropped, and a metadata answer
    // still on its way finds a newer request.
    ++mLoadRequest;
    for (AlertDialog* popup : {confirmLoadPopup.get(), static_cast<AlertDialog*>(_informPopup.get())})
        if (popup) {
            popup->SetOnCloseEvent(nullptr);
            popup->hide(false);
        }
}

void CloudSettingsView::toggleEnableCloud() {
    MasterAudioModel::playButtonTap();
    auto& settings = SettingsModel::Instance();
    settings.setEnableCloud(!settings.enableCloudSync);
    updateFromModel();
}

void CloudSettingsView::updateFromModel() {
    auto& settings = SettingsModel::Instance();
    const bool on = settings.enableCloudSync;
    for (auto& object : cloudOnParents)
        if (object)
            object->setActive(on);
    for (auto& object : cloudOffParents)
        if (object)
            object->setActive(!on);
    const bool automatic = settings.autoCloudSync;
    if (autoModeParent)
        autoModeParent->setActive(automatic);
    if (manualModeParent)
        manualModeParent->setActive(!automatic);
    if (manualLoad)
        manualLoad->setInteractable(!automatic);
}

void CloudSettingsView::doManualLoad() {
    MasterAudioModel::playButtonTap();
    confirmLoad();
}

void CloudSettingsView::confirmLoad() {
    if (!confirmLoadPopup)
        return;
    const int request = ++mLoadRequest;
    mLoadValid = false;
    mLoadCreates = false;
    if (cloudLoadMetadata)
        cloudLoadMetadata->text = "Checking cloud...";
    if (confirmLoadText)
        confirmLoadText->text = "";
    // Off before the popup opens: the popup gives back after its opening delay only the buttons that
    // were live when it opened, so the answer alone decides whether the load can be confirmed.
    enableButtonWithImage(confirmLoadButton.get(), confirmLoadButtonImage.get(), false);
    confirmLoadPopup->gameObject()->setActive(true);
    confirmLoadPopup->show(true, [this, request] {
        // Only a copy answered valid is loaded, whatever closed the popup with OK.
        if (request != mLoadRequest || !mLoadValid ||
            confirmLoadPopup->exitResult != AlertDialog::AlertDialogResult::OK)
            return;
        engine::Log::warning("do manual load here");
        startRoutine(loadSequence());
    });
    // The view may be gone when the answer comes: the handler holds a reference, not the view.
    engine::Ref<CloudSettingsView> self(this);
    GameServicesModel::Instance().getCloudSaveMetadata(
        [self, request](const CloudSaveMetadata& metadata) {
            if (CloudSettingsView* view = self.get())
                view->fillLoadMetadata(metadata, request);
        },
        nullptr);
}

void CloudSettingsView::fillLoadMetadata(const CloudSaveMetadata& metadata, int request) {
    if (request != mLoadRequest)
        return;
    const bool online = engine::WebRequest::networkReachable();
    if (cloudLoadMetadata)
        cloudLoadMetadata->text =
            online ? metadata.ToString() +
                         (metadata.getProgressInfo().empty() ? "" : "\n" + metadata.getProgressInfo())
                   : "Cloud Data Unavailable";
    bool valid = false;
    std::string prompt;
    if (!online)
        prompt = "You are not connected to the internet.";
    else if (GameServicesModel::Instance().possibleCorruption) {
        // The last load found part of the copy damaged: uploads wait for this choice.
        prompt = "The cloud save is partly damaged. Save this device's progress over it?";
        valid = true;
        mLoadCreates = true;
    } else if (metadata.isValidForLoad()) {
        prompt = "Load this data from cloud? Progress will overwrite your current saved data.";
        valid = true;
    } else if (metadata.getStatus() == CloudSaveMetadata::Status::NoData) {
        // Without this the first copy could never be made: nothing else saves before a load.
        prompt = "No cloud save yet. Save this device's progress to the cloud?";
        valid = true;
        mLoadCreates = true;
    } else
        prompt = "No valid cloud save data was found.";
    if (confirmLoadText)
        confirmLoadText->text = prompt;
    mLoadValid = valid;
    enableButtonWithImage(confirmLoadButton.get(), confirmLoadButtonImage.get(), valid);
}

engine::Routine CloudSettingsView::loadSequence() {
    if (cloudOperationThrobber)
        cloudOperationThrobber->setActive(true);
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    engine::Ref<CloudSettingsView> self(this);
    auto onError = [self](const std::string& text) {
        if (CloudSettingsView* view = self.get())
            view->errorCallback(text);
    };
    if (mLoadCreates)
        ProgressModel::Instance().startNewCloudSave(true, onError);
    else
        GameServicesModel::Instance().syncSavedGame(true, onError);
    if (cloudOperationThrobber)
        cloudOperationThrobber->setActive(false);
}

void CloudSettingsView::errorCallback(const std::string& text) {
    if (!_informPopup)
        return;
    _informPopup->gameObject()->setActive(true);
    std::string body = "An error occurred:\n" + text;
    // The services' texts end with their own full stop.
    if (body.back() != '.')
        body += '.';
    _informPopup->show(true, "", body, nullptr);
}

void CloudSettingsView::enableButtonWithImage(engine::Button* button, engine::Image* image, bool on) {
    if (button)
        button->setInteractable(on);
    if (image)
        image->color = on ? mEnabledColor : disableColor;
}
