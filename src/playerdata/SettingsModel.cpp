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

void SettingsModel::enableDebugFeatures(
    const std::vector<engine::Ref<engine::GameObject>>& debugFeatureParents,
    const std::vector<engine::Ref<engine::GameObject>>* productionFeatureParents) {
    const bool debug = AppModel::isSandbox();
    for (const auto& o : debugFeatureParents)
        if (o)
            o->setActive(debug);
    if (productionFeatureParents)
        for (const auto& o : *productionFeatureParents)
            if (o)
                o->setActive(!debug);
}
