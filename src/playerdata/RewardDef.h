#pragma once
#include <cstdint>
#include <string>

#include "playerdata/Inventory.h"

// What a player receives: an amount of a currency or one item of the inventory (a ball, scheme or
// trail id). Whoever delivers it grants the amount or the item through the inventory.
class RewardDef {
public:
    enum class RewardKind : int32_t { Currency = 0, Item = 1, Other = 2 };

    RewardDef(Inventory::Currency currency, int32_t amount)
        : rewardKind(RewardKind::Currency), rewardCurrency(currency), rewardAmount(amount) {}
    explicit RewardDef(std::string itemId) : rewardKind(RewardKind::Item), rewardId(std::move(itemId)) {}

    RewardKind rewardKind = RewardKind::Currency;
    Inventory::Currency rewardCurrency = Inventory::Currency::Stars;
    int32_t rewardAmount = 0;
    std::string rewardId;

    // "RewardDef(Currency): 50 Stars", "RewardDef(Item): ball174".
    std::string ToString() const;

    bool operator==(const RewardDef&) const = default;
};
