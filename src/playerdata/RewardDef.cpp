/*
 * Formats a reward as one line of text, with the amount and currency for a currency reward and the
 * id for the other kinds.
 */
#include "playerdata/RewardDef.h"

namespace {

const char* kindName(RewardDef::RewardKind kind) {
    switch (kind) {
    case RewardDef::RewardKind::Currency:
        return "Currency";
    case RewardDef::RewardKind::Item:
        return "Item";
    case RewardDef::RewardKind::Other:
        return "Other";
    }
    // Reached only by a value outside the enumerators, such as a number cast to the enum.
    return "Other";
}

const char* currencyName(Inventory::Currency currency) {
    switch (currency) {
    case Inventory::Currency::Stars:
        return "Stars";
    case Inventory::Currency::Coins:
        return "Coins";
    case Inventory::Currency::Gems:
        return "Gems";
    }
    return "Stars";
}

} // namespace

std::string RewardDef::ToString() const {
    const std::string head = std::string("RewardDef(") + kindName(rewardKind) + "): ";
    if (rewardKind == RewardKind::Currency)
        return head + std::to_string(rewardAmount) + " " + currencyName(rewardCurrency);
    return head + rewardId;
}
