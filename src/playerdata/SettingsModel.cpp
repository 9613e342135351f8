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
