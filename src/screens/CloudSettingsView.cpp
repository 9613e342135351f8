#include "screens/CloudSettingsView.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIActions.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(CloudSettingsView);
ENGINE_REGISTER_UI_ACTION(CloudSettingsView, toggleEnableCloud);

void CloudSettingsView::onEnable() {
    updateFromModel();
}

void CloudSettingsView::toggleEnableCloud() {
    MasterAudioModel::playButtonTap();
    auto& settings = SettingsModel::Instance();
    settings.setEnableCloud(!settings.enableCloudSync);
    updateFromModel();
}

void CloudSettingsView::updateFromModel() {
    const bool on = SettingsModel::Instance().enableCloudSync;
    for (auto& object : cloudOnParents)
        if (object)
            object->setActive(on);
    for (auto& object : cloudOffParents)
        if (object)
            object->setActive(!on);
}
