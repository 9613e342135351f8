/*
 * Links the scheme catalogue to play: awake installs two callbacks through which the cosmetics ask
 * for the ball colours and the background. They read the current scheme at the time of the call,
 * so a change of scheme needs no new registration. They go through Instance instead of capturing
 * this, and fall back to the standard look once the catalogue is gone.
 */
#include "meta/SchemeModel.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/Colors.h"
#include "play/PlayerCosmetics.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(SchemeModel);

void SchemeModel::awake() {
    Instance = this;
    PlayerCosmetics::colorScheme = []() -> std::optional<std::array<engine::Color, 4>> {
        return Instance ? Instance->getColorScheme() : std::nullopt;
    };
    PlayerCosmetics::backgroundColor = [] {
        return Instance ? Instance->getBackgroundColor() : Colors::hopGray();
    };
    wake();
}

void SchemeModel::onDestroy() {
    // If another catalogue has woken since and taken Instance over, destroying this one must not
    // clear it.
    if (Instance.get() == this)
        Instance = nullptr;
}

std::optional<std::array<engine::Color, 4>> SchemeModel::getColorScheme() const {
    const SchemeItem& scheme = currentItem();
    // The price decides, not the id: a scheme that costs 0 gives the standard palette whatever
    // colours it holds.
    if (scheme.cost == 0)
        return std::nullopt;
    return std::array<engine::Color, 4>{scheme.blueColor, scheme.goldColor, scheme.pinkColor,
                                        scheme.purpleColor};
}

engine::Color SchemeModel::getBackgroundColor() const {
    const SchemeItem& scheme = currentItem();
    return scheme.cost == 0 ? Colors::hopGray() : scheme.backColor;
}

std::string SchemeModel::storedChoice() const {
    return SettingsModel::Instance().schemeName;
}

void SchemeModel::storeChoice(const std::string& itemID) {
    SettingsModel::Instance().setScheme(itemID);
}

SchemeModel::SchemeItem SchemeModel::builtInDefault() const {
    SchemeItem item;
    item.itemID = "Standard";
    return item;
}
