/*
 * Publishes the ball catalogue to gameplay and supplies the ball-specific parts of the shared
 * catalogue logic. Waking registers the instance, installs two PlayerCosmetics hooks, then loads
 * the list and restores the choice kept in the settings.
 */
#include "meta/CustomBallModel.h"

#include "engine/core/ComponentRegistry.h"
#include "play/ColorBall.h"
#include "play/PlayerCosmetics.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(CustomBallModel);

void CustomBallModel::awake() {
    Instance = this;
    // Looks Instance up at call time instead of capturing this, because onDestroy leaves the hooks
    // installed; with no catalogue the ball stays as it is.
    PlayerCosmetics::dressBall = [](ColorBall* ball) {
        if (Instance)
            Instance->customizeBall(ball);
    };
    PlayerCosmetics::knowsBall = [](const std::string& id) { return Instance && Instance->getItem(id); };
    wake();
}

void CustomBallModel::onDestroy() {
    // A catalogue that woke later may already have taken Instance, and its registration must
    // survive.
    if (Instance.get() == this)
        Instance = nullptr;
}

void CustomBallModel::customizeBall(ColorBall* ball) const {
    if (ball)
        ball->customize(getCurrentBall());
}

int CustomBallModel::paidForBall(const BallItem& item) {
    // An owned Store ball listed at 300 counts 300; one that is unowned, or has another
    // availability, counts 0.
    return item.avail == Availability::Store && Inventory::Instance().checkItemOwned(item.itemID) ? item.cost
                                                                                                  : 0;
}

int CustomBallModel::spentOnBalls() const {
    int total = 0;
    for (const BallItem& item : allBalls)
        total += paidForBall(item);
    return total;
}

std::string CustomBallModel::storedChoice() const {
    return SettingsModel::Instance().customBallName;
}

void CustomBallModel::storeChoice(const std::string& itemID) {
    SettingsModel::Instance().setCustomBall(itemID);
}

CustomBallModel::BallItem CustomBallModel::builtInDefault() const {
    BallItem item;
    item.itemID = "ball0";
    return item;
}
