#include "playerdata/SettingsModel.h"

#include "engine/storage/Preferences.h"

SettingsModel& SettingsModel::Instance() {
    static SettingsModel instance;
    return instance;
}

void SettingsModel::unmarkCheckpoint(AppModel::Mode mode) {
    engine::Preferences::deleteKey("Mode-" + AppModel::ModeEnumName(mode) + "-DateTime");
    engine::Preferences::save();
}

bool SettingsModel::debugFeaturesAllowed() {
    return AppModel::isSandbox();
}

void SettingsModel::Once(const std::string& key, const std::function<void()>& execute) {
    if (engine::Preferences::getInt(key, 0) != 0)
        return;
    execute();
    engine::Preferences::setInt(key, 1);
}
