/*
 * Connects the general item catalogue to trails: the chosen id is read from and written to
 * SettingsModel, which also stores it in the preferences.
 */
#include "playerdata/TrailModel.h"

#include "engine/core/ComponentRegistry.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(TrailModel);

void TrailModel::awake() {
    Instance = this;
    wake();
}

void TrailModel::onDestroy() {
    // A catalogue that woke later may have replaced this one, and its link must survive.
    if (Instance.get() == this)
        Instance = nullptr;
}

void TrailModel::activateItem(const std::string& itemID) {
    ItemCatalog::activateItem(itemID);
    engine::Log::info("TrailModel.activateItem " + itemID);
}

std::string TrailModel::storedChoice() const {
    return SettingsModel::Instance().trailName;
}

void TrailModel::storeChoice(const std::string& itemID) {
    SettingsModel::Instance().setTrail(itemID);
}

TrailModel::TrailItem TrailModel::builtInDefault() const {
    TrailItem item;
    item.itemID = "trail0";
    return item;
}
