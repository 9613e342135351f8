#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "playerdata/NimboCloudSaveController.h"
#include "screens/ConfirmDialog.h"
#include "screens/InformDialog.h"

// The developer's cloud-progress panel of sandbox builds: pulls the cloud copy of a typed account id
// into the local progress, pushes the local progress to the signed-in account after showing both
// summaries, and wipes everything kept on this device. Pull, push and wipe each ask first.
class DebugProgress : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _panelWindow;
    engine::Ref<engine::InputField> _inputUserID;
    engine::Ref<InformDialog> _infoPopup;
    engine::Ref<AlertDialog> _confirmView;
    engine::Ref<engine::Text> _topHeaderText, _redlineText, _cloudMetadataText, _localMetadataText;
    // Asks before the local wipe.
    engine::Ref<ConfirmDialog> _resetDialog;

    template <class F> static void fields(F& f) {
        f("_panelWindow", &DebugProgress::_panelWindow);
        f("_inputUserID", &DebugProgress::_inputUserID);
        f("_infoPopup", &DebugProgress::_infoPopup);
        f("_confirmView", &DebugProgress::_confirmView);
        f("_topHeaderText", &DebugProgress::_topHeaderText);
        f("_redlineText", &DebugProgress::_redlineText);
        f("_cloudMetadataText", &DebugProgress::_cloudMetadataText);
        f("_localMetadataText", &DebugProgress::_localMetadataText);
        f("_resetDialog", &DebugProgress::_resetDialog);
    }

    // Opens the panel, or closes it when it is open.
    void Show();
    void Hide();
    void OnPullBtnClick();
    void OnPushBtnClick();
    void OnResetBtnClick();
    // The cloud-save controller's developer operations, one button each.
    void OnDumpBtnClick();
    void OnReloadBtnClick();
    void OnUploadNowBtnClick();
    void OnSnapshotBtnClick();
    void ShowPopup(const std::string& text, const std::string& header);
    // The failure popup of every cloud call of the panel.
    void ShowPopup(const std::string& errorMsg) { ShowPopup(errorMsg, "Failed"); }
    // Progress, statistics and every preference of this device are deleted.
    static void CleanLocalProgress();

    const std::string& userID() const { return _userID; }

private:
    // The typed id, or none (with the popup that says so).
    bool takeUserID();
    void confirm(const std::string& cloudSummary, std::function<void()> onOk);
    void onDownloadComplete(const NimboSnapshot& snapshot);
    void onUploadFetchComplete(const NimboSnapshot& snapshot);
    NimboCloudSaveController::FailCallback failPopup();

    std::string _userID;
};
