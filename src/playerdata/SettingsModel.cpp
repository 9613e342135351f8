#include "playerdata/SettingsModel.h"

SettingsModel& SettingsModel::Instance() {
    static SettingsModel instance;
    return instance;
}
