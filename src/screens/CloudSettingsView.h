#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "screens/InformDialog.h"

class CloudSaveMetadata;

// The game-services part of the settings panel: the cloud sync switch, and the manual load of the
// cloud copy over the local progress after the player has seen what it holds. Opening the settings
// shows the player's stored choice and never changes it.
class CloudSettingsView : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> cloudOnParents, cloudOffParents;
    engine::Ref<engine::GameObject> autoModeParent, manualModeParent;
    engine::Ref<engine::Button> manualLoad;
    engine::Ref<AlertDialog> confirmLoadPopup;
    engine::Ref<engine::Text> cloudLoadMetadata, confirmLoadText;
    engine::Ref<engine::Button> confirmLoadButton;
    engine::Ref<engine::Image> confirmLoadButtonImage;
    engine::Ref<engine::GameObject> cloudOperationThrobber;
    engine::Ref<InformDialog> _informPopup;
    engine::Color disableColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};

    template <class F> static void fields(F& f) {
        f("cloudOnParents", &CloudSettingsView::cloudOnParents);
        f("cloudOffParents", &CloudSettingsView::cloudOffParents);
        f("autoModeParent", &CloudSettingsView::autoModeParent);
        f("manualModeParent", &CloudSettingsView::manualModeParent);
        f("manualLoad", &CloudSettingsView::manualLoad);
        f("confirmLoadPopup", &CloudSettingsView::confirmLoadPopup);
        f("cloudLoadMetadata", &CloudSettingsView::cloudLoadMetadata);
        f("confirmLoadText", &CloudSettingsView::confirmLoadText);
        f("confirmLoadButton", &CloudSettingsView::confirmLoadButton);
        f("confirmLoadButtonImage", &CloudSettingsView::confirmLoadButtonImage);
        f("cloudOperationThrobber", &CloudSettingsView::cloudOperationThrobber);
        f("_informPopup", &CloudSettingsView::_informPopup);
    }

    void start() override;
    void onEnable() override;
    void onApplicationPause(bool paused) override;

    // Each opening of the settings: the switch and the mode as stored.
    void show();
    void toggleEnableCloud();
    void doManualLoad();
    // Opens the load confirmation, which asks the game services what the cloud copy holds.
    void confirmLoad();
    // The game services' error of the load, shown in the message popup.
    void errorCallback(const std::string& text);
    void updateFromModel();
    void enableButtonWithImage(engine::Button* button, engine::Image* image, bool on);

private:
    void fillLoadMetadata(const CloudSaveMetadata& metadata, int request);
    engine::Routine loadSequence();
    void hidePopups();

    // Counts load confirmations: an answer to an earlier one, arriving late, changes nothing.
    int mLoadRequest = 0;
    // The open confirmation's copy was answered valid for loading.
    bool mLoadValid = false;
    // The service answered that it keeps no copy yet: confirming saves this device's progress as
    // the first one.
    bool mLoadCreates = false;
    // The confirm button's own colour, given back when it is enabled.
    engine::Color mEnabledColor = engine::Color::white();
};
