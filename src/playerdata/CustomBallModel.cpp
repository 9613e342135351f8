/*
 * Ties the ball catalogue to the player's settings, which keep the chosen ball's id, and to the
 * inventory, whose ownership check decides whether a store ball's cost counts as spent.
 */
#include "playerdata/CustomBallModel.h"

#include "engine/core/ComponentRegistry.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(CustomBallModel);

void CustomBallModel::awake() {
    Instance = this;
    wake();
}

void CustomBallModel::onDestroy() {
    // A catalogue that woke later has already taken Instance over, and destroying the older one
    // must not clear it.
    if (Instance.get() == this)
        Instance = nullptr;
}

int CustomBallModel::paidForBall(const BallItem& item) {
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
